import QtQuick
import Mindwick

// The first screen: the intro for a new household, the profile chooser while no child is
// chosen, else the chosen child's home. Re-chosen whenever the app state changes.
Item {
    id: root
    objectName: "root"

    readonly property var appState: AppScope.state
    readonly property string screen: !appState ? ""
                                     : (!appState.introSeen && appState.children.length === 0) ? "intro"
                                     : !appState.hasChild ? "profiles"
                                     : "home"

    Loader {
        anchors.fill: parent
        sourceComponent: root.screen === "intro" ? intro
                         : root.screen === "profiles" ? profiles
                         : root.screen === "home" ? home
                         : null
    }
    Component { id: intro; IntroScreen {} }
    Component { id: profiles; ProfilesScreen {} }
    Component { id: home; HomeScreen {} }
}
