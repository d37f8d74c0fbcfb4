import QtQuick
import Mindwick

// A child's round avatar: the photo when one is given and can be shown, else the avatar's icon.
Item {
    id: avatar
    property string avatar: "owl"
    property real size: 48
    property string photo: ""

    readonly property var icons: ({
        "owl": "owl", "fox": "pets", "rocket": "rocket_launch", "star": "star",
        "cat": "emoji_nature", "dino": "egg_alt", "robot": "smart_toy", "flower": "local_florist"
    })

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.colors.primaryContainer
    }
    AvatarPhoto {
        id: picture
        anchors.fill: parent
        radius: avatar.size / 2
        photo: avatar.photo
        visible: decoded
    }
    Image {
        visible: !picture.decoded
        anchors.centerIn: parent
        width: 0.6 * avatar.size
        height: width
        sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
        source: Theme.icon(avatar.icons[avatar.avatar] || "face", Theme.colors.onPrimaryContainer, true)
    }
}
