import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Mindwick

// The top row of the home screen: the child's avatar and greeting (tapping them goes back to
// the profile chooser), the streak pill and the grown-ups' lock.
Item {
    id: greeting
    property Home home: null
    // The child as the app state gives it: {nickname, avatar, photo, …}.
    property var child: ({})
    // The screen has room for the larger avatar.
    property bool roomy: width >= 400
    signal parentAsked()

    readonly property alias switchChild: switchChild
    readonly property alias parentButton: parentButton

    implicitHeight: Math.max(switchChild.implicitHeight, parentButton.implicitHeight)

    T.AbstractButton {
        id: switchChild
        objectName: "switch-child"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, streak.x - 12)
        implicitWidth: frame.width + 12 + Math.max(hi.implicitWidth + 28, timeOfDay.implicitWidth) + 8
        implicitHeight: Math.max(frame.height, lines.implicitHeight) + 8
        hoverEnabled: true
        text: greeting.home ? greeting.home.greeting + ", " + greeting.home.hello : ""
        Accessible.name: text
        Accessible.description: "Choose another child"
        Keys.onReturnPressed: (event) => pressedByKey(event)
        Keys.onEnterPressed: (event) => pressedByKey(event)
        function pressedByKey(event) {
            event.accepted = true
            if (!event.isAutoRepeat)
                switchChild.clicked()
        }
        onClicked: if (AppScope.state) AppScope.state.chooseChild("")

        background: Rectangle {
            radius: 20
            color: Qt.rgba(1, 1, 1, switchChild.down ? 0.16 : switchChild.hovered ? 0.08 : 0)
            FocusRing {
                shown: switchChild.visualFocus
                radius: 20
            }
        }
        contentItem: Item {
            Rectangle {
                // The amber frame round the avatar.
                id: frame
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                readonly property real avatarSize: greeting.roomy ? 52 : 44
                width: avatarSize + 8
                height: width
                radius: width / 2
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#F6D48C" }
                    GradientStop { position: 1.0; color: "#E4901F" }
                }
                ShadowPainter {
                    z: -1
                    pad: 16
                    x: -pad
                    y: 3 - pad
                    width: parent.width + 2 * pad
                    height: parent.height + 2 * pad
                    radius: parent.radius
                    blur: 10
                    spread: -2
                    color: Qt.rgba(0, 0, 0, 0.3)
                }
                Avatar {
                    anchors.centerIn: parent
                    size: frame.avatarSize
                    avatar: greeting.child.avatar || "owl"
                    photo: greeting.child.photo || ""
                    Accessible.ignored: true
                }
            }
            Column {
                id: lines
                anchors.left: frame.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: timeOfDay
                    objectName: "time-greeting"
                    width: parent.width
                    text: greeting.home ? greeting.home.greeting : ""
                    color: Qt.rgba(0.98, 0.97, 0.95, 0.8)
                    font: Theme.font("bodyMedium", greeting.roomy ? 15 : 14)
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                Row {
                    width: parent.width
                    spacing: 4
                    Text {
                        id: hi
                        objectName: "home-greeting"
                        width: Math.min(implicitWidth, parent.width - chevron.width - 4)
                        text: greeting.home ? greeting.home.hello : ""
                        color: "#FBF8F2"
                        font.family: Theme.fredoka
                        font.weight: Font.DemiBold
                        font.pixelSize: greeting.roomy ? 24 : 20
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                    Image {
                        id: chevron
                        anchors.verticalCenter: hi.verticalCenter
                        width: 24
                        height: 24
                        sourceSize: Qt.size(24, 24)
                        source: Theme.icon("keyboard_arrow_down", "#FBF8F2", true)
                        Accessible.ignored: true
                    }
                }
            }
        }
    }

    Pill {
        id: streak
        objectName: "streak-pill"
        anchors.right: parentButton.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        icon: "local_fire_department"
        iconColor: greeting.home && greeting.home.streak > 0 ? "#F2A33A" : Qt.rgba(0.98, 0.97, 0.95, 0.7)
        text: greeting.home ? greeting.home.streakText : ""
        tip: greeting.home ? greeting.home.streakTip : ""
    }

    BrandButton {
        id: parentButton
        objectName: "parent-button"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        kind: "text"
        iconName: "lock"
        tip: "For parents"
        leftPadding: 12
        rightPadding: 12
        implicitWidth: 48
        implicitHeight: 48
        onClicked: greeting.parentAsked()
    }
}
