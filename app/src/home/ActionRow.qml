import QtQuick
import Mindwick

// The shortcuts beside today's goal: the practice test always, the child's mistakes and saved
// questions when there are any. One card alone lies as a row with a chevron; two or three
// stand side by side as columns.
Item {
    id: row
    property Home home: null
    // Whether the pack is for children who read (smaller tiles).
    property bool reader: false
    property real gap: 16
    signal chosen(string key)

    readonly property var shown: home ? home.actions : []
    readonly property bool single: shown.length <= 1
    readonly property real cardWidth: (width - gap * (shown.length - 1)) / Math.max(1, shown.length)
    readonly property real tileSize: reader ? 46 : 52
    // Every card as tall as the tallest shown.
    property real cardHeight: 0

    implicitHeight: cardHeight
    function measure() {
        let tallest = 0
        for (let i = 0; i < cards.count; ++i) {
            const card = cards.itemAt(i)
            if (card && card.entry !== null)
                tallest = Math.max(tallest, card.implicitHeight)
        }
        cardHeight = tallest
    }
    function focusFirst() {
        if (cards.count > 0)
            cards.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
    }

    function actionOf(key) {
        for (let i = 0; i < shown.length; ++i) {
            if (shown[i].key === key)
                return shown[i]
        }
        return null
    }
    function placeOf(key) {
        for (let i = 0; i < shown.length; ++i) {
            if (shown[i].key === key)
                return i
        }
        return 0
    }
    function clayColour(i) {
        return home ? home.clayColour(i, Theme.dark, Theme.tiles, Theme.clays) : "transparent"
    }

    // The three cards always exist (a card whose shortcut does not apply is hidden), so the
    // focus is never lost to cards made anew when the counts change.
    Repeater {
        id: cards
        model: ["practice-test", "my-mistakes", "saved-questions"]
        delegate: WhiteCard {
            id: card
            required property string modelData
            readonly property string key: modelData
            readonly property var entry: row.actionOf(key)
            objectName: key
            visible: entry !== null
            x: row.placeOf(key) * (row.cardWidth + row.gap)
            width: row.cardWidth
            height: row.height
            // What the card shows, as one label.
            text: entry ? entry.title + ", " + entry.subtitle : ""
            implicitHeight: (row.single ? Math.max(tile.height, words.implicitHeight)
                                        : tile.height + 12 + words.implicitHeight)
                            + topPadding + bottomPadding
            onClicked: row.chosen(key)
            onImplicitHeightChanged: row.measure()
            onEntryChanged: row.measure()
            Component.onCompleted: row.measure()

            Item {
                anchors.fill: parent
                ClayTile {
                    id: tile
                    size: row.tileSize
                    y: row.single ? (parent.height - height) / 2 : 0
                    icon: card.entry ? card.entry.icon : ""
                    color: row.clayColour(card.entry ? card.entry.tile : 0)
                }
                Column {
                    id: words
                    x: row.single ? tile.width + 14 : 0
                    y: row.single ? (parent.height - height) / 2 : parent.height - height
                    width: row.single ? parent.width - x - chevron.width - 8 : parent.width
                    Text {
                        width: parent.width
                        text: card.entry ? card.entry.title : ""
                        color: Theme.colors.onSurface
                        font.family: Theme.fredoka
                        font.weight: Font.DemiBold
                        font.pixelSize: 18
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    Text {
                        width: parent.width
                        text: card.entry ? card.entry.subtitle : ""
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("bodySmall", 13)
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
                Image {
                    id: chevron
                    visible: row.single
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: visible ? 28 : 0
                    height: 28
                    sourceSize: Qt.size(28, 28)
                    source: Theme.icon("chevron_right", Theme.colors.onSurfaceVariant, true)
                    Accessible.ignored: true
                }
            }
        }
    }
}
