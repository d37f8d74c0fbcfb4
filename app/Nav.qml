pragma Singleton
import QtQuick
import QtQuick.Controls

// Navigation for every screen: one stack over the root screen, with push, replace and pop that
// give the pusher the popped screen's result, and the parental gate in front of it all.
//
// A pushed screen ends itself by emitting `closed(result)` (a screen without that signal is
// ended by `pop`); the promise `push` returned then resolves with the result. The root (intro,
// profiles or home) lies under the stack and is chosen by the app state; while anything is
// pushed it is hidden, so it takes no input, leaves the accessibility tree and does no work.
QtObject {
    id: nav

    // Set by the root: { stack: StackView, gate: the gate dialog }.
    property Item host: null
    // Screens pushed over the root. The stack's bottom item is an empty stand-in for the root
    // screen (StackView never pops its last item).
    readonly property int depth: host ? host.stack.depth - 1 : 0
    // The screen on top: the top of the stack, else the root screen.
    readonly property Item current: !host ? null : depth > 0 ? host.stack.currentItem : host.rootScreen

    // The pending results, one per pushed screen, in stack order: { item, resolve }.
    property var entries: []

    function push(component, properties) {
        return new Promise(function (resolve) {
            const item = nav.host.stack.push(component, properties || {})
            nav.entries.push({ item: item, resolve: resolve })
            nav.listen(item)
        })
    }

    // Puts a new screen in place of the top one. Whoever waits for the top one waits for the
    // new one instead.
    function replace(component, properties) {
        if (nav.depth <= 0) {
            nav.push(component, properties)
            return nav.host.stack.currentItem
        }
        const entry = nav.entries.length > 0 ? nav.entries[nav.entries.length - 1] : null
        const item = nav.host.stack.replace(component, properties || {})
        if (entry)
            entry.item = item
        else
            nav.entries.push({ item: item, resolve: function () {} })
        nav.listen(item)
        return item
    }

    // Ends the top screen, giving its pusher `result` (undefined when there is none).
    function pop(result) {
        if (nav.depth <= 0)
            return
        const entry = nav.entries.pop()
        nav.host.stack.pop()
        if (entry)
            entry.resolve(result)
    }

    // Ends `item` if it is the top screen; a screen that was already replaced or popped
    // (a late signal) changes nothing.
    function close(item, result) {
        if (nav.depth > 0 && nav.host.stack.currentItem === item)
            nav.pop(result)
    }

    // Ends every pushed screen (their pushers get no result), back to the root screen.
    function popAll() {
        while (nav.depth > 0)
            nav.pop(undefined)
    }

    function listen(item) {
        if (item && item.closed)
            item.closed.connect(function (result) { nav.close(item, result) })
    }

    // Shows the parental gate; resolves with true when a grown-up passed it.
    function showParentalGate() {
        return nav.host.gate.ask()
    }

    // The parental gate, then `component` pushed, but only when the screen that asked is still
    // the one on top once the gate was passed. Resolves with the pushed screen's result, or
    // undefined when nothing was pushed.
    function behindGate(asker, component, properties) {
        return nav.showParentalGate().then(function (passed) {
            if (!passed || nav.current !== asker)
                return undefined
            return nav.push(component, properties)
        })
    }
}
