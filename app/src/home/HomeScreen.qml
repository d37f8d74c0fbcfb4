import QtQuick
import QtQuick.Controls
import Mindwick

// The chosen child's home (a simple stand-in for now): a greeting and the sections of the
// child's pack. `sectionChosen` is where a practice round opens.
Rectangle {
    id: home
    objectName: "home-screen"
    color: Theme.background

    signal sectionChosen(string key)

    readonly property var appState: AppScope.state
    property var practice: null
    property string practiceSection: ""

    function open(session) {
        practiceSection = session && !session.listRound ? session.sectionKey : ""
        practice = session
    }
    readonly property var child: appState ? appState.child : ({})
    readonly property bool covered: practice !== null

    // Focus starts on the first section (or the one a round was opened from); the other
    // controls follow with Tab.
    function placeFocus() {
        if (covered)
            return
        let first = null
        for (let i = 0; i < sectionButtons.count; ++i) {
            const button = sectionButtons.itemAt(i)
            if (!button || !button.enabled)
                continue
            if (button.modelData.key === practiceSection) {
                first = button
                break
            }
            if (!first)
                first = button
        }
        (first ? first : switchChild).forceActiveFocus(Qt.TabFocusReason)
    }
    Component.onCompleted: Qt.callLater(placeFocus)
    onCoveredChanged: if (!covered) Qt.callLater(placeFocus)

    // The home page itself; while a practice round covers it, it is hidden, so it takes no
    // input, leaves the accessibility tree and draws nothing.
    Column {
        visible: !home.covered
        enabled: !home.covered
        anchors.centerIn: parent
        spacing: 20
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Avatar {
                anchors.verticalCenter: parent.verticalCenter
                size: 56
                avatar: home.child.avatar || "owl"
            }
            Text {
                objectName: "home-greeting"
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: "Hi, " + (home.child.nickname || "") + "!"
                color: Theme.ink
                font: Theme.font("headlineMedium")
            }
        }
        Text {
            objectName: "missing-pack"
            visible: home.appState !== null && !home.appState.hasPack
            anchors.horizontalCenter: parent.horizontalCenter
            text: "This practice set isn't on this computer yet."
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("bodyLarge")
        }
        Grid {
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 3
            spacing: 16
            Repeater {
                id: sectionButtons
                // Not rebuilt for every answer while a round covers the page.
                model: home.appState && !home.covered ? home.appState.sections : []
                delegate: BrandButton {
                    required property var modelData
                    required property int index
                    objectName: "section-" + modelData.key
                    kind: "elevated"
                    text: modelData.name
                    enabled: modelData.questions > 0
                    onClicked: {
                        home.sectionChosen(modelData.key)
                        home.open(PracticeStarter.section(home.appState, modelData.key))
                    }
                }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            visible: home.appState !== null && home.appState.hasPack
            BrandButton {
                objectName: "my-mistakes"
                kind: "elevated"
                text: "My mistakes"
                onClicked: home.open(PracticeStarter.mistakes(home.appState))
            }
            BrandButton {
                objectName: "saved-questions"
                kind: "elevated"
                text: "Saved"
                onClicked: home.open(PracticeStarter.saved(home.appState))
            }
        }
        BrandButton {
            id: switchChild
            objectName: "switch-child"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "outlined"
            text: "Switch child"
            onClicked: home.appState.chooseChild("")
        }
    }

    // A practice round over the home page until it is closed.
    Loader {
        anchors.fill: parent
        active: home.practice !== null
        sourceComponent: PracticeScreen {
            session: home.practice
            onClosed: home.practice = null
            onReplaced: function (how) {
                const key = home.practice.sectionKey
                if (how === "next-round")
                    home.open(PracticeStarter.section(home.appState, key, 0, true))
                else
                    home.open(PracticeStarter.mistakes(home.appState, home.practice.mistakes))
            }
        }
    }
}
