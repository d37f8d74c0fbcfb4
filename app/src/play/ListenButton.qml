import QtQuick
import QtQuick.Controls
import Mindwick

// A round owl that reads its text aloud when tapped and stops when tapped again. While its own
// text is being read the owl bobs and tilts and the sound waves pulse; it greets with a pop
// when first shown. Everything stands still when motion is reduced.
Item {
    id: button
    property string text: ""
    property string label: "Listen"
    property real size: Math.min(Window.width, Window.height) >= 600 ? 72 : 64

    readonly property var voice: AppScope.state ? AppScope.state.voice : null
    readonly property bool talking: voice !== null && text !== "" && voice.saying === text
    readonly property bool calm: Theme.calm
    property real talk: 0
    property real hello: 0

    objectName: "listen-" + label
    width: 1.5 * size
    height: size
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.focusable: true
    Accessible.onPressAction: toggle()
    ToolTip.visible: tapArea.containsMouse
    ToolTip.text: label
    // Reached with Tab like every button; a tap gives it no focus, so focus here always came
    // from the keyboard (or a screen handing it on) and the ring shows.
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (!event.isAutoRepeat)
                toggle()
        }
    }

    // Reads the text, or stops reading it.
    function toggle() {
        if (!AppScope.state)
            return
        if (button.talking)
            AppScope.state.stopVoice()
        else
            AppScope.state.say(button.text)
    }

    NumberAnimation {
        id: talkLoop
        target: button
        property: "talk"
        from: 0
        to: 1
        duration: 900
        loops: Animation.Infinite
    }
    NumberAnimation {
        id: settle
        target: button
        property: "talk"
        to: 0
        duration: 250
    }
    NumberAnimation {
        id: greeting
        target: button
        property: "hello"
        from: 0
        to: 1
        duration: 700
    }

    function follow() {
        if (talking && !calm && !talkLoop.running) {
            settle.stop()
            talkLoop.start()
        } else if ((!talking || calm) && talkLoop.running) {
            talkLoop.stop()
            settle.start()
        }
    }
    onTalkingChanged: follow()
    onCalmChanged: follow()
    Component.onCompleted: {
        if (!calm && !greeting.running && hello === 0)
            greeting.start()
    }

    Item {
        id: owl
        width: button.size
        height: button.size
        readonly property real t: 2 * Math.PI * button.talk
        readonly property bool moving: button.talking && !button.calm
        transform: [
            Rotation {
                origin.x: owl.width / 2
                origin.y: owl.height / 2
                angle: owl.moving ? Math.sin(owl.t) * 0.05 * 180 / Math.PI : 0
            },
            Scale {
                origin.x: owl.width / 2
                origin.y: owl.height / 2
                xScale: 1 + 0.12 * Math.sin(Math.PI * button.hello)
                yScale: xScale
            },
            Translate {
                y: owl.moving ? Math.sin(2 * owl.t) * button.size * 0.03 : 0
            }
        ]

        RoundedImage {
            readonly property real margin: 16
            x: -margin
            y: -margin
            width: button.size + 2 * margin
            height: button.size + 2 * margin
            pad: margin
            radius: button.size / 2
            fill: Theme.colors.primaryContainer
            source: Theme.asset("brand/owl-listen.png")
            shadowColor: Qt.rgba(0, 0, 0, button.talking ? 0.25 : 0.15)
            shadowOffset: 2
            shadowBlur: button.talking ? 10 : 4
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 0.04 * button.size
            border.color: "#1F4D41"
        }
    }

    Waves {
        x: 0.88 * button.size
        width: 1.5 * button.size - x
        height: button.size
        phase: button.talk
        active: button.talking
    }

    MouseArea {
        id: tapArea
        readonly property real reach: 0.75 * button.size
        x: button.size / 2 - reach
        y: button.size / 2 - reach
        width: 2 * reach
        height: 2 * reach
        hoverEnabled: true
        onClicked: function (mouse) {
            const dx = mouse.x - reach
            const dy = mouse.y - reach
            if (dx * dx + dy * dy <= reach * reach)
                button.toggle()
        }
    }

    Item {
        width: button.size
        height: button.size
        FocusRing {
            shown: button.activeFocus
            radius: button.size / 2
        }
    }
}
