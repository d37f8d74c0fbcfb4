import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects as GE
import Mindwick

// A frosted glass panel: whatever lies behind it (`behind`, an item under it) is blurred.
// Without a GPU the blur is left out and the panel stays translucent.
Pane {
    id: glass
    property Item behind: null
    readonly property real radius: 30

    padding: 20
    background: Item {
        Loader {
            anchors.fill: parent
            active: glass.behind !== null && GraphicsInfo.api !== GraphicsInfo.Software
            sourceComponent: Item {
                ShaderEffectSource {
                    id: backdrop
                    anchors.fill: parent
                    visible: false
                    sourceItem: glass.behind
                    sourceRect: glass.behind ? glass.mapToItem(glass.behind, 0, 0, glass.width, glass.height)
                                             : Qt.rect(0, 0, 0, 0)
                }
                GE.GaussianBlur {
                    id: blurred
                    anchors.fill: parent
                    visible: false
                    source: backdrop
                    radius: 28
                    samples: 29
                    deviation: 14
                }
                Rectangle {
                    id: shape
                    anchors.fill: parent
                    radius: glass.radius
                    visible: false
                }
                GE.OpacityMask {
                    anchors.fill: parent
                    source: blurred
                    maskSource: shape
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: glass.radius
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.22)
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.10) }
                GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0.0) }
            }
        }
    }
}
