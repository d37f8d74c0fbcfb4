#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <optional>
#include <vector>

#include "content_pack.h"
#include "models.h"
#include "stats.h"

namespace mindwick {

class AppState;

using SectionCounts = QList<std::pair<QString, SectionStats>>;

// "Good morning" before noon, "Good afternoon" from 12 to 16 o'clock, "Good evening" from 17.
QString greetingFor(int hour);
// The streak pill: "Start!" for no streak, else the number of days.
QString streakText(int days);
// "Start a streak today!", "1 day", "{n} days in a row".
QString streakTip(int days);
// 100 × right ÷ answered to the nearest whole number, halves up; 0 when nothing was answered.
int wholePercent(int right, int answered);
// A section card's line: "Not started" without answers, else "{n} answered · {p}% right".
QString sectionFigures(const SectionStats* stats);
// "{p}% right so far" over every section, or none before the first answer.
std::optional<QString> rightSoFar(const SectionCounts& counts);
// The section to practise next: the one with the fewest answers (none counts 0), the first in
// the pack's order among equals. Sections without questions cannot be practised and are passed
// over. None when no section is left.
std::optional<qsizetype> nextUpSection(const ContentPack& pack, const SectionCounts& counts);
// The section's icon by its key, else by its battery, else "extension".
QString sectionIcon(const QString& key, const QString& battery);
// The colour of the i-th clay tile: the brand tiles from the third on in a dark theme, the clay
// colours in a light one, each counted round its list.
QColor clayColour(int i, bool dark, const QList<QColor>& tiles, const QList<QColor>& clays);

// Today's goal: questions answered today against the day's goal.
struct TodayGoal {
    int answered = 0;
    int goal = 0;

    bool done() const { return answered >= goal; }
    // How full the ring is: 0 to 1, full when there is no goal.
    double fraction() const;
    // "Done!" or "{n} more to go".
    QString left() const;
    // What the ring says to a screen reader.
    QString spoken() const;
};

// The shortcuts beside today's goal, in their order: always the practice test, the mistakes
// when there are any, the saved questions when there are any. `tile` is the clay colour's index.
struct HomeAction {
    QString key;
    QString icon;
    QString title;
    QString subtitle;
    int tile = 0;
};
std::vector<HomeAction> homeActions(int mistakes, int saved);

// What the home screen counts in the chosen child's answers.
struct HomeFigures {
    SectionCounts counts;  // per section of the pack, over the answers in the pack
    int streak = 0;
    int today = 0;
    int mistakes = 0;
};
// Reads nothing but its arguments, so it runs on any thread; without a pack only the streak and
// today's answers are counted.
HomeFigures countHomeFigures(const std::vector<Attempt>& attempts, const ContentPack* pack,
                             const Timestamp& now);

// The chosen child's home screen: the greeting, today's goal, the shortcuts, one card per
// section of the child's pack and the practice tests on offer. It reads the app state and is
// rebuilt whenever the app state notifies, while it is active (a screen pushed over the home
// makes it inactive, so answers given there are not recounted one by one). The child's answers
// are counted on a worker thread, so a long history never holds up the interface: until the
// first figures arrive `ready` is false and the screen shows the pack without figures.
class Home : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY inputChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY inputChanged)

    // The pack's side: changes only with the child or the pack.
    Q_PROPERTY(bool hasPack READ hasPack NOTIFY layoutChanged)
    Q_PROPERTY(bool reader READ reader NOTIFY layoutChanged)
    Q_PROPERTY(bool draft READ draft NOTIFY layoutChanged)
    Q_PROPERTY(QString packLine READ packLine NOTIFY layoutChanged)
    // [{key, name, icon, questions}] in the pack's order.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY layoutChanged)
    // [{kind, title, subtitle}] in the order offered.
    Q_PROPERTY(QVariantList testKinds READ testKinds NOTIFY layoutChanged)

    // The child's side.
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(QString hello READ hello NOTIFY changed)
    Q_PROPERTY(int streak READ streak NOTIFY changed)
    Q_PROPERTY(QString streakText READ streakText NOTIFY changed)
    Q_PROPERTY(QString streakTip READ streakTip NOTIFY changed)
    Q_PROPERTY(int answeredToday READ answeredToday NOTIFY changed)
    Q_PROPERTY(int goal READ goal NOTIFY changed)
    Q_PROPERTY(bool goalDone READ goalDone NOTIFY changed)
    Q_PROPERTY(double goalFraction READ goalFraction NOTIFY changed)
    Q_PROPERTY(QString goalLeft READ goalLeft NOTIFY changed)
    Q_PROPERTY(QString goalSpoken READ goalSpoken NOTIFY changed)
    // Empty before the first answer in the pack.
    Q_PROPERTY(QString rightSoFar READ rightSoFar NOTIFY changed)
    // Empty when no section is left to practise ("All tried").
    Q_PROPERTY(QString nextUpKey READ nextUpKey NOTIFY changed)
    Q_PROPERTY(QString nextUpName READ nextUpName NOTIFY changed)
    // Per section, in the pack's order: [{started, figures, fraction}].
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    Q_PROPERTY(int mistakes READ mistakes NOTIFY changed)
    Q_PROPERTY(int saved READ saved NOTIFY changed)
    // [{key, icon, title, subtitle, tile}], as homeActions gives them.
    Q_PROPERTY(QVariantList actions READ actions NOTIFY changed)

  public:
    explicit Home(QObject* parent = nullptr);

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    bool active() const { return m_active; }
    void setActive(bool active);

    bool hasPack() const { return m_pack != nullptr; }
    bool reader() const { return m_pack && m_pack->reader(); }
    bool draft() const { return m_pack && m_pack->draft(); }
    QString packLine() const;
    const QVariantList& sections() const { return m_sections; }
    const QVariantList& testKinds() const { return m_testKinds; }

    bool ready() const { return m_ready; }
    QString greeting() const { return greetingFor(m_hour); }
    QString hello() const { return QStringLiteral("Hi, %1!").arg(m_nickname); }
    int streak() const { return m_figures.streak; }
    QString streakText() const { return mindwick::streakText(m_figures.streak); }
    QString streakTip() const { return mindwick::streakTip(m_figures.streak); }
    int answeredToday() const { return m_figures.today; }
    int goal() const { return m_goal; }
    bool goalDone() const { return today().done(); }
    double goalFraction() const { return today().fraction(); }
    QString goalLeft() const { return today().left(); }
    QString goalSpoken() const { return today().spoken(); }
    QString rightSoFar() const;
    QString nextUpKey() const;
    QString nextUpName() const;
    QVariantList figures() const;
    int mistakes() const { return m_figures.mistakes; }
    int saved() const { return m_saved; }
    QVariantList actions() const;

    Q_INVOKABLE QColor clayColour(int i, bool dark, const QVariantList& tiles,
                                  const QVariantList& clays) const;

  signals:
    void inputChanged();
    void layoutChanged();
    void changed();

  private:
    void schedule();
    void refresh();
    void count();
    void setFigures(HomeFigures figures);
    TodayGoal today() const { return {m_figures.today, m_goal}; }
    const PackSection* nextUp() const;

    QPointer<AppState> m_state;
    bool m_active = true;
    bool m_scheduled = false;
    // Wakes the screen when the greeting or the day changes while it is shown.
    QTimer m_clockTurn;

    QString m_childId;
    PackPtr m_pack;
    QVariantList m_sections;
    QVariantList m_testKinds;

    QString m_nickname;
    int m_hour = 0;
    int m_goal = 0;
    int m_saved = 0;
    bool m_ready = false;
    HomeFigures m_figures;
    // What the figures were counted from: the answers (by list and length), the pack and the
    // day. A notification that changes none of them counts nothing again.
    struct Source {
        const void* attempts = nullptr;
        std::size_t size = 0;
        const void* pack = nullptr;
        QDate day;
        bool operator==(const Source&) const = default;
    };
    std::optional<Source> m_counted;
    // Raised by every count; a count overtaken by a later one is dropped when it arrives.
    quint64 m_counting = 0;
};

}  // namespace mindwick
