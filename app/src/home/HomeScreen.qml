import QtQuick
import QtQuick.Controls
import Mindwick

// The chosen child's home: the greeting with the streak, today's goal and the section to
// practise next, shortcuts to a practice test, the child's mistakes and saved questions, and one
// card per section of the child's pack. What it shows and decides comes from `Home`; rounds
// open on the navigation stack over it.
Rectangle {
    id: screen
    objectName: "home-screen"
    color: Theme.background

    signal sectionChosen(string key)

    readonly property var appState: AppScope.state
    // The section a round was last opened from, where the focus returns.
    property string practiceSection: ""
    readonly property var child: appState ? appState.child : ({})
    // While a screen is pushed over it the home page is hidden by the root.
    readonly property bool covered: Nav.depth > 0
    // A chosen child whose pack is not on this computer sees the missing-pack screen instead.
    readonly property bool missingPack: appState !== null && !appState.hasPack

    readonly property bool wide: Responsive.wide
    readonly property real margin: wide ? 32 : 20
    readonly property real bodyWidth: Math.max(0, Math.min(Responsive.pageMaxWidth, width - 2 * margin))
    // The desktop scales type together with everything else, never on its own: section cards
    // keep the height they have at the standard text size.
    readonly property real textScale: 1
    readonly property real cardHeight: 116 * Math.min(3, Math.max(1, textScale))

    Home {
        id: homeData
        state: screen.appState
        // Under a round nothing is recounted; back on top the page is brought up to date.
        active: !screen.covered
    }

    // A practice round goes on the navigation stack over the home page.
    function open(session) {
        practiceSection = session && !session.listRound ? session.sectionKey : ""
        Nav.push(practiceScreen, { session: session })
    }
    // The end of a round offers the next round or the round's mistakes in its place.
    function replaceRound(round, how) {
        const key = round.session.sectionKey
        const next = how === "next-round"
            ? PracticeStarter.section(screen.appState, key, 0, true)
            : PracticeStarter.mistakes(screen.appState, round.session.mistakes)
        Nav.replace(practiceScreen, { session: next })
    }
    Component {
        id: practiceScreen
        PracticeScreen {
            id: round
            onReplaced: (how) => screen.replaceRound(round, how)
        }
    }

    // A practice test goes on the stack; once stored, its results take its place.
    function openTest(kind) {
        const test = TestStarter.start(screen.appState, kind)
        if (test)
            Nav.push(testScreen, { session: test })
    }
    Component {
        id: testScreen
        TestScreen {
            onFinished: (session) => Nav.replace(resultsScreen, { session: session })
        }
    }
    Component {
        id: resultsScreen
        TestResultsScreen {}
    }

    function openSection(key) {
        screen.sectionChosen(key)
        screen.open(PracticeStarter.section(screen.appState, key))
    }
    function openParent() {
        Nav.behindGate(screen, Nav.host.parentScreen)
    }
    function chooseTest() {
        chooser.open()
    }
    function openAction(key) {
        if (key === "practice-test")
            chooseTest()
        else if (key === "my-mistakes")
            open(PracticeStarter.mistakes(screen.appState))
        else if (key === "saved-questions")
            open(PracticeStarter.saved(screen.appState))
    }
    function clayColour(i) {
        return homeData.clayColour(i, Theme.dark, Theme.tiles, Theme.clays)
    }

    // Focus starts on the first section (or the one a round was opened from); the other
    // controls follow with Tab.
    function placeFocus() {
        if (covered)
            return
        if (missing.item) {
            missing.item.placeFocus()
            return
        }
        let first = null
        const cards = grid.item ? grid.item.cards : null
        for (let i = 0; cards && i < cards.count; ++i) {
            const card = cards.itemAt(i)
            if (!card || !card.enabled)
                continue
            if (card.section.key === practiceSection) {
                first = card
                break
            }
            if (!first)
                first = card
        }
        (first ? first : greeting.switchChild).forceActiveFocus(Qt.TabFocusReason)
        // A child arriving sees the page from its top, the greeting first, wherever the focused
        // card lies; back from a round, the card it was opened from is in sight.
        if (practiceSection === "")
            scroller.contentY = 0
    }
    Component.onCompleted: Qt.callLater(placeFocus)
    onCoveredChanged: if (!covered) Qt.callLater(placeFocus)

    // The control the keyboard reaches is scrolled into sight.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            const item = screen.Window.window ? screen.Window.window.activeFocusItem : null
            if (!item || screen.covered)
                return
            let inside = false
            for (let i = item; i; i = i.parent) {
                if (i === page) {
                    inside = true
                    break
                }
            }
            if (!inside)
                return
            const top = item.mapToItem(page, 0, 0).y - 16
            const bottom = top + item.height + 32
            if (top < scroller.contentY)
                scroller.contentY = Math.max(0, top)
            else if (bottom > scroller.contentY + scroller.height)
                scroller.contentY = Math.min(bottom - scroller.height,
                                             Math.max(0, scroller.contentHeight - scroller.height))
        }
    }

    Loader {
        id: missing
        anchors.fill: parent
        active: screen.missingPack
        sourceComponent: MissingPackScreen {}
        // Once the pack is here the home's own controls take the focus.
        onActiveChanged: if (!active) Qt.callLater(screen.placeFocus)
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !screen.missingPack
        contentWidth: width
        contentHeight: page.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: page
            width: scroller.width

            Item {
                // A newer program on offer, above everything else.
                visible: banner.visible
                width: parent.width
                height: visible ? banner.implicitHeight + 16 : 0
                UpdateBanner {
                    id: banner
                    x: (parent.width - width) / 2
                    y: 12
                    width: screen.bodyWidth
                }
            }

            Rectangle {
                objectName: "draft-strip"
                visible: homeData.draft
                width: parent.width
                height: draftText.implicitHeight + 16
                color: Theme.colors.tertiaryContainer
                Text {
                    id: draftText
                    anchors.centerIn: parent
                    width: parent.width - 2 * screen.margin
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "DRAFT content: questions not yet reviewed"
                    color: Theme.colors.onTertiaryContainer
                    font: Theme.font("labelLarge")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            HeroBackdrop {
                id: backdrop
                width: parent.width
                topPadding: 20
                bottomPadding: 28

                Item {
                    width: backdrop.availableWidth
                    implicitHeight: hero.implicitHeight
                    Column {
                        id: hero
                        x: (parent.width - width) / 2
                        width: screen.bodyWidth
                        spacing: 18

                        Greeting {
                            id: greeting
                            width: parent.width
                            home: homeData
                            child: screen.child
                            roomy: screen.width >= 400
                            onParentAsked: screen.openParent()
                        }

                        Item {
                            id: todayRow
                            visible: homeData.hasPack
                            width: parent.width
                            height: screen.wide ? Math.max(today.implicitHeight, wideSlot.rowHeight)
                                              : today.implicitHeight
                            TodayCard {
                                id: today
                                behind: backdrop
                                home: homeData
                                width: screen.wide ? (parent.width - 16) * 5 / 12 : parent.width
                                height: parent.height
                                onSectionChosen: (key) => screen.openSection(key)
                            }
                            Item {
                                id: wideSlot
                                readonly property real rowHeight: actions.parent === wideSlot
                                                                  ? actions.implicitHeight : 0
                                x: today.width + 16
                                width: parent.width - x
                                height: parent.height
                            }
                        }
                    }
                }
            }

            Item {
                // The shortcuts below the backdrop on a narrow screen.
                id: narrowSlot
                visible: homeData.hasPack && !screen.wide
                width: parent.width
                height: visible ? actions.implicitHeight + 18 : 0
            }
            ActionRow {
                id: actions
                parent: screen.wide ? wideSlot : narrowSlot
                x: screen.wide ? 0 : (parent.width - width) / 2
                y: screen.wide ? 0 : 18
                width: screen.wide ? parent.width : screen.bodyWidth
                height: screen.wide ? parent.height : implicitHeight
                home: homeData
                reader: homeData.reader
                gap: screen.wide ? 16 : 10
                onChosen: (key) => screen.openAction(key)
            }

            Item {
                // "Pick a skill", with the pack's name on the right.
                visible: homeData.hasPack
                x: (parent.width - width) / 2
                width: screen.bodyWidth
                height: visible ? heading.implicitHeight + 28 + 12 : 0
                Text {
                    id: heading
                    y: 28
                    text: "Pick a skill"
                    color: Theme.ink
                    font: Theme.font("titleLarge", 22)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "pack-line"
                    anchors.left: heading.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.baseline: heading.baseline
                    horizontalAlignment: Text.AlignRight
                    text: homeData.packLine
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("bodyMedium")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Loader {
                // The section cards are made a few at a time between frames, so the home is
                // drawn at once and the interface never waits for all of them.
                id: grid
                objectName: "section-grid"
                visible: homeData.hasPack
                active: homeData.hasPack
                asynchronous: true
                x: (parent.width - width) / 2
                width: screen.bodyWidth
                height: item ? item.implicitHeight : 0
                onLoaded: Qt.callLater(screen.placeFocus)
                sourceComponent: Grid {
                    id: cardGrid
                    // Hidden while it is still being made: its cards are not in their places
                    // yet and must not catch taps meant for the greeting above.
                    visible: grid.status === Loader.Ready
                    readonly property real columnMax: screen.wide ? 420 : 400
                    readonly property alias cards: sectionCards
                    width: grid.width
                    spacing: 12
                    columns: Math.max(1, Math.ceil((width + spacing) / (columnMax + spacing)))
                    readonly property real cardWidth: (width - spacing * (columns - 1)) / columns
                    Repeater {
                        id: sectionCards
                        model: homeData.sections
                        delegate: SectionCard {
                            required property var modelData
                            required property int index
                            width: cardGrid.cardWidth
                            height: screen.cardHeight
                            section: modelData
                            figures: homeData.figures[index] || null
                            reader: homeData.reader
                            tileColor: screen.clayColour(index)
                            onClicked: screen.openSection(modelData.key)
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: 32
            }
        }
    }

    // The test chooser is made when it is first opened.
    Loader {
        id: chooser
        active: false
        function open() {
            active = true
            item.open()
        }
        sourceComponent: TestChooser {
            home: homeData
            tileColor: screen.clayColour(0)
            onChosen: (kind, title) => {
                close()
                screen.openTest(kind)
            }
            onClosed: if (!screen.covered) Qt.callLater(actions.focusFirst)
        }
    }
    ShortNotice {
        id: notice
        duration: 4000
    }
}
