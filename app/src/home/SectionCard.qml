import QtQuick
import Mindwick

// One section of the child's pack: its clay tile, its name and how far the child has got, with
// a bar of how often they were right. The whole card is one key that opens the section.
WhiteCard {
    id: card
    // {key, name, icon, questions} of the section.
    property var section: ({})
    // {started, figures, fraction}, or nothing before the figures are counted.
    property var figures: null
    property color tileColor: Theme.tile(0)
    property bool reader: false

    readonly property string figureLine: figures ? figures.figures : ""
    readonly property bool started: figures ? figures.started : false

    objectName: "section-" + (section.key || "")
    enabled: (section.questions || 0) > 0
    // The name and the figures, as the card shows them.
    text: (section.name || "") + (figureLine !== "" ? ", " + figureLine : "")

    Item {
        anchors.fill: parent
        ClayTile {
            id: tile
            anchors.verticalCenter: parent.verticalCenter
            size: card.reader ? 52 : 60
            icon: card.section.icon || "extension"
            color: card.tileColor
        }
        Column {
            anchors.left: tile.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                objectName: "section-name-" + (card.section.key || "")
                width: parent.width
                text: card.section.name || ""
                color: Theme.colors.onSurface
                font.family: Theme.fredoka
                font.weight: Font.DemiBold
                font.pixelSize: card.reader ? 17 : 19
                lineHeight: 0.95
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Text {
                // Empty until the figures are counted; its line is kept, so nothing moves
                // when they arrive.
                objectName: "section-figures-" + (card.section.key || "")
                width: parent.width
                text: card.figureLine
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodySmall", 13)
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Item {
                // The bar's place, kept for sections not started yet.
                width: parent.width
                height: 10
                TubeBar {
                    objectName: "section-bar-" + (card.section.key || "")
                    visible: card.started
                    anchors.fill: parent
                    barHeight: 10
                    value: card.figures ? card.figures.fraction : 0
                    color: card.tileColor
                }
            }
        }
    }
}
