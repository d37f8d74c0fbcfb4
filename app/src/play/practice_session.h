#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "adaptive.h"
#include "app_state.h"
#include "stats.h"

namespace mindwick {

// One practice round: the section's directions, then one question after another with its
// feedback, then the end with stars or a score and a report for grown-ups. A round is adaptive
// over a section of the current pack, or a fixed list of questions ("My mistakes", "Saved
// questions"). Every answer is recorded through the app state at once, without waiting.
// The screens render this object and forward taps to it.
class PracticeSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Practice sessions are made by the screens that open them.")

    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int size READ size NOTIFY changed)
    Q_PROPERTY(int right READ right NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(QString itemId READ itemId NOTIFY changed)
    Q_PROPERTY(QString chosen READ chosen NOTIFY changed)
    Q_PROPERTY(bool answered READ answered NOTIFY changed)
    Q_PROPERTY(bool young READ young CONSTANT)
    Q_PROPERTY(bool listRound READ listRound CONSTANT)
    Q_PROPERTY(bool low READ low NOTIFY changed)
    Q_PROPERTY(bool last READ last NOTIFY changed)
    Q_PROPERTY(QString feedbackTitle READ feedbackTitle NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString endMessage READ endMessage NOTIFY changed)
    Q_PROPERTY(QString scoreLine READ scoreLine NOTIFY changed)
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    Q_PROPERTY(QString directions READ directions CONSTANT)
    Q_PROPERTY(QString stem READ stem NOTIFY changed)
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(bool wasRight READ wasRight NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    Q_PROPERTY(int mistakes READ mistakes NOTIFY changed)
    Q_PROPERTY(QString sectionKey READ sectionKey CONSTANT)
    // Whether the section has a lesson to learn first (the directions page offers it once the
    // lesson screen exists).
    Q_PROPERTY(bool hasLesson READ hasLesson CONSTANT)
    // The pack's key for its pictures (item views).
    Q_PROPERTY(QString packKey READ packKey CONSTANT)
    // For the round report: {total: {right, wrong, ms}, bands: [{label, right, wrong, ms}],
    // time: "{time} in all", answers: [{right, title, subtitle}]}.
    Q_PROPERTY(QVariantMap report READ report NOTIFY changed)

  public:
    // Microseconds on a steady clock; tests give their own.
    using Clock = std::function<std::chrono::microseconds()>;

    struct Options {
        QString section;                 // a section key of the current pack, or empty for a list
        std::vector<const Item*> items;  // the list when there is no section
        QString title;                   // the list's title
        std::optional<int> length;       // none: the child's round length
        bool skipDirections = false;
    };

    struct Result {
        const Item* item;
        QString chosen;
        std::chrono::microseconds took;
    };

    // Starts at once: draws the first question (section rounds) and shows the directions, or
    // the first question for lists and when the directions are skipped. The pack must be
    // loaded and stays held by the session. `prefer` is asked of section questions only when
    // the household wants photographs.
    PracticeSession(AppState& state, Options options, AdaptiveRound::Prefer photoReady = nullptr,
                    std::mt19937 random = AdaptiveRound::unseeded(), Clock clock = steadyClock(),
                    QObject* parent = nullptr);

    // "directions", "question" or "end"; "empty" for a section or list without questions.
    QString phase() const;
    QString title() const { return m_title; }
    // -1 for the directions, then the current question's position; the size at the end.
    int index() const { return m_index; }
    // The round size: total questions of the round.
    int size() const { return m_size; }
    int right() const { return m_right; }
    // Questions answered so far (what the beads show).
    int done() const { return int(m_results.size()); }
    const Item* current() const;
    QString itemId() const;
    QString chosen() const { return m_chosen.value_or(QString()); }
    bool answered() const { return m_chosen.has_value(); }
    // The pack has no reader flag: speech, larger texts, stars.
    bool young() const { return m_young; }
    bool listRound() const { return m_section.isEmpty(); }
    // Fewer than half right.
    bool low() const { return 2 * m_right < m_size; }
    bool last() const { return m_index + 1 == m_size; }
    const std::vector<Result>& results() const { return m_results; }
    const std::vector<const Item*>& questions() const { return m_questions; }
    const PackPtr& pack() const { return m_pack; }

    QString directions() const { return m_directions; }
    // The current question's text, choices [{id, text, image}] and explanation.
    QString stem() const;
    QVariantList choices() const;
    QString explanation() const;
    bool wasRight() const;
    // The current question's right choice.
    QString answer() const {
        const Item* item = current();
        return item ? item->answer : QString();
    }
    // The child's current mistakes in the pack (for "Review my mistakes").
    int mistakes() const { return int(m_state.mistakes().size()); }
    const QString& sectionKey() const { return m_section; }
    const QString& packKey() const { return m_packKey; }
    bool hasLesson() const;

    QString feedbackTitle() const;
    // The current question's hint while it is unanswered and its kind has a lesson.
    QString hint() const;
    QString endMessage() const;
    QString scoreLine() const;
    int percent() const;

    // The round report: the whole round, and per difficulty band with answers.
    Tally total() const;
    std::map<Band, Tally> byBand() const;
    QVariantMap report() const;

    // The child picks a choice of the current question (once; later picks are ignored).
    Q_INVOKABLE void choose(const QString& choiceId);
    // On to the next question (from the directions, the lesson or the feedback), or the end.
    Q_INVOKABLE void next();
    // A key the child pressed on the round (a Qt::Key with its Qt::KeyboardModifiers): on an
    // unanswered question a digit or a letter picks a choice (choiceForKey); on the feedback
    // Enter or Return moves on. True when the key did something.
    Q_INVOKABLE bool handleKey(int key, int modifiers = 0);

    static Clock steadyClock();

  signals:
    void changed();

  private:
    AppState& m_state;
    PackPtr m_pack;
    QString m_packKey;
    QString m_section;
    QString m_title;
    QString m_directions;
    bool m_young = false;
    std::unique_ptr<AdaptiveRound> m_round;
    std::vector<const Item*> m_questions;
    int m_size = 0;
    int m_index = -1;
    int m_right = 0;
    std::optional<QString> m_chosen;
    std::vector<Result> m_results;
    Clock m_clock;
    std::chrono::microseconds m_shownAt{0};
};

// Opens practice sessions for the screens: a section's round, or the child's mistakes or saved
// questions as a list round.
class PracticeStarter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

  public:
    using QObject::QObject;
    // `length` 0 means the child's round length.
    Q_INVOKABLE mindwick::PracticeSession* section(mindwick::AppState* state, const QString& key,
                                                   int length = 0, bool skipDirections = false);
    Q_INVOKABLE mindwick::PracticeSession* mistakes(mindwick::AppState* state, int length = 0);
    Q_INVOKABLE mindwick::PracticeSession* saved(mindwick::AppState* state);
};

}  // namespace mindwick
