import QtQuick
import Mindwick

// One small figure on a child card: an icon, a value and what it counts.
Rectangle {
    id: stat
    property string icon: ""
    property color iconColor: Theme.colors.primary
    property color background: Theme.colors.surfaceContainerLow
    property string value: ""
    property string label: ""
    property bool big: false

    radius: 18
    color: background
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    Accessible.role: Accessible.StaticText
    Accessible.name: value + " " + label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: stat.big ? 30 : 26
            height: width
            sourceSize: Qt.size(width, height)
            source: Theme.icon(stat.icon, stat.iconColor, true)
            Accessible.ignored: true
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: stat.value
                color: Theme.colors.onSurface
                font.family: Theme.fredoka
                font.weight: Font.DemiBold
                font.pixelSize: stat.big ? 28 : 22
                Accessible.ignored: true
            }
            Text {
                text: stat.label
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodySmall")
                Accessible.ignored: true
            }
        }
    }
}
