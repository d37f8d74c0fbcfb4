import QtQuick
import Mindwick

// One question picture at a scale: the photograph when the question is shown with photographs
// and the pack has one, else the drawing (in black and white on test-day style). The pictures
// come from the pack image provider, which also draws the broken-picture box.
Image {
    id: picture
    // {name, source, photo, width, height}
    property var entry: null
    property real factor: 1
    property bool photos: false
    property bool blackAndWhite: false

    readonly property bool asPhoto: photos && entry !== null && entry.photo !== ""
    objectName: asPhoto ? "photo" : blackAndWhite ? "black-and-white" : "picture"
    width: entry ? Math.max(1, Math.round(entry.width * factor)) : 0
    height: entry ? Math.max(1, Math.round(entry.height * factor)) : 0
    sourceSize: Qt.size(width, height)
    fillMode: Image.Stretch
    smooth: true
    source: entry && factor > 0 ? (asPhoto ? entry.photo : entry.source) : ""
    Accessible.ignored: true
}
