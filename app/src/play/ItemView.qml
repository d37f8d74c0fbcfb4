import QtQuick
import QtQuick.Controls
import Mindwick

// One question: a header with its text (and a listen button when it is read aloud), the stem's
// pictures in their layout, and the choices as raised cards. It marks the pick and, when told to
// reveal, the right answer and a wrong pick; then the missing cell of a picture matrix turns
// over to show the right picture. Every picture and card is drawn at one scale that fits the
// view. The view holds no state: new inputs rebuild it.
Flickable {
    id: view
    property string packKey: ""
    property string itemId: ""
    // The choice picked so far, or "".
    property string picked: ""
    property bool reveal: false
    // Taps are ignored (lesson examples, test review).
    property bool readOnly: false
    // The height the scale is worked out for: the view's own, unless a panel that comes and
    // goes below it (the practice feedback) should not make the pictures jump.
    property real sizingHeight: height
    // Fit the whole question into the view's own height when it would not fit at the scale
    // worked out for `sizingHeight`: smaller pictures, and the cards beside the stem when that
    // leaves them larger. The pictures keep the size they were decoded at and are only drawn
    // smaller. What still does not fit scrolls to the stem and the cards.
    property bool fitted: false
    signal pick(string choiceId)

    readonly property ItemFace face: ItemFace {
        state: AppScope.state
        packKey: view.packKey
        itemId: view.itemId
    }
    readonly property bool revealed: picked !== "" && reveal
    readonly property real windowSide: Math.min(Window.width, Window.height)
    // 0 until the view has its size, so no picture is drawn at a size it will not keep.
    readonly property real baseFactor: width > 0 && sizingHeight > 0
                                      ? face.scaleFor(width, sizingHeight, windowSide,
                                                      Math.max(1, face.choices.length), face.stemWidth)
                                      : 0
    // Each text choice's size, for fitting.
    readonly property var textSizes: {
        const sizes = []
        for (let i = 0; i < cardRepeater.count; ++i) {
            const card = cardRepeater.itemAt(i)
            sizes.push(card ? card.textSize : Qt.size(0, 0))
        }
        return sizes
    }
    readonly property var fit: fitted && baseFactor > 0 && height > 0
                               ? face.fit(width, height, baseFactor, header.height,
                                          Math.max(20, letterLine.implicitHeight), textSizes, revealed)
                               : null
    readonly property real factor: fit ? fit.scale : baseFactor
    readonly property bool beside: fit ? fit.beside : false

    Text {
        // A card's letter line, measured.
        id: letterLine
        visible: false
        text: "A"
        Accessible.ignored: true
        font.family: Theme.nunito
        font.weight: Font.Black
        font.pixelSize: 16
    }

    // Each question starts at its top; a fitted one that still overflows shows its stem and
    // cards rather than its header.
    function placeContent() {
        contentY = fitted && contentHeight > height
                   ? Math.min(contentHeight - height, body.y + stage.y - 8) : 0
    }
    onItemIdChanged: contentY = 0
    onFitChanged: Qt.callLater(placeContent)

    objectName: "item-view"
    clip: true
    contentWidth: width
    contentHeight: body.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds

    // Turning about the vertical centre line by `angle` degrees, seen in perspective.
    function turnMatrix(angle, w, h) {
        const a = angle * Math.PI / 180
        const c = Math.cos(a)
        const s = Math.sin(a)
        const toCentre = Qt.matrix4x4(1, 0, 0, w / 2, 0, 1, 0, h / 2, 0, 0, 1, 0, 0, 0, 0, 1)
        const perspective = Qt.matrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.0015, 1)
        const turn = Qt.matrix4x4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1)
        const back = Qt.matrix4x4(1, 0, 0, -w / 2, 0, 1, 0, -h / 2, 0, 0, 1, 0, 0, 0, 0, 1)
        return toCentre.times(perspective).times(turn).times(back)
    }


    Column {
        id: body
        x: 16
        y: 16
        width: view.width - 32

        // The question header.
        Row {
            id: header
            objectName: "question-header"
            width: parent.width
            spacing: 8
            readonly property bool listenable: view.face.speakableStem !== ""
                                               && AppScope.state !== null
                                               && AppScope.state.canSay(view.face.speakableStem)
            readonly property bool hidden: view.face.textHidden
            ListenButton {
                id: listen
                visible: header.listenable
                text: view.face.speakableStem
                label: "Listen to the question"
            }
            Item {
                width: parent.width - (listen.visible ? listen.width + parent.spacing : 0)
                height: Math.max(header.hidden ? forGrownUps.implicitHeight : questionText.implicitHeight,
                                 listen.visible ? listen.height : 0)
                ReadAlongText {
                    id: questionText
                    visible: !header.hidden
                    objectName: "question-text"
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.face.stem
                    font: Theme.font(view.face.headerStyle)
                }
                Column {
                    id: forGrownUps
                    visible: header.hidden
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        objectName: "listen-prompt"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Listen to the question."
                        color: Theme.colors.onSurface
                        font: Theme.font("titleMedium")
                    }
                    Text {
                        objectName: "question-for-grown-ups"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: view.face.stem
                        color: Theme.colors.onSurfaceVariant
                        font: Theme.font("bodySmall")
                    }
                }
            }
            // The question reads itself once, after the header's first frame: for children
            // who do not read yet, and for listening questions.
            property bool spoken: false
            Connections {
                // Each question reads itself once: a new question (same view) reads again.
                target: view
                function onItemIdChanged() { header.spoken = false }
            }
            Connections {
                target: header.spoken ? null : header.Window.window
                function onFrameSwapped() {
                    header.spoken = true
                    const text = view.face.speakableStem
                    if (text !== "" && AppScope.state
                            && !(view.face.reader && view.face.layoutType !== "listen"))
                        AppScope.state.autoSayLater(text)
                }
            }
        }

        Item { width: 1; height: 16 }

        // The stem with the choices under it, or beside it when the view fits a question into
        // a short space.
        Item {
            id: stage
            readonly property bool hasStem: view.face.stemType !== "none"
            readonly property real gap: view.beside ? 24 : hasStem ? 40 : 20
            readonly property real stemWidth: hasStem ? stemLoader.width : 0
            readonly property real stemHeight: hasStem ? stemLoader.height : 0
            // Beside: the stem and the cards as one centred group.
            readonly property real groupX: (width - stemWidth - gap - cards.width) / 2
            width: parent.width
            height: view.beside ? Math.max(stemHeight, cards.height)
                                : (hasStem ? stemHeight : 0) + gap + cards.height

            Loader {
                id: stemLoader
                objectName: "stem-" + view.face.stemType
                visible: stage.hasStem
                x: view.beside ? stage.groupX : (stage.width - width) / 2
                y: view.beside ? (stage.height - height) / 2 : 0
                sourceComponent: view.face.stemType === "image" ? imageStem
                               : view.face.stemType === "steps" ? stepsStem
                               : view.face.stemType === "matrix2x2" || view.face.stemType === "row"
                                 ? framedStem : null
            }

            // The choices, in centred lines.
            Item {
                id: cards
                // The width the lines wrap in; beside the stem the cards take only what their
                // widest line needs.
                readonly property real room: view.beside ? stage.width - stage.stemWidth - stage.gap
                                                         : stage.width
                property real usedWidth: 0
                x: view.beside ? stage.groupX + stage.stemWidth + stage.gap : 0
                y: view.beside ? (stage.height - height) / 2 : stage.height - height
                width: view.beside ? usedWidth : stage.width
                height: 0
                Repeater {
                    id: cardRepeater
                    model: view.face.choices
                    ChoiceCard {
                        required property var modelData
                        choiceId: modelData.id
                        choiceText: modelData.text
                        picture: modelData.picture ? modelData.picture : null
                        factor: view.factor
                        decodeFactor: view.baseFactor
                        photos: view.face.photos
                        blackAndWhite: view.face.blackAndWhite
                        mark: view.face.valid ? view.face.markOf(modelData.id, view.picked, view.reveal) : "none"
                        // The first pick is final once the answer is revealed: the card stays raised
                        // on its coloured edge but no longer sinks or answers.
                        pressable: !view.readOnly && !view.revealed
                        onImplicitWidthChanged: cards.relayout()
                        onImplicitHeightChanged: cards.relayout()
                        onClicked: if (pressable) view.pick(modelData.id)
                    }
                    onItemAdded: cards.relayout()
                }
                onRoomChanged: relayout()

                function relayout() {
                    const widths = []
                    for (let i = 0; i < cardRepeater.count; ++i) {
                        const card = cardRepeater.itemAt(i)
                        if (!card)
                            return
                        widths.push(card.implicitWidth)
                    }
                    const gap = 12
                    const starts = view.face.lineBreaks(widths, room)
                    starts.push(widths.length)
                    const lines = []
                    for (let l = 0; l + 1 < starts.length; ++l) {
                        const line = []
                        let lineWidth = 0
                        for (let i = starts[l]; i < starts[l + 1]; ++i) {
                            line.push(cardRepeater.itemAt(i))
                            lineWidth += (i > starts[l] ? gap : 0) + widths[i]
                        }
                        lines.push({ cards: line, width: lineWidth })
                    }
                    let widest = 0
                    for (const l of lines)
                        widest = Math.max(widest, l.width)
                    usedWidth = widest
                    const span = view.beside ? widest : room
                    let y = 0
                    for (const l of lines) {
                        let x = (span - l.width) / 2
                        let tallest = 0
                        for (const card of l.cards) {
                            card.x = x
                            card.y = y
                            card.width = card.implicitWidth
                            card.height = card.implicitHeight
                            x += card.implicitWidth + gap
                            tallest = Math.max(tallest, card.implicitHeight)
                        }
                        y += tallest + gap
                    }
                    height = Math.max(0, y - gap)
                }
            }
            Connections {
                target: view
                function onBesideChanged() { cards.relayout() }
            }
        }
    }

    // A stem cell: its picture, or the cell to find: a question-mark tile until the answer is
    // revealed, then the right picture turning over.
    component Cell: Item {
        id: cell
        property var entry: null
        readonly property bool missing: !entry
        readonly property var shown: missing ? (view.revealed ? view.face.answerPicture : null) : entry
        width: shown ? Math.round(shown.width * view.factor) : Math.round(120 * view.factor)
        height: shown ? Math.round(shown.height * view.factor) : Math.round(120 * view.factor)
        PackPicture {
            id: cellPicture
            visible: !!cell.shown
            entry: cell.shown ? cell.shown : null
            factor: view.factor
            decodeFactor: view.baseFactor
            photos: view.face.photos
            blackAndWhite: view.face.blackAndWhite
            property real angle: cell.missing && !Theme.calm ? 90 : 0
            transform: Matrix4x4 {
                matrix: view.turnMatrix(cellPicture.angle, cellPicture.width, cellPicture.height)
            }
            NumberAnimation on angle {
                running: cell.missing && cellPicture.visible && !Theme.calm
                from: 90
                to: 0
                duration: 650
                easing.type: Easing.OutBack
            }
        }
        Rectangle {
            objectName: "question-mark"
            visible: cell.missing && !cellPicture.visible
            anchors.fill: parent
            radius: 12 * view.factor
            color: "#FFF3D6"
            border.color: "#F2A33A"
            border.width: 3
            Rectangle {
                // The glow around the tile.
                z: -1
                anchors.fill: parent
                anchors.margins: -4
                radius: parent.radius + 4
                color: "transparent"
                border.color: Qt.rgba(0.95, 0.64, 0.23, 0.3)
                border.width: 4
            }
            Text {
                anchors.centerIn: parent
                text: "?"
                color: "#B86E00"
                font.family: Theme.fredoka
                font.bold: true
                font.pixelSize: Math.max(1, 48 * view.factor)
            }
        }
    }

    Component {
        id: imageStem
        Cell { entry: view.face.cells.length > 0 ? view.face.cells[0] : null }
    }
    Component {
        id: stepsStem
        Row {
            padding: 4
            Repeater {
                model: view.face.cells
                Row {
                    required property var modelData
                    required property int index
                    Item {
                        visible: index > 0
                        width: visible ? 32 * view.factor : 0
                        height: stepCell.height
                        Image {
                            anchors.centerIn: parent
                            width: Math.max(1, 24 * view.factor)
                            height: width
                            sourceSize: Qt.size(width, height)
                            source: Theme.icon("arrow_forward", Theme.colors.onSurfaceVariant, true)
                            Accessible.ignored: true
                        }
                    }
                    Cell {
                        id: stepCell
                        entry: modelData
                    }
                }
            }
        }
    }
    Component {
        id: framedStem
        Item {
            width: grid.width + 16 * view.factor
            height: grid.height + 16 * view.factor
            Rectangle {
                // The card's shadow.
                visible: Theme.cardShadowVisible
                anchors.fill: parent
                anchors.topMargin: Theme.cardShadowOffset
                anchors.bottomMargin: -Theme.cardShadowOffset
                radius: 16
                color: Theme.cardShadowColor
            }
            Rectangle {
                objectName: "stem-frame"
                anchors.fill: parent
                radius: 16
                color: "white"
                border.color: "#E4DFD4"
                border.width: 1
            }
            Grid {
                id: grid
                x: 8 * view.factor
                y: 8 * view.factor
                columns: view.face.stemType === "matrix2x2" ? 2 : Math.max(1, view.face.cells.length)
                spacing: 8 * view.factor
                Repeater {
                    model: view.face.cells
                    Cell {
                        required property var modelData
                        entry: modelData
                    }
                }
            }
        }
    }
}
