/*
 * Runs the whole program shell over a real state and a small made-up pack, then checks the home
 * screen and the ways out of it and back. Household writes the pack, opens the state, fixes its
 * clock and stores answers before the child is chosen. openHome then loads the shell over that
 * state and waits until the home can be read. From there the tests work through item keys: they
 * click or send keys, wait for an item to show or go, and compare the texts on the screen. The
 * expected figures follow from the answer string each test hands to Household, so changing one
 * means changing the other.
 */
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QTest>

#include "app_state.h"
#include "home.h"
#include "practice_session.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// The order matters: with nothing answered the home offers the first row as next up, and Tab
// visits the cards in this order. paper_folding is the only row with 0, and its card is the one
// expected to be disabled and skipped by Tab.
const QList<SectionSpec> kSections{
    {"verbal_analogies", "Verbal Analogies", "verbal", 3},
    {"number_series", "Number Series", "quantitative", 3},
    {"figure_matrices", "Figure Matrices", "nonverbal", 3},
    {"paper_folding", "Paper Folding", "nonverbal", 0},
};

// Noon keeps the greeting at "Good afternoon" whatever the hour of the run. The date stays the
// real one, so answers given at this time count as today's.
Timestamp todayAtNoon() {
    return Timestamp::fromDateTime(QDateTime(QDate::currentDate(), QTime(12, 0)));
}

// Ada (grade 3, cogat-l9) with the given answers ("v+" right or "v-" wrong in verbal analogies,
// "n…" in number series), all given today, and the saved questions.
struct Household {
    // Members are initialised in the order they are declared, and make() runs while ada is being
    // initialised. It uses fixture and assigns state, so both must stay above ada; with state
    // below it, the nullptr default would wipe out the pointer make() had set.
    StateFixture fixture;
    AppState* state = nullptr;
    ChildProfile ada;

    explicit Household(const QString& answers = QString(), const QStringList& saved = {},
                       bool draft = false)
        : ada(make(draft)) {
        // Each word of the answer string becomes one attempt. Words need at least two characters,
        // as a[0] and a[1] are read unchecked; a first letter other than v means number series,
        // and a second other than + means wrong.
        std::vector<Attempt> list;
        int n = 0;
        for (const QString& a : answers.split(u' ', Qt::SkipEmptyParts)) {
            const QString section =
                a[0] == u'v' ? QStringLiteral("verbal_analogies") : QStringLiteral("number_series");
            const bool right = a[1] == u'+';
            // The item number runs over all the words, not per section, and cycles 2, 3, 1. For
            // "v+ v+ v- n-" the items are verbal_analogies-2, -3 and -1, then number_series-2.
            // Neighbouring answers so fall on different questions, and two wrong ones count as two
            // mistakes.
            list.push_back(Attempt{.id = newId(),
                                   .childId = ada.id,
                                   .pack = QStringLiteral("cogat-l9"),
                                   .itemId = section + QStringLiteral("-%1").arg(++n % 3 + 1),
                                   .section = section,
                                   .chosen = right ? QStringLiteral("A") : QStringLiteral("B"),
                                   .correct = right,
                                   .ms = 3000,
                                   .answeredAt = todayAtNoon()});
        }
        // Answers and saved questions go into the store before the child is chosen, so they are
        // already there when the home opens.
        state->store().addAttempts(list);
        state->store().setSaved(ada.id, saved);
        testing::wait(state->choose(ada));
    }
    ChildProfile make(bool draft) {
        // The pack has to be on disk before the state is opened with its folder name.
        writeSectionsPack(fixture.packFolder("cogat-l9"), "cogat-l9", kSections, true, draft);
        state = &fixture.open({"cogat-l9"});
        const Timestamp noon = todayAtNoon();
        // The lambda holds a copy of noon, so the state's time stands still for the whole test.
        state->setClock([noon] { return noon; });
        return fixture.addChild("Ada", "cogat", "3");
    }
};

// The program's shell over the household, once the home's figures and section cards are in.
bool openHome(ScreenHarness& harness, AppState* state, QSize size = QSize(1280, 720)) {
    // The property must be set before the load, since the QML text below binds appState to this
    // name.
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), state);
    if (!harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n")) {
        return false;
    }
    harness.window()->resize(size);
    // Returns false when the wait runs out, so callers wrap it in QVERIFY: a QVERIFY in here would
    // leave only this helper and not the test.
    return QTest::qWaitFor([&] {
        QQuickItem* screen = harness.find(QStringLiteral("home-screen"));
        Home* home = screen ? screen->findChild<Home*>() : nullptr;
        // The section cards are made between frames, after the screen.
        QQuickItem* grid = harness.find(QStringLiteral("section-grid"));
        // Without a pack there is no grid to wait for, so the cards count as done. A null home
        // passes here only to keep hasPack() from being called on it; the return below still gives
        // false and the wait goes on.
        const bool cards = !home || !home->hasPack() ||
                           (grid && grid->property("status").toInt() == 1 /* Loader.Ready */);
        return home && home->ready() && cards;
    });
}

// A missing item counts as not visible, so !visible() holds both for a hidden item and for one
// that was never made. Where a screen must really be gone, the tests check !harness.find()
// instead. An item inside a hidden parent is not visible either.
bool visible(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item && item->isVisible();
}

// Gives an empty string for a missing item as well as for an empty text, so comparing with a
// non-empty text also proves the item is there.
QString textOf(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item ? item->property("text").toString() : QString();
}

// Empty both when nothing has the focus and when the focused item has no objectName.
QString focusedKey(const ScreenHarness& harness) {
    QQuickItem* item = harness.window()->activeFocusItem();
    return item ? item->objectName() : QString();
}

// Evaluates a QML expression with the item as its scope. This reaches attached properties such as
// Accessible.name, which item->property() does not find by that name. A failed expression gives an
// invalid value, which turns into an empty string in the callers.
QVariant said(QQuickItem* item, const QString& expression) {
    QQmlExpression e(qmlContext(item), item, expression);
    const QVariant value = e.evaluate();
    return e.hasError() ? QVariant() : value;
}

// Every control shown that Tab can reach.
QList<QQuickItem*> focusableControls(QQuickItem* root) {
    // A hidden or disabled item ends the walk for its whole subtree, as nothing below it can take
    // Tab. Otherwise the item comes first and its children follow, at any depth.
    QList<QQuickItem*> found;
    if (!root->isVisible() || !root->isEnabled()) {
        return found;
    }
    if (root->activeFocusOnTab()) {
        found.append(root);
    }
    for (QQuickItem* child : root->childItems()) {
        found += focusableControls(child);
    }
    return found;
}

}  // namespace

// Each test builds its own Household and harness, so no answers or screens carry over. QTRY_
// checks are used where the screen needs time to follow a click or key; plain checks come after
// them, once the state they read has settled.
class TestHomeScreen : public QObject {
    Q_OBJECT

  private slots:
    void init() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    // The child's day as the screen shows it.
    void theHomeShowsTheChildsDay() {
        // Four answers, two right: 4 of 10 for the goal with 6 to go, 50% right and 2 mistakes.
        // Verbal analogies has 2 of 3 right, shown as 67%. Figure matrices is the section not yet
        // tried, so it is next up.
        Household h(QStringLiteral("v+ v+ v- n-"), {QStringLiteral("figure_matrices-1")});
        // Declared after the Household so that it is destroyed first: the shell goes before the
        // state it shows.
        ScreenHarness harness;
        QVERIFY(openHome(harness, h.state));
        QCOMPARE(textOf(harness, "home-greeting"), QStringLiteral("Hi, Ada!"));
        QCOMPARE(textOf(harness, "time-greeting"), QStringLiteral("Good afternoon"));
        QCOMPARE(textOf(harness, "streak-pill"), QStringLiteral("1"));
        // The pill shows a bare number, so its spoken name has to carry the unit.
        QCOMPARE(said(harness.find("streak-pill"), "Accessible.name").toString(),
                 QStringLiteral("1 day"));
        QCOMPARE(said(harness.find("goal-ring"), "Accessible.name").toString(),
                 QStringLiteral("Today's goal: 4 of 10"));
        QCOMPARE(textOf(harness, "goal-count"), QStringLiteral("4"));
        QCOMPARE(textOf(harness, "goal-of"), QStringLiteral("of 10"));
        QCOMPARE(textOf(harness, "goal-left"), QStringLiteral("6 more to go"));
        QCOMPARE(textOf(harness, "right-so-far"), QStringLiteral("50% right so far"));
        QCOMPARE(textOf(harness, "next-up"), QStringLiteral("Next up: Figure Matrices"));
        QCOMPARE(textOf(harness, "my-mistakes"), QStringLiteral("My mistakes, 2 to try again"));
        QCOMPARE(textOf(harness, "saved-questions"), QStringLiteral("Saved, 1 for later"));
        QCOMPARE(textOf(harness, "pack-line"), QStringLiteral("Practice pack \u00b7 Grade 3"));
        QVERIFY(!visible(harness, "draft-strip"));
        QVERIFY(!visible(harness, "missing-pack-screen"));
        // Section cards say their name and figures; a bar shows once a section was tried.
        QCOMPARE(textOf(harness, "section-verbal_analogies"),
                 QStringLiteral("Verbal Analogies, 3 answered \u00b7 67% right"));
        QCOMPARE(textOf(harness, "section-figure_matrices"),
                 QStringLiteral("Figure Matrices, Not started"));
        QVERIFY(visible(harness, "section-bar-verbal_analogies"));
        // The bar takes the share itself, while the card's text rounds it to a whole percent.
        QCOMPARE(harness.find("section-bar-verbal_analogies")->property("value").toDouble(),
                 2.0 / 3);
        QVERIFY(!visible(harness, "section-bar-figure_matrices"));
        QVERIFY(!harness.find("section-paper_folding")->isEnabled());
        // Checked last, so that it covers warnings from every step above; the joined text is
        // printed when the check fails.
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Without mistakes or saved questions the practice test stands alone; a draft pack says so.
    void aFreshChildSeesThePracticeTestAlone() {
        // The third argument makes the pack a draft, which is what brings up the strip checked
        // below.
        Household h(QString(), {}, true);
        ScreenHarness harness;
        QVERIFY(openHome(harness, h.state));
        QVERIFY(visible(harness, "practice-test"));
        QVERIFY(!visible(harness, "my-mistakes"));
        QVERIFY(!visible(harness, "saved-questions"));
        QCOMPARE(textOf(harness, "streak-pill"), QStringLiteral("Start!"));
        QVERIFY(!visible(harness, "right-so-far"));
        QCOMPARE(textOf(harness, "next-up"), QStringLiteral("Next up: Verbal Analogies"));
        QVERIFY(visible(harness, "draft-strip"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Side by side on a wide window, one below the other on a narrow one; section cards keep
    // their height and column width.
    void layoutByWidth_data() {
        QTest::addColumn<int>("width");
        // The rows 1000 and 999 pin the exact width at which the layout changes. The widest
        // allowed column changes with it, from 420 to 400.
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<double>("columnMax");
        QTest::newRow("wide") << 1280 << true << 420.0;
        QTest::newRow("just wide") << 1000 << true << 420.0;
        QTest::newRow("narrow") << 999 << false << 400.0;
        QTest::newRow("small") << 600 << false << 400.0;
    }
    void layoutByWidth() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QFETCH(double, columnMax);
        Household h(QStringLiteral("v-"));
        ScreenHarness harness;
        QVERIFY(openHome(harness, h.state, QSize(width, 720)));
        QQuickItem* today = harness.find("goal-bar");
        QQuickItem* test = harness.find("practice-test");
        // The resize reaches the screen with a delay; boxes measured before this could still be
        // those of the old width.
        QTRY_COMPARE(harness.find("home-screen")->width(), double(width));
        // Both boxes are mapped to the scene, because x and y of an item count from its own parent
        // and could not be compared directly.
        const QRectF todayBox =
            today->mapRectToScene(QRectF(0, 0, today->width(), today->height()));
        const QRectF testBox = test->mapRectToScene(QRectF(0, 0, test->width(), test->height()));
        if (sideBySide) {
            QCOMPARE(testBox.top(), todayBox.top());
            QCOMPARE(testBox.height(), todayBox.height());
            // A gap of at least 16, with half a pixel allowed for rounding: if the first box ends
            // at 632.5, the second may start at 648.
            QVERIFY(testBox.left() >= todayBox.right() + 16 - 0.5);
        } else {
            QVERIFY(testBox.top() >= todayBox.bottom() + 18);
        }
        // Includes the section without questions: its disabled card must keep the same size.
        for (const SectionSpec& section : kSections) {
            QQuickItem* card = harness.find("section-" + section.key);
            QCOMPARE(card->height(), 116.0);
            QVERIFY(card->width() <= columnMax);
        }
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Tab goes round every card and button; every control is named by its label (an icon-only
    // one by its tooltip).
    void everyControlIsReachedAndNamed() {
        // One wrong answer and one saved question make both optional buttons appear, so the round
        // below covers them too.
        Household h(QStringLiteral("v- n+"), {QStringLiteral("number_series-1")});
        ScreenHarness harness;
        QVERIFY(openHome(harness, h.state));
        // The round is counted from this card, so the focus must have settled here before the
        // first Tab.
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("section-verbal_analogies"));
        QStringList reached;
        // Stops at the first key seen twice. Nine Tabs visit the nine controls and the tenth lands
        // on section-number_series again; 20 only bounds the loop if the focus never comes round.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(harness.window(), Qt::Key_Tab);
            const QString key = focusedKey(harness);
            if (reached.contains(key)) {
                break;
            }
            reached << key;
        }
        // The starting card comes last because the list begins with the first Tab away from it.
        // section-paper_folding is absent because it is disabled.
        const QStringList expected{"section-number_series",
                                   "section-figure_matrices",
                                   "switch-child",
                                   "parent-button",
                                   "next-up",
                                   "practice-test",
                                   "my-mistakes",
                                   "saved-questions",
                                   "section-verbal_analogies"};
        QCOMPARE(reached, expected);
        // Walks the item tree instead of the Tab chain, so it also finds controls that have no
        // objectName.
        for (QQuickItem* control : focusableControls(harness.window()->contentItem())) {
            const QString name = said(control, QStringLiteral("Accessible.name")).toString();
            QString label = control->property("text").toString();
            if (label.isEmpty()) {
                label = said(control, QStringLiteral("ToolTip.text")).toString();
            }
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
            // Compared exactly, so the spoken name cannot drift from the label shown.
            QCOMPARE(name, label);
        }
        // The two greetings are separate items on the screen, but the button around them carries
        // both in its own text.
        QCOMPARE(textOf(harness, "switch-child"), QStringLiteral("Good afternoon, Hi, Ada!"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Enter and Space use the focused control.
    void keysUseTheFocusedControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shows");
        // The key travels as a plain int, which is the column's type, and is turned back into
        // Qt::Key when it is sent.
        QTest::newRow("next up, Enter") << "next-up" << int(Qt::Key_Return) << "lets-start";
        QTest::newRow("next up, Space") << "next-up" << int(Qt::Key_Space) << "lets-start";
        QTest::newRow("a section, Space")
            << "section-number_series" << int(Qt::Key_Space) << "lets-start";
        // Mistakes and saved questions open straight on a question, so the first choice is awaited
        // here and not the introduction's button.
        QTest::newRow("mistakes, Enter") << "my-mistakes" << int(Qt::Key_Return) << "choice-A";
        QTest::newRow("saved, Space") << "saved-questions" << int(Qt::Key_Space) << "choice-A";
        QTest::newRow("practice test, Enter")
            << "practice-test" << int(Qt::Key_Return) << "test-mini";
        QTest::newRow("parent button, Space")
            << "parent-button" << int(Qt::Key_Space) << "gate-answer";
        QTest::newRow("switch child, Enter")
            << "switch-child" << int(Qt::Key_Return) << "profiles-screen";
    }
    void keysUseTheFocusedControl() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, shows);
        // my-mistakes and saved-questions are shown only when there is something in them, so their
        // rows need the wrong answer and the saved question.
        Household h(QStringLiteral("v- n+"), {QStringLiteral("number_series-1")});
        ScreenHarness harness;
        QVERIFY(openHome(harness, h.state));
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("section-verbal_analogies"));
        // Goes to the control as a keyboard user would, without forcing the focus. next-up, for
        // one, takes five Tabs from the first card. The check after the loop catches a control
        // that was not reached in 20.
        for (int i = 0; i < 20 && focusedKey(harness) != control; ++i) {
            QTest::keyClick(harness.window(), Qt::Key_Tab);
        }
        QCOMPARE(focusedKey(harness), control);
        QTest::keyClick(harness.window(), Qt::Key(key));
        QTRY_VERIFY(visible(harness, shows));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // The test chooser lists the pack's tests; choosing one opens that test, and the sheet
    // closes.
    void theTestChooserListsThePacksTests() {
        Household h;
        ScreenHarness harness;
        QVERIFY(openHome(harness, h.state));
        QVERIFY(harness.click("practice-test"));
        QTRY_VERIFY(visible(harness, "test-mini"));
        QCOMPARE(textOf(harness, "test-chooser-title"), QStringLiteral("Choose a test"));
        QCOMPARE(textOf(harness, "test-mini"),
                 QStringLiteral("Mini test, A few questions from every section \u00b7 12 "
                                "questions"));
        QCOMPARE(textOf(harness, "test-verbal"),
                 QStringLiteral("Verbal test, The verbal sections, like the real test \u00b7 8 "
                                "questions"));
        QVERIFY(harness.find("test-quantitative"));
        QCOMPARE(textOf(harness, "test-nonverbal"),
                 QStringLiteral("Non-verbal test, The non-verbal sections, like the real test "
                                "\u00b7 16 questions"));
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("test-mini"));
        QVERIFY(harness.click("test-verbal"));
        QTRY_VERIFY(!visible(harness, "test-verbal"));
        QTRY_VERIFY(visible(harness, "test-screen"));
        QCOMPARE(textOf(harness, "test-title"), QStringLiteral("Verbal test"));
        // Escape does not leave a running test at once: it asks first, and only stop-test closes
        // the screen.
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(visible(harness, "stop-test"));
        QVERIFY(harness.click("stop-test"));
        // Waits until the test screen is gone, not just hidden, so that the next click reaches the
        // home again.
        QTRY_VERIFY(!harness.find("test-screen"));
        // Escape closes the sheet too.
        QVERIFY(harness.click("practice-test"));
        QTRY_VERIFY(visible(harness, "test-mini"));
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!visible(harness, "test-mini"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Back from a round, the home shows the answers given in it.
    void aRoundsAnswersShowBackHome() {
        Household h;
        ScreenHarness harness;
        QVERIFY(openHome(harness, h.state));
        QVERIFY(harness.click("next-up"));
        QTRY_VERIFY(visible(harness, "lets-start"));
        QQuickItem* screen = harness.find("practice-screen");
        // The session is driven directly, without clicks on the choices. The round opens on its
        // introduction, so next() has to come before choose().
        auto* session = screen->property("session").value<PracticeSession*>();
        session->next();
        session->choose(QStringLiteral("A"));
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.find("practice-screen"));
        // One right answer gives 100% for the section and leaves 9 of 10 for the goal, and next up
        // moves on to the first untried section. This check waits for the home to take in the new
        // answer; the two after it rely on that.
        QTRY_COMPARE(textOf(harness, "section-verbal_analogies"),
                     QStringLiteral("Verbal Analogies, 1 answered \u00b7 100% right"));
        QCOMPARE(textOf(harness, "goal-left"), QStringLiteral("9 more to go"));
        QCOMPARE(textOf(harness, "next-up"), QStringLiteral("Next up: Number Series"));
        // The focus starts at the first card again, not at the next-up button that opened the
        // round.
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("section-verbal_analogies"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Back to the profile chooser and into the home again, by taps: the pack is loaded by now,
    // so the home replaces the chooser at once.
    void backAndForthFromTheChooser() {
        Household h(QStringLiteral("v+"));
        ScreenHarness harness;
        QVERIFY(openHome(harness, h.state));
        // The second pass leaves a home that was itself opened from the chooser, not the one the
        // shell started with.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(harness.click("switch-child"));
            QTRY_VERIFY(visible(harness, "profiles-screen"));
            QVERIFY(harness.click("profile-" + h.ada.id));
            QTRY_VERIFY(visible(harness, "home-screen"));
            QTRY_COMPARE(textOf(harness, "goal-left"), QStringLiteral("9 more to go"));
        }
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // A whole test by keyboard: the introduction's Start, each question picked with a key and
    // left with Next, then the results with every question to look back at, one review, and
    // back home. The result is stored.
    void aTestRunsToItsResults() {
        Household h;
        ScreenHarness harness;
        QVERIFY(openHome(harness, h.state));
        QVERIFY(harness.click("practice-test"));
        QTRY_VERIFY(visible(harness, "test-verbal"));
        QVERIFY(harness.click("test-verbal"));
        QTRY_VERIFY(visible(harness, "start-section"));
        QCOMPARE(textOf(harness, "part-line"), QStringLiteral("Part 1 of 1"));
        QCOMPARE(textOf(harness, "section-name"), QStringLiteral("Verbal Analogies"));
        QCOMPARE(textOf(harness, "intro-line"),
                 QStringLiteral("3 questions. Like test day: you'll see how you did at the end."));
        // Return goes to whatever has the focus, so the button must have it first.
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("start-section"));
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(visible(harness, "test-next"));
        QVERIFY(!visible(harness, "test-timer"));
        for (int i = 0; i < 3; ++i) {
            // Waiting for the position makes sure the next question is in before its Next button
            // is checked; that button must start disabled again for each question.
            QTRY_COMPARE(textOf(harness, "test-position"), QStringLiteral("%1 of 3").arg(i + 1));
            QVERIFY(!harness.find("test-next")->isEnabled());
            // The first two right (A), the last one wrong (B), changed from A before leaving.
            QTest::keyClick(harness.window(), i < 2 ? Qt::Key_1 : Qt::Key_A);
            // The digit 1 and the letter A both pick the first choice, so the loop tries both
            // kinds of key. On the last question B replaces A, and only the choice held when
            // leaving counts.
            if (i == 2) {
                QTest::keyClick(harness.window(), Qt::Key_B);
            }
            QTRY_VERIFY(harness.find("test-next")->isEnabled());
            QCOMPARE(textOf(harness, "test-next"),
                     i < 2 ? QStringLiteral("Next") : QStringLiteral("Finish"));
            QVERIFY(harness.click("test-next"));
        }
        QTRY_VERIFY(visible(harness, "test-results-screen"));
        QTRY_VERIFY(!harness.find("test-screen"));
        QCOMPARE(textOf(harness, "results-title"), QStringLiteral("Verbal test: results"));
        QCOMPARE(textOf(harness, "results-message"),
                 QStringLiteral("Good work. Let's look at the tricky ones together."));
        // This test covers the sections of one battery only, and just the split by section is
        // shown.
        QVERIFY(!visible(harness, "results-by-battery"));
        QVERIFY(visible(harness, "results-by-section"));
        QCOMPARE(harness.find("review-3")->property("title").toString(),
                 QStringLiteral("Question 3: chose B, answer A"));
        // Below the window's edge: by keyboard, as the page scrolls to the focused row.
        harness.find("review-3")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(visible(harness, "review-dialog"));
        QCOMPARE(textOf(harness, "review-title"), QStringLiteral("Question 3"));
        QVERIFY(textOf(harness, "review-text").startsWith(QStringLiteral("Chose B. ")));
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!visible(harness, "review-dialog"));
        // Closing the review gives the focus back to the row that opened it, so a keyboard user
        // keeps their place in the list.
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("review-3"));
        // Read from the store itself, not from the screen. The size check comes before stored[0]
        // is touched, as a failed QCOMPARE leaves the test there.
        const auto stored = h.state->store().testResults(h.ada.id);
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(stored[0].right(), 2);
        QCOMPARE(stored[0].total(), 3);
        QVERIFY(!stored[0].timed);
        harness.find("results-done")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(!harness.find("test-results-screen"));
        QTRY_VERIFY(visible(harness, "home-greeting"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // A child whose pack is not here: the home is the missing-pack screen, named for the child.
    void aMissingPackIsSaid() {
        // Built without Household, which always writes a pack. The clock is not fixed either, as
        // nothing checked here depends on the time.
        StateFixture fixture;
        AppState& state = fixture.open({});
        const ChildProfile ben = fixture.addChild("Ben", "cogat", "K");
        testing::wait(state.choose(ben));
        ScreenHarness harness;
        // openHome does not wait for section cards here, because the home reports that it has no
        // pack.
        QVERIFY(openHome(harness, &state));
        QVERIFY(visible(harness, "missing-pack-screen"));
        QVERIFY(!visible(harness, "goal-bar"));
        QVERIFY(!visible(harness, "practice-test"));
        QVERIFY(!visible(harness, "switch-child"));
        QCOMPARE(textOf(harness, "missing-pack-title"), QStringLiteral("Ben"));
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("try-again"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
