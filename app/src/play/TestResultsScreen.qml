import QtQuick
import QtQuick.Controls
import Mindwick

// Right after a practice test: the message, the score of the whole test, by battery and by
// section, and every question to look back at; a question opens full screen with the right
// answer marked and why. "Back to sections" returns to where the test was started.
FocusScope {
    id: screen
    objectName: "test-results-screen"
    property TestSession session: null
    readonly property var ownSession: session
    signal closed()

    TestResultsView {
        id: results
        session: screen.session
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        screen.done()
    }
    function done() {
        if (AppScope.state)
            AppScope.state.stopVoice()
        screen.closed()
    }
    function placeFocus() {
        doneButton.forceActiveFocus(Qt.TabFocusReason)
        page.contentY = 0
    }
    Component.onCompleted: Qt.callLater(placeFocus)

    FocusFollower {
        flickable: page
        content: body
    }

    // The title; this screen has no back arrow of its own.
    Text {
        id: bar
        objectName: "results-title"
        x: 24
        width: parent.width - 48
        height: 64
        verticalAlignment: Text.AlignVCenter
        text: results.title
        elide: Text.ElideRight
        color: Theme.colors.onSurface
        font: Theme.font("titleLarge")
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Flickable {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: body.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: Math.round((page.width - width) / 2)
            y: 16
            width: Math.min(page.width - 32, 640)
            spacing: 16

            HeroCard {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 10
                    OwlPodium {
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 88
                        Accessible.role: Accessible.Graphic
                        Accessible.name: "Mindwick owl"
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "You finished the test!"
                        color: "white"
                        font: Theme.font("headlineSmall")
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        objectName: "results-message"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: results.message
                        color: "white"
                        font: Theme.font("bodyLarge")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            ScoreSummary {
                objectName: "results-summary"
                width: parent.width
                label: "This test"
                tally: results.overall
            }
            Text {
                objectName: "results-time"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: results.timeLine
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodyMedium")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TallyTable {
                objectName: "results-by-battery"
                visible: results.batteries.length > 0
                width: parent.width
                title: "By battery"
                showTime: false
                entries: results.batteries
            }
            TallyTable {
                objectName: "results-by-section"
                width: parent.width
                title: "By section"
                entries: results.sections
            }
            Text {
                text: "Look back at each question"
                color: Theme.colors.onSurface
                font: Theme.font("titleMedium")
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                model: results.groups
                delegate: Column {
                    id: group
                    required property var modelData
                    width: body.width
                    spacing: 2
                    Text {
                        topPadding: 6
                        text: group.modelData.name
                        color: Theme.colors.primary
                        font: Theme.font("titleSmall", 14)
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Repeater {
                        model: group.modelData.answers
                        delegate: ParentRow {
                            required property var modelData
                            objectName: "review-" + modelData.number
                            width: group.width
                            implicitHeight: 44
                            iconName: modelData.outcome === "none" ? "do_not_disturb_on"
                                      : modelData.outcome === "right" ? "check_circle" : "cancel"
                            iconColor: modelData.outcome === "none" ? Theme.colors.outline
                                       : modelData.outcome === "right" ? "#2E9D5B" : "#D0453A"
                            title: modelData.text
                            onClicked: review.show(modelData.number)
                        }
                    }
                }
            }
            BrandButton {
                id: doneButton
                objectName: "results-done"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "filled"
                text: "Back to sections"
                onClicked: screen.done()
            }
        }
    }

    // One question full screen: the child's pick (or the right answer when none), revealed,
    // and why.
    Popup {
        id: review
        property var question: ({})
        property int number: 0
        function show(n) {
            number = n
            question = results.review(n)
            open()
        }
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        enter: null
        exit: null
        onOpened: closeReview.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            if (AppScope.state)
                AppScope.state.stopVoice()
            const row = screen.findRow(number)
            if (row)
                row.forceActiveFocus(Qt.TabFocusReason)
        }
        background: Rectangle {
            color: Theme.background
        }
        contentItem: Item {
            objectName: "review-dialog"
            Item {
                id: reviewBar
                width: parent.width
                height: 64
                BrandButton {
                    id: closeReview
                    objectName: "review-close"
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "text"
                    iconName: "close"
                    text: ""
                    tip: "Close"
                    implicitWidth: 56
                    onClicked: review.close()
                }
                Text {
                    objectName: "review-title"
                    anchors.left: parent.left
                    anchors.leftMargin: 80
                    anchors.verticalCenter: parent.verticalCenter
                    text: review.question.title || ""
                    color: Theme.colors.onSurface
                    font: Theme.font("titleLarge")
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                SaveButton {
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    itemId: review.visible ? (review.question.itemId || "") : ""
                }
            }
            ItemView {
                anchors.top: reviewBar.bottom
                anchors.bottom: why.top
                anchors.bottomMargin: 8
                width: parent.width
                fitted: true
                packKey: screen.session ? screen.session.packKey : ""
                itemId: review.visible ? (review.question.itemId || "") : ""
                picked: review.question.picked || ""
                reveal: true
                readOnly: true
            }
            RaisedPanel {
                id: why
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 32, 760)
                Row {
                    spacing: 12
                    ListenButton {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: (review.question.explanation || "") !== "" && AppScope.state !== null
                                 && AppScope.state.canSay(review.question.explanation)
                        text: review.question.explanation || ""
                        label: "Listen to why"
                        size: 52
                    }
                    Text {
                        objectName: "review-text"
                        width: why.width - 100
                        anchors.verticalCenter: parent.verticalCenter
                        wrapMode: Text.Wrap
                        text: review.question.text || ""
                        color: Theme.colors.onSurface
                        font: Theme.font("titleMedium")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }

    // The look-back row of a question, to give the focus back to when its review closes.
    function findRow(number) {
        const queue = [body]
        while (queue.length > 0) {
            const item = queue.shift()
            if (item.objectName === "review-" + number)
                return item
            for (let i = 0; i < item.children.length; ++i)
                queue.push(item.children[i])
        }
        return null
    }
}
