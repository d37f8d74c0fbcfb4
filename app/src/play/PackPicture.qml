import QtQuick
import QtQuick.Window
import Mindwick

// One question picture at a scale: the photograph when the question is shown with photographs
// and the pack has one, else the drawing (in black and white on test-day style). The pictures
// come from the pack image provider, which also draws the broken-picture box.
Image {
    id: picture
    // {name, source, photo, width, height}
    property var entry: null
    property real factor: 1
    // The scale the picture is decoded at; a larger one than `factor` keeps the decoded picture
    // when the view only draws it smaller for a while.
    property real decodeFactor: factor
    property bool photos: false
    property bool blackAndWhite: false

    readonly property bool asPhoto: photos && !!entry && entry.photo !== ""
    objectName: asPhoto ? "photo" : blackAndWhite ? "black-and-white" : "picture"
    width: entry ? Math.max(1, Math.round(entry.width * factor)) : 0
    height: entry ? Math.max(1, Math.round(entry.height * factor)) : 0
    fillMode: Image.Stretch
    smooth: true
    // The size to draw at is part of the address (in device pixels), so a picture is decoded
    // once for its final size, not again as each side settles.
    readonly property real pixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    source: entry && decodeFactor > 0
            ? (asPhoto ? entry.photo : entry.source)
              + "w=" + Math.max(1, Math.round(entry.width * decodeFactor * pixelRatio))
              + "&h=" + Math.max(1, Math.round(entry.height * decodeFactor * pixelRatio))
            : ""
    Accessible.ignored: true
}
