import QtQuick
import Mindwick

// A text that lights up the word being read while the voice reads exactly this text.
Item {
    id: root
    objectName: "read-along"
    property string text: ""
    property alias font: label.font
    property alias color: label.color
    property alias horizontalAlignment: label.horizontalAlignment

    readonly property var voice: AppScope.state ? AppScope.state.voice : null
    readonly property bool reading: voice !== null && text !== "" && voice.saying === text
    readonly property int currentWord: reading ? ReadAlong.current(text, voice.progress) : -1

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    // Screen readers get the plain words, not the highlighting's markup.
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        width: root.width
        wrapMode: Text.Wrap
        color: Theme.colors.onSurface
        font: Theme.font("bodyLarge")
        textFormat: root.reading ? Text.RichText : Text.PlainText
        text: root.reading ? ReadAlong.markup(root.text, root.voice.progress,
                                              Theme.colors.onPrimaryContainer,
                                              Theme.colors.primaryContainer)
                           : root.text
        Accessible.ignored: true
    }
}
