import QtQuick
import Mindwick

// The splash: the owl icon bobbing above the wordmark, a tagline and a loading bar, on the deep
// forest page with rings. Still (full bar, owl at rest) when motion is reduced.
Rectangle {
    id: splash
    objectName: "splash-screen"
    color: "#1F4D41"

    property real t: Theme.calm ? 1 : 0
    readonly property real side: Math.min(0.56 * Math.min(width, height), 0.26 * height, 260)
    readonly property real bob: Theme.easeInOut(t < 0.5 ? 2 * t : 2 - 2 * t)
    readonly property real bottomGap: height >= 640 ? 48 : 24
    readonly property real fixedHeight: side + 0.19 * side + wordmark.height + 14 + tagline.height
                                        + 8 + 14 + caption.height + bottomGap
    readonly property real freeHeight: Math.max(0, height - fixedHeight)

    NumberAnimation on t {
        from: 0
        to: 1
        duration: 2400
        loops: Animation.Infinite
        running: !Theme.calm
    }

    RingsPainter {
        anchors.fill: parent
    }

    Column {
        width: parent.width

        Item { width: 1; height: splash.freeHeight * 5 / 11 }
        Item {
            width: parent.width
            height: splash.side
            RoundedImage {
                objectName: "splash-owl"
                readonly property real margin: 100
                x: (parent.width - splash.side) / 2 - margin
                y: -margin - 8 * splash.bob
                width: splash.side + 2 * margin
                height: splash.side + 2 * margin
                pad: margin
                radius: 0.3 * splash.side
                fill: "#7FC8B2"
                zoom: 1.3
                source: Theme.asset("brand/owl-icon.png")
                shadowColor: Qt.rgba(0, 0, 0, 0.28)
                shadowOffset: 24
                shadowBlur: 48
                Accessible.role: Accessible.Graphic
                Accessible.name: "Mindwick owl"
            }
        }
        Item { width: 1; height: 0.19 * splash.side }
        Text {
            id: wordmark
            objectName: "splash-wordmark"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.StyledText
            text: "Mind<font color=\"#F2A33A\">wick</font>"
            color: "#FBF8F2"
            font.family: Theme.fredoka
            font.weight: Font.Bold
            font.pixelSize: Math.max(40, Math.min(56, 0.22 * splash.side))
            font.letterSpacing: -0.5
            lineHeight: 1.0
            Accessible.role: Accessible.Heading
            Accessible.name: "Mindwick"
        }
        Item { width: 1; height: 14 }
        Text {
            id: tagline
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Big thinking for little minds"
            color: "#BFE3D6"
            font: Theme.font("bodySmall", 17)
        }
        Item { width: 1; height: splash.freeHeight * 6 / 11 }
        Rectangle {
            objectName: "splash-loading"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 132
            height: 8
            radius: 8
            color: Qt.rgba(0.984, 0.973, 0.949, 0.14)
            Accessible.role: Accessible.ProgressBar
            Accessible.name: "Loading"
            Rectangle {
                objectName: "splash-loading-fill"
                width: parent.width * (0.08 + 0.92 * Theme.easeInOut(splash.t))
                height: parent.height
                radius: 8
                color: "#F2A33A"
            }
        }
        Item { width: 1; height: 14 }
        Text {
            id: caption
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "GIFTED & TALENTED TEST PRACTICE"
            color: "#BFE3D6"
            font.family: Theme.font("bodySmall").family
            font.weight: Font.Bold
            font.pixelSize: 13
            font.letterSpacing: 1.6
        }
    }
}
