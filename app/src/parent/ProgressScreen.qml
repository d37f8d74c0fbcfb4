import QtQuick
import QtQuick.Controls
import Mindwick

// A child's report for the grown-ups: the score over all practice, how much and when the child
// practised and how it is going, the tips, the practice tests, and accuracy by battery,
// difficulty and section. The whole page scrolls as one list; "Save as PDF" keeps a one-page
// copy. What it shows comes from ProgressReport.
FocusScope {
    id: screen
    objectName: "progress-screen"
    property string childId: ""
    signal closed(var result)

    readonly property bool wide: Responsive.wide

    ProgressReport {
        id: report
        state: AppScope.state
        childId: screen.childId
        onNotice: (text) => {
            notice.close()
            notice.text = text
            notice.open()
        }
    }

    // "Save as PDF" is disabled while its dialog is open and so loses the keyboard focus; it
    // gets it back when the saving is over.
    readonly property bool saving: report.saving
    onSavingChanged: if (!saving && Nav.current === screen) pdf.forceActiveFocus(Qt.OtherFocusReason)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        Accessible.ignored: true
    }

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        screen.closed(undefined)
    }
    function placeFocus() {
        back.forceActiveFocus(Qt.TabFocusReason)
    }
    Component.onCompleted: Qt.callLater(placeFocus)

    FocusFollower {
        flickable: page
        content: body
    }

    // The app bar.
    Item {
        id: bar
        width: parent.width
        height: 64
        BrandButton {
            id: back
            objectName: "report-back"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            kind: "text"
            iconName: "arrow_back"
            text: ""
            tip: "Back"
            implicitWidth: 56
            onClicked: screen.closed(undefined)
        }
        Text {
            objectName: "report-title"
            anchors.left: parent.left
            anchors.leftMargin: 80
            anchors.right: pdf.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: report.title
            elide: Text.ElideRight
            color: Theme.colors.onSurface
            font: Theme.font("titleLarge")
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        BrandButton {
            id: pdf
            objectName: "save-pdf"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            kind: "outlined"
            iconName: "picture_as_pdf"
            text: "Save as PDF"
            enabled: !report.loading && !report.saving
            onClicked: report.savePdf()
        }
    }

    BusyIndicator {
        objectName: "report-loading"
        anchors.centerIn: parent
        running: report.loading
        visible: running
        Accessible.name: "Loading"
    }

    Flickable {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: body.height + 48
        clip: true
        visible: !report.loading
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: Math.round((page.width - width) / 2)
            y: 8
            width: Math.min(page.width - (screen.wide ? 48 : 32), 760)
            spacing: 16

            // The child and the pack.
            Row {
                spacing: 14
                Avatar {
                    size: 56
                    avatar: report.avatar || "owl"
                    photo: report.photo
                    Accessible.ignored: true
                }
                Text {
                    objectName: "report-header"
                    anchors.verticalCenter: parent.verticalCenter
                    width: body.width - 70
                    text: report.header
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurface
                    font: Theme.font("titleLarge")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Text {
                objectName: "report-message"
                visible: text !== ""
                width: body.width
                text: report.message
                wrapMode: Text.Wrap
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodyLarge")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Column {
                id: filled
                visible: report.hasAnswers
                width: body.width
                spacing: 16

                ScoreSummary {
                    objectName: "all-practice"
                    width: filled.width
                    label: "All practice"
                    tally: report.all
                }
                Column {
                    width: filled.width
                    spacing: 8
                    Repeater {
                        model: report.facts
                        delegate: Row {
                            required property var modelData
                            required property int index
                            objectName: "fact-" + index
                            spacing: 10
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.text
                            Image {
                                width: 22
                                height: 22
                                sourceSize: Qt.size(22, 22)
                                source: Theme.icon(modelData.icon, Theme.colors.primary)
                                Accessible.ignored: true
                            }
                            Text {
                                width: filled.width - 32
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.text
                                wrapMode: Text.Wrap
                                color: Theme.colors.onSurface
                                font: Theme.font("bodyLarge")
                                Accessible.ignored: true
                            }
                        }
                    }
                }

                Text {
                    visible: report.tips.length > 0
                    text: "How to improve"
                    color: Theme.colors.onSurface
                    font: Theme.font("titleMedium")
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Rectangle {
                    visible: report.tips.length > 0
                    width: filled.width
                    height: tipColumn.height + 16
                    radius: Theme.cardRadius
                    color: Theme.colors.surfaceContainerLowest
                    Column {
                        id: tipColumn
                        y: 8
                        width: parent.width
                        Repeater {
                            model: report.tips
                            delegate: TipTile {
                                required property var modelData
                                width: tipColumn.width
                                tip: modelData
                            }
                        }
                    }
                }
            }

            TestHistory {
                visible: !report.loading && report.hasPack
                width: body.width
                rows: report.history
                emptyText: report.noTests
            }

            Column {
                visible: report.hasAnswers
                width: body.width
                spacing: 24
                TallyTable {
                    objectName: "by-battery"
                    width: parent.width
                    title: "Accuracy by battery"
                    showTime: false
                    entries: report.batteries
                }
                TallyTable {
                    objectName: "by-difficulty"
                    width: parent.width
                    title: "Accuracy by difficulty"
                    showTime: false
                    entries: report.bands
                }
                TallyTable {
                    objectName: "by-section"
                    width: parent.width
                    title: "Accuracy by section"
                    entries: report.sections
                }
                Text {
                    objectName: "report-note"
                    width: parent.width
                    text: report.note
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurfaceVariant
                    font: Theme.font("bodySmall", 13)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    ShortNotice {
        id: notice
        duration: 4000
    }
}
