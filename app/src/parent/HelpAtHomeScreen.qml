import QtQuick
import QtQuick.Controls
import Mindwick

// For grown-ups: for each section of the chosen child's pack, what it measures, how the owl
// explains it and an everyday activity to try at home. Each section is a tile that opens.
FocusScope {
    id: screen
    objectName: "help-at-home-screen"
    signal closed(var result)

    HelpAtHome {
        id: help
        state: AppScope.state
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        Accessible.ignored: true
    }

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        screen.closed(undefined)
    }
    function placeFocus() {
        bar.backButton.forceActiveFocus(Qt.TabFocusReason)
    }
    Component.onCompleted: Qt.callLater(placeFocus)

    FocusFollower {
        flickable: page
        content: body
    }

    ScreenBar {
        id: bar
        title: "How to help at home"
        backKey: "help-back"
        onBackAsked: screen.closed(undefined)
    }

    Text {
        objectName: "help-no-child"
        visible: !help.hasPack
        anchors.centerIn: parent
        text: help.noChild
        color: Theme.colors.onSurfaceVariant
        font: Theme.font("bodyLarge")
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Flickable {
        id: page
        visible: help.hasPack
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: body.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: Math.round((page.width - width) / 2)
            y: 8
            width: Math.min(page.width - 32, Responsive.wide ? 1100 : 720)
            spacing: 12

            Text {
                objectName: "help-heading"
                width: body.width
                text: help.heading
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font: Theme.font("headlineSmall")
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: body.width
                text: help.intro
                wrapMode: Text.Wrap
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodyLarge")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: help.sections
                delegate: Rectangle {
                    id: card
                    required property var modelData
                    width: body.width
                    height: tile.height + (tile.open ? details.height + 8 : 0) + 8
                    radius: Theme.cardRadius
                    color: Theme.colors.surfaceContainerLowest

                    // The section's tile: its name and what it measures; Enter or Space opens it.
                    ParentRow {
                        id: tile
                        objectName: "help-" + card.modelData.key
                        y: 4
                        x: 4
                        width: parent.width - 8
                        // Open or closed; a tap, Enter or Space turns it over.
                        property bool open: false
                        onClicked: open = !open
                        iconName: "school"
                        title: card.modelData.name
                        subtitle: card.modelData.measures
                        trailingIcon: open ? "keyboard_arrow_up" : "keyboard_arrow_down"
                        Accessible.checkable: true
                        Accessible.checked: open
                    }
                    Column {
                        id: details
                        visible: tile.open
                        x: 54
                        y: tile.y + tile.height
                        width: parent.width - 54 - 20
                        spacing: 6
                        SmallHeading {
                            visible: card.modelData.steps.length > 0
                            text: "How the owl explains it"
                        }
                        Repeater {
                            model: card.modelData.steps
                            delegate: Text {
                                required property string modelData
                                width: details.width
                                text: modelData
                                wrapMode: Text.Wrap
                                color: Theme.colors.onSurface
                                font: Theme.font("bodyMedium")
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        SmallHeading {
                            visible: card.modelData.activity !== ""
                            text: "Try at home"
                        }
                        Text {
                            visible: card.modelData.activity !== ""
                            width: details.width
                            text: card.modelData.activity
                            wrapMode: Text.Wrap
                            color: Theme.colors.onSurface
                            font: Theme.font("bodyMedium")
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }
    }

    component SmallHeading: Text {
        topPadding: 6
        color: Theme.colors.primary
        font: Theme.font("titleSmall", 14)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
