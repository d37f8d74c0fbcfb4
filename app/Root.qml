import QtQuick
import QtQuick.Controls
import Mindwick

// The first screen: the intro for a new household, the profile chooser while no child is
// chosen, else the chosen child's home; re-chosen whenever the app state changes. Screens
// pushed through Nav stand over it in one stack, and the parental gate over everything.
Item {
    id: root
    objectName: "root"

    readonly property var appState: AppScope.state
    readonly property string screen: !appState ? ""
                                     : (!appState.introSeen && appState.children.length === 0) ? "intro"
                                     : !appState.hasChild ? "profiles"
                                     : "home"
    readonly property alias stack: stack
    readonly property alias gate: gate
    readonly property Item rootScreen: rootLoader.item
    readonly property bool covered: stack.depth > 1

    // Screens that root screens push and that outlive them: the intro pushes the editor of the
    // first child and is then replaced by the profile chooser underneath it, so the editor must
    // not come from the intro's own context.
    readonly property Component childEditor: Component { ChildEditorScreen {} }
    // The grown-ups' screen, opened through the gate from the chooser and the home.
    readonly property Component parentScreen: Component { ParentScreen {} }

    Component.onCompleted: Nav.host = root
    Component.onDestruction: if (Nav.host === root) Nav.host = null

    Loader {
        id: rootLoader
        anchors.fill: parent
        // Covered by a pushed screen: hidden, so it takes no input, leaves the accessibility
        // tree and draws nothing.
        visible: !root.covered
        enabled: !root.covered
        sourceComponent: root.screen === "intro" ? intro
                         : root.screen === "profiles" ? profiles
                         : root.screen === "home" ? home
                         : null
    }
    Component { id: intro; IntroScreen {} }
    Component { id: profiles; ProfilesScreen {} }
    Component { id: home; HomeScreen {} }

    StackView {
        id: stack
        objectName: "navigator"
        anchors.fill: parent
        visible: depth > 1
        // A container, not a control: while a screen has the focus, assistive technology should
        // see that screen's controls, not an unnamed pane that holds the focus around them.
        Accessible.ignored: true
        // The root screen's place at the bottom of the stack.
        initialItem: Item {}
        // Screens come and go with a short fade, or at once when motion is reduced.
        readonly property int fadeMs: Theme.calm ? 0 : 180
        pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.fadeMs } }
        pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.fadeMs } }
        popEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.fadeMs } }
        popExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.fadeMs } }
        replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.fadeMs } }
        replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.fadeMs } }
        // Back on the root screen, the focus returns to it.
        onDepthChanged: {
            const screen = rootLoader.item
            if (depth !== 1 || !screen)
                return
            if (screen.placeFocus)
                Qt.callLater(screen.placeFocus)
            else
                screen.forceActiveFocus()
        }
    }

    ParentalGateDialog {
        id: gate
    }
}
