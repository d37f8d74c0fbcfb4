import QtQuick
import Mindwick

// The owl standing in a golden podium.
Item {
    id: podium
    property real size: 100
    readonly property real ellipseWidth: 1.3 * size
    readonly property real ellipseHeight: 0.2 * size

    implicitWidth: ellipseWidth
    implicitHeight: size + ellipseHeight - 0.06 * size

    PodiumPainter {
        readonly property real margin: 28
        x: (podium.width - podium.ellipseWidth) / 2 - margin
        y: podium.size - 0.06 * podium.size - margin
        width: podium.ellipseWidth + 2 * margin
        height: podium.ellipseHeight + 2 * margin
        pad: margin
    }
    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        height: podium.size
        width: podium.size * sourceSize.width / Math.max(1, sourceSize.height)
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        source: Theme.asset("brand/owl-mascot.png")
        Accessible.ignored: true
    }
}
