import QtQuick
import QtQuick.Controls
import Mindwick

// Welcome for a new household. "Get started" asks a grown-up through the parental gate, opens
// the child editor for the first child and marks the intro as seen, so the profile chooser is
// already underneath when the editor closes.
Item {
    id: intro
    objectName: "intro-screen"

    readonly property color amber: "#F2A33A"

    function getStarted() {
        Nav.showParentalGate().then(function (passed) {
            if (!passed || Nav.current !== intro)
                return
            Nav.push(Nav.host.childEditor, { childId: "" })
            if (AppScope.state)
                AppScope.state.markIntroSeen()
        })
    }

    Component.onCompleted: start.forceActiveFocus(Qt.TabFocusReason)

    Rectangle {
        anchors.fill: parent
        Accessible.ignored: true
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.dark ? "#0F1B33" : "#1F4D41" }
            GradientStop { position: 1.0; color: Theme.dark ? "#1B2C52" : "#2F6F5E" }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: Math.max(32, (scroller.height - height) / 2)
            width: Math.min(scroller.width - 48, Responsive.readingWidth())
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 18

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Mindwick"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                color: Qt.rgba(1, 1, 1, 0.85)
                font.family: Theme.fredoka
                font.weight: Font.DemiBold
                font.pixelSize: 22
                font.letterSpacing: 1.2
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Big thinking for little minds"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                color: "white"
                font.family: Theme.fredoka
                font.weight: Font.Bold
                font.pixelSize: 32
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Friendly practice for gifted and talented tests: CogAT®, OLSAT®, NNAT® and CCAT, kindergarten to grade 8."
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                color: Qt.rgba(1, 1, 1, 0.9)
                font: Theme.font("bodyLarge", 17)
            }
            OwlPodium {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 150
                Accessible.role: Accessible.Graphic
                Accessible.name: "Mindwick owl"
            }
            Column {
                width: parent.width
                spacing: 14
                Repeater {
                    model: [
                        { icon: "hearing", text: "Questions read aloud for children who can't read yet" },
                        { icon: "lightbulb", text: "A simple explanation after every answer" },
                        { icon: "extension", text: "Every question type on the real test" },
                        { icon: "mobile", text: "No ads, no accounts: everything stays on this device" }
                    ]
                    delegate: Row {
                        required property var modelData
                        width: parent.width
                        spacing: 14
                        ClayTile {
                            anchors.verticalCenter: parent.verticalCenter
                            size: 42
                            color: intro.amber
                            icon: modelData.icon
                            Accessible.ignored: true
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 42 - 14
                            wrapMode: Text.Wrap
                            text: modelData.text
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            color: "white"
                            font: Theme.font("bodyLarge", 16)
                        }
                    }
                }
            }
            Item { width: 1; height: 4 }
            PressKey {
                id: start
                objectName: "get-started"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 360)
                text: "Get started"
                face: intro.amber
                edge: "#B8701A"
                radius: 20
                depth: 6
                Accessible.role: Accessible.Button
                onClicked: intro.getStarted()
                Text {
                    anchors.centerIn: parent
                    text: start.text
                    color: "#2B1A05"
                    font.family: Theme.nunito
                    font.weight: Font.ExtraBold
                    font.pixelSize: 20
                }
                implicitHeight: 62
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "A grown-up sets up each child. It takes a minute."
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                color: Qt.rgba(1, 1, 1, 0.9)
                font: Theme.font("bodyMedium", 15)
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "By using Mindwick you agree to our Terms and Privacy Policy at " + Profiles.siteDomain() + "."
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                color: Qt.rgba(1, 1, 1, 0.7)
                font: Theme.font("bodySmall", 12)
            }
        }
    }
}
