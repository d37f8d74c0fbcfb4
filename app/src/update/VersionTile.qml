import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mindwick

// The program's version, in the About part of the parent area; a tap checks for updates by hand
// (or restarts into a downloaded version) and says what the check found.
ItemDelegate {
    id: tile

    objectName: "app-version"
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(64, content.implicitHeight + 24)
    leftPadding: 16
    rightPadding: 16
    Accessible.name: version.title
    Accessible.description: version.subtitle
    onClicked: version.tap()
    Keys.onReturnPressed: (event) => { event.accepted = true; version.tap() }
    Keys.onEnterPressed: (event) => { event.accepted = true; version.tap() }

    VersionTileModel {
        id: version
        state: AppScope.state
        onChecked: (text, action) => {
            notice.text = text
            notice.actionText = action
            notice.open()
        }
    }

    background: Rectangle {
        radius: 16
        color: tile.down ? Theme.colors.surfaceContainerHigh : Theme.colors.surfaceContainerLow
        FocusRing { shown: tile.visualFocus; radius: 16 }
    }
    contentItem: RowLayout {
        id: content
        spacing: 12
        Image {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            sourceSize: Qt.size(24, 24)
            source: Theme.icon("info", Theme.colors.onSurfaceVariant, false)
            Accessible.ignored: true
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "app-version-title"
                width: parent.width
                text: version.title
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font: Theme.font("titleMedium")
                Accessible.ignored: true
            }
            Text {
                objectName: "app-version-subtitle"
                width: parent.width
                text: version.subtitle
                wrapMode: Text.Wrap
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodyMedium")
                Accessible.ignored: true
            }
        }
        Item {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            Image {
                anchors.centerIn: parent
                visible: !version.checking
                width: 24
                height: 24
                sourceSize: Qt.size(24, 24)
                source: Theme.icon("refresh", Theme.colors.primary, false)
                Accessible.ignored: true
            }
            BusyIndicator {
                objectName: "app-version-checking"
                anchors.fill: parent
                visible: version.checking
                running: visible
                Accessible.name: "Checking for updates"
            }
        }
    }

    ShortNotice {
        id: notice
        onActed: version.update()
    }
}
