import QtQuick
import Mindwick

// The app bar of a grown-ups' page: a back arrow and the page's title as a heading.
Item {
    id: bar
    property string title: ""
    property string backKey: "back"
    readonly property alias backButton: back
    signal backAsked()

    width: parent ? parent.width : 0
    height: 64
    BrandButton {
        id: back
        objectName: bar.backKey
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        kind: "text"
        iconName: "arrow_back"
        text: ""
        tip: "Back"
        implicitWidth: 56
        onClicked: bar.backAsked()
    }
    Text {
        anchors.left: parent.left
        anchors.leftMargin: 80
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        elide: Text.ElideRight
        color: Theme.colors.onSurface
        font: Theme.font("titleLarge")
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
