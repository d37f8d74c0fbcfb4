import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mindwick

// A choice chip for a colour palette: a small round swatch of its three accent colours and its
// label; the current palette's chip is selected. Arrow keys move between chips and choose.
T.RadioButton {
    id: chip
    property var swatch: []

    implicitHeight: 40
    implicitWidth: row.implicitWidth + 28
    // A radio button, also for assistive technology: a tap checks it (a checked one stays
    // checked) and the binding of `checked` to the setting keeps it right afterwards.
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Keys.onReturnPressed: (event) => pressedByKey(event)
    Keys.onEnterPressed: (event) => pressedByKey(event)
    Keys.onLeftPressed: (event) => moveBy(event, -1)
    Keys.onRightPressed: (event) => moveBy(event, 1)
    function pressedByKey(event) {
        event.accepted = true
        if (!event.isAutoRepeat)
            chip.clicked()
    }
    function moveBy(event, step) {
        const siblings = chip.parent ? chip.parent.children : []
        const other = siblings[Array.prototype.indexOf.call(siblings, chip) + step]
        if (other && other.moveBy) {
            event.accepted = true
            other.forceActiveFocus(Qt.TabFocusReason)
            other.clicked()
        }
    }

    background: Rectangle {
        radius: 12
        color: chip.checked ? Theme.colors.secondaryContainer
               : chip.hovered ? Theme.alpha(Theme.colors.primary, 0.07) : "transparent"
        border.width: chip.checked ? 0 : 1
        border.color: Theme.colors.outline
        FocusRing {
            shown: chip.visualFocus
            radius: 12
        }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: -6
                Repeater {
                    model: chip.swatch
                    delegate: Rectangle {
                        required property var modelData
                        width: 16
                        height: 16
                        radius: 8
                        color: modelData
                        border.width: 1
                        border.color: Theme.colors.surface
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                color: chip.checked ? Theme.colors.onSecondaryContainer : Theme.colors.onSurface
                font: Theme.font("labelLarge", 15)
                Accessible.ignored: true
            }
        }
    }
}
