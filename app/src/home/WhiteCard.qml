import QtQuick
import Mindwick

// A white raised card that is one key: the home screen's shortcuts, section cards and the
// practice tests on offer. Its element key and action are the card's own.
PressKey {
    id: card
    readonly property color faceColor: Theme.colors.surfaceContainerLowest

    face: faceColor
    edge: Theme.dark ? Theme.shade(faceColor, 0.08) : "#E6DFD0"
    radius: 22
    depth: 5
    keyPadding: 14
    glow: false
}
