import QtQuick
import QtQuick.Controls
import Mindwick

// The parent area's card of the practice each child needs: ready without internet or not yet,
// and a download of everything missing, one pack after another.
Rectangle {
    id: card
    objectName: "offline-card"

    implicitHeight: column.implicitHeight + 40
    radius: 24
    color: Theme.colors.surfaceContainerLow

    OfflineCardModel {
        id: offline
        state: AppScope.state
    }

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12

        Text {
            width: parent.width
            text: "Practice on this device"
            wrapMode: Text.Wrap
            color: Theme.colors.onSurface
            font: Theme.font("titleLarge")
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Repeater {
            model: offline.rows
            delegate: Row {
                id: row
                required property var modelData
                objectName: "offline-row-" + modelData.slug
                width: column.width
                spacing: 16
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.title + ". "
                                 + (modelData.downloading ? "Downloading " + modelData.percent
                                                          : modelData.subtitle)
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    sourceSize: Qt.size(28, 28)
                    source: Theme.icon(row.modelData.present ? "offline_pin" : "cloud_download",
                                       row.modelData.present ? "#2E9D5B" : Theme.colors.onSurfaceVariant,
                                       row.modelData.present)
                    Accessible.ignored: true
                }
                Column {
                    width: row.width - 44
                    spacing: 4
                    Text {
                        width: parent.width
                        text: row.modelData.title
                        elide: Text.ElideRight
                        color: Theme.colors.onSurface
                        font: Theme.font("titleMedium")
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "offline-subtitle-" + row.modelData.slug
                        visible: !row.modelData.downloading
                        width: parent.width
                        text: row.modelData.subtitle
                        wrapMode: Text.Wrap
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("bodyMedium")
                        Accessible.ignored: true
                    }
                    Row {
                        visible: row.modelData.downloading
                        spacing: 10
                        ProgressBar {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(220, row.width - 120)
                            height: 6
                            value: row.modelData.progress
                            Accessible.ignored: true
                            background: Rectangle {
                                radius: 3
                                color: Theme.colors.surfaceContainerHighest
                            }
                            contentItem: Item {
                                Rectangle {
                                    width: parent.width * Math.max(0, Math.min(1, row.modelData.progress))
                                    height: parent.height
                                    radius: 3
                                    color: Theme.colors.primary
                                }
                            }
                        }
                        Text {
                            objectName: "offline-percent-" + row.modelData.slug
                            text: row.modelData.percent
                            color: Theme.colors.onSurfaceVariant
                            font: Theme.font("bodyMedium")
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
        BrandButton {
            objectName: "download-all"
            visible: offline.hasMissing
            enabled: !offline.downloading
            kind: "filled"
            iconName: "download"
            text: offline.buttonText
            onClicked: offline.downloadAll()
        }
        Text {
            objectName: "offline-error"
            visible: offline.error !== ""
            width: parent.width
            text: offline.error
            wrapMode: Text.Wrap
            color: Theme.colors.error
            font: Theme.font("bodyMedium")
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
