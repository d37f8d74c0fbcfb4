import QtQuick
import QtQuick.Controls
import Mindwick

// One practice round: directions, questions with feedback, and the end with stars or a score.
// The round itself is a PracticeSession; this page shows it and forwards taps.
// A focus scope, so that the stack giving it focus keeps the focus on the control inside.
FocusScope {
    id: screen
    objectName: "practice-screen"
    property PracticeSession session: null
    // The screen owns its session: this reference keeps it alive exactly as long as the screen.
    readonly property var ownSession: session
    signal closed()
    // "next-round" or "review-mistakes", for the screen that opened this one.
    signal replaced(string how)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    readonly property string phase: session ? session.phase : "empty"
    readonly property bool young: session ? session.young : false
    // A short window: the feedback panel tightens its spacing.
    readonly property bool compact: height < 700

    // Keys: Escape leaves as the back button does; on a question the digits and letters pick a
    // choice, and Enter moves on from the feedback (the session decides). Keys the focused
    // control uses itself (Space, Enter on a button) never get here.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            screen.closed()
        } else if (!event.isAutoRepeat && screen.session
                   && screen.session.handleKey(event.key, event.modifiers)) {
            event.accepted = true
        }
    }

    // Focus goes where the page is used from: "Let's start", the question itself (so the
    // choice keys work at once and the next Tab reaches the first card), the feedback's next
    // key, the end's first button.
    function placeFocus() {
        if (phase === "question" && session.answered && feedbackLoader.item)
            feedbackLoader.item.takeFocus()
        else if (phase === "question")
            question.forceActiveFocus()
        else if (phase === "empty")
            emptyBack.forceActiveFocus(Qt.TabFocusReason)
        // The directions and the end page take focus as they are built.
    }
    Connections {
        target: screen.session
        function onChanged() { Qt.callLater(screen.placeFocus) }
    }
    Component.onCompleted: Qt.callLater(placeFocus)

    // The app bar.
    Item {
        id: bar
        width: parent.width
        height: 64
        BrandButton {
            objectName: "practice-back"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            kind: "text"
            iconName: "arrow_back"
            text: ""
            tip: "Back"
            implicitWidth: 56
            onClicked: screen.closed()
        }
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 80
            anchors.verticalCenter: parent.verticalCenter
            text: screen.session ? screen.session.title : ""
            color: Theme.colors.onSurface
            font: Theme.font("titleLarge")
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            visible: screen.phase === "question"
            BrandButton {
                objectName: "hint"
                visible: screen.session !== null && screen.session.hint !== ""
                kind: "text"
                iconName: "lightbulb"
                text: ""
                tip: "Need a hint?"
                implicitWidth: 52
                onClicked: hintSheet.open()
            }
            SaveButton {
                anchors.verticalCenter: parent.verticalCenter
                itemId: screen.session && screen.phase === "question" ? screen.session.itemId : ""
            }
            Text {
                objectName: "position"
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: screen.session ? (screen.session.index + 1) + " of " + screen.session.size : ""
                color: Theme.colors.onSurface
                font: Theme.font("titleMedium")
            }
        }
    }

    // A section without questions.
    Column {
        visible: screen.phase === "empty"
        anchors.centerIn: parent
        spacing: 20
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "There are no questions here yet."
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: Theme.colors.onSurface
            font: Theme.font("titleLarge")
        }
        BrandButton {
            id: emptyBack
            objectName: "back-to-sections"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Back to sections"
            onClicked: screen.closed()
        }
    }

    // Directions, built only while shown.
    Loader {
        active: screen.phase === "directions"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        sourceComponent: Item {
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 48, Responsive.readingWidth())
                spacing: 20
                OwlPodium {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 110
                    Accessible.name: "Mindwick owl"
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.session ? screen.session.title : ""
                    color: Theme.ink
                    font: Theme.font("headlineSmall")
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                RaisedPanel {
                    width: parent.width
                    Row {
                        spacing: 12
                        ListenButton {
                            visible: screen.session !== null && AppScope.state !== null
                                     && AppScope.state.canSay(screen.session.directions)
                            text: screen.session ? screen.session.directions : ""
                            label: "Listen to the directions"
                            size: 56
                        }
                        ReadAlongText {
                            width: 360
                            anchors.verticalCenter: parent.verticalCenter
                            text: screen.session ? screen.session.directions : ""
                        }
                    }
                }
                // "Learn how first" (element key "learn-how") joins here for sections with a lesson
                // (session.hasLesson) once the lesson screen exists.
                BrandButton {
                    objectName: "lets-start"
                    anchors.horizontalCenter: parent.horizontalCenter
                    iconName: "play_arrow"
                    text: "Let's start"
                    onClicked: screen.session.next()
                    Component.onCompleted: forceActiveFocus(Qt.TabFocusReason)
                }
            }
        }
    }

    // A question.
    Item {
        id: question
        objectName: "question"
        visible: screen.phase === "question"
        // The question holds the focus while the child thinks (the choice keys work at once);
        // it is no stop of its own, so Tab goes on to its first control, Shift+Tab back to the
        // app bar.
        Keys.onTabPressed: question.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: question.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        Item {
            id: beads
            objectName: "beads"
            x: 24
            width: parent.width - 48
            height: 12
            readonly property int size: screen.session ? screen.session.size : 0
            readonly property int done: screen.session ? screen.session.done : 0
            TubeBar {
                objectName: "beads-tube"
                visible: beads.size > 12
                anchors.fill: parent
                value: beads.size > 0 ? beads.done / beads.size : 0
                color: "#F2A33A"
            }
            Row {
                visible: beads.size <= 12
                spacing: 6
                Repeater {
                    model: beads.size <= 12 ? beads.size : 0
                    Rectangle {
                        required property int index
                        objectName: "bead-" + index
                        readonly property bool filled: index < beads.done
                        width: (beads.width - 6 * (beads.size - 1)) / Math.max(1, beads.size)
                        height: 12
                        radius: 6
                        color: filled ? "#F2A33A" : (Theme.dark ? "#2A3833" : "#E6DFD0")
                        Behavior on color {
                            enabled: !Theme.calm
                            ColorAnimation { duration: 250 }
                        }
                    }
                }
            }
        }

        ItemView {
            id: itemView
            anchors.top: beads.bottom
            anchors.topMargin: 8
            // Above the feedback once it shows, the question fitted into what the feedback
            // leaves (and, on a short window, into the whole space before that); the pictures
            // keep the size they were decoded at for the whole space.
            anchors.bottom: feedbackLoader.item ? feedbackLoader.top : parent.bottom
            sizingHeight: question.height - beads.height - 8
            fitted: true
            width: parent.width
            packKey: screen.session ? screen.session.packKey : ""
            itemId: screen.phase === "question" && screen.session ? screen.session.itemId : ""
            picked: screen.session ? screen.session.chosen : ""
            reveal: true
            onPick: (choiceId) => screen.session.choose(choiceId)
        }

        // The pictures the feedback panel shows, decoded while the child thinks, so the first
        // answer of a round is as quick as the others.
        Item {
            visible: false
            // Same size and fill as the panel's, or the cache would not match.
            Image {
                height: screen.young ? 64 : 52
                width: height * 400 / 440
                sourceSize: Qt.size(width, height)
                fillMode: Image.PreserveAspectFit
                source: Theme.asset("brand/owl-mascot.png")
            }
            Image {
                sourceSize: Qt.size(width, height)
                width: screen.young ? 36 : 26
                height: width
                source: Theme.icon("check_circle", "#2E7D4F", true)
            }
            Image {
                sourceSize: Qt.size(width, height)
                width: screen.young ? 36 : 26
                height: width
                source: Theme.icon("lightbulb", "#F2A33A", true)
            }
            // The next key's icons.
            Image {
                sourceSize: Qt.size(width, height)
                width: screen.young ? 28 : 22
                height: width
                source: Theme.icon("arrow_forward", Theme.colors.onPrimary, true)
            }
            Image {
                sourceSize: Qt.size(width, height)
                width: screen.young ? 28 : 22
                height: width
                source: Theme.icon("trophy", Theme.colors.onPrimary, true)
            }
            // The marks of the choice cards.
            Image { sourceSize: Qt.size(20, 20); source: Theme.icon("check_circle", "#2E7D4F", true) }
            Image { sourceSize: Qt.size(20, 20); source: Theme.icon("cancel", "#C2410C", true) }
        }

        // Feedback, once the question is answered: a fresh panel per question, with its own
        // entrance and speech.
        Loader {
            id: feedbackLoader
            anchors.bottom: parent.bottom
            width: parent.width
            active: screen.session !== null && screen.session.answered
            sourceComponent: feedbackPanel
        }
    }

    // The feedback panel built and drawn once out of sight while the child looks at the first
    // question: the first answer of a run then finds its code, fonts, pictures and shadows
    // ready, and shows its panel as quickly as the later ones.
    Loader {
        id: panelRehearsal
        property bool done: false
        x: screen.width
        width: screen.width
        active: !done && screen.phase === "question" && !screen.session.answered
        sourceComponent: feedbackPanel
        Connections {
            target: panelRehearsal.item ? panelRehearsal.Window.window : null
            function onFrameSwapped() {
                panelRehearsal.done = true
            }
        }
    }

    Component {
        id: feedbackPanel
        Rectangle {
            id: feedback
            // The out-of-sight copy: neither found by its keys nor spoken.
            readonly property bool rehearsal: parent === panelRehearsal
            readonly property bool correct: screen.session.wasRight
            readonly property string explanation: screen.session.explanation
            readonly property string phrase: correct ? "That's right!" : "Good try! Let's see why."
            objectName: feedback.rehearsal ? "" : "fb-" + screen.session.itemId
            readonly property real pad: screen.compact ? 16 : 24
            width: parent ? parent.width : 0
            height: feedbackColumn.implicitHeight + 2 * pad
            radius: 28
            color: correct ? (Theme.dark ? "#1E4D34" : "#E3F4E6")
                         : (Theme.dark ? "#4A3520" : "#FCEFD9")
            // Slides up into place.
            property real shift: Theme.calm ? 0 : 0.6
            transform: Translate { y: feedback.shift * feedback.height }
            NumberAnimation on shift {
                running: !Theme.calm
                from: 0.6
                to: 0
                duration: 320
                easing.type: Easing.OutCubic
            }
            // Speech, once, after the first frame, for children who do not read yet: the
            // phrase, and after a wrong answer the explanation (unless another reading starts).
            property bool spoken: false
            Connections {
                target: feedback.spoken || feedback.rehearsal ? null : feedback.Window.window
                function onFrameSwapped() {
                    feedback.spoken = true
                    if (screen.young && AppScope.state)
                        AppScope.state.autoSayThenLater(feedback.phrase,
                                                        feedback.correct ? "" : feedback.explanation)
                }
            }
            function takeFocus() {
                nextKey.forceActiveFocus(Qt.TabFocusReason)
            }
            Column {
                id: feedbackColumn
                x: feedback.pad
                y: feedback.pad
                width: parent.width - 2 * feedback.pad
                spacing: screen.compact ? 8 : 12
                Flickable {
                    // The whole panel takes at most 45 % of the window's height; what does not
                    // fit scrolls.
                    width: parent.width
                    height: Math.max(0, Math.min(contentHeight, 0.45 * screen.height - 2 * feedback.pad
                                                                - parent.spacing - nextKey.height))
                    contentHeight: feedbackContent.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: feedbackContent
                        width: parent.width
                        spacing: 12
                        Row {
                            spacing: 12
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                height: screen.young ? 64 : 52
                                width: height * 400 / 440
                                sourceSize: Qt.size(width, height)
                                fillMode: Image.PreserveAspectFit
                                source: Theme.asset("brand/owl-mascot.png")
                                Accessible.ignored: true
                            }
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                width: screen.young ? 36 : 26
                                height: width
                                sourceSize: Qt.size(width, height)
                                source: Theme.icon(feedback.correct ? "check_circle" : "lightbulb",
                                                   feedback.correct ? "#2E7D4F" : "#F2A33A", true)
                                Accessible.ignored: true
                            }
                            Text {
                                objectName: feedback.rehearsal ? "" : "feedback-title"
                                anchors.verticalCenter: parent.verticalCenter
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: screen.session.feedbackTitle
                                color: Theme.colors.onSurface
                                font: Theme.font(screen.young ? "headlineSmall" : "titleLarge")
                            }
                            ListenButton {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: feedback.explanation !== "" && AppScope.state !== null
                                         && AppScope.state.canSay(feedback.explanation)
                                text: feedback.explanation
                                label: "Listen to why"
                                size: 52
                            }
                        }
                        ReadAlongText {
                            objectName: feedback.rehearsal ? "" : "explanation"
                            visible: text !== ""
                            width: parent.width
                            text: feedback.explanation
                        }
                    }
                }
                // "Watch it unfold" (element key "watch-unfold") joins here for questions with a
                // paper-folding solution once the replay exists.
                PressKey {
                    id: nextKey
                    objectName: feedback.rehearsal ? "" : "next"
                    focusPolicy: feedback.rehearsal ? Qt.NoFocus : Qt.StrongFocus
                    width: parent.width
                    face: Theme.colors.primary
                    radius: 18
                    depth: 6
                    keyPadding: screen.young && !screen.compact ? 16 : 12
                    text: screen.session.last ? "See my score" : "Next"
                    onClicked: screen.session.next()
                    Item {
                        implicitWidth: nextRow.implicitWidth
                        implicitHeight: nextRow.implicitHeight
                        width: parent.width
                        height: parent.height
                        Row {
                            id: nextRow
                            anchors.centerIn: parent
                            spacing: 8
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                width: screen.young ? 28 : 22
                                height: width
                                sourceSize: Qt.size(width, height)
                                source: Theme.icon(screen.session.last ? "trophy" : "arrow_forward",
                                                   Theme.colors.onPrimary, true)
                                Accessible.ignored: true
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: nextKey.text
                                Accessible.ignored: true
                                color: Theme.colors.onPrimary
                                font: Theme.font("labelLarge", screen.young ? 22 : 17)
                            }
                        }
                    }
                }
            }
        }
    }

    // The end of the round, scrollable, built only once reached.
    Loader {
        active: screen.phase === "end"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        sourceComponent: Flickable {
            contentHeight: endColumn.implicitHeight + 48
            clip: true
            Component.onCompleted: (endNextRound.visible ? endNextRound
                                    : endReview.visible ? endReview : endBack).forceActiveFocus(Qt.TabFocusReason)
            Column {
                id: endColumn
                // Speech, once, after the end page's first frame, for children who do not read yet.
                property bool spoken: false
                Connections {
                    target: screen.phase === "end" && !endColumn.spoken ? endColumn.Window.window : null
                    function onFrameSwapped() {
                        endColumn.spoken = true
                        if (screen.young && AppScope.state)
                            AppScope.state.autoSayLater(screen.session.low ? "Good try! Let's do some more."
                                                                           : "Great work! Look at all your stars.")
                    }
                }
                y: 24
                x: (parent.width - width) / 2
                width: Math.min(screen.width - 48, Responsive.readingWidth())
                spacing: 16
                HeroCard {
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 12
                        OwlPodium {
                            anchors.horizontalCenter: parent.horizontalCenter
                            size: 120
                        }
                        Row {
                            visible: screen.young
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 6
                            Repeater {
                                model: screen.session && screen.young ? screen.session.size : 0
                                StarCoin {
                                    required property int index
                                    earned: index < screen.session.right
                                    objectName: (earned ? "star-won-" : "star-empty-") + index
                                }
                            }
                        }
                        Text {
                            visible: screen.young
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: screen.session && screen.session.low ? "Good try! Let's do some more."
                                                                       : "Great work! Look at all your stars."
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            color: "#FBF8F2"
                            font: Theme.font("titleLarge")
                        }
                        Text {
                            objectName: "score-line"
                            visible: !screen.young
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: screen.session ? screen.session.scoreLine : ""
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            color: "#FBF8F2"
                            font: Theme.font("titleLarge")
                        }
                        Text {
                            objectName: "score-percent"
                            visible: !screen.young
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: screen.session ? screen.session.percent + "%" : ""
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            color: "#F2A33A"
                            font: Theme.font("displayMedium")
                        }
                        Text {
                            objectName: "end-message"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: screen.session ? screen.session.endMessage : ""
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            color: "#BFE3D6"
                            font: Theme.font("bodyLarge")
                        }
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    BrandButton {
                        id: endNextRound
                        objectName: "next-round"
                        visible: screen.session !== null && !screen.session.listRound
                        iconName: "replay"
                        text: "Next round"
                        onClicked: screen.replaced("next-round")
                    }
                    BrandButton {
                        id: endReview
                        objectName: "review-mistakes"
                        visible: screen.session !== null && screen.phase === "end" && screen.session.mistakes > 0
                        kind: "elevated"
                        text: screen.session ? "Review my mistakes (" + screen.session.mistakes + ")" : ""
                        onClicked: screen.replaced("review-mistakes")
                    }
                    BrandButton {
                        id: endBack
                        objectName: "back-to-sections-end"
                        kind: screen.session !== null && screen.session.listRound
                              && !(screen.session.mistakes > 0) ? "filled" : "outlined"
                        text: "Back to sections"
                        onClicked: screen.closed()
                    }
                }
                // The round report, for grown-ups, folded until asked for.
                Rectangle {
                    id: report
                    objectName: "round-report"
                    property bool open: false
                    width: parent.width
                    height: reportColumn.implicitHeight + 24
                    radius: Theme.cardRadius
                    color: Theme.colors.surfaceContainerLowest
                    Column {
                        id: reportColumn
                        x: 16
                        y: 12
                        width: parent.width - 32
                        spacing: 10
                        BrandButton {
                            objectName: "round-report-toggle"
                            kind: "text"
                            mark: report.open ? "\u25BE" : "\u25B8"
                            text: "Round report (for grown-ups)"
                            onClicked: report.open = !report.open
                        }
                        ScoreSummary {
                            visible: report.open
                            width: parent.width
                            label: "This round"
                            tally: screen.session ? screen.session.report.total : ({ right: 0, wrong: 0, ms: 0 })
                        }
                        Text {
                            visible: report.open
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: screen.session ? screen.session.report.time : ""
                            color: Theme.colors.onSurfaceVariant
                            font: Theme.font("bodySmall")
                        }
                        TallyTable {
                            visible: report.open
                            width: parent.width
                            title: "By difficulty"
                            entries: screen.session ? screen.session.report.bands : []
                        }
                        Repeater {
                            model: report.open && screen.session ? screen.session.report.answers : []
                            Row {
                                required property var modelData
                                spacing: 8
                                Image {
                                    width: 20
                                    height: 20
                                    sourceSize: Qt.size(20, 20)
                                    source: Theme.icon(modelData.right ? "check_circle" : "cancel",
                                                       modelData.right ? "#2E9D5B" : "#D0453A", true)
                                }
                                Column {
                                    Text {
                                        text: modelData.title
                                        color: Theme.colors.onSurface
                                        font: Theme.font("bodyMedium")
                                    }
                                    Text {
                                        text: modelData.subtitle
                                        color: Theme.colors.onSurfaceVariant
                                        font: Theme.font("bodySmall")
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Popup {
        id: hintSheet
        parent: Overlay.overlay
        x: 0
        y: parent ? parent.height - height : 0
        width: parent ? parent.width : 0
        padding: 24
        modal: true
        // Escape closes the sheet; focus starts on its listen button and goes back to the
        // question when the sheet closes.
        focus: true
        onClosed: {
            if (AppScope.state)
                AppScope.state.stopVoice()
            Qt.callLater(screen.placeFocus)
        }
        onOpened: {
            hintListen.forceActiveFocus(Qt.TabFocusReason)
            if (AppScope.state && screen.session)
                AppScope.state.autoSayLater(screen.session.hint)
        }
        background: Rectangle {
            color: Theme.colors.surfaceContainerLow
            radius: Theme.sheetRadius
        }
        contentItem: Column {
            spacing: 12
            ListenButton {
                id: hintListen
                text: screen.session ? screen.session.hint : ""
                label: "Listen to the hint"
            }
            Text {
                objectName: "hint-text"
                width: hintSheet.width - 48
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                wrapMode: Text.Wrap
                text: screen.session ? screen.session.hint : ""
                color: Theme.colors.onSurface
                font: Theme.font("titleLarge")
            }
        }
    }
}
