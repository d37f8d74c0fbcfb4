import QtQuick
import Mindwick

// The owl icon and the wordmark, read out as the heading "Mindwick".
Row {
    spacing: 10
    Accessible.role: Accessible.Heading
    Accessible.name: "Mindwick"

    RoundedImage {
        width: 40
        height: 40
        radius: 13
        zoom: 1.3
        fill: "#7FC8B2"
        source: Theme.asset("brand/owl-icon.png")
        Accessible.ignored: true
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.StyledText
        text: "Mind<font color=\"" + (Theme.dark ? "#F2A33A" : "#A35F12") + "\">wick</font>"
        color: Theme.ink
        font.family: Theme.fredoka
        font.weight: Font.Bold
        font.pixelSize: 22
        Accessible.ignored: true
    }
}
