import QtQuick
import QtQuick.Controls
import Mindwick

// "Grown-ups only": a multiplication a young child cannot answer. `ask()` shows it and gives a
// promise of whether it was passed; Cancel, Escape and a tap outside all give false.
Dialog {
    id: dialog
    objectName: "parental-gate"

    // The waiting caller of the current showing.
    property var resolver: null

    function ask() {
        if (resolver) {
            // Only one showing at a time: a second caller gets no.
            return Promise.resolve(false)
        }
        return new Promise(function (resolve) {
            dialog.resolver = resolve
            gate.start()
            field.text = ""
            dialog.open()
        })
    }
    function finish(passed) {
        const resolve = resolver
        resolver = null
        if (dialog.opened || dialog.visible)
            dialog.close()
        if (resolve)
            resolve(passed)
    }

    ParentalGate {
        id: gate
        onFinished: (passed) => dialog.finish(passed)
    }
    // A wrong answer brings a new question, with the field emptied for it.
    function submit() {
        gate.check(field.text)
        field.text = ""
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    modal: true
    focus: true
    padding: 24
    topPadding: 12
    Overlay.modal: Rectangle { color: Qt.rgba(0.05, 0.1, 0.08, 0.5) }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Grown-ups only"
    // Closed any other way than by an answer: no.
    onClosed: if (resolver) gate.cancel()
    onOpened: field.forceActiveFocus(Qt.TabFocusReason)

    background: Rectangle {
        color: Theme.colors.surfaceContainerLow
        radius: Theme.dialogRadius
        border.color: Theme.colors.outlineVariant
    }
    header: Text {
        objectName: "gate-title"
        topPadding: 24
        leftPadding: 24
        rightPadding: 24
        text: dialog.title
        Accessible.role: Accessible.Heading
        Accessible.name: text
        color: Theme.colors.onSurface
        font: Theme.font("headlineSmall")
    }

    contentItem: Column {
        spacing: 12
        Text {
            width: parent.width
            text: "To continue, please answer:"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("bodyLarge")
        }
        Text {
            objectName: "gate-question"
            width: parent.width
            text: gate.question
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            wrapMode: Text.Wrap
            color: Theme.colors.onSurface
            font: Theme.font("headlineSmall")
        }
        Text {
            text: "Answer"
            color: Theme.colors.onSurfaceVariant
            font: Theme.font("labelLarge")
            Accessible.ignored: true
        }
        TextField {
            id: field
            objectName: "gate-answer"
            width: parent.width
            placeholderText: ""
            Accessible.name: "Answer"
            Accessible.description: gate.message
            inputMethodHints: Qt.ImhDigitsOnly
            maximumLength: 6
            // Only digits can be typed or pasted.
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            font: Theme.font("titleLarge")
            color: Theme.colors.onSurface
            background: Rectangle {
                implicitHeight: 52
                radius: 12
                color: Theme.colors.surfaceContainerLowest
                border.width: field.activeFocus ? 2 : 1
                border.color: gate.message !== "" ? Theme.colors.error
                              : field.activeFocus ? Theme.colors.primary : Theme.colors.outline
            }
            Keys.onReturnPressed: dialog.submit()
            Keys.onEnterPressed: dialog.submit()
        }
        Text {
            objectName: "gate-message"
            visible: gate.message !== ""
            width: parent.width
            text: gate.message
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            wrapMode: Text.Wrap
            color: Theme.colors.error
            font: Theme.font("bodyMedium")
        }
    }

    footer: Row {
        spacing: 8
        layoutDirection: Qt.RightToLeft
        padding: 16
        BrandButton {
            objectName: "gate-ok"
            kind: "filled"
            text: "Continue"
            onClicked: dialog.submit()
        }
        BrandButton {
            objectName: "gate-cancel"
            kind: "text"
            text: "Cancel"
            onClicked: dialog.close()
        }
    }
}
