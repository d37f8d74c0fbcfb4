import QtQuick
import QtQuick.Controls
import Mindwick

// A small rounded label with an icon, such as the practice streak. Its tooltip says what the
// figure means, and so does its accessible name.
Rectangle {
    id: pill
    property string icon: ""
    property color iconColor: "#F2A33A"
    property string text: ""
    property string tip: ""
    property color textColor: "#FBF8F2"

    implicitWidth: row.implicitWidth + 28
    implicitHeight: 40
    radius: height / 2
    color: Qt.rgba(1, 1, 1, 0.14)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.22)
    Accessible.role: Accessible.StaticText
    Accessible.name: tip !== "" ? tip : text
    ToolTip.text: tip
    ToolTip.visible: tip !== "" && hover.hovered
    ToolTip.delay: 300

    HoverHandler { id: hover }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            sourceSize: Qt.size(22, 22)
            source: Theme.icon(pill.icon, pill.iconColor, true)
            Accessible.ignored: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            color: pill.textColor
            font.family: Theme.fredoka
            font.weight: Font.DemiBold
            // A fixed size: the pill stays 40 high whatever the desktop's text size.
            font.pixelSize: 18
            Accessible.ignored: true
        }
    }
}
