import QtQuick
import QtQuick.Controls
import Mindwick

// A child in the grown-ups' list: avatar, nickname and a summary of the child's practice (grade
// and test, answers, accuracy, this week's days, days to the test), the week's days, a bar per
// battery and what to do next. Tapping the row opens the child's report; the pencil edits the
// child.
AbstractButton {
    id: row
    // The child as the app state lists it: {id, nickname, avatar, photo, grade, test}.
    property var profile: ({})
    signal editAsked()
    // The summary is being read (the row is only the grade and test until then).
    readonly property bool loading: summary.loading

    objectName: "child-row-" + (profile.id || "")
    implicitHeight: Math.max(64, content.implicitHeight + 20)
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: profile.nickname || ""
    Accessible.description: summary.text
    Keys.onReturnPressed: (event) => pressedByKey(event)
    Keys.onEnterPressed: (event) => pressedByKey(event)
    function pressedByKey(event) {
        event.accepted = true
        if (!event.isAutoRepeat)
            row.clicked()
    }

    ChildSummary {
        id: summary
        state: AppScope.state
        childId: row.profile.id || ""
    }

    background: Rectangle {
        radius: 14
        color: row.down ? Theme.alpha(Theme.colors.primary, 0.14)
               : row.hovered ? Theme.alpha(Theme.colors.primary, 0.07) : "transparent"
        FocusRing {
            shown: row.visualFocus
            radius: 14
        }
    }

    contentItem: Item {
        implicitHeight: content.implicitHeight
        Avatar {
            id: avatar
            x: 8
            y: 2
            size: 44
            avatar: row.profile.avatar || "owl"
            photo: row.profile.photo || ""
            Accessible.ignored: true
        }
        Column {
            id: content
            anchors.left: avatar.right
            anchors.leftMargin: 14
            anchors.right: edit.left
            anchors.rightMargin: 4
            spacing: 4
            Text {
                width: parent.width
                text: row.profile.nickname || ""
                elide: Text.ElideRight
                color: Theme.colors.onSurface
                font: Theme.font("titleMedium")
                Accessible.ignored: true
            }
            Text {
                objectName: "child-line-" + (row.profile.id || "")
                width: parent.width
                text: summary.text
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.colors.onSurfaceVariant
                font: Theme.font("bodyMedium")
                Accessible.ignored: true
            }
            WeekStrip {
                objectName: "week-strip-" + (row.profile.id || "")
                visible: summary.hasAnswers
                days: summary.week
                name: summary.weekName
            }
            Repeater {
                model: summary.hasAnswers ? summary.skills : []
                delegate: SkillBar {
                    required property var modelData
                    width: content.width
                    label: modelData.label
                    percent: modelData.percent
                    percentText: modelData.percentText
                }
            }
            Text {
                objectName: "child-next-" + (row.profile.id || "")
                visible: text !== ""
                width: parent.width
                text: summary.next
                elide: Text.ElideRight
                maximumLineCount: 1
                color: summary.nextIsTip ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                font: Theme.font("bodyMedium")
                Accessible.ignored: true
            }
        }
        BrandButton {
            id: edit
            objectName: "edit-child-" + (row.profile.id || "")
            anchors.right: chevron.left
            y: 2
            kind: "text"
            iconName: "edit"
            text: ""
            tip: "Edit " + (row.profile.nickname || "")
            leftPadding: 12
            rightPadding: 12
            implicitWidth: 48
            onClicked: row.editAsked()
        }
        Image {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 4
            y: 14
            width: 24
            height: 24
            sourceSize: Qt.size(24, 24)
            source: Theme.icon("chevron_right", Theme.colors.onSurfaceVariant)
            Accessible.ignored: true
        }
    }
}
