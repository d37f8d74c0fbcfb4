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
    // The section a round was last opened from, where the focus returns.
    property string practiceSection: ""

    // A practice round goes on the navigation stack over the home page.
    function open(session) {
        practiceSection = session && !session.listRound ? session.sectionKey : ""
        Nav.push(practiceScreen, { session: session })
    }
    // The end of a round offers the next round or the round's mistakes in its place.
    function replaceRound(screen, how) {
        const key = screen.session.sectionKey
        const next = how === "next-round"
            ? PracticeStarter.section(home.appState, key, 0, true)
            : PracticeStarter.mistakes(home.appState, screen.session.mistakes)
        Nav.replace(practiceScreen, { session: next })
    }
    Component {
        id: practiceScreen
        PracticeScreen {
            id: round
            onReplaced: (how) => home.replaceRound(round, how)
        }
    }
    readonly property var child: appState ? appState.child : ({})
    // While a screen is pushed over it the home page is hidden by the root.
    readonly property bool covered: Nav.depth > 0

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

    Column {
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
}
