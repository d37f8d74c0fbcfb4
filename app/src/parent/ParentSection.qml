import QtQuick
import Mindwick

// One section of the grown-ups' screen: a rounded card with its icon in a raised tile, the
// title and subtitle beside it, a divider, then the section's rows.
Rectangle {
    id: section
    property string icon: "info"
    property string title: ""
    property string subtitle: ""
    property int tileIndex: 0
    default property alias rows: body.data

    implicitHeight: column.implicitHeight + 32
    radius: 24
    color: Theme.colors.surfaceContainerLow
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        Row {
            width: parent.width
            spacing: 14
            ClayTile {
                id: tile
                size: 44
                icon: section.icon
                color: Theme.tile(section.tileIndex)
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
            Column {
                width: parent.width - tile.width - 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: section.title
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurface
                    font: Theme.font("titleLarge", 20)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    text: section.subtitle
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("bodyMedium")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.colors.outlineVariant
        }
        Column {
            id: body
            width: parent.width
            spacing: 4
        }
    }
}
