import QtQuick
import QtQuick.Controls
import Mindwick

// A setting that is on or off: icon, title and subtitle, and a switch at the end. The whole row
// toggles it, with a tap, Space or Enter; its accessible name is its title.
AbstractButton {
    id: row
    property string iconName: ""
    property string title: ""
    property string subtitle: ""

    checkable: true
    implicitHeight: Math.max(56, content.implicitHeight + 20)
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.checkable: true
    Accessible.checked: checked
    Keys.onReturnPressed: (event) => pressedByKey(event)
    Keys.onEnterPressed: (event) => pressedByKey(event)
    function pressedByKey(event) {
        event.accepted = true
        if (!event.isAutoRepeat) {
            row.toggle()
            row.toggled()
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
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                sourceSize: Qt.size(24, 24)
                source: row.iconName !== "" ? Theme.icon(row.iconName, Theme.colors.primary) : ""
                Accessible.ignored: true
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24 - 14 - track.width - 14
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
            Rectangle {
                // The switch.
                id: track
                anchors.verticalCenter: parent.verticalCenter
                width: 52
                height: 32
                radius: 16
                color: row.checked ? Theme.colors.primary : Theme.colors.surfaceContainerHighest
                border.width: row.checked ? 0 : 2
                border.color: Theme.colors.outline
                Rectangle {
                    width: row.checked ? 24 : 16
                    height: width
                    radius: width / 2
                    x: row.checked ? parent.width - width - 4 : 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: row.checked ? Theme.colors.onPrimary : Theme.colors.outline
                    Behavior on x { enabled: !Theme.calm; NumberAnimation { duration: 120 } }
                }
            }
        }
    }
}
