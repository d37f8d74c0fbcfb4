import QtQuick
import QtQuick.Controls
import Mindwick

// Today's goal on frosted glass: the ring, how many are left and how often the child was right,
// and the key to the section to practise next.
Glass {
    id: card
    objectName: "goal-bar"
    property Home home: null
    signal sectionChosen(string key)

    readonly property alias nextUp: nextUp

    Accessible.role: Accessible.Grouping
    Accessible.name: "Today's goal"

    Column {
        width: card.availableWidth
        spacing: 18
        // The figures come from a count that may finish after the first frame: they fade in
        // rather than show a count of nothing first.
        opacity: card.home && card.home.ready ? 1 : 0
        Behavior on opacity {
            enabled: !Theme.calm
            NumberAnimation { duration: 150 }
        }

        Row {
            width: parent.width
            spacing: 16
            GoalRing {
                id: ring
                objectName: "goal-ring"
                anchors.verticalCenter: parent.verticalCenter
                fraction: card.home ? card.home.goalFraction : 0
                done: card.home ? card.home.goalDone : false
                answered: card.home ? card.home.answeredToday : 0
                goal: card.home ? card.home.goal : 0
                spoken: card.home ? card.home.goalSpoken : ""
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - ring.width - parent.spacing
                spacing: 2
                Text {
                    width: parent.width
                    text: "TODAY'S GOAL"
                    color: Qt.rgba(0.98, 0.97, 0.95, 0.75)
                    font.family: Theme.nunito
                    font.weight: Font.ExtraBold
                    font.pixelSize: 12
                    font.letterSpacing: 1.2
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "goal-left"
                    width: parent.width
                    text: card.home ? card.home.goalLeft : ""
                    color: "#FBF8F2"
                    font.family: Theme.fredoka
                    font.weight: Font.DemiBold
                    font.pixelSize: 24
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "right-so-far"
                    visible: text !== ""
                    width: parent.width
                    text: card.home ? card.home.rightSoFar : ""
                    color: Qt.rgba(0.98, 0.97, 0.95, 0.8)
                    font: Theme.font("bodyMedium", 14)
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        PressKey {
            id: nextUp
            objectName: "next-up"
            readonly property string sectionName: card.home ? card.home.nextUpName : ""
            width: parent.width
            implicitHeight: Math.max(56, label.implicitHeight + 16 + effectiveDepth)
            enabled: sectionName !== ""
            text: enabled ? "Next up: " + sectionName : "All tried"
            face: "#F2A33A"
            edge: "#A35F12"
            radius: 18
            depth: 6
            keyPadding: 0
            glow: enabled
            onClicked: card.sectionChosen(card.home.nextUpKey)

            Item {
                anchors.fill: parent
                Row {
                    id: label
                    anchors.left: parent.left
                    anchors.leftMargin: 18
                    anchors.right: badge.visible ? badge.left : parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        id: lead
                        text: nextUp.enabled ? "Next up: " : "All tried"
                        color: "#3B2306"
                        font.family: Theme.nunito
                        font.weight: Font.DemiBold
                        font.pixelSize: 17
                        Accessible.ignored: true
                    }
                    Text {
                        width: Math.max(0, label.width - lead.width)
                        visible: nextUp.enabled
                        text: nextUp.sectionName
                        color: "#3B2306"
                        font.family: Theme.nunito
                        font.weight: Font.Black
                        font.pixelSize: 17
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
                Rectangle {
                    // The play badge.
                    id: badge
                    visible: nextUp.enabled
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    radius: 18
                    color: "#3B2306"
                    Image {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: 1
                        width: 24
                        height: 24
                        sourceSize: Qt.size(24, 24)
                        source: Theme.icon("play_arrow", "#F6D48C", true)
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
