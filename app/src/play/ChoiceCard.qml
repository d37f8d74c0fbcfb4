import QtQuick
import Mindwick

// One answer as a raised white card: its text or picture, its letter below with the mark's icon,
// inside a border of the mark's colour. A marked card sits lower on a coloured edge.
PressKey {
    id: card
    property string choiceId: ""
    property string choiceText: ""
    // {name, source, photo, width, height}, or null for a text answer.
    property var picture: null
    property real factor: 1
    property real decodeFactor: factor
    property bool photos: false
    property bool blackAndWhite: false
    // "none", "picked", "right" or "wrong"
    property string mark: "none"

    readonly property color markColor: mark === "right" ? "#2E7D4F"
                                     : mark === "wrong" ? "#C2410C"
                                     : mark === "picked" ? Theme.colors.primary
                                     : "#E4DFD4"
    readonly property string markIcon: mark === "right" ? "check_circle"
                                     : mark === "wrong" ? "cancel"
                                     : mark === "picked" ? "radio_button_checked" : ""

    objectName: "choice-" + choiceId
    face: "white"
    edge: mark === "none" ? "#D8CFBB" : Theme.shade(markColor, -0.12)
    radius: 18
    depth: mark === "none" ? 6 : 3
    Accessible.name: choiceText !== "" ? "Answer " + choiceId + ": " + choiceText
                                       : "Answer " + choiceId

    Rectangle {
        implicitWidth: column.implicitWidth + 12
        implicitHeight: column.implicitHeight + 12
        width: parent.width
        height: parent.height
        radius: 18
        color: "transparent"
        border.width: card.mark === "none" ? 1.5 : 4
        border.color: card.markColor
        Column {
            id: column
            anchors.centerIn: parent
            spacing: 4
            Loader {
                id: contentLoader
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: card.picture ? pictureContent : textContent
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.choiceId
                    font.family: Theme.nunito
                    font.weight: Font.Black
                    font.pixelSize: 16
                    color: "#1D2B24"
                    Accessible.ignored: true
                }
                Image {
                    visible: card.markIcon !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    sourceSize: Qt.size(20, 20)
                    source: visible ? Theme.icon(card.markIcon, card.markColor, true) : ""
                    Accessible.ignored: true
                }
            }
        }
    }

    // A text answer's natural size (its box grows to at least 120 times the scale).
    readonly property size textSize: !picture && contentLoader.item
                                     ? Qt.size(contentLoader.item.implicitWidth, contentLoader.item.implicitHeight)
                                     : Qt.size(0, 0)

    Component {
        id: textContent
        Text {
            width: Math.max(120 * card.factor, implicitWidth)
            height: Math.max(64, implicitHeight)
            leftPadding: 10
            rightPadding: 10
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: card.choiceText
            color: "#1D2B24"
            font: Theme.font("titleLarge")
            Accessible.ignored: true
        }
    }
    Component {
        id: pictureContent
        PackPicture {
            entry: card.picture
            factor: card.factor
            decodeFactor: card.decodeFactor
            photos: card.photos
            blackAndWhite: card.blackAndWhite
        }
    }
}
