import QtQuick
import QtQuick.Controls
import Mindwick

// A raised panel with a solid edge below it (directions, lessons, section intros).
Pane {
    id: panel
    readonly property real edge: 5

    padding: 20
    bottomPadding: padding + edge
    // A frame: what it holds is read on its own.
    Accessible.ignored: true
    bottomInset: edge
    background: Item {
        PanelPainter {
            readonly property real margin: 30
            x: -margin
            y: -margin
            width: parent.width + 2 * margin
            height: parent.height + 2 * margin
            pad: margin
            fill: Theme.colors.surfaceContainerLowest
            dark: Theme.dark
        }
    }
}
