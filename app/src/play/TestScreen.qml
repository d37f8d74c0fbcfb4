import QtQuick
import QtQuick.Controls
import Mindwick

// One practice test: for each section an introduction, then its questions without feedback
// under the section's countdown; at the end the results take this screen's place. The test
// itself is a TestSession; this page shows it and forwards taps and keys.
FocusScope {
    id: screen
    objectName: "test-screen"
    property TestSession session: null
    // The screen owns its session: this reference keeps it alive exactly as long as the screen.
    readonly property var ownSession: session
    signal closed()
    // The test is stored: the results go in this screen's place.
    signal finished(TestSession session)

    readonly property string phase: session ? session.phase : "empty"

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    // Escape asks before leaving, as the back arrow does; on a question a digit or a letter
    // changes the pick (the session decides). Keys the focused control uses itself never get here.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            screen.askStop()
        } else if (!event.isAutoRepeat && session && session.handleKey(event.key, event.modifiers)) {
            event.accepted = true
        }
    }

    function askStop() {
        if (phase === "intro" || phase === "question")
            session.askStop()
        else if (phase === "empty")
            screen.closed()
    }

    // Focus: "Start" on an introduction, the question itself on a question (so the choice keys
    // work at once and the next Tab reaches the first card).
    function placeFocus() {
        if (phase === "intro")
            start.forceActiveFocus(Qt.TabFocusReason)
        else if (phase === "question")
            question.forceActiveFocus()
    }
    property string shownPhase: ""
    Connections {
        target: screen.session
        function onChanged() {
            // Only when the page changes: a tick of the countdown leaves the focus alone.
            const page = screen.phase + ":" + screen.session.sectionKey + ":" + screen.session.itemId
            if (page !== screen.shownPhase) {
                screen.shownPhase = page
                Qt.callLater(screen.placeFocus)
            }
        }
        function onNotice(text) {
            notice.close()
            notice.text = text
            notice.open()
        }
        function onFinished() { screen.finished(screen.session) }
        function onStopped() { screen.closed() }
    }
    Component.onCompleted: Qt.callLater(placeFocus)

    // The app bar: back (asks first), the title, the countdown and the position.
    Item {
        id: bar
        width: parent.width
        height: 64
        BrandButton {
            objectName: "test-back"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            kind: "text"
            iconName: "arrow_back"
            text: ""
            tip: "Back"
            implicitWidth: 56
            onClicked: screen.askStop()
        }
        Text {
            objectName: "test-title"
            anchors.left: parent.left
            anchors.leftMargin: 80
            anchors.right: status.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: screen.session ? screen.session.title : ""
            elide: Text.ElideRight
            color: Theme.colors.onSurface
            font: Theme.font("titleLarge")
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            id: status
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            visible: screen.phase === "question"
            Rectangle {
                objectName: "test-timer"
                visible: screen.session !== null && screen.session.counting
                anchors.verticalCenter: parent.verticalCenter
                width: chip.implicitWidth + 24
                height: 36
                radius: 18
                readonly property bool warning: screen.session !== null && screen.session.warning
                color: warning ? Theme.colors.errorContainer : Theme.colors.surfaceContainerHighest
                Accessible.role: Accessible.StaticText
                Accessible.name: "Time left " + (screen.session ? screen.session.timerText : "")
                Row {
                    id: chip
                    anchors.centerIn: parent
                    spacing: 6
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        sourceSize: Qt.size(20, 20)
                        source: Theme.icon("timer", parent.parent.warning ? Theme.colors.onErrorContainer
                                                                          : Theme.colors.onSurface)
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "test-timer-text"
                        anchors.verticalCenter: parent.verticalCenter
                        text: screen.session ? screen.session.timerText : ""
                        color: parent.parent.warning ? Theme.colors.onErrorContainer : Theme.colors.onSurface
                        font: Theme.font("titleMedium")
                        Accessible.ignored: true
                    }
                }
            }
            Text {
                objectName: "test-position"
                anchors.verticalCenter: parent.verticalCenter
                text: screen.session ? screen.session.positionText : ""
                color: Theme.colors.onSurface
                font: Theme.font("titleMedium")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // The countdown, said to a screen reader once a minute and at 30 seconds.
    Item {
        objectName: "time-announcement"
        width: 1
        height: 1
        visible: text !== ""
        readonly property string text: screen.session ? screen.session.announcement : ""
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    TubeBar {
        id: progressTube
        objectName: "test-progress"
        anchors.top: bar.bottom
        x: 20
        width: parent.width - 40
        height: 12
        value: screen.session ? screen.session.progress : 0
        color: "#F2A33A"
    }

    // A test without questions.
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
    }

    // A section's introduction.
    Flickable {
        id: intro
        visible: screen.phase === "intro"
        anchors.top: progressTube.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: introColumn.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: introColumn
            x: Math.round((intro.width - width) / 2)
            y: 24
            width: Math.min(intro.width - 48, Responsive.readingWidth())
            spacing: 14
            OwlPodium {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 100
                Accessible.name: "Mindwick owl"
            }
            Text {
                objectName: "part-line"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: screen.session ? screen.session.partLine : ""
                color: Theme.colors.primary
                font: Theme.font("titleMedium")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "section-name"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: screen.session ? screen.session.sectionName : ""
                color: Theme.colors.onSurface
                font: Theme.font("headlineSmall")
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
                        width: Math.min(360, introColumn.width - 100)
                        anchors.verticalCenter: parent.verticalCenter
                        text: screen.session ? screen.session.directions : ""
                    }
                }
            }
            Text {
                objectName: "intro-line"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: screen.session ? screen.session.introLine : ""
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodyLarge")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            BrandButton {
                id: start
                objectName: "start-section"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "filled"
                iconName: "play_arrow"
                text: "Start"
                onClicked: screen.session.startSection()
            }
        }
    }

    // A question, without feedback; the pick may change until the child moves on.
    FocusScope {
        id: question
        visible: screen.phase === "question"
        anchors.top: progressTube.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        activeFocusOnTab: false
        ItemView {
            id: itemView
            objectName: screen.session && screen.session.itemId !== "" ? "test-" + screen.session.itemId : ""
            anchors.top: parent.top
            anchors.bottom: nextButton.top
            anchors.bottomMargin: 12
            width: parent.width
            fitted: true
            packKey: screen.session ? screen.session.packKey : ""
            itemId: screen.phase === "question" && screen.session ? screen.session.itemId : ""
            picked: screen.session ? screen.session.chosen : ""
            reveal: false
            onPick: (choiceId) => screen.session.pick(choiceId)
        }
        BrandButton {
            id: nextButton
            objectName: "test-next"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 40, 560)
            kind: "filled"
            iconName: "arrow_forward"
            text: screen.session ? screen.session.nextLabel : ""
            enabled: screen.session !== null && screen.session.canGoNext
            onClicked: screen.session.next()
        }
    }

    // "Stop the test?": open while the session asks it; time running out closes it.
    readonly property bool stopAsked: session !== null && session.stopAsked
    onStopAskedChanged: stopAsked ? stopDialog.open() : stopDialog.close()
    Dialog {
        id: stopDialog
        objectName: "stop-dialog"
        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        width: parent ? Math.min(parent.width - 48, 460) : 460
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: if (screen.session) screen.session.keepGoing()
        onOpened: keepGoing.forceActiveFocus(Qt.TabFocusReason)
        padding: 24
        bottomPadding: 16
        header: null
        footer: null
        Overlay.modal: Rectangle {
            color: Theme.alpha(Theme.colors.scrim, 0.4)
        }
        background: Rectangle {
            radius: Theme.dialogRadius
            color: Theme.colors.surfaceContainerHigh
        }
        contentItem: Column {
            spacing: 16
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Stop the test?"
                color: Theme.colors.onSurface
                font: Theme.font("headlineSmall")
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Answers so far are saved, but this test won't get a score."
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodyLarge")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                BrandButton {
                    id: keepGoing
                    objectName: "keep-going"
                    kind: "text"
                    text: "Keep going"
                    onClicked: screen.session.keepGoing()
                }
                BrandButton {
                    objectName: "stop-test"
                    kind: "filled"
                    text: "Stop"
                    onClicked: screen.session.stop()
                }
            }
        }
    }

    ShortNotice {
        id: notice
        duration: 4000
    }
}
