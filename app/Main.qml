import QtQuick
import Mindwick

// The boot screen: the splash while start-up runs (at least 1.4 s), then a 450 ms cross-fade
// into the application or the start-up error screen.
Item {
    id: main
    objectName: "boot"

    Boot {
        id: boot
    }

    Loader {
        id: splash
        anchors.fill: parent
        active: opacity > 0
        sourceComponent: SplashScreen {}
        opacity: boot.phase === "splash" ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 450 } }
    }
    Loader {
        id: next
        anchors.fill: parent
        active: boot.phase !== "splash"
        opacity: active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 450 } }
        sourceComponent: boot.phase === "app" ? app : error
    }
    Component {
        id: app
        MindwickApp { appState: boot.appState }
    }
    Component {
        id: error
        StartErrorScreen { errorText: boot.errorText }
    }
}
