#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include "models.h"

namespace mindwick {

class AppState;

// "Kindergarten" for "K", otherwise "Grade {grade}".
QString gradeLabel(const QString& grade);
// How a test is shown to families: "CogAT®", "OLSAT®", "NNAT®", "CCAT"; others unchanged.
QString testDisplayName(const QString& test);
// Answers a day a child of this grade aims for: 6 in kindergarten, 8 in grades 1 and 2, else 10.
int dailyGoal(const QString& grade);
// The accent colour of the child card at this place in the household.
QColor cardAccent(int index, bool dark);

// What a child card shows of a child's practice: the streak of days and today's answers
// against the day's goal. The child's history is read and counted on a worker thread, so a
// household of long histories never holds up the profiles screen; until the figures arrive the
// card shows those of a child with no answers, and a history that cannot be read stays so.
class ChildCardFigures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY inputChanged)
    Q_PROPERTY(QString childId READ childId WRITE setChildId NOTIFY inputChanged)
    Q_PROPERTY(QString grade READ grade WRITE setGrade NOTIFY inputChanged)
    Q_PROPERTY(int streak READ streak NOTIFY changed)
    Q_PROPERTY(int today READ today NOTIFY changed)
    Q_PROPERTY(int goal READ goal NOTIFY inputChanged)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    const QString& childId() const { return m_childId; }
    void setChildId(const QString& id);
    const QString& grade() const { return m_grade; }
    void setGrade(const QString& grade);

    int streak() const { return m_streak; }
    int today() const { return m_today; }
    int goal() const { return dailyGoal(m_grade); }
    bool done() const { return m_today >= goal(); }
    // True once the figures of the current child have arrived (or failed).
    bool ready() const { return m_ready; }

  signals:
    void inputChanged();
    void changed();

  private:
    void read();

    QPointer<AppState> m_state;
    QString m_childId;
    QString m_grade;
    int m_streak = 0;
    int m_today = 0;
    bool m_ready = false;
    // Raised by every new read; an older read that finishes late is ignored.
    quint64 m_reading = 0;
};

// The child card's texts and colours for QML.
class Profiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

  public:
    using QObject::QObject;
    Q_INVOKABLE static QString gradeLabel(const QString& grade) {
        return mindwick::gradeLabel(grade);
    }
    Q_INVOKABLE static QString testName(const QString& test) { return testDisplayName(test); }
    Q_INVOKABLE static QColor accent(int index, bool dark) { return cardAccent(index, dark); }
    // The product website's domain, for the terms line of the intro.
    Q_INVOKABLE static QString siteDomain();
};

}  // namespace mindwick
