#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <chrono>

#include "state_fixture.h"
#include "store.h"
#include "test_session.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// A grade-3 household with Ada chosen and a pack of two sections: eight verbal analogies and
// three number series, timed at `minutes` a section (none: untimed). The clock is in the test's
// hands.
struct Household {
    StateFixture fixture;
    AppState* state = nullptr;
    milliseconds now{1'000'000};

    explicit Household(std::optional<int> minutes = 10) {
        const QString folder = fixture.packFolder("cogat-l9");
        writeSectionsPack(folder, "cogat-l9",
                          {{"verbal_analogies", "Verbal Analogies", "verbal", 8},
                           {"number_series", "Number Series", "quantitative", 3}},
                          true);
        if (minutes) {
            QFile file(folder + "/pack.json");
            file.open(QIODevice::ReadOnly);
            QJsonObject pack = QJsonDocument::fromJson(file.readAll()).object();
            file.close();
            pack.insert("minutesPerSection", *minutes);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(QJsonDocument(pack).toJson());
        }
        state = &fixture.open({"cogat-l9"});
        wait(state->choose(fixture.addChild("Ada", "cogat", "3")));
    }

    // Every question of every section, in pack order.
    AssembledTest wholePack() const {
        AssembledTest test;
        for (const PackSection& section : state->pack()->sections()) {
            test.push_back(TestPart{&section, state->pack()->itemsOf(section)});
        }
        return test;
    }

    std::unique_ptr<TestSession> session(TestKind kind = TestKind::mini) {
        return std::make_unique<TestSession>(
            *state, kind, wholePack(), [this] { return now; }, 0);
    }

    std::size_t recorded() const { return state->store().attempts(state->child()->id).size(); }
};

}  // namespace

class TestTestSession : public QObject {
    Q_OBJECT

  private slots:
    void clockText_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("a minute and a quarter") << 75 << "1:15";
        QTest::newRow("single-digit seconds") << 9 << "0:09";
        QTest::newRow("ten minutes") << 600 << "10:00";
        QTest::newRow("none left") << 0 << "0:00";
    }
    void clockText() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(test_session::clockText(seconds), text);
    }

    void announcements_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("said");
        QTest::newRow("whole minutes") << 120 << "2 minutes left";
        QTest::newRow("the last minute") << 60 << "1 minute left";
        QTest::newRow("half a minute") << 30 << "30 seconds left";
        QTest::newRow("between") << 59 << "";
        QTest::newRow("at the end") << 0 << "";
    }
    void announcements() {
        QFETCH(int, seconds);
        QFETCH(QString, said);
        QCOMPARE(test_session::announcementAt(seconds), said);
    }

    void introLine_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<std::optional<int>>("limit");
        QTest::addColumn<QString>("line");
        QTest::newRow("timed") << 8 << std::optional<int>(240)
                               << "8 questions \u00b7 4 minutes. Like test day: you'll see how "
                                  "you did at the end.";
        QTest::newRow("a minute and a half rounds up") << 3 << std::optional<int>(90)
                                                       << "3 questions \u00b7 2 minutes. Like test "
                                                          "day: you'll see how you did at the end.";
        QTest::newRow("one minute") << 1 << std::optional<int>(60)
                                    << "1 questions \u00b7 1 minute. Like test day: you'll see how "
                                       "you did at the end.";
        QTest::newRow("untimed")
            << 6 << std::optional<int>()
            << "6 questions. Like test day: you'll see how you did at the end.";
    }
    void introLine() {
        QFETCH(int, count);
        QFETCH(std::optional<int>, limit);
        QFETCH(QString, line);
        QCOMPARE(test_session::introLine(count, limit), line);
    }

    // A whole timed test: the first section runs out of time with questions left, the second is
    // answered to the end; what is recorded, kept and stored.
    void aTimedTestToTheEnd() {
        Household h;
        auto test = h.session();
        QSignalSpy notices(test.get(), &TestSession::notice);
        QSignalSpy finished(test.get(), &TestSession::finished);

        QCOMPARE(test->phase(), QStringLiteral("intro"));
        QCOMPARE(test->title(), QStringLiteral("Mini test"));
        QCOMPARE(test->partLine(), QStringLiteral("Part 1 of 2"));
        QVERIFY(test->introLine().startsWith("8 questions \u00b7 4 minutes."));
        QVERIFY(!test->counting());
        h.now += seconds(20);  // reading the introduction is not test time
        test->startSection();
        QCOMPARE(test->phase(), QStringLiteral("question"));
        QCOMPARE(test->title(), QStringLiteral("Verbal Analogies"));
        QCOMPARE(test->positionText(), QStringLiteral("1 of 8"));
        QCOMPARE(test->timerText(), QStringLiteral("4:00"));
        QCOMPARE(test->announcement(), QStringLiteral("4 minutes left"));

        // The pick changes three times; only the last is kept, with the time up to Next.
        QVERIFY(!test->canGoNext());
        test->pick("B");
        test->pick("C");
        test->pickAt(0);
        QCOMPARE(test->chosen(), QStringLiteral("A"));
        h.now += seconds(5);
        test->next();
        QCOMPARE(test->answers().size(), std::size_t(1));
        QCOMPARE(*test->answers()[0].chosen, QStringLiteral("A"));
        QCOMPARE(test->answers()[0].took, milliseconds(5000));
        QTRY_COMPARE(h.recorded(), std::size_t(1));
        QCOMPARE(test->positionText(), QStringLiteral("2 of 8"));
        QCOMPARE(test->nextLabel(), QStringLiteral("Next"));

        // The countdown follows the clock, however late the tick.
        h.now += seconds(160);
        test->tick();
        QCOMPARE(test->timerText(), QStringLiteral("1:15"));
        QVERIFY(!test->warning());
        h.now += seconds(45);
        test->tick();
        QCOMPARE(test->secondsLeft(), 30);
        QVERIFY(test->warning());
        QCOMPARE(test->announcement(), QStringLiteral("30 seconds left"));

        // Time runs out on the second question with a pick: that answer is kept and recorded,
        // the six after it are kept unanswered with no time.
        test->pick("B");
        h.now += seconds(30);
        test->tick();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("Time's up for this section."));
        QCOMPARE(test->answers().size(), std::size_t(8));
        QCOMPARE(*test->answers()[1].chosen, QStringLiteral("B"));
        for (std::size_t i = 2; i < 8; ++i) {
            QVERIFY(!test->answers()[i].chosen);
            QCOMPARE(test->answers()[i].took, milliseconds(0));
        }
        QTRY_COMPARE(h.recorded(), std::size_t(2));
        QCOMPARE(test->phase(), QStringLiteral("intro"));
        QCOMPARE(test->partLine(), QStringLiteral("Part 2 of 2"));
        QVERIFY(!test->counting());

        // The second section, answered to the end.
        h.now += seconds(30);
        test->startSection();
        QCOMPARE(test->timerText(), QStringLiteral("1:30"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(test->nextLabel(), i < 2 ? QStringLiteral("Next") : QStringLiteral("Finish"));
            test->pick(i == 1 ? "C" : "A");
            h.now += seconds(4);
            test->next();
        }
        QCOMPARE(test->phase(), QStringLiteral("saving"));
        QTRY_COMPARE(test->phase(), QStringLiteral("done"));
        QCOMPARE(finished.size(), 1);
        const TestResult& result = *test->result();
        QCOMPARE(result.kind, TestKind::mini);
        QCOMPARE(result.pack, QStringLiteral("cogat-l9"));
        QVERIFY(result.timed);
        // 240 s in the first section and 12 s in the second; the introductions are left out.
        QCOMPARE(result.ms, qint64(252000));
        QCOMPARE(result.sections,
                 (std::vector<SectionScore>{{"verbal_analogies", 1, 8}, {"number_series", 2, 3}}));
        const auto stored = h.state->store().testResults(h.state->child()->id);
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(stored[0], result);
        QCOMPARE(h.recorded(), std::size_t(5));
    }

    // On the last question of an earlier section the button leads to the next section.
    void theButtonSaysWhereItLeads() {
        Household h;
        auto test = h.session();
        test->startSection();
        for (int i = 0; i < 7; ++i) {
            test->pick("A");
            test->next();
        }
        QCOMPARE(test->nextLabel(), QStringLiteral("Next section"));
    }

    // Time running out behind "Stop the test?" closes the question, and its Stop then does
    // nothing: it can never close the next section or another screen.
    void timeRunsOutUnderTheStopQuestion() {
        Household h;
        auto test = h.session();
        QSignalSpy stopped(test.get(), &TestSession::stopped);
        test->startSection();
        test->askStop();
        QVERIFY(test->stopAsked());
        h.now += seconds(241);
        test->tick();
        QVERIFY(!test->stopAsked());
        QCOMPARE(test->phase(), QStringLiteral("intro"));
        test->stop();
        QCOMPARE(stopped.size(), 0);
        QCOMPARE(test->phase(), QStringLiteral("intro"));
    }

    // A Next given after the time ran out, before the countdown was looked at, ends the section
    // as the time did.
    void aLateNextIsTimeUp() {
        Household h;
        auto test = h.session();
        QSignalSpy notices(test.get(), &TestSession::notice);
        test->startSection();
        test->pick("A");
        h.now += seconds(300);
        test->next();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(test->answers().size(), std::size_t(8));
        QCOMPARE(test->partLine(), QStringLiteral("Part 2 of 2"));
    }

    // Stopping early keeps the recorded answers and stores no test; Keep going goes on.
    void stoppingEarly() {
        Household h;
        auto test = h.session();
        QSignalSpy stopped(test.get(), &TestSession::stopped);
        test->startSection();
        test->pick("A");
        test->next();
        test->askStop();
        test->keepGoing();
        QVERIFY(!test->stopAsked());
        QCOMPARE(test->phase(), QStringLiteral("question"));
        test->stop();  // not asked: nothing
        QCOMPARE(stopped.size(), 0);
        test->askStop();
        test->stop();
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(test->phase(), QStringLiteral("stopped"));
        QTRY_COMPARE(h.recorded(), std::size_t(1));
        QVERIFY(h.state->store().testResults(h.state->child()->id).empty());
    }

    // A pack without minutes per section has no countdown, and its result is not timed.
    void anUntimedTest() {
        Household h(std::nullopt);
        auto test = h.session(TestKind::verbal);
        QVERIFY(!test->timed());
        QVERIFY(test->introLine().startsWith("8 questions. Like test day"));
        test->startSection();
        QVERIFY(!test->counting());
        h.now += seconds(3600);
        test->tick();
        QCOMPARE(test->phase(), QStringLiteral("question"));
        for (int i = 0; i < 11; ++i) {
            test->pick("A");
            test->next();
            if (test->phase() == u"intro") {
                test->startSection();
            }
        }
        QTRY_COMPARE(test->phase(), QStringLiteral("done"));
        QVERIFY(!test->result()->timed);
        QCOMPARE(test->result()->right(), 11);
        QCOMPARE(test->progress(), 1.0);
    }

    // The keys pick as in practice: a digit or a letter; with a modifier, or outside a
    // question, a key picks nothing and is left to others.
    void keysPick() {
        Household h;
        auto test = h.session();
        QVERIFY(!test->handleKey(Qt::Key_1, Qt::NoModifier));
        test->startSection();
        QVERIFY(test->handleKey(Qt::Key_2, Qt::NoModifier));
        QCOMPARE(test->chosen(), QStringLiteral("B"));
        QVERIFY(test->handleKey(Qt::Key_C, Qt::NoModifier));
        QCOMPARE(test->chosen(), QStringLiteral("C"));
        QVERIFY(!test->handleKey(Qt::Key_1, Qt::ControlModifier));
        QVERIFY(!test->handleKey(Qt::Key_Z, Qt::NoModifier));
        QCOMPARE(test->chosen(), QStringLiteral("C"));
    }

    // Picks that are not choices of the question, and picks outside a question, change nothing.
    void strayPicks() {
        Household h;
        auto test = h.session();
        test->pick("A");
        QVERIFY(!test->canGoNext());
        test->startSection();
        test->pick("Z");
        test->pickAt(7);
        test->pickAt(-1);
        QVERIFY(!test->canGoNext());
        QCOMPARE(test->chosen(), QString());
    }
};

QTEST_MAIN(TestTestSession)
#include "test_test_session.moc"
