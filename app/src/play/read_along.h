#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

namespace mindwick {

// One word of a read-along text: a run of non-space characters and where it starts (UTF-16).
struct ReadAlongWord {
    qsizetype start = 0;
    QString word;
    bool operator==(const ReadAlongWord&) const = default;
};

namespace readalong {

QList<ReadAlongWord> words(const QString& text);
// The word being spoken at `progress` (0 to 1) of the text: the last one starting at or before
// progress x length; -1 when none does.
int current(const QString& text, double progress);
// The text as rich text with the current word highlighted, every other character kept as it
// is (spaces included).
QString markup(const QString& text, double progress, const QColor& ink, const QColor& paper);

}  // namespace readalong

// The same for QML.
class ReadAlong : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

  public:
    using QObject::QObject;
    Q_INVOKABLE int current(const QString& text, double progress) const {
        return readalong::current(text, progress);
    }
    Q_INVOKABLE QString markup(const QString& text, double progress, const QColor& ink,
                               const QColor& paper) const {
        return readalong::markup(text, progress, ink, paper);
    }
};

}  // namespace mindwick
