import QtQuick
import QtQuick.Controls
import Mindwick

// A date picker over the screen: a month page of days (the MonthGrid decides which are shown,
// allowed and picked), used by mouse or keys. The arrows move the picked day, Page Up and Page
// Down the month, Enter takes the day and Escape, "Cancel" or a tap outside leave without
// changing anything. Days outside the allowed range cannot be picked.
Popup {
    id: dialog
    objectName: "date-picker"
    // The day taken, "YYYY-MM-DD".
    signal picked(string date)

    // Opens on `start` offering `first` to `last` (all "YYYY-MM-DD").
    function openAt(start, first, last) {
        grid.reset(first, last, start)
        open()
    }
    function take() {
        const date = grid.selected
        close()
        picked(date)
    }
    function focusSelected() {
        const cell = cells.itemAt(grid.selectedCell)
        if (cell)
            cell.forceActiveFocus(Qt.TabFocusReason)
    }

    readonly property real cellSize: 44

    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(8, Math.round((parent.height - height) / 2)) : 0
    width: 7 * cellSize + leftPadding + rightPadding
    padding: 20
    topPadding: 16
    bottomPadding: 12
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: focusSelected()

    MonthGrid {
        id: grid
    }

    Overlay.modal: Rectangle {
        color: Theme.alpha(Theme.colors.scrim, 0.4)
    }
    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.colors.surfaceContainerHigh
    }

    contentItem: Column {
        spacing: 6
        Text {
            text: "Select date"
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("labelLarge")
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "date-picker-headline"
            text: grid.selectedLabel
            color: Theme.colors.onSurface
            font: Theme.font("headlineMedium")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.colors.outlineVariant
        }
        Item {
            width: parent.width
            height: 52
            Text {
                objectName: "date-picker-month"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: grid.title
                color: Theme.colors.onSurface
                font: Theme.font("titleMedium")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                BrandButton {
                    objectName: "previous-month"
                    kind: "text"
                    iconName: "chevron_left"
                    text: ""
                    tip: "Previous month"
                    leftPadding: 12
                    rightPadding: 12
                    implicitWidth: 48
                    enabled: grid.canGoBack
                    onClicked: grid.moveMonths(-1)
                }
                BrandButton {
                    objectName: "next-month"
                    kind: "text"
                    iconName: "chevron_right"
                    text: ""
                    tip: "Next month"
                    leftPadding: 12
                    rightPadding: 12
                    implicitWidth: 48
                    enabled: grid.canGoForward
                    onClicked: grid.moveMonths(1)
                }
            }
        }
        Row {
            Repeater {
                model: grid.weekdays
                Text {
                    required property var modelData
                    width: dialog.cellSize
                    height: 24
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: modelData.short
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("labelMedium")
                    Accessible.ignored: true
                }
            }
        }
        Grid {
            id: days
            objectName: "date-picker-days"
            columns: 7
            // The arrows and pages move the picked day and the focus with it; Enter takes it.
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    dialog.take()
                } else if (grid.handleKey(event.key, event.modifiers)) {
                    event.accepted = true
                    dialog.focusSelected()
                }
            }
            Repeater {
                id: cells
                model: 42
                AbstractButton {
                    id: cell
                    required property int index
                    readonly property var info: grid.days[index]
                    objectName: "day-" + info.date
                    width: dialog.cellSize
                    height: dialog.cellSize
                    text: info.day
                    enabled: info.enabled && info.inMonth
                    opacity: info.inMonth ? 1 : 0
                    // Only the picked day is a stop of the Tab key; the arrows reach the others.
                    // (The day losing the focus keeps its stop until it has lost it.)
                    focusPolicy: info.selected || activeFocus ? Qt.StrongFocus : Qt.NoFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: info.name
                    Accessible.ignored: !info.inMonth
                    Accessible.selectable: true
                    Accessible.selected: info.selected
                    onClicked: {
                        grid.pick(index)
                        dialog.focusSelected()
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.margins: 2
                        radius: width / 2
                        color: cell.info.selected ? Theme.colors.primary
                               : cell.hovered && cell.enabled ? Theme.alpha(Theme.colors.onSurface, 0.08)
                               : "transparent"
                        border.width: cell.info.date === grid.first && !cell.info.selected ? 1 : 0
                        border.color: Theme.colors.primary
                        FocusRing {
                            shown: cell.visualFocus
                            radius: parent.radius
                        }
                    }
                    contentItem: Text {
                        text: cell.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: Theme.font("bodyLarge")
                        color: cell.info.selected ? Theme.colors.onPrimary
                               : cell.enabled ? Theme.colors.onSurface
                               : Theme.alpha(Theme.colors.onSurface, 0.38)
                        Accessible.ignored: true
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            BrandButton {
                objectName: "date-cancel"
                kind: "text"
                text: "Cancel"
                onClicked: dialog.close()
            }
            BrandButton {
                objectName: "date-ok"
                kind: "text"
                text: "OK"
                onClicked: dialog.take()
            }
        }
    }
}
