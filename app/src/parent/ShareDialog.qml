import QtQuick
import QtQuick.Controls
import Mindwick

// "Share Mindwick with a friend": the link to pass on, a new e-mail holding it, or the message
// copied for any other app.
Dialog {
    id: dialog
    objectName: "share-dialog"
    // Says "Copied. Paste it into a message." once the message is on the clipboard.
    signal copied()

    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: parent ? Math.min(parent.width - 48, 520) : 520
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    bottomPadding: 16
    title: "Share Mindwick with a friend"
    header: null
    footer: null
    onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)
    Overlay.modal: Rectangle {
        color: Theme.alpha(Theme.colors.scrim, 0.4)
    }
    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.colors.surfaceContainerHigh
    }

    Feedback {
        id: feedback
        state: AppScope.state
    }

    contentItem: Column {
        spacing: 16
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.title
            color: Theme.colors.onSurface
            font: Theme.font("headlineSmall")
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Send this link to a friend whose child is getting ready for a gifted test:"
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("bodyLarge")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TextEdit {
            objectName: "share-link"
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            text: feedback.shareLink
            color: Theme.colors.primary
            selectionColor: Theme.alpha(Theme.colors.primary, 0.3)
            font: Theme.font("titleMedium")
            activeFocusOnTab: false
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // In reading order, so Tab goes left to right as the buttons stand.
        Row {
            anchors.right: parent.right
            spacing: 8
            BrandButton {
                id: closeButton
                objectName: "close-share"
                kind: "text"
                text: "Close"
                onClicked: dialog.close()
            }
            BrandButton {
                objectName: "email-share"
                kind: "outlined"
                iconName: "mail"
                text: "Email it"
                onClicked: feedback.emailShare()
            }
            BrandButton {
                objectName: "copy-share-link"
                kind: "filled"
                iconName: "content_copy"
                text: "Copy link"
                onClicked: {
                    feedback.copyShare()
                    if (dialog.visible) {
                        dialog.close()
                        dialog.copied()
                    }
                }
            }
        }
    }
}
