import QtQuick
import QtQuick.Controls
import Mindwick

// A row of the grown-ups' screen that does something: icon, semi-bold title and subtitle, and a
// chevron (or an open-in-browser mark for a page outside the program). A danger row is drawn in
// the error colour. Its accessible name is its title; the subtitle is its description.
AbstractButton {
    id: row
    property string iconName: "chevron_right"
    property string title: ""
    property string subtitle: ""
    property bool danger: false
    property bool external: false
    property bool hasAction: true
    // An icon at the end in place of the chevron (an open tile's arrow).
    property string trailingIcon: ""

    readonly property color accent: danger ? Theme.colors.error : Theme.colors.primary
    // The leading icon's colour (an outcome's green or red); the accent unless set.
    property color iconColor: accent
    implicitHeight: Math.max(56, content.implicitHeight + 20)
    focusPolicy: hasAction ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle
    Keys.onReturnPressed: (event) => pressedByKey(event)
    Keys.onEnterPressed: (event) => pressedByKey(event)
    function pressedByKey(event) {
        event.accepted = true
        if (event.isAutoRepeat || !row.hasAction)
            return
        if (row.checkable)
            row.toggle()
        row.clicked()
    }

    background: Rectangle {
        radius: 14
        color: row.down ? Theme.alpha(row.accent, 0.14)
               : row.hovered && row.hasAction ? Theme.alpha(row.accent, 0.07) : "transparent"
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
                source: Theme.icon(row.iconName, row.iconColor)
                Accessible.ignored: true
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24 - 14 - (trailing.visible ? trailing.width + 14 : 0)
                spacing: 2
                Text {
                    width: parent.width
                    text: row.title
                    wrapMode: Text.Wrap
                    color: row.danger ? Theme.colors.error : Theme.colors.onSurface
                    font: Theme.font("titleMedium")
                    Accessible.ignored: true
                }
                Text {
                    visible: text !== ""
                    width: parent.width
                    text: row.subtitle
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("bodyMedium")
                    Accessible.ignored: true
                }
            }
            Image {
                id: trailing
                visible: row.hasAction
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                sourceSize: Qt.size(20, 20)
                source: Theme.icon(row.trailingIcon !== "" ? row.trailingIcon
                                   : row.external ? "open_in_new" : "chevron_right",
                                   Theme.colors.onSurfaceVariant)
                Accessible.ignored: true
            }
        }
    }
}
