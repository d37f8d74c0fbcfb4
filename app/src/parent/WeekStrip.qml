import QtQuick
import Mindwick

// The last seven days, oldest on the left: a tall bar for a day with practice (amber when it is
// today), a short one for a day without. One element for assistive technology.
Item {
    id: strip
    // [{initial, practised, today}] × 7, from ChildSummary.week.
    property var days: []
    property string name: ""

    objectName: "week-strip"
    implicitWidth: 7 * 14 + 6 * 6
    implicitHeight: 22 + 4 + measure.height
    Accessible.role: Accessible.StaticText
    Accessible.name: name

    Row {
        spacing: 6
        Repeater {
            model: strip.days
            delegate: Column {
                required property var modelData
                spacing: 4
                Item {
                    width: 14
                    height: 22
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: modelData.practised ? 22 : 12
                        radius: 4
                        color: !modelData.practised ? Theme.colors.surfaceContainerHighest
                               : modelData.today ? "#F2A33A" : Theme.colors.primary
                    }
                }
                Text {
                    width: 14
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.initial
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("labelSmall", 11)
                    Accessible.ignored: true
                }
            }
        }
    }
    // The initials' height, for the strip's own.
    Text {
        id: measure
        visible: false
        text: "M"
        font: Theme.font("labelSmall", 11)
    }
}
