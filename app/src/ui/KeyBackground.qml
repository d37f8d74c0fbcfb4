import QtQuick
import QtQuick.Templates as T
import Mindwick

// The raised-key background of a button: a face with a soft top highlight on a solid edge. The
// key sinks onto its edge while pressed.
Item {
    id: key
    property T.AbstractButton control
    property string kind: "filled"
    property var buttonColor: undefined
    readonly property var look: Theme.keyLook(buttonColor, kind, control ? control.enabled : true,
                                              control ? control.hovered : false,
                                              control ? control.down : false,
                                              control ? control.visualFocus : false)
    readonly property real radius: Theme.buttonRadius

    implicitWidth: Theme.buttonMinWidth
    implicitHeight: Theme.buttonMinHeight
    transform: Translate { y: key.look.contentShift }

    Rectangle {
        // The edge below the face.
        visible: !key.look.plain
        anchors.fill: parent
        anchors.topMargin: key.look.edgeOffset
        anchors.bottomMargin: -key.look.edgeOffset
        radius: key.radius
        color: key.look.edge
    }
    Rectangle {
        visible: !key.look.plain
        anchors.fill: parent
        radius: key.radius
        gradient: Gradient {
            GradientStop { position: 0.0; color: key.look.top }
            GradientStop { position: 1.0; color: key.look.face }
        }
    }
    FocusRing {
        // Around the face and its edge.
        anchors.bottomMargin: -key.look.edgeOffset - band - line
        shown: !key.look.plain && key.look.focusRing
        radius: key.radius
    }
}
