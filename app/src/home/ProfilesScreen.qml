import QtQuick
import QtQuick.Controls
import Mindwick

// "Who's practicing?": the household's children as large cards; a child taps their own card to
// start. The grown-ups' ways in (setting up and adding a child, the parent area) are behind the
// parental gate.
Item {
    id: screen
    objectName: "profiles-screen"

    readonly property var appState: AppScope.state
    readonly property var kids: appState ? appState.children : []
    readonly property bool wideRows: Responsive.wide && kids.length > 3
    // Cards one below the other, at most 640 wide.
    readonly property real columnWidth: Math.min(640, body.width)
    readonly property int perRow: Math.max(1, Math.floor((body.width + 16) / (420 + 16)))

    function addChild() {
        Nav.behindGate(screen, Nav.host.childEditor, { childId: "" })
    }
    function openParentArea() {
        Nav.behindGate(screen, Nav.host.parentScreen)
    }

    function placeFocus() {
        // Under a pushed screen (the editor of the first child, say) the focus stays up there.
        if (Nav.depth > 0)
            return
        const first = cards.count > 0 ? cards.itemAt(0) : null
        if (first && first.firstCard)
            first.firstCard.forceActiveFocus(Qt.TabFocusReason)
        else if (setup.visible)
            setup.forceActiveFocus(Qt.TabFocusReason)
        else
            parentButton.forceActiveFocus(Qt.TabFocusReason)
        // The screen opens at its top, with the title and the grown-ups' button in sight, even
        // where the first card does not fit whole below them.
        scroller.contentY = 0
    }
    Component.onCompleted: Qt.callLater(placeFocus)

    // The control the keyboard reaches is scrolled into sight (not while a screen covers this one).
    FocusFollower {
        flickable: scroller
        content: page
        enabled: Nav.depth === 0
    }

    Rectangle {
        color: Theme.background
        anchors.fill: parent
        Accessible.ignored: true
    }
    Rectangle {
        // A large circle of the palette's first tint, partly off the top right corner.
        Accessible.ignored: true
        width: Math.max(420, screen.width * 0.5)
        height: width
        radius: width / 2
        x: screen.width - width * 0.62
        y: -height * 0.45
        color: Theme.tints.length > 0 ? Theme.tints[0] : Theme.colors.primaryContainer
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: page
            x: 24
            width: scroller.width - 48
            spacing: 16

            UpdateBanner {
                width: parent.width
            }
            Item {
                width: parent.width
                height: Math.max(brand.height, parentButton.height) + 16
                BrandMark {
                    id: brand
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    scale: Math.min(1, (parent.width - parentButton.width - 16) / Math.max(1, implicitWidth))
                    transformOrigin: Item.Left
                }
                BrandButton {
                    id: parentButton
                    objectName: "parent-button"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "text"
                    iconName: "lock"
                    tip: "For parents"
                    leftPadding: 12
                    rightPadding: 12
                    implicitWidth: 48
                    implicitHeight: 48
                    onClicked: screen.openParentArea()
                }
            }

            Item {
                id: body
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(page.width, Responsive.wide ? Responsive.pageMaxWidth : 640)
                height: screen.kids.length === 0 ? welcome.height : chooser.height

                Column {
                    id: welcome
                    visible: screen.kids.length === 0
                    width: Math.min(parent.width, 640)
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16
                    Item { width: 1; height: 16 }
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        height: 150
                        fillMode: Image.PreserveAspectFit
                        source: Theme.asset("brand/owl-mascot.png")
                        Accessible.role: Accessible.Graphic
                        Accessible.name: "Mindwick owl"
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Welcome to Mindwick"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        color: Theme.ink
                        font: Theme.font("headlineMedium")
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "A grown-up sets up a profile for each child. It takes a minute, and everything stays on this device."
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("bodyLarge")
                    }
                    BrandButton {
                        id: setup
                        objectName: "setup"
                        visible: screen.kids.length === 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        kind: "filled"
                        iconName: "lock"
                        text: "Set up (for grown-ups)"
                        onClicked: screen.addChild()
                    }
                }

                Column {
                    id: chooser
                    visible: screen.kids.length > 0
                    width: parent.width
                    spacing: 8
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Who's practicing?"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        color: Theme.ink
                        font: Theme.font("headlineMedium")
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Tap your picture to start."
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("bodyLarge")
                    }
                    Item { width: 1; height: 8 }
                    Column {
                        // Wide with more than 3 children: rows of 420-wide cards, each row
                        // centred, 16 apart both ways. Otherwise one card a row, at most 640
                        // wide, 14 apart.
                        id: cardRows
                        width: parent.width
                        spacing: screen.wideRows ? 16 : 14
                        Repeater {
                            id: cards
                            model: screen.wideRows ? Math.ceil(screen.kids.length / screen.perRow)
                                                   : screen.kids.length
                            delegate: Row {
                                id: cardRow
                                required property int index
                                readonly property int first: screen.wideRows ? index * screen.perRow : index
                                readonly property int count: screen.wideRows
                                    ? Math.min(screen.perRow, screen.kids.length - first) : 1
                                readonly property Item firstCard: rowCards.count > 0 ? rowCards.itemAt(0) : null
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 16
                                Repeater {
                                    id: rowCards
                                    model: cardRow.count
                                    delegate: ChildCard {
                                        required property int index
                                        width: screen.wideRows ? 420 : screen.columnWidth
                                        place: cardRow.first + index
                                        profile: screen.kids[place]
                                        big: !screen.wideRows && screen.kids.length === 2
                                    }
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 8 }
                    BrandButton {
                        objectName: "picker-add-child"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: screen.wideRows ? Math.min(640, cardRows.width) : screen.columnWidth
                        implicitHeight: 60
                        kind: "outlined"
                        iconName: "person_add"
                        text: "Add a child (grown-ups)"
                        onClicked: screen.addChild()
                    }
                }
            }
        }
    }
}
