import QtQuick
import QtQuick.Controls
import Mindwick

// One answer as a raised card: its text (or picture name until pictures are drawn here), its
// letter below, and a mark once the answer is revealed.
Button {
    id: card
    property string choiceId: ""
    property string choiceText: ""
    // "none", "picked", "right" or "wrong"
    property string mark: "none"

    readonly property color markColor: mark === "right" ? "#2E7D32"
                                     : mark === "wrong" ? "#C62828"
                                     : mark === "picked" ? Theme.colors.primary
                                     : "#D8CFBB"

    objectName: "choice-" + choiceId
    padding: 6
    Accessible.name: choiceText !== "" ? "Answer " + choiceId + ": " + choiceText : "Answer " + choiceId

    background: Item {
        implicitWidth: 132
        implicitHeight: 96
        readonly property real depth: card.mark === "none" ? 6 : 3
        readonly property real sink: card.down ? depth - 1 : 0
        Rectangle {
            // The edge under the face.
            anchors.fill: parent
            anchors.topMargin: parent.depth
            anchors.bottomMargin: -parent.depth + parent.sink
            radius: 18
            color: card.mark === "none" ? "#D8CFBB" : Theme.shade(card.markColor, -0.12)
        }
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: parent.sink
            anchors.bottomMargin: -parent.sink
            radius: 18
            color: "white"
            border.width: card.mark === "none" ? 1.5 : 4
            border.color: card.markColor
        }
    }
    contentItem: Column {
        spacing: 4
        transform: Translate { y: card.down ? 5 : 0 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(120, implicitWidth)
            height: Math.max(64, implicitHeight)
            leftPadding: 10
            rightPadding: 10
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: card.choiceText
            color: "#1D2B24"
            font: Theme.font("titleLarge")
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Text {
                text: card.choiceId
                font.family: Theme.nunito
                font.weight: Font.Black
                font.pixelSize: 16
                color: "#1D2B24"
            }
            Image {
                visible: card.mark === "right" || card.mark === "wrong"
                width: 20
                height: 20
                sourceSize: Qt.size(20, 20)
                source: visible ? Theme.icon(card.mark === "right" ? "check_circle" : "cancel",
                                             card.markColor, true) : ""
            }
        }
    }
}
