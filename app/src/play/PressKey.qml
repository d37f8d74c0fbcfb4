import QtQuick
import QtQuick.Templates as T
import Mindwick

// A raised key with a visible edge that sinks when pressed: choice cards, the feedback's next
// key, cards on the home and profile screens. The key's total height never changes: only the
// face moves, so nothing around it shifts while it is pressed. A disabled key lies flat.
T.AbstractButton {
    id: key
    // What the key shows: its one child.
    default property alias content: holder.data
    property color face: "white"
    // Transparent: a darker shade of the face.
    property color edge: "transparent"
    property real radius: 18
    property real depth: 6
    property real keyPadding: 0
    property bool glow: false
    // False: the key keeps its look but neither sinks nor should be acted on (a revealed
    // answer card).
    property bool pressable: true

    readonly property real effectiveDepth: enabled ? depth : 0
    readonly property color edgeColor: edge.a > 0 ? edge : Theme.shade(face, -0.14)
    // How far the face has sunk towards its edge.
    property real sink: down && enabled && pressable ? Math.max(0, effectiveDepth - 1) : 0
    Behavior on sink {
        enabled: !Theme.calm
        NumberAnimation { duration: 90; easing.type: Easing.OutQuad }
    }

    readonly property Item shown: holder.children.length > 0 ? holder.children[0] : null
    padding: keyPadding
    bottomPadding: keyPadding + effectiveDepth
    implicitWidth: (shown ? shown.implicitWidth : 0) + leftPadding + rightPadding
    implicitHeight: (shown ? shown.implicitHeight : 0) + topPadding + bottomPadding
    hoverEnabled: true
    Accessible.name: text
    // Enter and Return act as Space does.
    Keys.onReturnPressed: (event) => key.pressedByKey(event)
    Keys.onEnterPressed: (event) => key.pressedByKey(event)
    function pressedByKey(event) {
        event.accepted = true
        if (!event.isAutoRepeat)
            key.clicked()
    }

    background: Item {
        readonly property real faceHeight: key.height - key.effectiveDepth
        ShadowPainter {
            // The shadow sits under the face at rest and stays put while the face sinks.
            visible: key.enabled && !Theme.dark
            pad: 24
            x: -pad
            y: key.effectiveDepth + 6 - pad
            width: key.width + 2 * pad
            height: parent.faceHeight + 2 * pad
            radius: key.radius
            blur: 18
            spread: -6
            color: key.glow ? Qt.rgba(0.95, 0.64, 0.23, 0.55) : Qt.rgba(0.1, 0.23, 0.16, 0.2)
        }
        Rectangle {
            // The edge, showing below the face.
            visible: key.effectiveDepth > 0
            y: key.effectiveDepth
            width: key.width
            height: parent.faceHeight
            radius: key.radius
            color: key.edgeColor
        }
        Rectangle {
            id: faceRect
            y: key.sink
            width: key.width
            height: parent.faceHeight
            radius: key.radius
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.shade(key.face, 0.05) }
                GradientStop { position: 1.0; color: key.face }
            }
            Rectangle {
                // The splash of a tap.
                anchors.fill: parent
                radius: parent.radius
                color: Theme.dark ? "white" : "#1D2B24"
                opacity: key.down && key.enabled && key.pressable ? 0.08 : 0
                Behavior on opacity {
                    enabled: !Theme.calm
                    NumberAnimation { duration: 150 }
                }
            }
        }
        FocusRing {
            shown: key.visualFocus
            radius: key.radius
        }
    }

    contentItem: Item {
        Item {
            id: holder
            y: key.sink
            width: parent.width
            height: parent.height
        }
    }
}
