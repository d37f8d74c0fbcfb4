import QtQuick
import Mindwick

// A child on the profile chooser: avatar, nickname, streak and today's goal. The whole card is
// one key; tapping it chooses the child.
PressKey {
    id: card
    // The child as the app state lists it: {id, nickname, avatar, photo, grade, test}.
    property var profile: ({})
    // The child's place in the household; picks the accent colour.
    property int place: 0
    property bool big: false

    readonly property color accent: Profiles.accent(place, Theme.dark)
    readonly property color faceColor: Theme.colors.surfaceContainerLowest

    objectName: "profile-" + (profile.id || "")
    text: (profile.nickname || "") + ", " + Profiles.gradeLabel(profile.grade || "") + ", "
          + Profiles.testName(profile.test || "")
    face: faceColor
    edge: Theme.dark ? Theme.shade(faceColor, 0.08) : "#E6DFD0"
    radius: 28
    depth: 6
    keyPadding: big ? 20 : 16
    glow: false

    ChildCardFigures {
        id: figures
        state: AppScope.state
        childId: card.profile.id || ""
        grade: card.profile.grade || ""
    }

    Column {
        width: card.width - card.leftPadding - card.rightPadding
        spacing: card.big ? 14 : 10

        Row {
            spacing: 14
            Rectangle {
                width: (card.big ? 84 : 64) + 12
                height: width
                radius: card.big ? 30 : 24
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Theme.shade(card.accent, 0.12) }
                    GradientStop { position: 1.0; color: card.accent }
                }
                Avatar {
                    anchors.centerIn: parent
                    size: card.big ? 84 : 64
                    avatar: card.profile.avatar || "owl"
                    photo: card.profile.photo || ""
                    Accessible.ignored: true
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    text: Profiles.gradeLabel(card.profile.grade || "")
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("titleMedium")
                    Accessible.ignored: true
                }
                Text {
                    text: Profiles.testName(card.profile.test || "")
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("bodyMedium")
                    Accessible.ignored: true
                }
            }
        }
        Text {
            objectName: "profile-name-" + (card.profile.id || "")
            width: parent.width
            height: card.big ? 92 : 66
            text: card.profile.nickname || ""
            color: card.accent
            font.family: Theme.fredoka
            font.weight: Font.DemiBold
            font.pixelSize: card.big ? 80 : 56
            font.letterSpacing: -1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 18
            elide: Text.ElideNone
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
        Flow {
            width: parent.width
            spacing: 10
            Stat {
                objectName: "profile-streak-" + (card.profile.id || "")
                big: card.big
                icon: "local_fire_department"
                iconColor: figures.streak >= 1 ? "#E8833A" : Theme.colors.outline
                background: Theme.alpha("#E8833A", Theme.dark ? 0.16 : 0.1)
                value: String(figures.streak)
                label: figures.streak === 1 ? "day in a row" : "days in a row"
            }
            Stat {
                objectName: "profile-today-" + (card.profile.id || "")
                big: card.big
                icon: figures.done ? "check_circle" : "flag"
                iconColor: figures.done ? "#2E9D5B" : card.accent
                background: Theme.alpha(card.accent, Theme.dark ? 0.16 : 0.1)
                value: figures.done ? "Done!" : figures.today + "/" + figures.goal
                label: figures.done ? "today's goal" : "today"
            }
        }
        Rectangle {
            // Decoration: the whole card is the key.
            width: parent.width
            height: card.big ? 56 : 48
            radius: height / 2
            Accessible.ignored: true
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: card.accent }
                GradientStop { position: 1.0; color: Theme.shade(card.accent, 0.1) }
            }
            Row {
                anchors.centerIn: parent
                spacing: 8
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: card.big ? 24 : 20
                    height: width
                    sourceSize: Qt.size(width, height)
                    source: Theme.icon("play_arrow", Theme.dark ? "#10231C" : "white", true)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.big ? "Start practising" : "Start"
                    color: Theme.dark ? "#10231C" : "white"
                    font.family: Theme.nunito
                    font.weight: Font.ExtraBold
                    font.pixelSize: card.big ? 18 : 16
                }
            }
        }
    }

    onClicked: if (AppScope.state) AppScope.state.chooseChild(profile.id)
}
