import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mindwick

// One of a few choices, as a radio row: a round mark, title and subtitle. Choosing is left to
// whoever shows it (clicked), so the mark always follows the setting. Arrow keys move between
// the rows of a group, as radio buttons do.
T.RadioButton {
    id: row
    property string title: ""
    property string subtitle: ""

    implicitHeight: Math.max(52, content.implicitHeight + 16)
    // A radio button, also for assistive technology: a tap checks it (a checked one stays
    // checked) and the binding of `checked` to the setting keeps it right afterwards.
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.checkable: true
    Accessible.checked: checked
    Keys.onReturnPressed: (event) => pressedByKey(event)
    Keys.onEnterPressed: (event) => pressedByKey(event)
    Keys.onUpPressed: (event) => moveBy(event, -1)
    Keys.onDownPressed: (event) => moveBy(event, 1)
    function pressedByKey(event) {
        event.accepted = true
        if (!event.isAutoRepeat)
            row.clicked()
    }
    // The next (or previous) choice row beside this one takes the focus and is chosen.
    function moveBy(event, step) {
        const siblings = row.parent ? row.parent.children : []
        let i = Array.prototype.indexOf.call(siblings, row) + step
        for (; i >= 0 && i < siblings.length; i += step) {
            const other = siblings[i]
            if (other && other.moveBy && other.visible) {
                event.accepted = true
                other.forceActiveFocus(Qt.TabFocusReason)
                other.clicked()
                return
            }
        }
    }

    background: Rectangle {
        radius: 14
        color: row.down ? Theme.alpha(Theme.colors.primary, 0.14)
               : row.hovered ? Theme.alpha(Theme.colors.primary, 0.07) : "transparent"
        FocusRing {
            shown: row.visualFocus
            radius: 14
        }
    }
    contentItem: Item {
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            width: parent.width - 16
            spacing: 14
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: "transparent"
                border.width: 2
                border.color: row.checked ? Theme.colors.primary : Theme.colors.outline
                Rectangle {
                    visible: row.checked
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    radius: 6
                    color: Theme.colors.primary
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 36
                spacing: 2
                Text {
                    width: parent.width
                    text: row.title
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurface
                    font: Theme.font("titleMedium")
                    Accessible.ignored: true
                }
                Text {
                    width: parent.width
                    text: row.subtitle
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("bodyMedium")
                    Accessible.ignored: true
                }
            }
        }
    }
}
