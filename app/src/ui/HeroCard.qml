import QtQuick
import QtQuick.Controls
import Mindwick

// The end-of-round and test results card: a deep gradient with a sunburst behind the content.
Pane {
    // A frame: what it holds is read on its own.
    Accessible.ignored: true
    leftPadding: 20
    topPadding: 20
    rightPadding: 20
    bottomPadding: 24
    background: HeroCardPainter {
        hero: Theme.hero
    }
}
