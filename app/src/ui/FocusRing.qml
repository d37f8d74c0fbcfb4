import QtQuick
import Mindwick

// The keyboard focus ring around a control: a 3-pixel amber band inside a thin line of the
// palette's ink. The amber shows on dark pages and coloured keys, the ink on the pale pages of
// every palette, so the ring is seen whatever lies around the control. It fills its parent,
// grown by its width on every side.
Item {
    id: ring
    property bool shown: false
    property real radius: 18

    readonly property real band: 3
    readonly property real line: 2
    visible: shown
    anchors.fill: parent
    anchors.margins: -(band + line)
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: ring.radius + ring.band + ring.line
        color: "transparent"
        border.width: ring.line
        border.color: Theme.ink
    }
    Rectangle {
        objectName: "focus-ring"
        anchors.fill: parent
        anchors.margins: ring.line
        radius: ring.radius + ring.band
        color: "transparent"
        border.width: ring.band
        border.color: "#F2A33A"
    }
}
