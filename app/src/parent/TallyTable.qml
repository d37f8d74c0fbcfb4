import QtQuick
import Mindwick

// An accuracy table: one row per entry with a thin bar, right and wrong counts, the percentage
// and (optionally) the time per question; a "Total" row when there are two or more rows.
Column {
    id: table
    property string title: ""
    // [{label, right, wrong, ms}]
    property var entries: []
    property bool showTime: true
    readonly property var rows: Reports.rows(entries)
    readonly property real unit: width / (3 + 1.2 * (showTime ? 4 : 3))

    spacing: 6

    component Cell: Text {
        width: 1.2 * table.unit
        horizontalAlignment: Text.AlignHCenter
        font.family: Theme.nunito
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
    }

    Text {
        text: table.title
        color: Theme.colors.onSurface
        font: Theme.font("titleMedium")
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Row {
        Text {
            width: 3 * table.unit
            text: Reports.headerOf(table.title)
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("labelMedium")
        }
        Cell { text: "\u2713"; color: "#2E9D5B"; Accessible.name: "right" }
        Cell { text: "\u2717"; color: "#D0453A"; Accessible.name: "wrong" }
        Cell { text: "%"; font.weight: Font.Bold }
        Item {
            visible: table.showTime
            width: 1.2 * table.unit
            height: 18
            Accessible.name: "time per question"
            Image {
                anchors.centerIn: parent
                width: 18
                height: 18
                sourceSize: Qt.size(18, 18)
                source: Theme.icon("timer", Theme.colors.onSurface)
            }
        }
    }
    Repeater {
        model: table.rows
        Row {
            required property var modelData
            // Each row is read as one line.
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.label + ": " + modelData.right + " right, " + modelData.wrong
                             + " wrong, " + modelData.percent
                             + (table.showTime ? ", " + modelData.average + " per question" : "")
            Column {
                width: 3 * table.unit
                spacing: 3
                Text {
                    text: modelData.label
                    color: Theme.colors.onSurface
                    font: Theme.font(modelData.total ? "labelLarge" : "bodyMedium")
                }
                TubeBar {
                    visible: !modelData.total
                    width: parent.width - 12
                    barHeight: 5
                    value: modelData.fill
                }
            }
            Cell { text: modelData.right; color: "#2E9D5B" }
            Cell { text: modelData.wrong; color: "#D0453A" }
            Cell { text: modelData.percent; font.weight: Font.Bold }
            Cell { visible: table.showTime; text: modelData.average }
        }
    }
}
