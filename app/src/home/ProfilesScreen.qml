import QtQuick
import QtQuick.Controls
import Mindwick

// "Who's practicing?" (a simple stand-in for now): one card per child; tapping it chooses them.
Rectangle {
    objectName: "profiles-screen"
    color: Theme.background

    Column {
        anchors.centerIn: parent
        spacing: 24
        BrandMark {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Who's practicing?"
            Accessible.role: Accessible.Heading
            Accessible.name: text
            color: Theme.ink
            font: Theme.font("headlineMedium")
        }
        Text {
            visible: AppScope.state && AppScope.state.children.length === 0
            anchors.horizontalCenter: parent.horizontalCenter
            text: "A grown-up sets up a profile for each child."
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("bodyLarge")
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Repeater {
                model: AppScope.state ? AppScope.state.children : []
                delegate: BrandButton {
                    required property var modelData
                    required property int index
                    objectName: "profile-" + modelData.id
                    kind: "elevated"
                    text: modelData.nickname
                    onClicked: AppScope.state.chooseChild(modelData.id)
                    // Focus starts on the first child.
                    Component.onCompleted: if (index === 0) forceActiveFocus(Qt.TabFocusReason)
                }
            }
        }
    }
}
