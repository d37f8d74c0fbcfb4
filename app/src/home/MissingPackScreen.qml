import QtQuick
import QtQuick.Controls
import Mindwick

// In place of a child's home while the child's pack is not on this computer: the download, its
// progress, or why there is no practice yet. A finished download brings the home by itself.
FocusScope {
    id: screen
    objectName: "missing-pack-screen"

    MissingPackModel {
        id: missing
        state: AppScope.state
    }

    function placeFocus() {
        (action.visible ? action : back).forceActiveFocus(Qt.TabFocusReason)
    }
    Component.onCompleted: Qt.callLater(placeFocus)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        Accessible.ignored: true
    }

    // The app bar.
    Text {
        id: title
        objectName: "missing-pack-title"
        x: 24
        width: parent.width - 48
        height: 64
        verticalAlignment: Text.AlignVCenter
        text: missing.nickname
        elide: Text.ElideRight
        color: Theme.colors.onSurface
        font: Theme.font("titleLarge")
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Flickable {
        anchors.top: title.bottom
        anchors.bottom: back.top
        anchors.bottomMargin: 8
        width: parent.width
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 520)
            spacing: 16

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 48
                height: 48
                sourceSize: Qt.size(48, 48)
                source: missing.icon !== "" ? Theme.icon(missing.icon, Theme.colors.primary, false) : ""
                Accessible.ignored: true
            }
            Text {
                objectName: "missing-pack-message"
                width: parent.width
                text: missing.message
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.onSurface
                font: Theme.font("titleMedium")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Column {
                visible: missing.downloading
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                ProgressBar {
                    objectName: "missing-pack-progress"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 260
                    height: 8
                    value: missing.progress
                    Accessible.name: label.text
                    background: Rectangle {
                        radius: 4
                        color: Theme.colors.surfaceContainerHighest
                    }
                    contentItem: Item {
                        Rectangle {
                            width: parent.width * Math.max(0, Math.min(1, missing.progress))
                            height: parent.height
                            radius: 4
                            color: Theme.colors.primary
                        }
                    }
                }
                Text {
                    id: label
                    objectName: "missing-pack-progress-label"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: missing.progressLabel
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("bodyMedium")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            BrandButton {
                id: action
                objectName: missing.action === "Download" ? "download-pack" : "try-again"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: missing.action !== "" && !missing.downloading
                kind: "filled"
                iconName: missing.action === "Download" ? "download" : "refresh"
                text: missing.action
                onClicked: missing.act()
            }
            Text {
                objectName: "missing-pack-error"
                visible: missing.error !== ""
                width: parent.width
                text: missing.error
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.error
                font: Theme.font("bodyLarge")
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }

    BrandButton {
        id: back
        objectName: "missing-pack-back"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        kind: "text"
        text: "Back"
        onClicked: missing.back()
    }
}
