import QtQuick
import Mindwick

// A rounded progress tube filled to `value` (0 to 1).
Item {
    id: bar
    property real value: 0
    property color color: Theme.colors.primary
    property real barHeight: 12

    implicitWidth: 120
    implicitHeight: barHeight

    TubePainter {
        anchors.fill: parent
        value: bar.value
        color: bar.color
        dark: Theme.dark
    }
}
