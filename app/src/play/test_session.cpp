/*
 * Runs a practice test as a state machine: m_section selects the part, m_question is -1 on its
 * introduction, and m_phase stays empty until the test leaves its sections. startSection opens a
 * part; next, or tick when time has run out, leads to endSection, which goes on to the next
 * introduction or to finish. m_answers grows in test order as questions are left, and finish makes
 * the scores from it before save stores them. TestStarter assembles a test and creates its
 * session.
 */
#include "test_session.h"

#include <qcoro/qcorofuture.h>

#include "background.h"
#include "item_view.h"
#include "store.h"

namespace mindwick {

namespace test_session {

QString clockText(int seconds) {
    const int s = std::max(0, seconds);
    // The seconds are padded to two digits, so 65 reads 1:05; negative input was raised to 0 and
    // reads 0:00.
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString introLine(int count, std::optional<int> limitSeconds) {
    QString limit;
    if (limitSeconds) {
        // Rounds up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, while 60 stay at 1.
        const int minutes = (*limitSeconds + 59) / 60;
        limit = QStringLiteral(" \u00b7 %1 %2")
                    .arg(minutes)
                    .arg(minutes == 1 ? QStringLiteral("minute") : QStringLiteral("minutes"));
    }
    return QStringLiteral("%1 questions%2. Like test day: you'll see how you did at the end.")
        .arg(count)
        .arg(limit);
}

QString announcementAt(int secondsLeft) {
    if (secondsLeft == 30) {
        return QStringLiteral("30 seconds left");
    }
    // Zero also divides by 60, so it is ruled out first; 120 gives "2 minutes left" and 119 gives
    // nothing.
    if (secondsLeft > 0 && secondsLeft % 60 == 0) {
        const int minutes = secondsLeft / 60;
        return minutes == 1 ? QStringLiteral("1 minute left")
                            : QStringLiteral("%1 minutes left").arg(minutes);
    }
    return QString();
}

}  // namespace test_session

using std::chrono::milliseconds;

TestSession::Clock TestSession::steadyClock() {
    return [] {
        return std::chrono::duration_cast<milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

// Members are initialised in the order of their declaration, so m_pack must stay declared before
// m_packKey, which is computed from it.
TestSession::TestSession(AppState& state, TestKind kind, AssembledTest test, Clock clock,
                         int tickMs, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_kind(kind),
      m_test(std::move(test)),
      m_pack(state.pack()),
      m_packKey(PackImages::keyOf(m_pack)),
      m_clock(std::move(clock)) {
    for (const TestPart& p : m_test) {
        m_totalQuestions += int(p.questions.size());
    }
    // Looked at several times a second, so the countdown shows each second as it passes.
    if (tickMs > 0) {
        m_timer.setInterval(tickMs);
        connect(&m_timer, &QTimer::timeout, this, &TestSession::tick);
    }
}

TestSession::~TestSession() {
    m_timer.stop();
}

const TestPart* TestSession::part() const {
    return m_section >= 0 && m_section < int(m_test.size()) ? &m_test[std::size_t(m_section)]
                                                            : nullptr;
}

// Gives an item only while a question is open, which pick, handleKey and keepCurrent rely on as
// their guard. The test of m_phase is needed because m_question keeps its last index after the
// final section or a stop.
const Item* TestSession::current() const {
    const TestPart* p = part();
    if (!p || m_question < 0 || m_question >= int(p->questions.size()) || !m_phase.isEmpty()) {
        return nullptr;
    }
    return p->questions[std::size_t(m_question)];
}

QString TestSession::phase() const {
    // A phase that has been set wins over the indexes, which may still point at a question.
    if (!m_phase.isEmpty()) {
        return m_phase;
    }
    if (m_test.empty()) {
        return QStringLiteral("empty");
    }
    return m_question < 0 ? QStringLiteral("intro") : QStringLiteral("question");
}

QString TestSession::title() const {
    return m_question < 0 || !m_phase.isEmpty() ? kindTitle() : sectionName();
}

QString TestSession::sectionName() const {
    const TestPart* p = part();
    return p ? p->section->name() : QString();
}

QString TestSession::sectionKey() const {
    const TestPart* p = part();
    return p ? p->section->key() : QString();
}

QString TestSession::directions() const {
    const TestPart* p = part();
    return p ? p->section->directions() : QString();
}

QString TestSession::partLine() const {
    return QStringLiteral("Part %1 of %2").arg(m_section + 1).arg(m_test.size());
}

QString TestSession::introLine() const {
    const TestPart* p = part();
    if (!p || !m_pack) {
        return QString();
    }
    const int count = int(p->questions.size());
    return test_session::introLine(count, sectionTimeLimit(*m_pack, count));
}

QString TestSession::positionText() const {
    const TestPart* p = part();
    if (!p || m_question < 0) {
        return QString();
    }
    return QStringLiteral("%1 of %2").arg(m_question + 1).arg(p->questions.size());
}

bool TestSession::timed() const {
    return m_pack && m_pack->minutesPerSection().has_value();
}

QString TestSession::timerText() const {
    return test_session::clockText(secondsLeft());
}

double TestSession::progress() const {
    return m_totalQuestions == 0 ? 0.0 : double(m_answers.size()) / double(m_totalQuestions);
}

QString TestSession::itemId() const {
    const Item* item = current();
    return item ? item->id : QString();
}

QString TestSession::nextLabel() const {
    const TestPart* p = part();
    if (p && m_question + 1 < int(p->questions.size())) {
        return QStringLiteral("Next");
    }
    return m_section + 1 < int(m_test.size()) ? QStringLiteral("Next section")
                                              : QStringLiteral("Finish");
}

void TestSession::stopVoice() {
    m_state.stopVoice();
}

void TestSession::startSection() {
    const TestPart* p = part();
    // Requiring the introduction makes a second Start harmless: it cannot reset the pick or give
    // the section a new deadline.
    if (phase() != u"intro" || !p || !m_pack) {
        return;
    }
    stopVoice();
    // One reading of the clock serves the question, the section and the deadline, so all three
    // count from the same moment.
    const milliseconds now = m_clock();
    const std::optional<int> limit = sectionTimeLimit(*m_pack, int(p->questions.size()));
    m_question = 0;
    m_chosen.reset();
    m_questionStart = now;
    m_sectionStart = now;
    m_deadline.reset();
    m_secondsLeft.reset();
    m_announcement.clear();
    if (limit) {
        m_deadline = now + std::chrono::seconds(*limit);
        m_secondsLeft = *limit;
        // The starting value is announced here because updateCountdown speaks only when the number
        // of seconds changes: a limit of 300 starts with "5 minutes left".
        m_announcement = test_session::announcementAt(*limit);
        // Interval 0 means the constructor connected no timer; started anyway, it would fire on
        // every pass of the event loop for nothing.
        if (m_timer.interval() > 0) {
            m_timer.start();
        }
    }
    emit changed();
}

void TestSession::pick(const QString& choiceId) {
    const Item* item = current();
    if (!item) {
        return;
    }
    // An id that is not among the choices leaves the pick as it was, and repeating the current
    // pick emits nothing.
    for (const Choice& choice : item->choices) {
        if (choice.id == choiceId) {
            if (m_chosen != choiceId) {
                m_chosen = choiceId;
                emit changed();
            }
            return;
        }
    }
}

void TestSession::pickAt(int position) {
    const Item* item = current();
    if (item && position >= 0 && position < int(item->choices.size())) {
        pick(item->choices[std::size_t(position)].id);
    }
}

bool TestSession::handleKey(int key, int modifiers) {
    const Item* item = current();
    if (!item) {
        return false;
    }
    QStringList ids;
    for (const Choice& choice : item->choices) {
        ids.append(choice.id);
    }
    const std::optional<QString> picked = choiceForKey(ids, key, modifiers);
    if (!picked) {
        return false;
    }
    pick(*picked);
    return true;
}

// Runs while m_question and m_chosen still describe the question being left, so callers must move
// on only afterwards. A question without a pick is kept for the results but not recorded with
// AppState.
void TestSession::keepCurrent() {
    const Item* item = current();
    if (!item) {
        return;
    }
    // Held at 0 or more, since a clock given to the constructor may step back.
    const milliseconds took = std::max(milliseconds(0), m_clock() - m_questionStart);
    m_answers.push_back(KeptAnswer{m_chosen, item, part()->section, took});
    if (m_chosen) {
        runInBackground(
            m_state.record(*m_chosen, *m_chosen == item->answer, item->id, part()->section->key(),
                           std::chrono::duration_cast<std::chrono::microseconds>(took)),
            QStringLiteral("Recording a test answer"));
    }
}

void TestSession::next() {
    if (!canGoNext() || !m_phase.isEmpty()) {
        return;
    }
    // The countdown is looked at first: a Next after the time ran out is too late.
    tick();
    // If that tick ended the section, endSection has cleared m_chosen, so this second check keeps
    // the press from acting on whatever came next.
    if (!canGoNext()) {
        return;
    }
    stopVoice();
    keepCurrent();
    if (m_question + 1 < int(part()->questions.size())) {
        ++m_question;
        m_chosen.reset();
        m_questionStart = m_clock();
        emit changed();
        return;
    }
    endSection();
}

void TestSession::tick() {
    // stop leaves the deadline in place, so m_phase is tested as well; otherwise a later tick
    // could still end a section of a stopped test.
    if (!counting() || !m_phase.isEmpty()) {
        return;
    }
    updateCountdown();
    if (secondsLeft() < 1) {
        timeUp();
    }
}

void TestSession::updateCountdown() {
    const milliseconds remaining = *m_deadline - m_clock();
    // Whole seconds still to go, as a countdown shows them: 75.4 s left reads 1:16.
    const int seconds = remaining.count() <= 0 ? 0 : int((remaining.count() + 999) / 1000);
    // Several ticks fall within one second; only a new number goes on to the announcement and the
    // signal.
    if (m_secondsLeft == seconds) {
        return;
    }
    m_secondsLeft = seconds;
    const QString said = test_session::announcementAt(seconds);
    // An empty text leaves the last announcement standing, so it is not wiped out one second after
    // it appeared.
    if (!said.isEmpty()) {
        m_announcement = said;
    }
    emit changed();
}

// Clears the stop question without a signal of its own, as endSection or finish emits changed once
// the state is complete.
void TestSession::timeUp() {
    // "Stop the test?" closes without acting: its Stop belongs to the question it was asked on.
    m_stopAsked = false;
    stopVoice();
    // Keeps the open question with its pick, if there is one; the loop then adds the rest of the
    // section as unanswered with zero time. With 8 questions and m_question at 5, one is kept here
    // and two are added.
    keepCurrent();
    const TestPart* p = part();
    for (int i = m_question + 1; i < int(p->questions.size()); ++i) {
        m_answers.push_back(
            KeptAnswer{std::nullopt, p->questions[std::size_t(i)], p->section, milliseconds(0)});
    }
    emit notice(test_session::kTimeUp);
    endSection();
}

milliseconds TestSession::testTime() const {
    return m_testTime + (m_sectionStart ? m_clock() - *m_sectionStart : milliseconds(0));
}

void TestSession::endSection() {
    m_timer.stop();
    // The total must be taken before m_sectionStart is cleared, or the time of the section just
    // ended would be lost. Time spent on introductions is not counted, because m_sectionStart is
    // empty there.
    m_testTime = testTime();
    m_sectionStart.reset();
    m_deadline.reset();
    m_secondsLeft.reset();
    m_announcement.clear();
    m_chosen.reset();
    if (m_section + 1 < int(m_test.size())) {
        ++m_section;
        m_question = -1;
        emit changed();
        return;
    }
    finish();
}

void TestSession::finish() {
    const std::optional<ChildProfile>& child = m_state.child();
    // Without a child or a pack there is nothing to file the result under, so the test ends as a
    // stopped one and no result is made.
    if (!child || !m_pack) {
        m_phase = QStringLiteral("stopped");
        emit changed();
        emit stopped();
        return;
    }
    TestResult result{.id = newId(),
                      .childId = child->id,
                      .pack = m_pack->slug(),
                      .kind = m_kind,
                      .at = m_state.now(),
                      .sections = scoresOf(m_answers),
                      .ms = m_testTime.count(),
                      .timed = timed()};
    // Set before save is called, because a QCoro task starts running at once. If the write had
    // already finished, save could reach "done" without suspending, and setting "saving"
    // afterwards would overwrite it.
    m_phase = QStringLiteral("saving");
    emit changed();
    runInBackground(save(std::move(result)), QStringLiteral("Saving a practice test"));
}

QCoro::Task<void> TestSession::save(TestResult result) {
    // The session may be destroyed while the write is awaited, so this pointer is checked before a
    // member is used again. The result is passed by value and lives in the coroutine, independent
    // of the session.
    QPointer<TestSession> self(this);
    LocalStore& store = m_state.store();
    store.addTestResult(result);
    QFuture<void> written = store.written();
    co_await written;
    if (!self) {
        co_return;
    }
    // The result is in the household whether or not the disk took it this time; the store
    // says so in its own way and tries again with the next change.
    m_result.emplace(result);
    m_phase = QStringLiteral("done");
    emit changed();
    // A slot may destroy the session here, so what follows uses only the local future and no
    // member.
    emit finished();
    written.waitForFinished();  // raises the store's failure for the log, if any
}

void TestSession::askStop() {
    // Opening the question does not pause the countdown; if the time runs out meanwhile, timeUp
    // closes it.
    if (m_phase.isEmpty() && !m_stopAsked) {
        m_stopAsked = true;
        emit changed();
    }
}

void TestSession::keepGoing() {
    if (m_stopAsked) {
        m_stopAsked = false;
        emit changed();
    }
}

void TestSession::stop() {
    // Acts only while the question is open, so a Stop that arrives after timeUp has closed it does
    // nothing. Answers already passed to AppState are not taken back; only the TestResult is not
    // made.
    if (!m_stopAsked || !m_phase.isEmpty()) {
        return;
    }
    m_stopAsked = false;
    m_timer.stop();
    stopVoice();
    m_phase = QStringLiteral("stopped");
    emit changed();
    emit stopped();
}

TestSession* TestStarter::start(AppState* state, const QString& kind) {
    if (!state || !state->pack() || !state->child()) {
        return nullptr;
    }
    const PackPtr pack = state->pack();
    for (const TestKind offered : testKindsOf(*pack)) {
        // Matching against the offered kinds means that an unknown name and a kind without
        // questions in this pack both end in null.
        if (nameOf(offered) == kind) {
            std::mt19937 random{std::random_device{}()};
            AssembledTest test = buildTest(*pack, offered, state->answeredIds(),
                                           state->pictures() == PictureStyle::realistic, random);
            // Created without a parent, so the QML engine takes ownership when this is called from
            // QML; a C++ caller has to delete it.
            return new TestSession(*state, offered, std::move(test));
        }
    }
    return nullptr;
}

}  // namespace mindwick
