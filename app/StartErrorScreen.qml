import QtQuick
import QtQuick.Controls
import Mindwick

// Shown when start-up failed; stays until the program is closed. The error text can be
// selected and copied.
Rectangle {
    id: page
    objectName: "start-error"
    property string errorText: ""
    color: "#FFFFFF"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640)
        spacing: 0
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            sourceSize: Qt.size(48, 48)
            source: Theme.icon("error", "#B3261E", false)
        }
        Item { width: 1; height: 12 }
        Text {
            id: heading
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Mindwick couldn't start"
            color: "#1D1B20"
            font.pixelSize: 22
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 8 }
        TextEdit {
            id: details
            objectName: "start-error-text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            text: page.errorText
            color: "#49454F"
            font.pixelSize: 15
            // The one thing to use here: focus starts on it, so the text can be selected and
            // copied from the keyboard too.
            activeFocusOnTab: true
            Component.onCompleted: forceActiveFocus()
            Accessible.name: heading.text
            FocusRing {
                anchors.margins: -(band + line + 4)
                shown: details.activeFocus
                radius: 8
            }
        }
    }
}
