import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mindwick

// A short notice at the bottom of the window that goes away by itself, after 2 seconds unless
// the screen asks for another time. A notice with an action (`actionText`) stays until the
// action is used or the notice is closed.
Popup {
    id: notice
    property string text: ""
    property int duration: 2000
    property string actionText: ""
    signal acted()

    readonly property bool lasting: actionText !== ""

    objectName: "short-notice"
    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(parent.width - 32, row.implicitWidth + leftPadding + rightPadding) : 0
    padding: 14
    rightPadding: lasting ? 8 : 14
    closePolicy: notice.lasting ? Popup.CloseOnEscape : Popup.NoAutoClose
    onOpened: if (!notice.lasting) timer.restart()
    background: Rectangle {
        radius: 14
        color: Theme.dark ? "#E8E2D6" : "#26332D"
    }
    contentItem: RowLayout {
        id: row
        spacing: 8
        Text {
            id: label
            objectName: "short-notice-text"
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            text: notice.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            wrapMode: Text.Wrap
            horizontalAlignment: notice.lasting ? Text.AlignLeft : Text.AlignHCenter
            color: Theme.dark ? "#1D2B24" : "#FBF8F2"
            font: Theme.font("bodyMedium")
        }
        BrandButton {
            objectName: "short-notice-action"
            visible: notice.lasting
            kind: "filled"
            text: notice.actionText
            onClicked: {
                notice.close()
                notice.acted()
            }
        }
        BrandButton {
            objectName: "short-notice-close"
            visible: notice.lasting
            kind: "elevated"
            iconName: "close"
            text: ""
            tip: "Close"
            implicitWidth: 48
            leftPadding: 12
            rightPadding: 12
            onClicked: notice.close()
        }
    }
    Timer {
        id: timer
        interval: notice.duration
        onTriggered: notice.close()
    }
}
