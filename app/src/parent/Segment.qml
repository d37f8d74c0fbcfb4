import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mindwick

// One of a row of joined segment buttons: icon and label, the chosen one filled. The first and
// last have rounded outer ends. Left and right arrows move to the neighbouring segment and
// choose it.
T.RadioButton {
    id: segment
    property string iconName: ""
    property bool first: false
    property bool last: false

    implicitHeight: 44
    implicitWidth: Math.max(96, label.implicitWidth + 24 + 8 + 32)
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
            segment.clicked()
    }
    function moveBy(event, step) {
        const siblings = segment.parent ? segment.parent.children : []
        const other = siblings[Array.prototype.indexOf.call(siblings, segment) + step]
        if (other && other.moveBy) {
            event.accepted = true
            other.forceActiveFocus(Qt.TabFocusReason)
            other.clicked()
        }
    }

    background: Item {
        Rectangle {
            // Square inner corners: a rounded rectangle with its inner ends covered.
            anchors.fill: parent
            radius: height / 2
            color: segment.checked ? Theme.colors.secondaryContainer : "transparent"
            border.width: 1
            border.color: Theme.colors.outline
            visible: segment.first || segment.last
        }
        Rectangle {
            x: segment.first ? parent.width / 2 : 0
            width: segment.first || segment.last ? parent.width / 2 : parent.width
            height: parent.height
            color: segment.checked ? Theme.colors.secondaryContainer : Theme.background
            border.width: 1
            border.color: Theme.colors.outline
            visible: !segment.first || !segment.last
        }
        Rectangle {
            // Covers the inner border of the rounded half where it meets the square one.
            visible: segment.first !== segment.last
            x: segment.first ? parent.width / 2 - 1 : parent.width / 2 - 1
            y: 1
            width: 2
            height: parent.height - 2
            color: segment.checked ? Theme.colors.secondaryContainer : Theme.background
        }
        FocusRing {
            shown: segment.visualFocus
            radius: segment.first || segment.last ? height / 2 : 4
        }
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 8
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                sourceSize: Qt.size(20, 20)
                source: segment.iconName !== ""
                        ? Theme.icon(segment.checked ? "check" : segment.iconName,
                                     Theme.colors.onSecondaryContainer)
                        : ""
                Accessible.ignored: true
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: segment.text
                color: segment.checked ? Theme.colors.onSecondaryContainer : Theme.colors.onSurface
                font: Theme.font("labelLarge", 15)
                Accessible.ignored: true
            }
        }
    }
}
