import QtQuick
import Mindwick

// One tip for the grown-up: a round badge with the kind's icon, the title in bold over the body.
Rectangle {
    id: tile
    // {icon, title, body}
    property var tip: ({ icon: "flag", title: "", body: "" })

    objectName: "tip-tile"
    implicitWidth: 420
    implicitHeight: Math.max(badge.height, column.implicitHeight) + 28
    radius: Theme.cardRadius
    color: Theme.colors.surfaceContainerLowest

    Rectangle {
        id: badge
        x: 14
        y: 14
        width: 40
        height: 40
        radius: 20
        color: Theme.colors.secondaryContainer
        Image {
            objectName: "tip-icon-" + tile.tip.icon
            anchors.centerIn: parent
            width: 24
            height: 24
            sourceSize: Qt.size(24, 24)
            source: Theme.icon(tile.tip.icon, Theme.colors.onSecondaryContainer, false)
            Accessible.ignored: true
        }
    }
    Column {
        id: column
        anchors.left: badge.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 14
        y: 14
        spacing: 4
        Text {
            objectName: "tip-title"
            width: parent.width
            wrapMode: Text.Wrap
            text: tile.tip.title
            color: Theme.colors.onSurface
            font: Theme.font("titleSmall")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "tip-body"
            width: parent.width
            wrapMode: Text.Wrap
            text: tile.tip.body
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("bodyMedium")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
