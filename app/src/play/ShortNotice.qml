import QtQuick
import QtQuick.Controls
import Mindwick

// A short notice at the bottom of the window that goes away by itself, after 2 seconds unless
// the screen asks for another time.
Popup {
    id: notice
    property string text: ""
    property int duration: 2000

    objectName: "short-notice"
    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(parent.width - 32, label.implicitWidth + 48) : 0
    padding: 14
    closePolicy: Popup.NoAutoClose
    onOpened: timer.restart()
    background: Rectangle {
        radius: 14
        color: Theme.dark ? "#E8E2D6" : "#26332D"
    }
    contentItem: Text {
        id: label
        objectName: "short-notice-text"
        text: notice.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.dark ? "#1D2B24" : "#FBF8F2"
        font: Theme.font("bodyMedium")
    }
    Timer {
        id: timer
        interval: notice.duration
        onTriggered: notice.close()
    }
}
