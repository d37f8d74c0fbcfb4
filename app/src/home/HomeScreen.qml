import QtQuick
import QtQuick.Controls
import Mindwick

// The chosen child's home (a simple stand-in for now): a greeting and the sections of the
// child's pack. `sectionChosen` is where a practice round opens.
Rectangle {
    id: home
    objectName: "home-screen"
    color: Theme.background

    signal sectionChosen(string key)

    readonly property var appState: AppScope.state
    readonly property var child: appState ? appState.child : ({})

    Column {
        anchors.centerIn: parent
        spacing: 20
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Avatar {
                anchors.verticalCenter: parent.verticalCenter
                size: 56
                avatar: home.child.avatar || "owl"
            }
            Text {
                objectName: "home-greeting"
                anchors.verticalCenter: parent.verticalCenter
                text: "Hi, " + (home.child.nickname || "") + "!"
                color: Theme.ink
                font: Theme.font("headlineMedium")
            }
        }
        Text {
            objectName: "missing-pack"
            visible: home.appState !== null && !home.appState.hasPack
            anchors.horizontalCenter: parent.horizontalCenter
            text: "This practice set isn't on this computer yet."
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("bodyLarge")
        }
        Grid {
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 3
            spacing: 16
            Repeater {
                model: home.appState ? home.appState.sections : []
                delegate: BrandButton {
                    required property var modelData
                    required property int index
                    objectName: "section-" + modelData.key
                    kind: "elevated"
                    text: modelData.name
                    enabled: modelData.questions > 0
                    onClicked: home.sectionChosen(modelData.key)
                }
            }
        }
        BrandButton {
            objectName: "switch-child"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "outlined"
            text: "Switch child"
            onClicked: home.appState.chooseChild("")
        }
    }
}
