import QtQuick
import QtQuick.Controls
import Mindwick

// A button of the brand theme drawn as a raised key: "filled" (primary), "outlined",
// "elevated" or "text".
Button {
    id: button
    property string kind: "filled"
    property string iconName: ""

    implicitWidth: Math.max(Theme.buttonMinWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.buttonMinHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 24
    rightPadding: 24
    font: Theme.font("labelLarge", 16)

    readonly property color labelColor: kind === "filled" ? Theme.colors.onPrimary : Theme.colors.primary

    background: KeyBackground {
        control: button
        kind: button.kind
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        transform: Translate { y: button.down ? 3 : 0 }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Image {
                visible: button.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: visible ? 22 : 0
                height: 22
                sourceSize: Qt.size(22, 22)
                source: button.iconName !== "" ? Theme.icon(button.iconName, button.labelColor, true) : ""
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: button.enabled ? button.labelColor : Theme.alpha(Theme.colors.onSurface, 0.38)
            }
        }
    }
}
