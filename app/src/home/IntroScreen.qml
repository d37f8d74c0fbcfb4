import QtQuick
import QtQuick.Controls
import Mindwick

// Welcome for a new household (a simple stand-in for now): the owl and a way on.
Rectangle {
    objectName: "intro-screen"
    color: Theme.background

    Column {
        anchors.centerIn: parent
        spacing: 20
        OwlPodium {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 150
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Welcome to Mindwick"
            Accessible.role: Accessible.Heading
            Accessible.name: text
            color: Theme.ink
            font: Theme.font("headlineMedium")
        }
        BrandButton {
            objectName: "get-started"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Get started"
            onClicked: AppScope.state.markIntroSeen()
            Component.onCompleted: forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
