#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "content_pack.h"
#include "models.h"
#include "stats.h"
#include "test_results.h"
#include "tips.h"

namespace mindwick {

class AppState;

// A child's answers and the pack of the child's test and grade, for the reports.
struct ChildReportData {
    std::shared_ptr<const std::vector<Attempt>> attempts;
    // Null when the pack is not on this computer.
    PackPtr pack;
};

// Reads the child's answers (a long history is decoded on a worker thread and kept decoded by
// the store, so the report opened next reads it at once) and loads the child's pack when the
// library has it.
QCoro::Task<ChildReportData> loadChildReport(AppState& state, ChildProfile profile);

// The texts of a child's summary row and test history.
namespace dashboard {

// "1 day", "2 days".
QString counted(int n, const QString& one, const QString& many);
// "Grade 3 · CogAT®", "Kindergarten · NNAT®".
QString gradeAndTest(const ChildProfile& profile);
// The practice dates less than seven whole days before now (counted from each date's midnight).
int daysThisWeek(const QSet<QDate>& days, const Timestamp& now);
// The row's text: grade and test, answers, accuracy, days this week and days to the test.
QString rowText(const ChildProfile& profile, const Report& report, const Timestamp& now);
// The row's last line while the child's pack is not on this computer.
QString downloadLine(const QString& nickname);

// One day of the week strip.
struct WeekDay {
    QString initial;
    bool practised = false;
    bool today = false;
    bool operator==(const WeekDay&) const = default;
};
// The seven calendar days ending today, oldest first.
std::array<WeekDay, 7> weekStrip(const QSet<QDate>& days, const QDate& today);
// The strip's accessible name: "Practised on {n} of the last 7 days".
QString weekStripName(const std::array<WeekDay, 7>& week);

// The report's batteries that have a label, in the report's order, with their labels.
QList<std::pair<QString, Tally>> skillBars(const Report& report);

// One practice test in the history.
struct HistoryRow {
    QString badge;
    QString title;
    QString subtitle;
    bool operator==(const HistoryRow&) const = default;
};
// "Dec 18, 2026" in the program's locale.
QString mediumDate(const QDate& date);
// The ten newest results, newest first (the store keeps them oldest first).
std::vector<HistoryRow> historyRows(const std::vector<TestResult>& results);
QString noTestsText(const QString& nickname);

}  // namespace dashboard

// A child's row among the grown-ups' list of children: the grade and test, then once the
// child's answers are read, how much and how well the child practised, the week's days, a bar
// per battery and the first tip. Read again whenever the household changes.
class ChildSummary : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY inputChanged)
    Q_PROPERTY(QString childId READ childId WRITE setChildId NOTIFY inputChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool hasAnswers READ hasAnswers NOTIFY changed)
    // Each day: initial, practised, today.
    Q_PROPERTY(QVariantList week READ week NOTIFY changed)
    Q_PROPERTY(QString weekName READ weekName NOTIFY changed)
    // Each bar: label, percent (0-100), percentText.
    Q_PROPERTY(QVariantList skills READ skills NOTIFY changed)
    // "Next: …", empty when there is nothing next; a tip when `nextIsTip`.
    Q_PROPERTY(QString next READ next NOTIFY changed)
    Q_PROPERTY(bool nextIsTip READ nextIsTip NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    const QString& childId() const { return m_childId; }
    void setChildId(const QString& id);

    bool loading() const { return m_loading; }
    const QString& text() const { return m_text; }
    bool hasAnswers() const { return m_hasAnswers; }
    QVariantList week() const;
    QString weekName() const { return dashboard::weekStripName(m_week); }
    QVariantList skills() const;
    const QString& next() const { return m_next; }
    bool nextIsTip() const { return m_nextIsTip; }

  signals:
    void inputChanged();
    void changed();

  private:
    void read();
    QCoro::Task<void> load(quint64 reading, ChildProfile profile);

    QPointer<AppState> m_state;
    QString m_childId;
    bool m_loading = false;
    QString m_text;
    bool m_hasAnswers = false;
    std::array<dashboard::WeekDay, 7> m_week{};
    QList<std::pair<QString, Tally>> m_skills;
    QString m_next;
    bool m_nextIsTip = false;
    // Raised by every new read; an older read that finishes late is ignored.
    quint64 m_reading = 0;
};

}  // namespace mindwick
