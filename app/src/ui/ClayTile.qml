import QtQuick
import Mindwick

// A glossy clay icon tile: a rounded square in `color` with a white icon.
Item {
    id: tile
    property color color: Theme.tile(0)
    property string icon: "star"
    property real size: 64
    readonly property real radius: 0.3 * size
    readonly property real iconSize: 0.5 * size

    implicitWidth: size
    implicitHeight: size

    ClayPainter {
        readonly property real margin: 24
        x: -margin
        y: -margin
        width: tile.size + 2 * margin
        height: tile.size + 2 * margin
        pad: margin
        color: tile.color
    }
    Image {
        // The icon's shadow.
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 2
        width: tile.iconSize
        height: tile.iconSize
        sourceSize: Qt.size(width, height)
        source: Theme.icon(tile.icon, Theme.alpha(Theme.shade(tile.color, -0.25), 0.8), true)
    }
    Image {
        anchors.centerIn: parent
        width: tile.iconSize
        height: tile.iconSize
        sourceSize: Qt.size(width, height)
        source: Theme.icon(tile.icon, "white", true)
    }
}
