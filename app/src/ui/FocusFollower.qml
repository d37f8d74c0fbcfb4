import QtQuick

// Keeps the control the keyboard reaches in sight: when the focus moves to an item inside
// `content`, `flickable` scrolls just enough to show it with `margin` above and below.
QtObject {
    id: follower

    required property Flickable flickable
    // Only focus inside this item moves the view (by default, anything the flickable holds).
    property Item content: flickable ? flickable.contentItem : null
    property real margin: 16
    property bool enabled: true

    readonly property Connections watcher: Connections {
        target: follower.flickable ? follower.flickable.Window.window : null
        enabled: follower.enabled
        function onActiveFocusItemChanged() {
            follower.reveal(follower.flickable.Window.window.activeFocusItem)
        }
    }

    function reveal(item) {
        let inside = false
        for (let i = item; i && !inside; i = i.parent)
            inside = i === follower.content
        if (!inside)
            return
        const view = follower.flickable
        const top = item.mapToItem(view.contentItem, 0, 0).y - follower.margin
        const bottom = top + item.height + 2 * follower.margin
        if (top < view.contentY)
            view.contentY = Math.max(0, top)
        else if (bottom > view.contentY + view.height)
            view.contentY = Math.min(bottom - view.height,
                                     Math.max(0, view.contentHeight - view.height))
    }
}
