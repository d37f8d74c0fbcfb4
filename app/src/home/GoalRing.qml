import QtQuick
import QtQuick.Shapes
import Mindwick

// Today's goal as a ring round a shaded disc: filled to `fraction`, with the count inside, or a
// check mark once the goal is met.
Item {
    id: ring
    property real fraction: 0
    property bool done: false
    property int answered: 0
    property int goal: 0
    property string spoken: ""

    readonly property real stroke: 9
    implicitWidth: 84
    implicitHeight: 84
    Accessible.role: Accessible.ProgressBar
    Accessible.name: spoken

    Rectangle {
        // The shaded disc inside the ring.
        anchors.centerIn: parent
        width: parent.width - 2 * ring.stroke - 4
        height: width
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.16) }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.12) }
        }
    }
    Shape {
        anchors.fill: parent
        // Smooth edges: the software renderer draws them so, a GPU needs samples.
        antialiasing: true
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        ShapePath {
            // The track.
            strokeColor: Qt.rgba(1, 1, 1, 0.18)
            strokeWidth: ring.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: (ring.width - ring.stroke) / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: ring.done ? "#7FD6A4" : "#F2A33A"
            strokeWidth: ring.fraction > 0 ? ring.stroke : 0
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: (ring.width - ring.stroke) / 2
                radiusY: radiusX
                startAngle: -90
                // A full ring closes on itself; a round cap on a full circle would show a seam.
                sweepAngle: Math.min(359.99, 360 * Math.max(0, Math.min(1, ring.fraction)))
            }
        }
    }
    Image {
        visible: ring.done
        anchors.centerIn: parent
        width: 40
        height: 40
        sourceSize: Qt.size(40, 40)
        source: Theme.icon("check", "#FBF8F2", true)
        Accessible.ignored: true
    }
    Column {
        visible: !ring.done
        anchors.centerIn: parent
        Text {
            objectName: "goal-count"
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(ring.answered)
            color: "#FBF8F2"
            font.family: Theme.fredoka
            font.weight: Font.DemiBold
            font.pixelSize: 26
            Accessible.ignored: true
        }
        Text {
            objectName: "goal-of"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "of " + ring.goal
            color: Qt.rgba(0.98, 0.97, 0.95, 0.8)
            font: Theme.font("labelMedium", 12)
            Accessible.ignored: true
        }
    }
}
