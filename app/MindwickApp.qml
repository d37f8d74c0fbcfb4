import QtQuick
import Mindwick

// The application shell: hands the app state to every screen through AppScope, follows the
// household's palette and appearance (the theme blends over 200 ms), and shows the root.
Rectangle {
    id: shell
    objectName: "mindwick-app"
    property AppState appState: null

    color: Theme.background

    Binding { target: AppScope; property: "state"; value: shell.appState }
    Binding { target: Theme; property: "palette"; value: shell.appState ? shell.appState.palette : "forest"; when: shell.appState !== null }
    Binding { target: Theme; property: "appearance"; value: shell.appState ? shell.appState.appearance : "system"; when: shell.appState !== null }
    Binding { target: Responsive; property: "screenWidth"; value: shell.width }

    Root {
        anchors.fill: parent
    }
}
