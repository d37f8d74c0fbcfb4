#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dashboard.h"
#include "platform_services.h"
#include "reports.h"

namespace mindwick {

// The texts of a child's report.
namespace progress_screen {

// "{nickname}'s report".
QString title(const QString& nickname);
// The pack's title and grade, or the nickname when the pack is not on this computer.
QString header(const ContentPack* pack, const QString& nickname);
inline const QString kNoPack =
    QStringLiteral("Practice for this test and grade isn't on this device yet.");
QString noAnswersText(const QString& nickname);
inline const QString kNote = QStringLiteral(
    "These are practice results: they show which kinds of questions need more practice. They "
    "can't predict a real test score. Times count at most 2 minutes per question.");

// One fact line: a packaged icon and its text.
struct Fact {
    QString icon;
    QString text;
    bool operator==(const Fact&) const = default;
};
// The trend's line: rising when the trend is 0 or more.
Fact trendFact(double trend);
// Answers, time and days, the last seven days, and the trend when there is one.
std::vector<Fact> facts(const Report& report);

// The accuracy tables' rows: each battery with a section in the pack (verbal, quantitative,
// non-verbal), the three difficulty bands, and each section in pack order.
QList<std::pair<QString, Tally>> batteryRows(const Report& report, const ContentPack& pack);
QList<std::pair<QString, Tally>> bandRows(const Report& report);
QList<std::pair<QString, Tally>> sectionRows(const Report& report, const ContentPack& pack);

// Everything the report shows, as read for one child at one time.
struct Contents {
    QString title;
    QString header;
    bool hasPack = false;
    // With the pack and answers: the rest is filled.
    bool hasAnswers = false;
    Tally all;
    std::vector<Fact> facts;
    QList<Tip> tips;
    std::vector<dashboard::HistoryRow> history;
    QList<std::pair<QString, Tally>> batteries;
    QList<std::pair<QString, Tally>> bands;
    QList<std::pair<QString, Tally>> sections;
    QSet<QDate> days;
    QList<std::pair<QString, Tally>> skills;
    QString rowText;
};
Contents contentsOf(const ChildProfile& profile, const std::vector<Attempt>& attempts,
                    const ContentPack* pack, const std::vector<TestResult>& results,
                    bool testDayPictures, const Timestamp& now);

// A one-page A4 report for a parent to keep or show a teacher: the child's summary, the week,
// the batteries, the recent tests and the tips. False when the file cannot be written.
bool writePdf(const QString& path, const ChildProfile& profile, const Contents& contents,
              const Timestamp& now);

inline const QString kPdfSaved = QStringLiteral("Report saved.");
inline const QString kPdfFailed = QStringLiteral("Couldn't save the report. Please try again.");

}  // namespace progress_screen

// The report screen of one child: read when the child is set and whenever the household
// changes; the tables, tips and tests travel to QML as lists of maps.
class ProgressReport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY inputChanged)
    Q_PROPERTY(QString childId READ childId WRITE setChildId NOTIFY inputChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    Q_PROPERTY(QString photo READ photo NOTIFY changed)
    Q_PROPERTY(bool hasPack READ hasPack NOTIFY changed)
    Q_PROPERTY(bool hasAnswers READ hasAnswers NOTIFY changed)
    // The one text shown under the header when there is no pack or no answer.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QVariantMap all READ all NOTIFY changed)
    // {icon, text} each.
    Q_PROPERTY(QVariantList facts READ facts NOTIFY changed)
    // {kind, icon, title, body} each.
    Q_PROPERTY(QVariantList tips READ tips NOTIFY changed)
    // {badge, title, subtitle} each, newest first.
    Q_PROPERTY(QVariantList history READ history NOTIFY changed)
    Q_PROPERTY(QString noTests READ noTests NOTIFY changed)
    // Table entries {label, right, wrong, ms}.
    Q_PROPERTY(QVariantList batteries READ batteries NOTIFY changed)
    Q_PROPERTY(QVariantList bands READ bands NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    const QString& childId() const { return m_childId; }
    void setChildId(const QString& id);
    // Tests choose the save dialog; otherwise the engine's platform services.
    void setFileChooser(std::shared_ptr<platform::FileChooser> chooser) {
        m_chooser = std::move(chooser);
    }

    bool loading() const { return m_loading; }
    const QString& title() const { return m_contents.title; }
    const QString& header() const { return m_contents.header; }
    QString avatar() const;
    QString photo() const;
    bool hasPack() const { return m_contents.hasPack; }
    bool hasAnswers() const { return m_contents.hasAnswers; }
    QString message() const;
    QVariantMap all() const;
    QVariantList facts() const;
    QVariantList tips() const;
    QVariantList history() const;
    QString noTests() const;
    QVariantList batteries() const { return reports::entries(m_contents.batteries); }
    QVariantList bands() const { return reports::entries(m_contents.bands); }
    QVariantList sections() const { return reports::entries(m_contents.sections); }
    QString note() const { return progress_screen::kNote; }
    bool saving() const { return m_saving; }

    // Asks where to save the report as a PDF and writes it; the outcome arrives as notice().
    Q_INVOKABLE void savePdf();
    QCoro::Task<void> savePdfTask();

  signals:
    void inputChanged();
    void changed();
    void notice(const QString& text);

  private:
    std::optional<ChildProfile> profile() const;
    std::shared_ptr<platform::FileChooser> chooser() const;
    void read();
    QCoro::Task<void> load(quint64 reading, ChildProfile profile);

    QPointer<AppState> m_state;
    QString m_childId;
    std::shared_ptr<platform::FileChooser> m_chooser;
    bool m_loading = true;
    bool m_saving = false;
    progress_screen::Contents m_contents;
    quint64 m_reading = 0;
};

}  // namespace mindwick
