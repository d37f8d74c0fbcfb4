/*
 * Plays whole practice rounds and checks their phases, scores, wording and recorded attempts.
 * Household opens an AppState on a freshly written section pack, chooses one child and hands out
 * sessions driven by a clock that the tests move by hand. Answering "A" is right and "B" is wrong
 * throughout, so a test decides the score by what it picks. An answer counts in the session at
 * once but reaches the state's attempts later, which is why those checks poll with QTRY_COMPARE.
 */
#include <QTest>

#include "app_state.h"
#include "practice_session.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;
using namespace std::chrono_literals;

namespace {

// Must outlive every session it opens and stay at one address: a session gets a reference to the
// state, and its clock captures this. Declaring the household before the session gives the right
// order of destruction.
struct Household {
    StateFixture fixture;
    // Stands still unless a test adds to it, so answer times can be compared exactly.
    std::chrono::microseconds now{0};
    AppState* state = nullptr;

    // The grade goes into both the pack's slug and the child, so the two match.
    explicit Household(int count = 5, bool reader = true, const QString& grade = "3") {
        const QString slug = PackLibrary::slugFor(QStringLiteral("cogat"), grade);
        // The pack has to be written before the state is opened with its slug.
        writeSectionPack(fixture.packFolder(slug), slug, count, reader);
        state = &fixture.open({slug});
        const ChildProfile ada =
            fixture.addChild(QStringLiteral("Ada"), QStringLiteral("cogat"), grade);
        // Choosing completes asynchronously, so wait here before any session is built on the
        // state.
        testing::wait(state->choose(ada));
    }

    // A fixed seed makes the draw of questions repeatable from run to run.
    std::unique_ptr<PracticeSession> open(PracticeSession::Options options, unsigned seed = 1) {
        return std::make_unique<PracticeSession>(*state, std::move(options), nullptr,
                                                 std::mt19937(seed), [this] { return now; });
    }

    // Without a length the session settles the round's size itself, from the child's grade and the
    // questions at hand.
    static PracticeSession::Options section(std::optional<int> length = std::nullopt,
                                            bool skip = false) {
        PracticeSession::Options o;
        o.section = QStringLiteral("verbal_analogies");
        o.length = length;
        o.skipDirections = skip;
        return o;
    }

    // Answers every remaining question, right for the first `rightCount`, each taking `took`.
    void play(PracticeSession& s, int rightCount, std::chrono::microseconds took = 2s) {
        // Only the end phase stops this loop, so call it on a round that has questions.
        while (s.phase() != u"end") {
            if (s.phase() == u"directions") {
                s.next();
                continue;
            }
            // The clock moves before the choice, because an answer's time runs up to the pick.
            now += took;
            // done() counts from the start of the round, not from this call. With rightCount 3 in
            // a fresh round of 5, done() is 0, 1, 2 for the right picks and 3, 4 for the wrong
            // ones.
            s.choose(s.done() < rightCount ? QStringLiteral("A") : QStringLiteral("B"));
            s.next();
        }
    }
};

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data.
class TestPracticeSession : public QObject {
    Q_OBJECT

  private slots:
    void aSectionRoundFromDirectionsToTheEnd() {
        Household h(5);
        auto s = h.open(Household::section());
        QCOMPARE(s->phase(), QStringLiteral("directions"));
        QCOMPARE(s->title(), QStringLiteral("Verbal Analogies"));
        QCOMPARE(s->size(), 5);  // five questions, though a grade 3 round is 10
        QCOMPARE(s->index(), -1);

        s->next();
        QCOMPARE(s->phase(), QStringLiteral("question"));
        QCOMPARE(s->index(), 0);
        QVERIFY(!s->hint().isEmpty());  // verbal analogies have a lesson
        const QString first = s->itemId();

        h.now += 4321ms;
        s->choose("A");
        QVERIFY(s->answered());
        QCOMPARE(s->done(), 1);  // the beads move on the answer, not on Next
        QCOMPARE(s->right(), 1);
        QVERIFY(s->hint().isEmpty());
        QCOMPARE(s->feedbackTitle(), QStringLiteral("Correct!"));
        s->choose("B");  // the pick is final
        QCOMPARE(s->chosen(), QStringLiteral("A"));
        QCOMPARE(s->done(), 1);
        // Recorded under the section, with the time the child took.
        QTRY_COMPARE(h.state->attempts()->size(), std::size_t(1));
        // This refers into the state's list, so it is read before another answer adds to that
        // list.
        const Attempt& a = h.state->attempts()->front();
        QCOMPARE(a.itemId, first);
        QCOMPARE(a.section, QStringLiteral("verbal_analogies"));
        QCOMPARE(a.ms, qint64(4321));
        QVERIFY(a.correct);

        s->next();
        QCOMPARE(s->index(), 1);
        QVERIFY(!s->answered());
        QVERIFY(s->itemId() != first);
        s->choose("B");
        QCOMPARE(s->feedbackTitle(), QStringLiteral("Not quite. The answer is A."));
        // The second question is already answered, so the first pick in play is ignored and next
        // moves on. The last three are answered wrong, leaving 1 right of 5.
        h.play(*s, 0);
        QCOMPARE(s->phase(), QStringLiteral("end"));
        QCOMPARE(s->questions().size(), std::size_t(5));
        // A set drops duplicates, so a size of 5 proves that no question came up twice.
        QCOMPARE(QSet<const Item*>(s->questions().begin(), s->questions().end()).size(), 5);
        QTRY_COMPARE(h.state->attempts()->size(), std::size_t(5));
        QCOMPARE(s->scoreLine(), QStringLiteral("1 of 5 correct"));
        QCOMPARE(s->percent(), 20);
        QVERIFY(s->low());
        QCOMPARE(s->endMessage(), QStringLiteral("Keep going. Practice makes progress."));
        s->next();  // nothing after the end
        // At the end the index equals the size, one past the last question's index of 4.
        QCOMPARE(s->index(), 5);
    }

    void roundLengths_data() {
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("length");  // 0: the child's
        QTest::addColumn<int>("size");
        QTest::newRow("five of ten") << 5 << "3" << 0 << 5;
        QTest::newRow("grade 3 round") << 20 << "3" << 0 << 10;
        QTest::newRow("thirteen asked") << 20 << "3" << 13 << 13;
        QTest::newRow("grade 1 round") << 20 << "1" << 0 << 8;
    }

    void roundLengths() {
        QFETCH(int, questions);
        QFETCH(QString, grade);
        QFETCH(int, length);
        QFETCH(int, size);
        Household h(questions, true, grade);
        // Stop here if the pack did not load, before the size checks give a misleading failure.
        QVERIFY(h.state->pack());
        auto s = h.open(Household::section(length ? std::optional<int>(length) : std::nullopt));
        QCOMPARE(s->size(), size);
        h.play(*s, size);
        QCOMPARE(int(s->results().size()), size);
        QCOMPARE(s->right(), size);
        QCOMPARE(s->endMessage(), QStringLiteral("Every one right. Great thinking!"));
    }

    // Percentages round to the nearest whole: 3 of 7 is 42.86 and gives 43, 7 of 9 is 77.8 and
    // gives 78. Exactly half, 4 of 8, is the edge that no longer counts as low.
    void scores_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("low");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("message");
        QTest::newRow("3 of 7") << 7 << 3 << true << 43 << "Keep going. Practice makes progress.";
        QTest::newRow("4 of 8") << 8 << 4 << false << 50 << "Nice work. Practice makes progress.";
        QTest::newRow("7 of 9") << 9 << 7 << false << 78 << "Nice work. Practice makes progress.";
        QTest::newRow("all") << 6 << 6 << false << 100 << "Every one right. Great thinking!";
    }

    void scores() {
        QFETCH(int, size);
        QFETCH(int, right);
        QFETCH(bool, low);
        QFETCH(int, percent);
        QFETCH(QString, message);
        // Ten questions cover the largest row, 9, so the pack never shortens a round.
        Household h(10);
        auto s = h.open(Household::section(size, true));
        QCOMPARE(s->phase(), QStringLiteral("question"));  // directions skipped
        h.play(*s, right);
        QCOMPARE(s->right(), right);
        QCOMPARE(s->low(), low);
        QCOMPARE(s->percent(), percent);
        QCOMPARE(s->endMessage(), message);
        QCOMPARE(s->scoreLine(), QStringLiteral("%1 of %2 correct").arg(right).arg(size));
    }

    void youngChildrenHearFriendlierWords() {
        // The grade is still 3; only the reader flag given to the pack differs from the other
        // tests.
        Household h(5, false);
        auto s = h.open(Household::section(std::nullopt, true));
        QVERIFY(s->young());
        s->choose("A");
        QCOMPARE(s->feedbackTitle(), QStringLiteral("That's right!"));
        s->next();
        s->choose("B");
        QCOMPARE(s->feedbackTitle(), QStringLiteral("Good try! The answer is A."));
    }

    void aListRoundRecordsUnderEachQuestionsKind() {
        Household h(6);
        std::vector<const Item*> list;
        for (const char* id : {"q4", "q1", "q3"}) {
            list.push_back(h.state->pack()->item(QString::fromLatin1(id)));
        }
        PracticeSession::Options o;
        o.items = list;
        o.title = QStringLiteral("My mistakes");
        // Cuts the list of three to its first two, q4 and q1.
        o.length = 2;
        auto s = h.open(o);
        QVERIFY(s->listRound());
        QCOMPARE(s->phase(), QStringLiteral("question"));  // no directions
        QCOMPARE(s->title(), QStringLiteral("My mistakes"));
        QCOMPARE(s->size(), 2);
        QCOMPARE(s->itemId(), QStringLiteral("q4"));  // in the list's order
        h.play(*s, 2);
        QCOMPARE(s->questions().size(), std::size_t(2));
        QTRY_COMPARE(h.state->attempts()->size(), std::size_t(2));
        QCOMPARE(h.state->attempts()->at(1).itemId, QStringLiteral("q1"));
        // The options name no section, so it has to come from the question itself.
        QCOMPARE(h.state->attempts()->at(1).section, QStringLiteral("verbal_analogies"));
        QVERIFY(!s->hasLesson());  // lists have no lesson to learn first
    }

    void anEmptySectionHasNoRound() {
        Household h(5);
        PracticeSession::Options o;
        o.section = QStringLiteral("number_series");
        auto s = h.open(o);
        QCOMPARE(s->phase(), QStringLiteral("empty"));
        QCOMPARE(s->size(), 0);
        QVERIFY(s->hasLesson());  // the section's kind has one, questions or not
        s->next();
        s->choose("A");
        QVERIFY(h.state->attempts()->empty());
    }

    void theReportCountsAtMostTwoMinutesAnAnswer() {
        Household h(5);
        auto s = h.open(Household::section(2, true));
        h.now += 5min;
        s->choose("A");
        s->next();
        h.now += 30s;
        s->choose("B");
        // Read before next(), so an answer counts while its question is still showing.
        const Tally all = s->total();
        QCOMPARE(all.right, 1);
        QCOMPARE(all.wrong, 1);
        QCOMPARE(all.ms, qint64(150000));  // 2 min + 30 s
        qsizetype answers = 0;
        // The bands together must hold both answers, with none lost or counted twice.
        for (const auto& [band, tally] : s->byBand()) {
            answers += tally.answers();
        }
        QCOMPARE(answers, 2);
    }

    void roundsDrawNewQuestionsFirst() {
        Household h(8);
        // Answer q0 to q5 before: a round of 2 draws from q6 and q7.
        for (int i = 0; i < 6; ++i) {
            // Each record is awaited, so the history is complete before the session draws.
            testing::wait(
                h.state->record("A", true, QStringLiteral("q%1").arg(i), "verbal_analogies", 1s));
        }
        auto s = h.open(Household::section(2, true));
        h.play(*s, 2);
        // Compared as sets, since the draw may put either question first.
        QCOMPARE(QSet<QString>({s->questions()[0]->id, s->questions()[1]->id}),
                 (QSet<QString>{"q6", "q7"}));
    }
};

// Supplies main(). The moc include below is needed because the Q_OBJECT class is defined in a
// source file, not a header.
QTEST_MAIN(TestPracticeSession)
#include "test_practice_session.moc"
