import QtQuick
import Mindwick

// The child's practice tests, newest first: a round badge with the score, the test and its
// right answers, and the date, time taken and whether it was timed.
Column {
    id: history
    // [{badge, title, subtitle}]
    property var rows: []
    property string emptyText: ""

    objectName: "test-history"
    spacing: 10

    Text {
        text: "Practice tests"
        color: Theme.colors.onSurface
        font: Theme.font("titleMedium")
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        objectName: "no-tests"
        visible: history.rows.length === 0
        width: history.width
        text: history.emptyText
        wrapMode: Text.Wrap
        color: Theme.colors.onSurfaceVariant
        font: Theme.font("bodyMedium")
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Repeater {
        model: history.rows
        delegate: Row {
            required property var modelData
            required property int index
            objectName: "test-result-" + index
            spacing: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.title + ", " + modelData.subtitle
            Rectangle {
                width: 52
                height: 52
                radius: 26
                color: Theme.colors.primaryContainer
                Text {
                    anchors.centerIn: parent
                    text: modelData.badge
                    color: Theme.colors.onPrimaryContainer
                    font: Theme.font("labelLarge", 14)
                    Accessible.ignored: true
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: history.width - 66
                spacing: 2
                Text {
                    width: parent.width
                    text: modelData.title
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurface
                    font: Theme.font("titleSmall", 15)
                    Accessible.ignored: true
                }
                Text {
                    width: parent.width
                    text: modelData.subtitle
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("bodyMedium")
                    Accessible.ignored: true
                }
            }
        }
    }
}
