import QtQuick
import Mindwick

// A label and its percentage on one line, and under them a bar filled to that percentage.
Column {
    id: bar
    property string label: ""
    property real percent: 0
    property string percentText: ""

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + percentText

    Item {
        width: bar.width
        height: labelText.implicitHeight
        Text {
            id: labelText
            text: bar.label
            color: Theme.colors.onSurface
            font: Theme.font("labelLarge", 13)
            Accessible.ignored: true
        }
        Text {
            anchors.right: parent.right
            text: bar.percentText
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("labelLarge", 13)
            Accessible.ignored: true
        }
    }
    Rectangle {
        width: bar.width
        height: 6
        radius: 3
        color: Theme.colors.surfaceContainerHighest
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, bar.percent / 100))
            height: parent.height
            radius: 3
            color: Theme.colors.primary
        }
    }
}
