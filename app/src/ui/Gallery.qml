import QtQuick
import QtQuick.Controls
import Mindwick

// Every decorative component of the visual kit in the current theme, for screenshots and for
// looking at changes.
Rectangle {
    id: gallery
    objectName: "gallery"
    color: Theme.background

    component Caption: Text {
        color: Theme.colors.onSurfaceVariant
        font: Theme.font("labelMedium")
    }

    Flow {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 36

        Column {
            spacing: 10
            Caption { text: "Palette " + Theme.palette + (Theme.dark ? " (night)" : "") }
            Row {
                spacing: 6
                Repeater {
                    model: Theme.tiles
                    Rectangle { required property color modelData; width: 28; height: 28; radius: 8; color: modelData }
                }
                Repeater {
                    model: Theme.tints
                    Rectangle { required property color modelData; width: 28; height: 28; radius: 8; color: modelData }
                }
            }
            Row {
                spacing: 6
                Repeater {
                    model: ["primary", "primaryContainer", "secondary", "secondaryContainer", "tertiaryContainer", "surfaceContainerLowest", "surfaceContainerHighest", "outline"]
                    Rectangle {
                        required property string modelData
                        width: 28; height: 28; radius: 8
                        color: Theme.colors[modelData]
                        border.width: 1
                        border.color: Theme.colors.outlineVariant
                    }
                }
            }
            BrandMark {}
        }

        Column {
            spacing: 10
            Caption { text: "Clay tiles" }
            Row {
                spacing: 18
                ClayTile { color: Theme.clays[0]; icon: "menu_book" }
                ClayTile { color: Theme.clays[1]; icon: "calculate" }
                ClayTile { color: Theme.clays[2]; icon: "extension" }
                ClayTile { color: Theme.tile(4); icon: "star"; size: 44 }
            }
        }

        Column {
            spacing: 10
            width: 220
            Caption { text: "Tube bars" }
            TubeBar { width: 220; value: 0 }
            TubeBar { width: 220; value: 0.4; color: Theme.tile(0) }
            TubeBar { width: 220; value: 1.4; color: Theme.tile(1); barHeight: 16 }
        }

        Column {
            spacing: 10
            Caption { text: "Buttons" }
            Row {
                spacing: 14
                BrandButton { text: "Start" ; iconName: "star" }
                BrandButton { text: "Outlined"; kind: "outlined" }
                BrandButton { text: "Elevated"; kind: "elevated" }
                BrandButton { text: "Off"; enabled: false }
            }
        }

        Column {
            spacing: 10
            Caption { text: "Avatars" }
            Row {
                spacing: 8
                Repeater {
                    model: ["owl", "fox", "rocket", "star", "cat", "dino", "robot", "flower", "other"]
                    Avatar { required property string modelData; avatar: modelData; size: 44 }
                }
            }
        }

        Column {
            spacing: 10
            Caption { text: "Raised panel and owl podium" }
            Row {
                spacing: 30
                RaisedPanel {
                    width: 260
                    Text {
                        width: 220
                        wrapMode: Text.Wrap
                        text: "Look at the pictures. Which one goes with the others?"
                        color: Theme.colors.onSurface
                        font: Theme.font("bodyLarge")
                    }
                }
                OwlPodium { size: 100 }
            }
        }

        Column {
            spacing: 10
            Caption { text: "Tip tile" }
            TipTile {
                width: 420
                tip: ({ icon: "event_repeat", title: "A little every day",
                        body: "Ten minutes on most days helps more than one long session a week." })
            }
        }

        HeroCard {
            width: 360
            Column {
                spacing: 12
                Text { text: "Great work!"; color: "#FBF8F2"; font: Theme.font("headlineSmall") }
                Row {
                    spacing: 10
                    StarCoin { earned: true }
                    StarCoin { earned: true }
                    StarCoin { earned: false }
                }
            }
        }

        HeroBackdrop {
            id: backdrop
            width: 420
            height: 210
            Glass {
                anchors.centerIn: parent
                width: 300
                behind: backdrop
                Text { text: "Today: 8 questions"; color: "#FBF8F2"; font: Theme.font("titleMedium") }
            }
        }

        Column {
            spacing: 10
            Caption { text: "Sound waves and rings" }
            Row {
                spacing: 20
                Waves { width: 40; height: 48; active: false }
                Waves { width: 40; height: 48; active: true; phase: 0.3 }
                Rectangle {
                    width: 200; height: 140; radius: 16; color: "#1F4D41"; clip: true
                    RingsPainter { anchors.fill: parent }
                }
            }
        }
    }
}
