import QtQuick
import QtQuick.Controls
import Mindwick

// The grown-ups' screen, behind the parental gate: the children, the practice settings, the
// packs on this computer, the backup, help and feedback, and the program's version and
// policies. Settings go straight to the app state, so they take effect at once; the rest is a
// ParentArea. It says `closed` when the grown-up goes back.
FocusScope {
    id: screen
    objectName: "parent-screen"
    signal closed(var result)

    readonly property var appState: AppScope.state
    readonly property bool wide: Responsive.wide
    readonly property bool readAloud: appState ? appState.readAloudOn : false

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        Accessible.ignored: true
    }

    // The row whose file dialog is open: it is disabled meanwhile and so loses the keyboard
    // focus, which comes back to it when the export or import is over.
    property Item returnFocusTo: null
    readonly property bool busy: area.busy
    onBusyChanged: {
        if (!busy && returnFocusTo && Nav.current === screen)
            returnFocusTo.forceActiveFocus(Qt.OtherFocusReason)
        if (!busy)
            returnFocusTo = null
    }
    ParentArea {
        id: area
        state: screen.appState
        onNotice: (text) => {
            notice.close()
            notice.text = text
            notice.open()
        }
        // Everything is gone: back to the first screen, unless another screen took over.
        onDeletedAll: if (Nav.current === screen) Nav.popAll()
    }

    // The pages this screen opens go over it.
    function openEditor(childId) {
        Nav.push(Nav.host.childEditor, { childId: childId })
    }
    function openReport(childId) {
        Nav.push(progressScreen, { childId: childId })
    }
    Component {
        id: progressScreen
        ProgressScreen {}
    }
    Component {
        id: helpScreen
        HelpAtHomeScreen {}
    }
    Component {
        id: suggestionsScreen
        SuggestionsScreen {}
    }
    ShareDialog {
        id: share
        onCopied: {
            notice.close()
            notice.text = "Copied. Paste it into a message."
            notice.open()
        }
        // Back to the row that opened it.
        onClosed: shareRow.forceActiveFocus(Qt.TabFocusReason)
    }

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        screen.closed(undefined)
    }
    function placeFocus() {
        back.forceActiveFocus(Qt.TabFocusReason)
    }
    Component.onCompleted: Qt.callLater(placeFocus)

    FocusFollower {
        flickable: page
        content: body
    }

    // The app bar.
    Item {
        id: bar
        width: parent.width
        height: 64
        BrandButton {
            id: back
            objectName: "parent-back"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            kind: "text"
            iconName: "arrow_back"
            text: ""
            tip: "Back"
            implicitWidth: 56
            onClicked: screen.closed(undefined)
        }
        Text {
            objectName: "parent-title"
            anchors.left: parent.left
            anchors.leftMargin: 80
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: "For parents"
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
        contentWidth: width
        contentHeight: body.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: body
            readonly property real gap: 16
            x: Math.round((page.width - width) / 2)
            y: 8
            width: screen.wide ? Math.min(page.width - 48, Responsive.pageMaxWidth)
                               : Math.min(page.width - 32, 760)
            height: screen.wide ? Math.max(left.height, right.height) : single.height

            // Wide: two columns; otherwise one list. The sections move between them.
            Column {
                id: left
                visible: screen.wide
                width: (body.width - body.gap) / 2
                spacing: body.gap
            }
            Column {
                id: right
                visible: screen.wide
                x: left.width + body.gap
                width: left.width
                spacing: body.gap
            }
            Column {
                id: single
                visible: !screen.wide
                width: body.width
                spacing: body.gap
            }

            // Sections go to their column in order; a column adds what it is given at its end.
            function arrange() {
                const columns = screen.wide
                    ? [[left, [childrenSection, backupSection]],
                       [right, [settingsSection, packsSection, helpSection, aboutSection]]]
                    : [[single, [childrenSection, settingsSection, packsSection, backupSection,
                                 helpSection, aboutSection]]]
                const all = [childrenSection, settingsSection, packsSection, backupSection,
                             helpSection, aboutSection]
                for (const section of all)
                    section.parent = body
                for (const [column, sections] of columns) {
                    for (const section of sections)
                        section.parent = column
                }
            }
            Component.onCompleted: arrange()
            Connections {
                target: screen
                function onWideChanged() { body.arrange() }
            }

            ParentSection {
                id: childrenSection
                width: parent.width
                icon: "family_restroom"
                tileIndex: 0
                title: "Your children"
                subtitle: "Tap a child for their full report and every tip"

                Repeater {
                    model: screen.appState ? screen.appState.children : []
                    delegate: Column {
                        id: childRow
                        required property var modelData
                        required property int index
                        width: parent ? parent.width : 0
                        Rectangle {
                            visible: childRow.index > 0
                            width: parent.width
                            height: 1
                            color: Theme.colors.outlineVariant
                        }
                        ChildSummaryRow {
                            width: parent.width
                            profile: childRow.modelData
                            onClicked: screen.openReport(childRow.modelData.id)
                            onEditAsked: screen.openEditor(childRow.modelData.id)
                        }
                    }
                }
                ParentRow {
                    objectName: "add-child"
                    width: parent.width
                    iconName: "person_add"
                    title: "Add a child"
                    subtitle: "A profile with their own grade, test and progress"
                    onClicked: screen.openEditor("")
                }
                ParentRow {
                    objectName: "help-at-home"
                    visible: area.helpAtHome
                    width: parent.width
                    iconName: "home"
                    title: "How to help at home"
                    subtitle: area.helpAtHomeSubtitle
                    onClicked: Nav.push(helpScreen)
                }
            }

            ParentSection {
                id: settingsSection
                width: parent.width
                icon: "tune"
                tileIndex: 1
                title: "Practice settings"
                subtitle: "Reading aloud, pictures and appearance"

                SubHeading { text: "Read aloud" }
                SettingSwitch {
                    objectName: "read-aloud"
                    width: parent.width
                    iconName: "record_voice_over"
                    title: "Read questions and directions aloud"
                    subtitle: "For children who are still learning to read."
                    checked: screen.readAloud
                    onToggled: screen.appState.readAloudOn = checked
                }
                SettingSwitch {
                    objectName: "auto-play"
                    width: parent.width
                    enabled: screen.readAloud
                    iconName: "play_circle"
                    title: "Play automatically"
                    subtitle: "Questions and \"That's right!\" play by themselves for young children. Turn off to have them tap the owl when they're ready."
                    checked: screen.appState ? screen.appState.autoPlayOn : false
                    onToggled: screen.appState.autoPlayOn = checked
                }
                Column {
                    // The speaking speed: its title, then the slider under it.
                    x: 8
                    width: parent.width - 16
                    topPadding: 8
                    bottomPadding: 8
                    spacing: 4
                    enabled: screen.readAloud
                    opacity: enabled ? 1 : 0.45
                    Row {
                        id: speedTitle
                        spacing: 14
                        Image {
                            width: 24
                            height: 24
                            sourceSize: Qt.size(24, 24)
                            source: Theme.icon("speed", Theme.colors.primary)
                            Accessible.ignored: true
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Speaking speed"
                            color: Theme.colors.onSurface
                            font: Theme.font("titleMedium")
                            Accessible.ignored: true
                        }
                    }
                    Column {
                        id: speedColumn
                        x: 38
                        width: parent.width - 38
                        Slider {
                            id: speed
                            objectName: "speech-speed"
                            width: parent.width
                            from: 0.3
                            to: 0.6
                            stepSize: 0.05
                            snapMode: Slider.SnapAlways
                            implicitHeight: 40
                            value: screen.appState ? screen.appState.rate : 0.45
                            onMoved: screen.appState.rate = Math.round(value * 100) / 100
                            Accessible.name: "Speaking speed"
                            Accessible.description: area.speedLabel(value)
                            ToolTip {
                                parent: speed.handle
                                visible: speed.pressed
                                text: area.speedLabel(speed.value)
                            }
                            background: Rectangle {
                                x: speed.leftPadding
                                y: speed.topPadding + speed.availableHeight / 2 - height / 2
                                width: speed.availableWidth
                                height: 6
                                implicitWidth: 200
                                implicitHeight: 6
                                radius: 3
                                color: Theme.colors.surfaceContainerHighest
                                Rectangle {
                                    width: speed.visualPosition * parent.width
                                    height: parent.height
                                    radius: 3
                                    color: Theme.colors.primary
                                }
                                FocusRing {
                                    shown: speed.visualFocus
                                    radius: 6
                                }
                            }
                            handle: Rectangle {
                                x: speed.leftPadding + speed.visualPosition * (speed.availableWidth - width)
                                y: speed.topPadding + speed.availableHeight / 2 - height / 2
                                implicitWidth: 22
                                implicitHeight: 22
                                radius: 11
                                color: Theme.colors.primary
                                border.width: 3
                                border.color: Theme.colors.surfaceContainerLow
                            }
                        }
                        Text {
                            objectName: "speech-speed-label"
                            visible: speed.pressed || speed.activeFocus
                            text: area.speedLabel(speed.value)
                            color: Theme.colors.onSurfaceVariant
                            font: Theme.font("bodyMedium")
                            Accessible.ignored: true
                        }
                    }
                }

                SubHeading { text: "Pictures" }
                Repeater {
                    model: [
                        { name: "drawings", title: "Drawings", subtitle: "Colourful drawings" },
                        { name: "testDay", title: "Test-day", subtitle: "Black-and-white drawings, like the real test and our books" },
                        { name: "realistic", title: "Realistic", subtitle: "Photos of real things, where we have them (drawings for the rest)" }
                    ]
                    delegate: ChoiceRow {
                        required property var modelData
                        objectName: "pictures-" + modelData.name
                        width: parent ? parent.width : 0
                        title: modelData.title
                        subtitle: modelData.subtitle
                        checked: screen.appState && screen.appState.pictures === modelData.name
                        onClicked: screen.appState.pictures = modelData.name
                    }
                }
                Note { text: "Shapes and puzzles stay drawings in every style, as on the real test. Use Test-day in the weeks before the test so it looks familiar." }

                SubHeading { text: "Appearance" }
                Row {
                    objectName: "appearance"
                    x: 8
                    spacing: 0
                    Accessible.role: Accessible.Grouping
                    Accessible.name: "Appearance"
                    Repeater {
                        model: [
                            { name: "light", label: "Light", icon: "light_mode" },
                            { name: "dark", label: "Night", icon: "dark_mode" },
                            { name: "system", label: "Device", icon: "brightness_auto" }
                        ]
                        delegate: Segment {
                            required property var modelData
                            required property int index
                            objectName: "appearance-" + modelData.name
                            first: index === 0
                            last: index === 2
                            text: modelData.label
                            iconName: modelData.icon
                            checked: screen.appState && screen.appState.appearance === modelData.name
                            onClicked: screen.appState.appearance = modelData.name
                        }
                    }
                }
                Note { text: "Night is dark blue and easier on the eyes in the evening. Device follows the device's own setting." }

                SubHeading { text: "Colours" }
                Flow {
                    objectName: "palette"
                    x: 8
                    width: parent.width - 16
                    spacing: 8
                    Accessible.role: Accessible.Grouping
                    Accessible.name: "Colours"
                    Repeater {
                        model: Theme.palettes
                        delegate: PaletteChip {
                            required property var modelData
                            objectName: "palette-" + modelData.name
                            text: modelData.label
                            swatch: modelData.swatch
                            checked: screen.appState && screen.appState.palette === modelData.name
                            onClicked: screen.appState.palette = modelData.name
                        }
                    }
                }
                Note { text: "The colours of the home screen and buttons. Night mode keeps its own dark colours." }
            }

            ParentSection {
                id: packsSection
                width: parent.width
                icon: "inventory_2"
                tileIndex: 2
                title: "Practice sets & offline"
                subtitle: "The question sets on this device, and practice without internet"

                Note {
                    objectName: "packs-count"
                    text: area.packsText
                }
                OfflineCard {
                    width: parent.width
                }
                Repeater {
                    model: area.installed
                    delegate: Item {
                        id: packRow
                        required property var modelData
                        objectName: "installed-" + modelData.slug
                        width: parent ? parent.width : 0
                        height: 60
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title + ". " + modelData.subtitle
                        Image {
                            id: packIcon
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24
                            height: 24
                            sourceSize: Qt.size(24, 24)
                            source: Theme.icon("download_done", Theme.colors.primary)
                            Accessible.ignored: true
                        }
                        Column {
                            anchors.left: packIcon.right
                            anchors.leftMargin: 14
                            anchors.right: remove.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                width: parent.width
                                text: packRow.modelData.title
                                elide: Text.ElideRight
                                color: Theme.colors.onSurface
                                font: Theme.font("titleMedium")
                                Accessible.ignored: true
                            }
                            Text {
                                width: parent.width
                                text: packRow.modelData.subtitle
                                elide: Text.ElideRight
                                color: Theme.colors.onSurfaceVariant
                                font: Theme.font("bodyMedium")
                                Accessible.ignored: true
                            }
                        }
                        BrandButton {
                            id: remove
                            objectName: "remove-" + packRow.modelData.slug
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            kind: "text"
                            iconName: "delete"
                            text: ""
                            tip: "Remove this download from the device"
                            leftPadding: 12
                            rightPadding: 12
                            implicitWidth: 48
                            onClicked: area.removePack(packRow.modelData.slug)
                        }
                    }
                }
            }

            ParentSection {
                id: backupSection
                width: parent.width
                icon: "shield"
                tileIndex: 3
                title: "Backup & your data"
                subtitle: "Everything stays on this device: no accounts, nothing is sent to us"

                ParentRow {
                    id: exportRow
                    objectName: "export-progress"
                    width: parent.width
                    enabled: !area.busy
                    iconName: "upload"
                    title: "Export a backup file"
                    subtitle: "Every child profile and their answers, to keep safe or move to another device"
                    onClicked: {
                        screen.returnFocusTo = exportRow
                        area.exportBackup()
                    }
                }
                ParentRow {
                    id: importRow
                    objectName: "import-progress"
                    width: parent.width
                    enabled: !area.busy
                    iconName: "download"
                    title: "Import a backup file"
                    subtitle: "Adds a file from another device to what's here; nothing is deleted"
                    onClicked: {
                        screen.returnFocusTo = importRow
                        area.importBackup()
                    }
                }
                ParentRow {
                    objectName: "delete-all"
                    width: parent.width
                    danger: true
                    iconName: "delete"
                    title: "Delete all data on this device"
                    subtitle: "Every child profile and all practice history. This can't be undone."
                    onClicked: confirm.open()
                }
            }

            ParentSection {
                id: helpSection
                width: parent.width
                icon: "forum"
                tileIndex: 4
                title: "Help & feedback"
                subtitle: "Tell us what to improve, tell a friend, rate the app"

                ParentRow {
                    objectName: "suggest"
                    width: parent.width
                    iconName: "lightbulb"
                    title: "Suggest a feature or report a problem"
                    subtitle: "Ask for more practice, tell us what to build next, or what went wrong"
                    onClicked: Nav.push(suggestionsScreen)
                }
                ParentRow {
                    id: shareRow
                    objectName: "share-friend"
                    width: parent.width
                    iconName: "share"
                    title: "Share Mindwick with a friend"
                    subtitle: "Send a link to another parent preparing for a gifted test"
                    onClicked: share.open()
                }
            }

            ParentSection {
                id: aboutSection
                width: parent.width
                icon: "info"
                tileIndex: 5
                title: "About"
                subtitle: "Version, updates and policies"

                VersionTile {
                    width: parent.width
                }
                ParentRow {
                    objectName: "privacy-policy"
                    width: parent.width
                    external: true
                    iconName: "shield"
                    title: "Privacy policy"
                    subtitle: area.privacySubtitle
                    onClicked: area.openPolicy("privacy")
                }
                ParentRow {
                    objectName: "terms-of-use"
                    width: parent.width
                    external: true
                    iconName: "info"
                    title: "Terms of use"
                    subtitle: area.termsSubtitle
                    onClicked: area.openPolicy("terms")
                }
                Note { text: "No ads and no third-party analytics; children never need an email address. Read-aloud uses computer-generated voices. Mindwick is independent practice, not affiliated with or endorsed by the publishers of the CogAT\u00ae, OLSAT\u00ae, NNAT\u00ae or CCAT, and practice scores cannot predict a real test score." }
            }
        }
    }

    // The question before deleting everything; any way out but "Delete everything" keeps all.
    Dialog {
        id: confirm
        objectName: "delete-all-dialog"
        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        width: parent ? Math.min(parent.width - 48, 460) : 460
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: 24
        bottomPadding: 16
        title: "Delete all data on this device?"
        header: null
        footer: null
        onOpened: cancelDelete.forceActiveFocus(Qt.TabFocusReason)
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
                width: parent.width
                wrapMode: Text.Wrap
                text: confirm.title
                color: Theme.colors.onSurface
                font: Theme.font("headlineSmall")
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "This removes every child profile and all practice history from this device. It can't be undone."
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
                    objectName: "cancel-delete-all"
                    kind: "text"
                    text: "Cancel"
                    onClicked: confirm.close()
                }
                BrandButton {
                    objectName: "confirm-delete-all"
                    kind: "filled"
                    text: "Delete everything"
                    onClicked: {
                        confirm.close()
                        area.deleteAll()
                    }
                }
            }
        }
    }

    ShortNotice {
        id: notice
        duration: 4000
    }

    // A short bold heading between rows.
    component SubHeading: Text {
        x: 8
        topPadding: 12
        bottomPadding: 2
        color: Theme.colors.primary
        font: Theme.font("titleSmall", 15)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    // A small text under a group of rows.
    component Note: Text {
        x: 8
        width: parent ? parent.width - 16 : 0
        wrapMode: Text.Wrap
        color: Theme.colors.onSurfaceVariant
        font: Theme.font("bodySmall", 13)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
