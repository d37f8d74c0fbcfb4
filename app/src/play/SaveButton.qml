import QtQuick
import QtQuick.Controls
import Mindwick

// The bookmark that saves a question for later, with a short notice of what it did.
ToolButton {
    id: button
    property string itemId: ""
    property bool saved: false

    function refresh() {
        saved = AppScope.state !== null && itemId !== "" && AppScope.state.isSaved(itemId)
    }

    objectName: "save-question"
    implicitWidth: 52
    implicitHeight: 52
    Accessible.name: saved ? "Saved for later (tap to remove)" : "Save for later"
    ToolTip.text: Accessible.name
    ToolTip.visible: hovered
    icon.source: Theme.icon("bookmark", saved ? "#F2A33A" : Theme.colors.onSurfaceVariant, saved)
    icon.width: 30
    icon.height: 30
    icon.color: "transparent"
    display: AbstractButton.IconOnly
    // Enter and Return act as Space does.
    Keys.onReturnPressed: (event) => button.pressedByKey(event)
    Keys.onEnterPressed: (event) => button.pressedByKey(event)
    function pressedByKey(event) {
        event.accepted = true
        if (!event.isAutoRepeat)
            button.clicked()
    }

    FocusRing {
        shown: button.visualFocus
        radius: width / 2
    }

    Component.onCompleted: refresh()
    onItemIdChanged: refresh()
    Connections {
        target: AppScope.state
        function onChanged() { button.refresh() }
    }

    onClicked: {
        if (!AppScope.state || itemId === "")
            return
        const wasSaved = saved
        AppScope.state.toggleSavedLater(itemId)
        notice.close()
        notice.text = wasSaved ? "Removed from Saved"
                               : 'Saved! Find it in "Saved" on your home screen.'
        notice.open()
    }

    ShortNotice {
        id: notice
    }
}
