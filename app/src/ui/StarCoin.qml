import QtQuick
import Mindwick

// A reward star: a gold coin when earned, a faint outline when not.
Item {
    id: coin
    property bool earned: false
    readonly property real diameter: 52
    readonly property real starSize: 32.24

    implicitWidth: diameter
    implicitHeight: diameter + 4

    CoinPainter {
        readonly property real margin: 20
        x: -margin
        y: -margin
        width: coin.diameter + 2 * margin
        height: coin.diameter + 2 * margin
        pad: margin
        earned: coin.earned
    }
    Image {
        // The star's shadow, only on a gold coin.
        visible: coin.earned
        x: (coin.diameter - width) / 2
        y: (coin.diameter - height) / 2 + 1.5
        width: coin.starSize
        height: coin.starSize
        sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
        source: Theme.icon("star", "#9A5208", true)
    }
    Image {
        x: (coin.diameter - width) / 2
        y: (coin.diameter - height) / 2
        width: coin.starSize
        height: coin.starSize
        sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
        source: coin.earned ? Theme.icon("star", "#FFF7DD", true)
                            : Theme.icon("star", Qt.rgba(0.984, 0.973, 0.949, 0.45), false)
    }
}
