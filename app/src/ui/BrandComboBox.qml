import QtQuick
import QtQuick.Controls
import Mindwick

// A drop-down list in the brand theme. Its model is a list of {value, label}; the screen names
// it (Accessible.name) by the label shown above it. Space, Enter or a click opens the list;
// the arrows move through it and Enter or a click chooses.
ComboBox {
    id: box
    textRole: "label"
    valueRole: "value"
    implicitHeight: 52
    leftPadding: 16
    rightPadding: 48
    font: Theme.font("bodyLarge", 16)

    Keys.onReturnPressed: (event) => box.openByKey(event)
    Keys.onEnterPressed: (event) => box.openByKey(event)
    function openByKey(event) {
        if (box.popup.visible) {
            event.accepted = false  // the list chooses
            return
        }
        event.accepted = true
        box.popup.open()
    }

    contentItem: Text {
        text: box.displayText
        font: box.font
        color: box.enabled ? Theme.colors.onSurface : Theme.alpha(Theme.colors.onSurface, 0.38)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    indicator: Image {
        x: box.width - width - 14
        y: (box.height - height) / 2
        width: 24
        height: 24
        sourceSize: Qt.size(24, 24)
        source: Theme.icon("arrow_drop_down", Theme.colors.onSurfaceVariant, true)
        Accessible.ignored: true
    }
    background: Rectangle {
        radius: 14
        color: Theme.colors.surfaceContainerLowest
        border.width: box.activeFocus ? 2 : 1
        border.color: box.activeFocus ? Theme.colors.primary : Theme.colors.outline
        FocusRing {
            shown: box.visualFocus
            radius: 14
        }
    }
    delegate: ItemDelegate {
        id: row
        required property var modelData
        required property int index
        width: ListView.view ? ListView.view.width : box.width
        height: 44
        leftPadding: 16
        text: modelData[box.textRole]
        highlighted: box.highlightedIndex === index
        font: box.font
        Accessible.name: text
        contentItem: Text {
            text: row.text
            font: row.font
            color: box.currentIndex === row.index ? Theme.colors.primary : Theme.colors.onSurface
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
        background: Rectangle {
            radius: 10
            color: row.highlighted ? Theme.alpha(Theme.colors.primary, 0.14)
                   : row.hovered ? Theme.alpha(Theme.colors.onSurface, 0.06) : "transparent"
        }
    }
    popup: Popup {
        y: box.height + 4
        width: box.width
        // The whole list when it fits the window, else as much as does; the rest scrolls.
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                                 box.Window.height > 0 ? box.Window.height - 32 : 400)
        margins: 16
        padding: 6
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            radius: 14
            color: Theme.colors.surfaceContainer
            border.width: 1
            border.color: Theme.colors.outlineVariant
        }
    }
}
