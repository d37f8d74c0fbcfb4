import QtQuick
import QtQuick.Controls
import Mindwick

// "Choose a test": a sheet rising from the bottom with one card per practice test the pack
// offers; choosing one opens that test.
Popup {
    id: sheet
    property Home home: null
    property color tileColor: Theme.tile(0)
    signal chosen(string kind, string title)

    objectName: "test-chooser"
    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 720) : 0
    height: parent ? Math.min(parent.height - 48, implicitHeight) : 0
    padding: 24
    topPadding: 16
    modal: true
    focus: true
    dim: true

    // How far the sheet stands below its place: it rises from the window's bottom edge.
    property real slide: 0
    enter: Transition {
        NumberAnimation {
            property: "slide"
            from: sheet.height
            to: 0
            duration: Theme.calm ? 0 : 220
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "slide"
            from: 0
            to: sheet.height
            duration: Theme.calm ? 0 : 160
            easing.type: Easing.InCubic
        }
    }
    onOpened: {
        const first = cards.count > 0 ? cards.itemAt(0) : null
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    background: Rectangle {
        transform: Translate { y: sheet.slide }
        color: Theme.colors.surfaceContainerLow
        radius: Theme.sheetRadius
        Rectangle {
            // Square bottom corners: the sheet stands on the window's edge.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Flickable {
        transform: Translate { y: sheet.slide }
        implicitHeight: column.implicitHeight
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: sheet.availableWidth
            spacing: 12
            Rectangle {
                // The sheet's handle.
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 5
                radius: 2.5
                color: Theme.colors.outlineVariant
                Accessible.ignored: true
            }
            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, close.implicitHeight)
                Text {
                    id: title
                    objectName: "test-chooser-title"
                    anchors.left: parent.left
                    anchors.right: close.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Choose a test"
                    color: Theme.ink
                    font: Theme.font("headlineSmall")
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                BrandButton {
                    id: close
                    objectName: "test-chooser-close"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "text"
                    iconName: "close"
                    tip: "Close"
                    leftPadding: 12
                    rightPadding: 12
                    implicitWidth: 48
                    implicitHeight: 48
                    onClicked: sheet.close()
                }
            }
            Repeater {
                id: cards
                model: sheet.home ? sheet.home.testKinds : []
                delegate: WhiteCard {
                    id: card
                    required property var modelData
                    objectName: "test-" + modelData.kind
                    width: column.width
                    text: modelData.title + ", " + modelData.subtitle
                    onClicked: sheet.chosen(modelData.kind, modelData.title)
                    Row {
                        width: card.availableWidth
                        spacing: 14
                        ClayTile {
                            id: tile
                            anchors.verticalCenter: parent.verticalCenter
                            size: 46
                            icon: "assignment"
                            color: sheet.tileColor
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - tile.width - parent.spacing
                            Text {
                                width: parent.width
                                text: card.modelData.title
                                color: Theme.colors.onSurface
                                font.family: Theme.fredoka
                                font.weight: Font.DemiBold
                                font.pixelSize: 18
                                elide: Text.ElideRight
                                Accessible.ignored: true
                            }
                            Text {
                                width: parent.width
                                text: card.modelData.subtitle
                                color: Theme.colors.onSurfaceVariant
                                font: Theme.font("bodySmall", 13)
                                wrapMode: Text.Wrap
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }
}
