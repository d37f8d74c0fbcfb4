import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mindwick

// The update banner at the top of the home and profile screens: a newer program on offer, one
// being fetched or waiting for a restart, or packs on this computer that need a newer program.
// It takes no space when there is nothing to say.
Item {
    id: banner

    objectName: "update-banner"
    implicitHeight: offer.shown ? box.implicitHeight : 0
    visible: offer.shown
    Accessible.role: Accessible.Grouping
    Accessible.name: offer.message

    UpdateBannerModel {
        id: offer
        state: AppScope.state
    }

    Rectangle {
        id: box
        anchors.fill: parent
        implicitHeight: Math.max(56, row.implicitHeight + 16)
        radius: 16
        color: Theme.colors.primaryContainer

        RowLayout {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            Image {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                sourceSize: Qt.size(24, 24)
                source: Theme.icon("update", Theme.colors.onPrimaryContainer, false)
                Accessible.ignored: true
            }
            Text {
                objectName: "update-message"
                Layout.fillWidth: true
                text: offer.message
                wrapMode: Text.Wrap
                color: Theme.colors.onPrimaryContainer
                font: Theme.font("bodyLarge")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            BusyIndicator {
                id: spinner
                visible: offer.spinning
                running: visible
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                Accessible.name: "Downloading"
            }
            BrandButton {
                id: action
                objectName: "update-now"
                visible: offer.button !== ""
                kind: "filled"
                text: offer.button
                onClicked: offer.act()
            }
            BrandButton {
                id: close
                objectName: "update-dismiss"
                visible: offer.closable
                kind: "text"
                iconName: "close"
                text: ""
                tip: "Not now"
                implicitWidth: 48
                leftPadding: 12
                rightPadding: 12
                onClicked: offer.dismiss()
            }
        }
    }
}
