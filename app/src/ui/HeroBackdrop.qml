import QtQuick
import QtQuick.Controls
import Mindwick

// The top of the home screen: a gradient block with rounded bottom corners and two glows.
Pane {
    padding: 0
    background: HeroBackdropPainter {
        hero: Theme.hero
    }
}
