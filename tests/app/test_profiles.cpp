/*
 * Tests the way into the app: the multiplication gate for grown-ups, the texts and figures on a
 * child's card, and the screens that choose or add a child. The lower tests call the gate and card
 * code directly, with seeded random numbers and a clock held at noon so that results repeat. The
 * screen tests build a household in a StateFixture, hand its AppState to QML as fixtureState, load
 * the whole app in a ScreenHarness and then work it by clicks and keys. The state has to be set as
 * a context property before loading, because the loaded QML binds to it. Most waits poll with QTRY
 * macros, since focus, page changes and counting finish only once the event loop runs.
 */
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "app_state.h"
#include "child_card.h"
#include "parental_gate.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Only the child and the time vary, because the figures under test depend on whose answer it is
// and on which day it falls. Each call takes a fresh id, so several answers at the same instant
// remain separate records.
Attempt answerAt(const QString& childId, const Timestamp& when) {
    return Attempt{.id = newId(),
                   .childId = childId,
                   .pack = QStringLiteral("cogat-l9"),
                   .itemId = QStringLiteral("q0"),
                   .section = QStringLiteral("verbal_analogies"),
                   .chosen = QStringLiteral("A"),
                   .correct = true,
                   .ms = 1000,
                   .answeredAt = when};
}

// Noon today, local time: answers an hour apart stay on today.
Timestamp todayAtNoon() {
    return Timestamp::fromDateTime(QDateTime(QDate::currentDate(), QTime(12, 0)));
}

// The element lies wholly inside the window.
bool inSight(const ScreenHarness& harness, const QString& key) {
    // A missing or hidden item counts as out of sight, so callers can poll this before the item
    // exists.
    QQuickItem* item = harness.find(key);
    if (!item || !item->isVisible()) {
        return false;
    }
    // The item's own rectangle is mapped to scene coordinates, which takes in the scroll offset
    // and position of every parent. In a window 600 high, a card from y 550 to 650 is visible to
    // QML but not in sight here.
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(0, 0, harness.window()->width(), harness.window()->height()).contains(area);
}

// Evaluates in the item's own QML context with the item as scope. That reaches attached properties
// such as Accessible.name, which QObject::property() cannot read by that name.
QVariant said(QQuickItem* item, const QString& expression) {
    QQmlExpression e(qmlContext(item), item, expression);
    return e.evaluate();
}

// The product the gate asks for, read from its question text as a grown-up would.
int productShown(const ScreenHarness& harness) {
    // A missing question gives an empty text, which fails to match and ends in -1, a value no
    // product of two shown numbers can have. "What is 7 × 12?" gives 84. The sign is the
    // multiplication sign U+00D7, not the letter x.
    QQuickItem* question = harness.find(QStringLiteral("gate-question"));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("What is (\\d+) \u00D7 (\\d+)\\?"))
            .match(question ? question->property("text").toString() : QString());
    return m.hasMatch() ? m.captured(1).toInt() * m.captured(2).toInt() : -1;
}

// isVisible() is the effective visibility, so an item inside a hidden parent is not shown even
// though find() returns it. Unlike inSight, this accepts an item scrolled out of the window.
bool shown(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item && item->isVisible();
}

// The keys go to the window, which passes them to whatever item has the focus, so the target field
// must be focused first. toLatin1() limits this to Latin-1 text, enough for digits and plain
// letters.
void typeInto(ScreenHarness& harness, const QString& text) {
    for (const QChar c : text) {
        QTest::keyClick(harness.window(), c.toLatin1());
    }
}

}  // namespace

// Qt Test pairs each test with the function of the same name ending in _data and runs it once per
// row. The objects are locals, so each row starts with its own gate, fixture and harness.
class TestProfiles : public QObject {
    Q_OBJECT

  private slots:
    void init() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    // Every draw stays within 6..9 by 6..12 and, over many draws, reaches both ends.
    void gateQuestionRange() {
        // A fixed seed makes the draws the same on every run, so the test cannot fail by chance.
        QRandomGenerator source(7);
        // The starting values lie outside the expected ranges, so the first draw replaces them
        // all. With 4 by 7 possible pairs, 2000 draws leave ample room to meet each end.
        int minA = 99, maxA = 0, minB = 99, maxB = 0;
        for (int i = 0; i < 2000; ++i) {
            const GateQuestion q = GateQuestion::random(source);
            minA = std::min(minA, q.a);
            maxA = std::max(maxA, q.a);
            minB = std::min(minB, q.b);
            maxB = std::max(maxB, q.b);
        }
        // Comparing the extremes checks two things at once: a draw of 5 or 10 would move them past
        // the bounds, and an end that is never drawn would leave them short.
        QCOMPARE(minA, 6);
        QCOMPARE(maxA, 9);
        QCOMPARE(minB, 6);
        QCOMPARE(maxB, 12);
        QCOMPARE((GateQuestion{7, 12}.text()), QStringLiteral("What is 7 \u00D7 12?"));
    }

    // Answers in turn; "=" stands for the right product of the question shown then.
    void gateTries_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("messages");  // after each answer still open
        QTest::addColumn<int>("outcome");           // -1 still open, 0 failed, 1 passed
        QTest::newRow("right at once") << QStringList{"="} << QStringList{""} << 1;
        QTest::newRow("right with spaces") << QStringList{" = "} << QStringList{""} << 1;
        // The wrong answers are small on purpose: the smallest product is 6 × 6 = 36, so 1, 2 and
        // 3 are misses whatever question is drawn.
        QTest::newRow("one miss") << QStringList{"1"}
                                  << QStringList{"That isn't right. 2 tries left."} << -1;
        QTest::newRow("two misses")
            << QStringList{"1", "2"}
            << QStringList{"That isn't right. 2 tries left.", "That isn't right. 1 try left."}
            << -1;
        // Pressing OK on nothing costs a try just like a wrong number; it is not ignored.
        QTest::newRow("empty counts as a miss")
            << QStringList{""} << QStringList{"That isn't right. 2 tries left."} << -1;
        // The text has to be a number as a whole: "4a" is not read as 4.
        QTest::newRow("letters count as a miss")
            << QStringList{"4a"} << QStringList{"That isn't right. 2 tries left."} << -1;
        // No messages are listed for the last two rows because the outcome is their point; the
        // wording after one and two misses is covered above.
        QTest::newRow("three misses close it") << QStringList{"1", "2", "3"} << QStringList{} << 0;
        QTest::newRow("right on the third try") << QStringList{"1", "2", "="} << QStringList{} << 1;
    }
    void gateTries() {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, messages);
        QFETCH(int, outcome);
        QRandomGenerator source(11);
        ParentalGate gate;
        // The gate is given a pointer to the source, which is declared before it and so outlives
        // it.
        gate.setSource(&source);
        // The spy must be connected before the first answer, or a gate that closes at once would
        // go uncounted.
        QSignalSpy finished(&gate, &ParentalGate::finished);
        gate.start();
        QVERIFY(gate.isOpen());
        QCOMPARE(gate.triesLeft(), 3);
        for (qsizetype i = 0; i < answers.size(); ++i) {
            // The question is copied before the check, because a miss replaces it. Each "=" is
            // therefore worked out from the question that this very answer is for.
            const GateQuestion before = gate.current();
            QString answer = answers[i];
            // For 7 × 9, "=" becomes "63" and " = " becomes " 63 ", so the spaces around the
            // number reach check().
            answer.replace(u'=', QString::number(before.product()));
            gate.check(answer);
            // A closed gate has no message to compare, so the empty message in the rows that pass
            // at once only fills the column. Rows with fewer messages than answers skip the rest.
            if (i < messages.size() && gate.isOpen()) {
                QCOMPARE(gate.message(), messages[i]);
            }
        }
        // An outcome of -1 means that the gate must still be open and must not have reported
        // anything yet.
        QCOMPARE(gate.isOpen(), outcome == -1);
        if (outcome == -1) {
            QCOMPARE(finished.count(), 0);
        } else {
            // The gate reports exactly once, and the signal's first argument tells a pass from a
            // failure.
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished[0][0].toBool(), outcome == 1);
        }
    }

    // A miss draws a new question; a new showing starts afresh.
    void gateStartsAfresh() {
        QRandomGenerator source(3);
        ParentalGate gate;
        gate.setSource(&source);
        gate.start();
        // This miss leaves two tries and a message behind, which gives the second start()
        // something to clear.
        gate.check(QStringLiteral("1"));
        gate.cancel();
        QVERIFY(!gate.isOpen());
        gate.start();
        QCOMPARE(gate.triesLeft(), 3);
        QVERIFY(gate.message().isEmpty());
        // The filter looks at characters, not at the value: leading zeros pass, while a trailing
        // space is refused here although check() accepts spaces around the right product.
        QVERIFY(ParentalGate::acceptable(QStringLiteral("0123")));
        QVERIFY(!ParentalGate::acceptable(QStringLiteral("12 ")));
        // Only the digits 0 to 9 count; a test for any Unicode digit would let this one through.
        QVERIFY(!ParentalGate::acceptable(QStringLiteral("\u0661")));  // Arabic-Indic one
    }

    // The rows cover each step of the daily goal seen here: 6 for kindergarten, 8 for grades 1 and
    // 2, and 10 for grades 3 and 7.
    void cardTexts_data() {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("gradeText");
        QTest::addColumn<QString>("testText");
        QTest::addColumn<int>("goal");
        QTest::newRow("K cogat") << "K"
                                 << "cogat"
                                 << "Kindergarten"
                                 << "CogAT®" << 6;
        QTest::newRow("1 olsat") << "1"
                                 << "olsat"
                                 << "Grade 1"
                                 << "OLSAT®" << 8;
        QTest::newRow("2 nnat") << "2"
                                << "nnat"
                                << "Grade 2"
                                << "NNAT®" << 8;
        QTest::newRow("7 ccat") << "7"
                                << "ccat"
                                << "Grade 7"
                                << "CCAT" << 10;
        // A test id without a display name of its own is shown as it stands.
        QTest::newRow("other test") << "3"
                                    << "other"
                                    << "Grade 3"
                                    << "other" << 10;
    }
    void cardTexts() {
        QFETCH(QString, grade);
        QFETCH(QString, test);
        QFETCH(QString, gradeText);
        QFETCH(QString, testText);
        QFETCH(int, goal);
        QCOMPARE(gradeLabel(grade), gradeText);
        QCOMPARE(testDisplayName(test), testText);
        QCOMPARE(dailyGoal(grade), goal);
    }

    // The accents repeat after five children. Index 4 is the last before the wrap, and 7 lands on
    // the same place as 2, which checks the wrap with the flag set as well.
    void cardAccents() {
        QCOMPARE(cardAccent(0, false), QColor("#2F6F5E"));
        QCOMPARE(cardAccent(4, true), QColor("#F0997B"));
        QCOMPARE(cardAccent(5, false), cardAccent(0, false));  // the sixth child's is the first's
        QCOMPARE(cardAccent(7, true), QColor("#85B7EB"));
    }

    // The figures come from the stored history, counted off the interface thread.
    void cardFigures_data() {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("todayCount");
        QTest::addColumn<int>("yesterdayCount");
        QTest::addColumn<int>("streak");
        QTest::addColumn<bool>("done");
        QTest::newRow("no answers") << "3" << 0 << 0 << 0 << false;
        // Five and six answers stand on either side of the kindergarten goal of 6, so only the
        // second row is done.
        QTest::newRow("K five today") << "K" << 5 << 0 << 1 << false;
        QTest::newRow("K six today") << "K" << 6 << 0 << 1 << true;
        // A day without answers so far does not end the streak: yesterday alone still counts 1
        // until today is over.
        QTest::newRow("yesterday only") << "3" << 0 << 2 << 1 << false;
        // Answers on both days make a streak of 2, and 8 today just meets the goal for grade 2.
        QTest::newRow("two days") << "2" << 8 << 1 << 2 << true;
    }
    void cardFigures() {
        QFETCH(QString, grade);
        QFETCH(int, todayCount);
        QFETCH(int, yesterdayCount);
        QFETCH(int, streak);
        QFETCH(bool, done);
        StateFixture fixture;
        // The pack is written before the fixture opens, since opening names it.
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", 3, true);
        AppState& state = fixture.open({"cogat-l9"});
        const Timestamp noon = todayAtNoon();
        // The state's clock is pinned to the same noon as the answers, so both agree on which day
        // is today however long the test takes.
        state.setClock([noon] { return noon; });
        const ChildProfile ada = fixture.addChild("Ada", "cogat", grade);
        std::vector<Attempt> answers;
        for (int i = 0; i < yesterdayCount; ++i) {
            // 86,400,000,000 microseconds are 24 hours. Starting from noon, this stays on the
            // previous day even when the clocks changed in between, as it then falls at 11:00 or
            // 13:00.
            answers.push_back(
                answerAt(ada.id, Timestamp::fromMicros(noon.micros() - 86'400'000'000LL)));
        }
        for (int i = 0; i < todayCount; ++i) {
            answers.push_back(answerAt(ada.id, noon));
        }
        // The history has to be stored before the card learns its child, because setting the child
        // starts the count.
        state.store().addAttempts(answers);

        ChildCardFigures figures;
        // The grade supplies the goal that done() measures today's count against.
        figures.setGrade(grade);
        figures.setState(&state);
        figures.setChildId(ada.id);
        // The event loop has not run since the child was set, so a result counted on another
        // thread cannot have been delivered yet. QTRY_VERIFY below runs the loop and lets it in.
        QVERIFY(!figures.ready());
        QCOMPARE(figures.today(), 0);  // until the figures arrive: no answers
        QTRY_VERIFY(figures.ready());
        QCOMPARE(figures.streak(), streak);
        QCOMPARE(figures.today(), todayCount);
        QCOMPARE(figures.done(), done);
    }

    // A damaged history shows no streak and nothing today.
    void cardFiguresOfDamagedHistory() {
        StateFixture fixture;
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", 3, true);
        AppState& state = fixture.open({"cogat-l9"});
        const ChildProfile ada = fixture.addChild("Ada", "cogat", "3");
        // The JSON breaks off in the middle of an object, so it cannot be parsed.
        state.store().set(LocalStore::attemptsKey(ada.id), "[{\"id\": 1,");
        ChildCardFigures figures;
        figures.setState(&state);
        figures.setChildId(ada.id);
        // The card must become ready even so; otherwise it would wait for its figures for good.
        QTRY_VERIFY(figures.ready());
        QCOMPARE(figures.streak(), 0);
        QCOMPARE(figures.today(), 0);
    }

    // The chooser's layouts by household size and window width.
    void profilesLayout_data() {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("big");
        QTest::addColumn<int>("cardWidth");  // 0: as wide as the column (at most 640)
        QTest::newRow("one") << 1 << 1280 << false << 0;
        QTest::newRow("two big") << 2 << 1280 << true << 0;
        QTest::newRow("three") << 3 << 1280 << false << 0;
        // Five children need a window wide enough for cards side by side. At 1280 each card is 420
        // wide, while at 800 the same five go back to the single column.
        QTest::newRow("five wide in rows") << 5 << 1280 << false << 420;
        QTest::newRow("five narrow") << 5 << 800 << false << 0;
    }
    void profilesLayout() {
        QFETCH(int, children);
        QFETCH(int, width);
        QFETCH(bool, big);
        QFETCH(int, cardWidth);
        StateFixture fixture;
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", 3, true);
        AppState* state = &fixture.open({"cogat-l9"});
        QStringList ids;
        for (int i = 0; i < children; ++i) {
            // The ids are kept in the order of adding, which the checks below take to be the order
            // of the cards and of state->children().
            ids << fixture.addChild(QStringLiteral("Kid%1").arg(i), "cogat", "3").id;
        }
        // Declared after the fixture, so the QML is torn down first and does not outlive the state
        // it is bound to.
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), state);
        // The size is set before loading, so the first layout is already the one under test.
        harness.window()->resize(width, 720);
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QTRY_VERIFY(harness.find(QStringLiteral("profiles-screen")));
        for (const QString& id : ids) {
            QQuickItem* card = harness.find(QStringLiteral("profile-") + id);
            QVERIFY2(card && card->isVisible(), qPrintable(id));
            QCOMPARE(card->property("big").toBool(), big);
            // A column card has no exact width to compare, only the upper limit of 640.
            if (cardWidth > 0) {
                QCOMPARE(card->width(), double(cardWidth));
            } else {
                QVERIFY(card->width() <= 640);
            }
            // A screen reader should hear the child's name first, whatever the label adds after
            // it.
            QVERIFY(said(card, QStringLiteral("Accessible.name"))
                        .toString()
                        .startsWith(state->children()[ids.indexOf(id)].nickname));
        }
        QVERIFY(shown(harness, QStringLiteral("picker-add-child")));
        // The set-up button belongs to a household without children, so the two ways to add a
        // child are not offered together.
        QVERIFY(!shown(harness, QStringLiteral("setup")));
        // The first card has the focus; tapping a card chooses its child.
        QTRY_COMPARE(harness.window()->activeFocusItem(), harness.find("profile-" + ids[0]));
        // The screen opens at its top, the grown-ups' button in sight, even where the focused
        // first card does not fit whole below it.
        QVERIFY(inSight(harness, QStringLiteral("parent-button")));
        QVERIFY(harness.click(QStringLiteral("profile-") + ids[0]));
        // Choosing a child changes the state first and the screen follows, hence one wait for
        // each.
        QTRY_VERIFY(state->child().has_value());
        QCOMPARE(state->child()->id, ids[0]);
        QTRY_VERIFY(harness.find(QStringLiteral("home-screen")));
        QVERIFY(harness.warnings().isEmpty());
    }

    // At 800 x 600, Tab walks every card and the grown-ups' button, each scrolled into sight.
    void keyboardReachesEveryCard() {
        StateFixture fixture;
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", 3, true);
        AppState* state = &fixture.open({"cogat-l9"});
        // The keys are listed in the order in which Tab is expected to visit them: the five cards,
        // then the button to add a child.
        QStringList keys;
        for (int i = 0; i < 5; ++i) {
            keys << "profile-" + fixture.addChild(QStringLiteral("Kid%1").arg(i), "cogat", "3").id;
        }
        keys << QStringLiteral("picker-add-child");
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), state);
        harness.window()->resize(800, 600);
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QTRY_COMPARE(harness.window()->activeFocusItem(), harness.find(keys[0]));
        // The first card already has the focus, so the walk begins with the second.
        for (const QString& key : keys.mid(1)) {
            QTest::keyClick(harness.window(), Qt::Key_Tab);
            QTRY_COMPARE(harness.window()->activeFocusItem(), harness.find(key));
            // Focus can arrive before the scrolling is done, so being in sight is polled rather
            // than checked once.
            QTRY_VERIFY2(inSight(harness, key), qPrintable(key));
        }
        // Back up past the first card to the grown-ups' button at the top.
        for (int i = 0; i < keys.size(); ++i) {
            // The focus is on the last of six keys: five steps back reach the first card, and the
            // sixth goes on to the button above it.
            QTest::keyClick(harness.window(), Qt::Key_Backtab);
        }
        QTRY_COMPARE(harness.window()->activeFocusItem(),
                     harness.find(QStringLiteral("parent-button")));
        QTRY_VERIFY(inSight(harness, QStringLiteral("parent-button")));
        QVERIFY(harness.warnings().isEmpty());
    }

    // Without children: the welcome and "Set up (for grown-ups)" behind the gate.
    void profilesWithoutChildren() {
        StateFixture fixture;
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", 3, true);
        AppState* state = &fixture.open({"cogat-l9"});
        // Without this the app would open on the intro instead of the chooser.
        state->markIntroSeen();
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), state);
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QTRY_VERIFY(shown(harness, QStringLiteral("setup")));
        QVERIFY(!shown(harness, QStringLiteral("picker-add-child")));
        QVERIFY(harness.click(QStringLiteral("setup")));
        QTRY_VERIFY(shown(harness, QStringLiteral("gate-answer")));
        // Nothing clicks the field first, so this also relies on the gate giving it the focus when
        // it opens.
        typeInto(harness, QString::number(productShown(harness)));
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(shown(harness, QStringLiteral("child-editor")));
        QVERIFY(!shown(harness, QStringLiteral("profiles-screen")));  // covered
        QVERIFY(harness.warnings().isEmpty());
    }

    // "Get started": the gate, then the editor over the profile chooser; a cancelled or failed
    // gate leaves the intro as it was.
    void introGate_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("passed") << "passed";
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("escape") << "escape";
        QTest::newRow("three misses") << "misses";
    }
    // All rows share the way to the open gate and part there. A pass must mark the intro as seen
    // and put the editor over the chooser; each other ending must leave the intro both unseen and
    // on screen.
    void introGate() {
        QFETCH(QString, how);
        StateFixture fixture;
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", 3, true);
        AppState* state = &fixture.open({"cogat-l9"});
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), state);
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QTRY_VERIFY(shown(harness, QStringLiteral("get-started")));
        QTRY_COMPARE(harness.window()->activeFocusItem(), harness.find("get-started"));
        // By keyboard: Enter on the focused button opens the gate with the focus in its field.
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(shown(harness, QStringLiteral("gate-answer")));
        QTRY_COMPARE(harness.window()->activeFocusItem(), harness.find("gate-answer"));
        QVERIFY(said(harness.find(QStringLiteral("gate-question")), "Accessible.name")
                    .toString()
                    .startsWith(QStringLiteral("What is ")));
        // Letters never get into the field.
        typeInto(harness, QStringLiteral("ab"));
        QCOMPARE(harness.find(QStringLiteral("gate-answer"))->property("text").toString(),
                 QString());
        if (how == u"passed") {
            typeInto(harness, QString::number(productShown(harness)));
            QVERIFY(harness.click(QStringLiteral("gate-ok")));
            QTRY_VERIFY(shown(harness, QStringLiteral("child-editor")));
            QVERIFY(state->introSeen());
            // Under the editor the root is now the profile chooser.
            QTRY_VERIFY(harness.find(QStringLiteral("profiles-screen")));
            QTRY_VERIFY(!harness.find(QStringLiteral("intro-screen")));
            QVERIFY(!shown(harness, QStringLiteral("profiles-screen")));
        } else {
            if (how == u"cancelled") {
                QVERIFY(harness.click(QStringLiteral("gate-cancel")));
            } else if (how == u"escape") {
                QTest::keyClick(harness.window(), Qt::Key_Escape);
            } else {
                for (int i = 0; i < 3; ++i) {
                    // The product is read anew in each round because a miss changes the question.
                    // One more than the right product is wrong for any question.
                    typeInto(harness, QString::number(productShown(harness) + 1));
                    QTest::keyClick(harness.window(), Qt::Key_Return);
                    // Only the first miss has its message checked; the third closes the gate and
                    // the message with it.
                    if (i == 0) {
                        QTRY_COMPARE(harness.find(QStringLiteral("gate-message"))
                                         ->property("text")
                                         .toString(),
                                     QStringLiteral("That isn't right. 2 tries left."));
                    }
                }
            }
            QTRY_VERIFY(!shown(harness, QStringLiteral("gate-answer")));
            QVERIFY(!state->introSeen());
            QVERIFY(shown(harness, QStringLiteral("intro-screen")));
            // find() is stricter than shown(): the editor must not have been created at all, not
            // even hidden.
            QVERIFY(!harness.find(QStringLiteral("child-editor")));
        }
        QVERIFY(harness.warnings().isEmpty());
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included here
// after it.
QTEST_MAIN(TestProfiles)
#include "test_profiles.moc"
