#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "app_state.h"
#include "practice_test.h"

namespace mindwick {

// The texts of the test screen.
namespace test_session {

// "1:15": minutes and two-digit seconds.
QString clockText(int seconds);
// "{count} questions · {m} minutes. Like test day: you'll see how you did at the end."; the
// limit is left out for an untimed section.
QString introLine(int count, std::optional<int> limitSeconds);
// What a screen reader hears of the countdown: "{m} minutes left" / "1 minute left" on each
// whole minute, "30 seconds left" at 30; empty at other times.
QString announcementAt(int secondsLeft);

inline const QString kTimeUp = QStringLiteral("Time's up for this section.");

}  // namespace test_session

// One practice test being taken: for each section its introduction, then its questions without
// feedback under the section's countdown when the pack is timed; the finished test is stored as
// a TestResult. Every answer is recorded when its question is left. The countdown is worked out
// from the clock on each tick, so a late or missed tick never gives extra time.
class TestSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Tests are made by the screen that opens them.")

    // "intro", "question", "saving", "done", "stopped"; "empty" for a test without questions.
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString kindTitle READ kindTitle CONSTANT)
    // The kind's title on an introduction, else the section's name.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString sectionName READ sectionName NOTIFY changed)
    Q_PROPERTY(QString sectionKey READ sectionKey NOTIFY changed)
    Q_PROPERTY(QString directions READ directions NOTIFY changed)
    // "Part {number} of {parts}".
    Q_PROPERTY(QString partLine READ partLine NOTIFY changed)
    Q_PROPERTY(QString introLine READ introLine NOTIFY changed)
    // "{position} of {count}" while in a section.
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(bool timed READ timed CONSTANT)
    // A countdown runs: in a section of a timed test.
    Q_PROPERTY(bool counting READ counting NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(QString timerText READ timerText NOTIFY changed)
    // 30 seconds or fewer left.
    Q_PROPERTY(bool warning READ warning NOTIFY changed)
    Q_PROPERTY(QString announcement READ announcement NOTIFY changed)
    // Kept answers over the test's questions, 0 to 1.
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString itemId READ itemId NOTIFY changed)
    Q_PROPERTY(QString chosen READ chosen NOTIFY changed)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY changed)
    // "Next", "Next section" or "Finish".
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed)
    // "Stop the test?" is open.
    Q_PROPERTY(bool stopAsked READ stopAsked NOTIFY changed)
    Q_PROPERTY(QString packKey READ packKey CONSTANT)

  public:
    // Milliseconds on a steady clock; tests give their own.
    using Clock = std::function<std::chrono::milliseconds()>;
    static Clock steadyClock();

    // The test is assembled by the caller; the pack is held for as long as the session lives.
    // `tickMs` is how often the countdown is looked at (0: only when tick() is called).
    TestSession(AppState& state, TestKind kind, AssembledTest test, Clock clock = steadyClock(),
                int tickMs = 250, QObject* parent = nullptr);
    ~TestSession() override;

    QString phase() const;
    QString kindTitle() const { return titleOf(m_kind); }
    QString title() const;
    QString sectionName() const;
    QString sectionKey() const;
    QString directions() const;
    QString partLine() const;
    QString introLine() const;
    QString positionText() const;
    bool timed() const;
    bool counting() const { return m_deadline.has_value() && m_question >= 0; }
    int secondsLeft() const { return m_secondsLeft.value_or(0); }
    QString timerText() const;
    bool warning() const { return counting() && secondsLeft() <= 30; }
    const QString& announcement() const { return m_announcement; }
    double progress() const;
    QString itemId() const;
    QString chosen() const { return m_chosen.value_or(QString()); }
    bool canGoNext() const { return m_question >= 0 && m_chosen.has_value(); }
    QString nextLabel() const;
    bool stopAsked() const { return m_stopAsked; }
    const QString& packKey() const { return m_packKey; }

    TestKind kind() const { return m_kind; }
    const AssembledTest& test() const { return m_test; }
    const std::vector<KeptAnswer>& answers() const { return m_answers; }
    const Item* current() const;
    // The stored result once the test is done.
    const std::optional<TestResult>& result() const { return m_result; }
    const PackPtr& pack() const { return m_pack; }

    // The introduction's "Start".
    Q_INVOKABLE void startSection();
    // A pick on the current question; it may change any number of times before Next.
    Q_INVOKABLE void pick(const QString& choiceId);
    // The choice at this position (0 for A).
    Q_INVOKABLE void pickAt(int position);
    // On a question, a digit or a letter picks a choice (choiceForKey); true when it did.
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    Q_INVOKABLE void next();
    // The back action: "Stop the test?"; Keep going; Stop.
    Q_INVOKABLE void askStop();
    Q_INVOKABLE void keepGoing();
    Q_INVOKABLE void stop();
    // Looks at the clock: the countdown and, when it has run out, the end of the section.
    void tick();

  signals:
    void changed();
    // A short notice for the screen ("Time's up for this section.").
    void notice(const QString& text);
    // The test was stored; the screen replaces itself by the results.
    void finished();
    // Stopped from "Stop the test?": the screen closes without a result.
    void stopped();

  private:
    const TestPart* part() const;
    void keepCurrent();
    void endSection();
    void timeUp();
    void finish();
    QCoro::Task<void> save(TestResult result);
    std::chrono::milliseconds testTime() const;
    void updateCountdown();
    void stopVoice();

    AppState& m_state;
    const TestKind m_kind;
    const AssembledTest m_test;
    const PackPtr m_pack;
    // The key the item views find the pack's pictures by.
    const QString m_packKey;
    const Clock m_clock;
    QTimer m_timer;

    int m_section = 0;
    int m_question = -1;  // -1: the section's introduction
    std::optional<QString> m_chosen;
    std::vector<KeptAnswer> m_answers;
    std::chrono::milliseconds m_questionStart{0};
    // Time inside sections: what earlier sections took, and since when the current one runs.
    std::chrono::milliseconds m_testTime{0};
    std::optional<std::chrono::milliseconds> m_sectionStart;
    std::optional<std::chrono::milliseconds> m_deadline;
    std::optional<int> m_secondsLeft;
    QString m_announcement;
    bool m_stopAsked = false;
    QString m_phase;  // set once the test leaves its sections: "saving", "done", "stopped"
    std::optional<TestResult> m_result;
    int m_totalQuestions = 0;
};

// Opens tests for QML: the test of a kind ("mini", "verbal", …) for the chosen child, assembled
// from the current pack; none without a pack or for a kind the pack does not offer. The caller
// owns it.
class TestStarter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

  public:
    using QObject::QObject;
    Q_INVOKABLE mindwick::TestSession* start(mindwick::AppState* state, const QString& kind);
};

}  // namespace mindwick
