import QtQuick
import QtQuick.Controls
import Mindwick

// The module's root. A plain welcome page stands here until the start-up and root screens
// arrive.
Rectangle {
    id: root
    objectName: "placeholder-page"
    color: "#F4F1EA"

    Column {
        anchors.centerIn: parent
        spacing: 24

        Label {
            objectName: "placeholder-title"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Mindwick Gifted Test Prep"
            font.pixelSize: 40
            font.bold: true
            color: "#2E3A2F"
        }
        Label {
            objectName: "placeholder-note"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.greeted ? "See you soon!" : "Practice is on its way."
            font.pixelSize: 22
            color: "#4E5B4F"
        }
        Button {
            objectName: "placeholder-hello"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Hello"
            onClicked: root.greeted = true
        }
    }

    property bool greeted: false
}
