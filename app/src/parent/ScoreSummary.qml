import QtQuick
import Mindwick

// A card with a tally's accuracy, right and wrong counts and time per question.
Rectangle {
    id: card
    property var tally: ({ right: 0, wrong: 0, ms: 0 })
    property string label: ""
    readonly property var figures: Reports.summary(tally)

    // One line for a screen reader: the numbers and what each one is.
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + figures.percent + " accuracy, " + figures.right + " right, "
                     + figures.wrong + " wrong, " + figures.average + " per question"

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 32
    radius: Theme.cardRadius
    color: Theme.colors.surfaceContainerLowest

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10
        Text {
            text: card.label.toUpperCase()
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("labelMedium")
        }
        Row {
            width: parent.width
            Repeater {
                model: [
                    { value: card.figures.percent, caption: "accuracy", color: Theme.colors.onSurface },
                    { value: card.figures.right + " \u2713", caption: "right", color: "#2E9D5B" },
                    { value: card.figures.wrong + " \u2717", caption: "wrong", color: "#D0453A" },
                    { value: card.figures.average, caption: "per question", color: Theme.colors.onSurface }
                ]
                Column {
                    required property var modelData
                    width: column.width / 4
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.value
                        color: modelData.color
                        font: Theme.font("headlineSmall")
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.caption
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("bodySmall")
                    }
                }
            }
        }
    }
}
