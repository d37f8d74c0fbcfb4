import QtQuick
import QtQuick.Controls
import Mindwick

// The child editor (placeholder until the full editor lands).
Rectangle {
    id: editor
    objectName: "child-editor"
    property string childId: ""
    signal closed(var profile)
    color: Theme.background
    BrandButton {
        objectName: "editor-back"
        anchors.centerIn: parent
        text: "Back"
        onClicked: editor.closed(null)
    }
}
