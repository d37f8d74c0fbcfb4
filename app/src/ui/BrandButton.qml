import QtQuick
import QtQuick.Controls
import Mindwick

// A button of the brand theme drawn as a raised key: "filled" (primary), "outlined",
// "elevated" or "text".
Button {
    id: button
    property string kind: "filled"
    property string iconName: ""
    // What an icon-only button says it does: its tooltip and its accessible name.
    property string tip: ""
    // A small mark drawn before the label (such as a disclosure triangle); not part of the
    // button's name.
    property string mark: ""

    implicitWidth: Math.max(Theme.buttonMinWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.buttonMinHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 24
    rightPadding: 24
    font: Theme.font("labelLarge", 16)

    readonly property color labelColor: kind === "filled" ? Theme.colors.onPrimary : Theme.colors.primary

    Accessible.name: text !== "" ? text : tip
    ToolTip.text: tip
    ToolTip.visible: tip !== "" && hovered
    ToolTip.delay: 500
    // Enter and Return act as Space does.
    Keys.onReturnPressed: (event) => button.pressedByKey(event)
    Keys.onEnterPressed: (event) => button.pressedByKey(event)
    function pressedByKey(event) {
        event.accepted = true
        if (!event.isAutoRepeat)
            button.clicked()
    }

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
                Accessible.ignored: true
            }
            Text {
                visible: button.mark !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: button.mark
                font: button.font
                color: button.labelColor
                Accessible.ignored: true
            }
            Text {
                visible: button.text !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: button.enabled ? button.labelColor : Theme.alpha(Theme.colors.onSurface, 0.38)
                Accessible.ignored: true
            }
        }
    }
}
