import QtQuick
import QtQuick.Controls
import Mindwick

// "Suggest a feature": one card per topic; choosing one opens the household's own e-mail program
// with a message to the makers. Without an e-mail program the address is copied instead.
FocusScope {
    id: screen
    objectName: "suggestions-screen"
    signal closed(var result)

    Feedback {
        id: feedback
        state: AppScope.state
        onNotice: (text) => {
            notice.close()
            notice.text = text
            notice.open()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        Accessible.ignored: true
    }

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        screen.closed(undefined)
    }
    function placeFocus() {
        bar.backButton.forceActiveFocus(Qt.TabFocusReason)
    }
    Component.onCompleted: Qt.callLater(placeFocus)

    FocusFollower {
        flickable: page
        content: body
    }

    ScreenBar {
        id: bar
        title: "Suggest a feature"
        backKey: "suggestions-back"
        onBackAsked: screen.closed(undefined)
    }

    Flickable {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: body.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: Math.round((page.width - width) / 2)
            y: 8
            width: Math.min(page.width - 32, 640)
            spacing: 14

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                height: 110
                width: 110 * (sourceSize.width > 0 ? sourceSize.width / Math.max(1, sourceSize.height) : 1)
                fillMode: Image.PreserveAspectFit
                source: Theme.asset("brand/owl-mascot.png")
                Accessible.role: Accessible.Graphic
                Accessible.name: "Mindwick owl"
            }
            Text {
                width: body.width
                horizontalAlignment: Text.AlignHCenter
                text: "What would make Mindwick better for your family?"
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font: Theme.font("headlineSmall")
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: body.width
                horizontalAlignment: Text.AlignHCenter
                text: "We read every message, and parents' ideas decide what we build next. Choose a topic: your email app opens with a message to us, ready for you to write."
                wrapMode: Text.Wrap
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodyLarge")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: feedback.kinds
                delegate: Rectangle {
                    required property var modelData
                    width: body.width
                    height: topic.height + 8
                    radius: Theme.cardRadius
                    color: Theme.colors.surfaceContainerLowest
                    ParentRow {
                        id: topic
                        objectName: "suggest-" + modelData.name
                        x: 4
                        y: 4
                        width: parent.width - 8
                        iconName: modelData.icon
                        title: modelData.label
                        trailingIcon: "mail"
                        onClicked: feedback.write(modelData.name)
                    }
                }
            }
            Text {
                width: body.width
                horizontalAlignment: Text.AlignHCenter
                text: "Your message is sent from your own email, to " + feedback.supportEmail
                      + ". The app itself sends nothing. We use your address only to reply, as our privacy policy says."
                wrapMode: Text.Wrap
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodySmall", 13)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    ShortNotice {
        id: notice
        duration: 4000
    }
}
