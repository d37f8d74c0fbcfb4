import QtQuick
import QtQuick.Controls
import Mindwick

// Shown when start-up failed; stays until the program is closed. The error text can be
// selected and copied.
Rectangle {
    id: page
    objectName: "start-error"
    property string errorText: ""
    color: "#FFFFFF"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640)
        spacing: 0
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            sourceSize: Qt.size(48, 48)
            source: Theme.icon("error", "#B3261E", false)
        }
        Item { width: 1; height: 12 }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Mindwick couldn't start"
            color: "#1D1B20"
            font.pixelSize: 22
            Accessible.role: Accessible.Heading
        }
        Item { width: 1; height: 8 }
        TextEdit {
            objectName: "start-error-text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            text: page.errorText
            color: "#49454F"
            font.pixelSize: 15
        }
    }
}
