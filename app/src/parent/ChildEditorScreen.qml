import QtQuick
import QtQuick.Controls
import Mindwick

// Adding a child, or editing or deleting one. The working values and their rules are a
// ChildEditor; this page shows them and forwards taps. It never leaves by itself: it says
// `closed` with the saved profile (a map, as the app state's lists give children), or with null
// after deleting or going back, and whoever opened it takes it away. A focus scope, so that the
// stack giving it focus keeps the focus on the control inside.
FocusScope {
    id: screen
    objectName: "child-editor"
    // The child to edit; "" for a new child.
    property string childId: ""
    signal closed(var profile)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ChildEditor {
        id: editor
        state: AppScope.state
        childId: screen.childId
        onSaved: (profile) => screen.closed(profile)
        onDeleted: screen.closed(null)
        onNotice: (text) => {
            notice.close()
            notice.text = text
            notice.open()
        }
    }

    // Escape goes back, as the back button does (open lists and dialogs take it first).
    Keys.onEscapePressed: (event) => {
        event.accepted = true
        screen.closed(null)
    }
    Component.onCompleted: Qt.callLater(() => nickname.forceActiveFocus())

    // The control the keyboard reaches is scrolled into sight.
    FocusFollower {
        flickable: page
        content: form
    }

    // The top bar.
    Item {
        id: bar
        width: parent.width
        height: 64
        BrandButton {
            objectName: "editor-back"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            kind: "text"
            iconName: "arrow_back"
            text: ""
            tip: "Back"
            implicitWidth: 56
            onClicked: screen.closed(null)
        }
        Text {
            objectName: "editor-title"
            anchors.left: parent.left
            anchors.leftMargin: 80
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: editor.title
            elide: Text.ElideRight
            color: Theme.colors.onSurface
            font: Theme.font("titleLarge")
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    Flickable {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: form.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: form
            x: Math.round((page.width - width) / 2)
            y: 12
            width: Math.min(page.width - 48, 600)
            spacing: 20

            // The nickname.
            Column {
                width: parent.width
                spacing: 6
                Text {
                    text: "Nickname"
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("labelLarge", 15)
                    Accessible.ignored: true
                }
                TextField {
                    id: nickname
                    objectName: "nickname"
                    width: parent.width
                    text: editor.nickname
                    onTextEdited: editor.nickname = text
                    maximumLength: 20
                    inputMethodHints: Qt.ImhNoPredictiveText
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 14
                    bottomPadding: 14
                    font: Theme.font("bodyLarge", 18)
                    color: Theme.colors.onSurface
                    selectionColor: Theme.alpha(Theme.colors.primary, 0.3)
                    selectedTextColor: Theme.colors.onSurface
                    placeholderTextColor: Theme.colors.onSurfaceVariant
                    Accessible.name: "Nickname"
                    Accessible.description: editor.error !== "" ? editor.error : hint.text
                    // Enter saves, as it would in a form.
                    Keys.onReturnPressed: editor.saveLater()
                    Keys.onEnterPressed: editor.saveLater()
                    background: Rectangle {
                        radius: 14
                        color: Theme.colors.surfaceContainerLowest
                        border.width: nickname.activeFocus || editor.error !== "" ? 2 : 1
                        border.color: editor.error !== "" ? Theme.colors.error
                                      : nickname.activeFocus ? Theme.colors.primary
                                      : Theme.colors.outline
                        FocusRing {
                            shown: nickname.activeFocus && (nickname.focusReason === Qt.TabFocusReason
                                                            || nickname.focusReason === Qt.BacktabFocusReason)
                            radius: 14
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: Math.max(hint.visible ? hint.implicitHeight : error.implicitHeight,
                                     counter.implicitHeight)
                    Text {
                        id: hint
                        objectName: "nickname-hint"
                        visible: editor.error === ""
                        x: 4
                        width: parent.width - counter.width - 20
                        wrapMode: Text.Wrap
                        text: "A first name or nickname. Please don't use a full name."
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("bodySmall", 13)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        id: error
                        objectName: "nickname-error"
                        visible: editor.error !== ""
                        x: 4
                        width: parent.width - counter.width - 20
                        wrapMode: Text.Wrap
                        text: editor.error
                        color: Theme.colors.error
                        font: Theme.font("bodySmall", 13)
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                    Text {
                        id: counter
                        objectName: "nickname-counter"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        text: nickname.length + "/20"
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("bodySmall", 13)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: nickname.length + " of 20 characters"
                    }
                }
            }

            // The avatar or the photo.
            Column {
                width: parent.width
                spacing: 12
                Text {
                    text: "Avatar"
                    color: Theme.colors.onSurface
                    font: Theme.font("titleMedium")
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Flow {
                    objectName: "avatar-row"
                    // Room for the rings, which lie outside the circles, 12 apart.
                    x: 4
                    width: parent.width - 8
                    spacing: 12 + 8
                    Item {
                        objectName: "avatar-photo"
                        visible: editor.hasPhoto
                        width: 52
                        height: 52
                        Accessible.role: Accessible.Graphic
                        Accessible.name: "Photo"
                        Avatar {
                            anchors.fill: parent
                            size: 52
                            avatar: editor.avatar
                            photo: editor.photo
                            Accessible.ignored: true
                        }
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -4
                            radius: width / 2
                            color: "transparent"
                            border.width: 3
                            border.color: Theme.colors.primary
                        }
                    }
                    Repeater {
                        model: editor.avatars
                        AvatarChoice {
                            required property string modelData
                            objectName: "avatar-" + modelData
                            avatarName: modelData
                            chosen: !editor.hasPhoto && editor.avatar === modelData
                            tip: editor.avatarLabel(modelData)
                            onClicked: editor.chooseAvatar(modelData)
                        }
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 12
                    BrandButton {
                        objectName: "choose-photo"
                        kind: "outlined"
                        iconName: "photo_library"
                        text: "Choose a photo"
                        onClicked: editor.pickPhotoLater()
                    }
                    BrandButton {
                        objectName: "remove-photo"
                        visible: editor.hasPhoto
                        kind: "text"
                        iconName: "close"
                        text: "Remove photo"
                        onClicked: editor.removePhoto()
                    }
                    BusyIndicator {
                        objectName: "photo-busy"
                        visible: running
                        running: editor.busyWithPhoto
                        width: 44
                        height: 52
                        Accessible.name: "Opening the picture"
                    }
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Photos stay on this device: they're never uploaded or shared."
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("bodySmall", 13)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // Grade and test.
            Row {
                width: parent.width
                spacing: 16
                Column {
                    width: (parent.width - parent.spacing) / 2
                    spacing: 6
                    Text {
                        text: "Grade"
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("labelLarge", 15)
                        Accessible.ignored: true
                    }
                    BrandComboBox {
                        objectName: "grade"
                        width: parent.width
                        model: editor.grades
                        currentIndex: editor.gradeIndex
                        onActivated: (index) => editor.gradeIndex = index
                        Accessible.name: "Grade"
                    }
                }
                Column {
                    width: (parent.width - parent.spacing) / 2
                    spacing: 6
                    Text {
                        text: "Test"
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("labelLarge", 15)
                        Accessible.ignored: true
                    }
                    BrandComboBox {
                        objectName: "test"
                        width: parent.width
                        model: editor.tests
                        currentIndex: editor.testIndex
                        onActivated: (index) => editor.testIndex = index
                        Accessible.name: "Test"
                    }
                }
            }

            // The test date.
            Rectangle {
                width: parent.width
                height: 64
                radius: 16
                color: Theme.colors.surfaceContainerLow
                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: dateButtons.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        text: "Test date (optional)"
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("labelLarge", 15)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "test-date"
                        width: parent.width
                        elide: Text.ElideRight
                        text: editor.dateText
                        color: Theme.colors.onSurface
                        font: Theme.font("titleMedium", 17)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Row {
                    id: dateButtons
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    BrandButton {
                        objectName: "clear-test-date"
                        visible: editor.hasTestDate
                        kind: "text"
                        iconName: "close"
                        text: ""
                        tip: "Clear the date"
                        leftPadding: 12
                        rightPadding: 12
                        implicitWidth: 52
                        onClicked: {
                            editor.clearTestDate()
                            calendarButton.forceActiveFocus(Qt.TabFocusReason)
                        }
                    }
                    BrandButton {
                        id: calendarButton
                        objectName: "pick-test-date"
                        kind: "text"
                        iconName: "calendar_month"
                        text: ""
                        tip: "Choose a date"
                        leftPadding: 12
                        rightPadding: 12
                        implicitWidth: 52
                        onClicked: picker.openAt(editor.pickerStart, editor.firstDate, editor.lastDate)
                    }
                }
            }

            // Save, and for an existing child, delete.
            Column {
                width: parent.width
                spacing: 8
                BrandButton {
                    objectName: "save-child"
                    width: parent.width
                    iconName: "check"
                    text: "Save"
                    enabled: !editor.saving
                    onClicked: editor.saveLater()
                }
                BrandButton {
                    id: deleteButton
                    objectName: "delete-child"
                    visible: !editor.isNew
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "text"
                    iconName: "delete"
                    text: "Delete this profile"
                    enabled: !editor.saving
                    onClicked: confirm.open()
                }
            }
        }
    }

    // One avatar to choose: a circle with a ring while it is the chosen one.
    component AvatarChoice: AbstractButton {
        id: choice
        property string avatarName: "owl"
        property bool chosen: false
        property string tip: ""
        implicitWidth: 52
        implicitHeight: 52
        padding: 0
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.RadioButton
        Accessible.name: tip
        Accessible.checkable: true
        Accessible.checked: chosen
        ToolTip.text: tip
        ToolTip.visible: hovered
        ToolTip.delay: 500
        Keys.onReturnPressed: choice.clicked()
        Keys.onEnterPressed: choice.clicked()
        contentItem: Avatar {
            size: 52
            avatar: choice.avatarName
            Accessible.ignored: true
        }
        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.margins: -4
                radius: width / 2
                color: choice.hovered && !choice.chosen ? Theme.alpha(Theme.colors.primary, 0.12)
                                                        : "transparent"
                border.width: 3
                border.color: choice.chosen ? Theme.colors.primary : "transparent"
            }
            FocusRing {
                anchors.margins: -(band + line + 4)
                shown: choice.visualFocus
                radius: 30
            }
        }
    }

    DatePickerDialog {
        id: picker
        onPicked: (date) => editor.testDate = date
        onClosed: calendarButton.forceActiveFocus(Qt.TabFocusReason)
    }

    // The question before deleting; any way out of it but "Delete" deletes nothing.
    Dialog {
        id: confirm
        objectName: "delete-dialog"
        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        width: parent ? Math.min(parent.width - 48, 440) : 440
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: 24
        bottomPadding: 16
        title: editor.deleteTitle
        header: null
        footer: null
        onOpened: cancelDelete.forceActiveFocus(Qt.TabFocusReason)
        onClosed: if (!editor.saving) deleteButton.forceActiveFocus(Qt.TabFocusReason)
        Overlay.modal: Rectangle {
            color: Theme.alpha(Theme.colors.scrim, 0.4)
        }
        background: Rectangle {
            radius: Theme.dialogRadius
            color: Theme.colors.surfaceContainerHigh
        }
        contentItem: Column {
            spacing: 16
            Text {
                objectName: "delete-title"
                width: parent.width
                wrapMode: Text.Wrap
                text: confirm.title
                color: Theme.colors.onSurface
                font: Theme.font("headlineSmall")
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "delete-text"
                width: parent.width
                wrapMode: Text.Wrap
                text: "This removes the profile and all of its practice history from this device."
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodyLarge")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                BrandButton {
                    id: cancelDelete
                    objectName: "delete-cancel"
                    kind: "text"
                    text: "Cancel"
                    onClicked: confirm.close()
                }
                BrandButton {
                    objectName: "delete-confirm"
                    kind: "text"
                    text: "Delete"
                    onClicked: {
                        confirm.close()
                        editor.removeLater()
                    }
                }
            }
        }
    }

    ShortNotice {
        id: notice
        duration: 4000
    }
}
