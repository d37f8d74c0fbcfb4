/*
 * Plays rounds of practice through the app's window and checks pages, focus, key handling and
 * accessible names. Household prepares a chosen child and a pack whose right answer is A,
 * openFromHome brings the window to the section's directions, and playRound or key presses carry
 * the round to its end. Where only the page matters, a test moves the PracticeSession behind the
 * screen directly and lets the window follow. Most checks wait, since pages and focus change after
 * the click or key that causes them.
 */
#include <QAccessible>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QTest>
#include <memory>

#include "app_state.h"
#include "practice_session.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Ada (grade 3) with the packaged cogat-l9: "verbal_analogies" of `count` questions whose answer
// is A, for readers or not.
struct Household {
    // Owns what the pointer below refers to, so that pointer is good only as long as the Household
    // lives. Tests declare the Household before the harness, so the QML is destroyed first.
    StateFixture fixture;
    AppState* state = nullptr;

    // Whether the pack is for readers decides the end page: a score line for readers, stars for
    // the others. The default of 5 questions is what playRound and the "of 5" texts count on.
    explicit Household(bool reader, int count = 5) {
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", count, reader);
        state = &fixture.open({"cogat-l9"});
        const ChildProfile ada = fixture.addChild("Ada", "cogat", "3");
        // Waits until the choice is complete, so tests can use state->child() and start a section
        // as soon as the constructor returns.
        testing::wait(state->choose(ada));
    }
};

// False for a missing element as well as for a hidden one, so its negation does not prove that a
// page has been destroyed.
bool visible(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item && item->isVisible();
}

// Empty when the element is missing, so a comparison with an expected text fails without a crash.
QString textOf(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item ? item->property("text").toString() : QString();
}

// The program's shell over the household, with the section's directions open from home.
bool openFromHome(ScreenHarness& harness, const Household& h) {
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), h.state);
    if (!harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n") ||
        !QTest::qWaitFor(
            [&] { return visible(harness, QStringLiteral("section-verbal_analogies")); }) ||
        !harness.click(QStringLiteral("section-verbal_analogies"))) {
        return false;
    }
    return QTest::qWaitFor([&] { return visible(harness, QStringLiteral("lets-start")); });
}

// Null when no practice screen is open, as on the home page. The caller does not own the session
// and should not keep the pointer once the screen has been left.
PracticeSession* sessionOf(const ScreenHarness& harness) {
    QQuickItem* screen = harness.find(QStringLiteral("practice-screen"));
    return screen ? screen->property("session").value<PracticeSession*>() : nullptr;
}

// Empty when nothing has the focus, and also when the focused item has no name.
QString focusedKey(const ScreenHarness& harness) {
    QQuickItem* item = harness.window()->activeFocusItem();
    return item ? item->objectName() : QString();
}

void press(ScreenHarness& harness, Qt::Key key) {
    QTest::keyClick(harness.window(), key);
}

// Presses Tab until the control with this key has the focus; false when it never does.
bool tabTo(ScreenHarness& harness, const QString& key) {
    // The focus is compared before each press, so a control that already has it costs no key.
    // After 30 presses the loop gives up and the last comparison returns false.
    for (int i = 0; i < 30 && focusedKey(harness) != key; ++i) {
        press(harness, Qt::Key_Tab);
    }
    return focusedKey(harness) == key;
}

// What QML says of an element: an expression in the element's own scope ("Accessible.name").
QVariant said(QQuickItem* item, const QString& expression) {
    // The item is the scope object and its own context is used, so attached properties such as
    // Accessible.name resolve as they would inside the element. An error gives an invalid value,
    // which reads as an empty string and so fails the comparison.
    QQmlExpression e(qmlContext(item), item, expression);
    const QVariant value = e.evaluate();
    return e.hasError() ? QVariant() : value;
}

// Every control shown that Tab can reach, in the window and its popups.
QList<QQuickItem*> focusableControls(QQuickItem* root) {
    QList<QQuickItem*> found;
    // In Qt Quick the children of a hidden or disabled item are hidden or disabled too, so the
    // whole branch can be skipped.
    if (!root->isVisible() || !root->isEnabled()) {
        return found;
    }
    // The search goes on into the children even when the item itself takes the focus, since a
    // control may contain others.
    if (root->activeFocusOnTab()) {
        found.append(root);
    }
    for (QQuickItem* child : root->childItems()) {
        found += focusableControls(child);
    }
    return found;
}

// Follows the visual parents upwards, starting with the item itself, so an item counts as inside
// itself. Popups are shown in the window's overlay and are not inside the page that opened them.
bool inside(QQuickItem* item, QQuickItem* ancestor) {
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (i == ancestor) {
            return true;
        }
    }
    return false;
}

// Plays a whole round from the directions: right answers for the first `right` questions.
void playRound(ScreenHarness& harness, int right) {
    QVERIFY(harness.click(QStringLiteral("lets-start")));
    for (int i = 0; i < 5; ++i) {
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-A")));
        // Waiting for the number as well as the card makes sure the next question has arrived. The
        // cards alone could still be those of the question before.
        QTRY_COMPARE(textOf(harness, QStringLiteral("position")),
                     QStringLiteral("%1 of 5").arg(i + 1));
        // No feedback keys before an answer (the panel drawn ahead out of sight has none).
        QVERIFY(!harness.find(QStringLiteral("next")));
        QVERIFY(!harness.find(QStringLiteral("feedback-title")));
        // The right answer is A, so with right = 3 questions 0 to 2 get A and questions 3 and 4
        // get B: three right, two wrong.
        QVERIFY(harness.click(i < right ? QStringLiteral("choice-A") : QStringLiteral("choice-B")));
        QTRY_VERIFY(visible(harness, QStringLiteral("next")));
        // The button of the last question, i = 4, leads to the score and is labelled for it.
        QCOMPARE(textOf(harness, QStringLiteral("next")),
                 i == 4 ? QStringLiteral("See my score") : QStringLiteral("Next"));
        QVERIFY(harness.click(QStringLiteral("next")));
    }
}

}  // namespace

class TestPracticeScreen : public QObject {
    Q_OBJECT

  private slots:
    void aReaderPlaysARoundToTheScore() {
        Household h(true);
        ScreenHarness harness;
        QVERIFY(openFromHome(harness, h));
        playRound(harness, 3);
        QTRY_VERIFY(visible(harness, QStringLiteral("score-line")));
        QCOMPARE(textOf(harness, QStringLiteral("score-line")), QStringLiteral("3 of 5 correct"));
        // 3 of 5 is 60%, and the remaining 5 - 3 = 2 are the mistakes offered for review below.
        QCOMPARE(textOf(harness, QStringLiteral("score-percent")), QStringLiteral("60%"));
        QCOMPARE(textOf(harness, QStringLiteral("end-message")),
                 QStringLiteral("Nice work. Practice makes progress."));
        QVERIFY(visible(harness, QStringLiteral("next-round")));
        QVERIFY(visible(harness, QStringLiteral("review-mistakes")));
        QCOMPARE(textOf(harness, QStringLiteral("review-mistakes")),
                 QStringLiteral("Review my mistakes (2)"));
        // Every answer is in the store.
        QTRY_COMPARE(h.state->store().attempts(h.state->child()->id).size(), std::size_t(5));

        // "Review my mistakes" opens a list round of the two.
        QVERIFY(harness.click(QStringLiteral("review-mistakes")));
        // The new round is as long as the list of mistakes and starts at its first question.
        QTRY_COMPARE(textOf(harness, QStringLiteral("position")), QStringLiteral("1 of 2"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void aYoungChildEarnsStars() {
        Household h(false);
        ScreenHarness harness;
        QVERIFY(openFromHome(harness, h));
        playRound(harness, 2);
        // Two right answers win the stars numbered 0 and 1. Number 2 is the first empty one, and
        // checking that "star-won-2" is absent rules out a star shown both ways.
        QTRY_VERIFY(visible(harness, QStringLiteral("star-won-0")));
        QVERIFY(visible(harness, QStringLiteral("star-won-1")));
        QVERIFY(visible(harness, QStringLiteral("star-empty-2")));
        QVERIFY(!harness.find(QStringLiteral("star-won-2")));
        QVERIFY(!visible(harness, QStringLiteral("score-line")));
        // Two right of five gets "Keep going", where three of five in the reader's round got "Nice
        // work".
        QCOMPARE(textOf(harness, QStringLiteral("end-message")),
                 QStringLiteral("Keep going. Practice makes progress."));
        // Back to the sections.
        QVERIFY(harness.click(QStringLiteral("back-to-sections-end")));
        QTRY_VERIFY(!harness.find(QStringLiteral("practice-screen")));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void theBeadsMoveOnTheAnswer() {
        Household h(true);
        ScreenHarness harness;
        QVERIFY(openFromHome(harness, h));
        QVERIFY(harness.click(QStringLiteral("lets-start")));
        QTRY_VERIFY(harness.find(QStringLiteral("bead-0")));
        // The bead exists before the answer but is not filled, so what changes below is the
        // answer's doing.
        QVERIFY(!harness.find(QStringLiteral("bead-0"))->property("filled").toBool());
        QVERIFY(visible(harness, QStringLiteral("hint")));
        QVERIFY(harness.click(QStringLiteral("choice-A")));
        QTRY_VERIFY(harness.find(QStringLiteral("bead-0"))->property("filled").toBool());
        // Only the bead of the answered question may fill; the next one waits for its own answer.
        QVERIFY(!harness.find(QStringLiteral("bead-1"))->property("filled").toBool());
        QVERIFY(!visible(harness, QStringLiteral("hint")));  // gone once answered
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void beadsUpToTwelveThenATube_data() {
        QTest::addColumn<int>("length");
        // Twelve is the longest round drawn as beads and thirteen the shortest drawn as a tube, so
        // the two rows sit on either side of the limit.
        QTest::newRow("12 beads") << 12;
        QTest::newRow("13: a tube") << 13;
    }
    void beadsUpToTwelveThenATube() {
        QFETCH(int, length);
        // The pack needs 13 questions, or the longer round could not be filled.
        Household h(true, 13);
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            h.state);
        // PracticeScreen is loaded on its own so that the length of the round can be passed in.
        // The Binding hands the state to AppScope, since no MindwickApp is loaded here.
        QVERIFY(harness.load(
            "import QtQuick\nimport Mindwick\nItem {\n"
            "  Binding { target: AppScope; property: \"state\"; value: fixtureState }\n"
            "  PracticeScreen { anchors.fill: parent; session: "
            "PracticeStarter.section(fixtureState, \"verbal_analogies\", " +
            QByteArray::number(length) + ", true) }\n}\n"));
        QTRY_COMPARE(textOf(harness, QStringLiteral("position")),
                     QStringLiteral("1 of %1").arg(length));
        QCOMPARE(visible(harness, QStringLiteral("beads-tube")), length > 12);
        // Beads are numbered from 0, so "bead-11" is the twelfth. It exists for 12 questions and
        // not for 13, where the tube takes over completely.
        QCOMPARE(harness.find(QStringLiteral("bead-11")) != nullptr, length <= 12);
        // Holds for both rows: a thirteenth bead is not drawn even when there is a thirteenth
        // question.
        QVERIFY(!harness.find(QStringLiteral("bead-12")));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Keys -----------------------------------------------------------------------------------

    // What a key does to the round itself, with no window: a choice key answers an unanswered
    // question once, Enter moves on from the feedback; the directions leave keys to the button.
    void keysOfTheRound_data() {
        // The page is the state to bring the round into first. The other expected values are what
        // handleKey returns and the choice and question number afterwards; an index of -1 means
        // that the first question has not been reached.
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("index");
        QTest::newRow("a digit picks") << "question" << int(Qt::Key_2) << 0 << true << "B" << 0;
        QTest::newRow("a letter picks") << "question" << int(Qt::Key_C) << 0 << true << "C" << 0;
        // The questions have the choices A to C, so 4 matches none and the key is reported as not
        // used.
        QTest::newRow("past the last choice")
            << "question" << int(Qt::Key_4) << 0 << false << "" << 0;
        // The same key without Control would pick A. With it the key belongs to a shortcut and
        // must be left alone.
        QTest::newRow("a shortcut")
            << "question" << int(Qt::Key_A) << int(Qt::ControlModifier) << false << "" << 0;
        QTest::newRow("Enter before an answer")
            << "question" << int(Qt::Key_Return) << 0 << false << "" << 0;
        // The feedback is reached by choosing A, so B has to be refused and the choice must still
        // read A.
        QTest::newRow("the pick is final")
            << "feedback" << int(Qt::Key_B) << 0 << false << "A" << 0;
        // Moving on clears the choice and takes the index from 0 to 1.
        QTest::newRow("Enter moves on")
            << "feedback" << int(Qt::Key_Return) << 0 << true << "" << 1;
        // The keypad's Enter arrives with a modifier of its own, which must not be mistaken for a
        // shortcut as Control is.
        QTest::newRow("so does the keypad's Enter")
            << "feedback" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "" << 1;
        QTest::newRow("directions: Enter is the button's")
            << "directions" << int(Qt::Key_Return) << 0 << false << "" << -1;
        QTest::newRow("directions: no choices yet")
            << "directions" << int(Qt::Key_1) << 0 << false << "" << -1;
    }
    void keysOfTheRound() {
        QFETCH(QString, page);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, used);
        QFETCH(QString, chosen);
        QFETCH(int, index);
        Household h(true);
        // No QML holds this session, so the test owns it and the unique_ptr deletes it.
        std::unique_ptr<PracticeSession> session(
            PracticeStarter().section(h.state, QStringLiteral("verbal_analogies")));
        QVERIFY(session);
        // The steps add up: next() leaves the directions for question 0, and the feedback needs a
        // choice on top of that.
        if (page != QLatin1String("directions")) {
            session->next();
        }
        if (page == QLatin1String("feedback")) {
            session->choose(QStringLiteral("A"));
        }
        // Has to come first, because the two comparisons after it look at what the key has done.
        QCOMPARE(session->handleKey(key, modifiers), used);
        QCOMPARE(session->chosen(), chosen);
        QCOMPARE(session->index(), index);
    }

    // A whole round by keyboard: Enter on the section, on "Let's start"; each answer by a digit,
    // a letter or Tab to its card; Enter moves on from the feedback; Escape leaves at the end.
    void aRoundIsPlayedByKeysAlone_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rightKey");  // for the keys that pick
        QTest::addColumn<int>("wrongKey");
        QTest::newRow("digits") << "keys" << int(Qt::Key_1) << int(Qt::Key_2);
        QTest::newRow("letters") << "keys" << int(Qt::Key_A) << int(Qt::Key_B);
        // In the "tab" rows the card reached decides the answer, so rightKey is the key that
        // presses any card and wrongKey is not used.
        QTest::newRow("Tab to the card, Enter") << "tab" << int(Qt::Key_Return) << 0;
        QTest::newRow("Tab to the card, Space") << "tab" << int(Qt::Key_Space) << 0;
    }
    void aRoundIsPlayedByKeysAlone() {
        QFETCH(QString, how);
        QFETCH(int, rightKey);
        QFETCH(int, wrongKey);
        Household h(true);
        ScreenHarness harness;
        // Set up here and not with openFromHome, which clicks on the section. This round must work
        // without the mouse from the first page on.
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            h.state);
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        // Enter goes to the focused control, so each page's focus is waited for before the key is
        // pressed.
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("section-verbal_analogies"));
        press(harness, Qt::Key_Return);
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("lets-start"));
        press(harness, Qt::Key_Return);
        for (int i = 0; i < 5; ++i) {
            QTRY_COMPARE(textOf(harness, QStringLiteral("position")),
                         QStringLiteral("%1 of 5").arg(i + 1));
            // The first three answers are right and the last two wrong, which gives the "3 of 5
            // correct" at the end.
            const bool right = i < 3;
            if (how == QLatin1String("keys")) {
                press(harness, Qt::Key(right ? rightKey : wrongKey));
            } else {
                // Starts from where the focus is on the new question and must get to the card by
                // Tab alone. The key then presses the card that was reached, right or wrong.
                QVERIFY(tabTo(harness,
                              right ? QStringLiteral("choice-A") : QStringLiteral("choice-B")));
                press(harness, Qt::Key(rightKey));
            }
            QTRY_VERIFY(visible(harness, QStringLiteral("next")));
            // The focus has to move to "Next" by itself, or the child would have to search for the
            // way on after each answer.
            QTRY_COMPARE(focusedKey(harness), QStringLiteral("next"));
            QCOMPARE(sessionOf(harness)->chosen(),
                     right ? QStringLiteral("A") : QStringLiteral("B"));
            // The pick is final: another choice's key changes nothing.
            press(harness, Qt::Key_3);
            QCOMPARE(sessionOf(harness)->chosen(),
                     right ? QStringLiteral("A") : QStringLiteral("B"));
            press(harness, Qt::Key_Return);
        }
        QTRY_VERIFY(visible(harness, QStringLiteral("score-line")));
        QCOMPARE(textOf(harness, QStringLiteral("score-line")), QStringLiteral("3 of 5 correct"));
        // The end page offers the next round first, so one more Enter would go on playing.
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("next-round"));
        QTRY_COMPARE(h.state->store().attempts(h.state->child()->id).size(), std::size_t(5));
        // Escape leaves; the focus is back on the section the round came from.
        press(harness, Qt::Key_Escape);
        QTRY_VERIFY(!harness.find(QStringLiteral("practice-screen")));
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("section-verbal_analogies"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // The hint sheet by keys: Enter on the hint button opens it with the focus on its listen
    // button, Escape closes it (not the round), and the focus is back on the question.
    void theHintSheetIsUsedByKeys() {
        Household h(true);
        ScreenHarness harness;
        QVERIFY(openFromHome(harness, h));
        press(harness, Qt::Key_Return);  // Let's start
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("question"));
        QVERIFY(tabTo(harness, QStringLiteral("hint")));
        press(harness, Qt::Key_Return);
        // A listen button is named after its label, which is why this key contains spaces.
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("listen-Listen to the hint"));
        press(harness, Qt::Key_Escape);
        // The sheet must use up the Escape. If the key also reached the round, the practice screen
        // would close, which the check after the focus would show.
        QTRY_VERIFY(!visible(harness, QStringLiteral("hint-text")));
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("question"));
        QVERIFY(visible(harness, QStringLiteral("practice-screen")));
        // From the question, Tab reaches the first card.
        press(harness, Qt::Key_Tab);
        QCOMPARE(focusedKey(harness), QStringLiteral("choice-A"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Escape does what the back button does, on every page of a round.
    void escapeLeavesFromEveryPage_data() {
        QTest::addColumn<int>("answers");  // -1: the directions
        QTest::addColumn<bool>("answered");
        // With -1 nothing is done and the directions stay open. With 0 the first question is
        // shown, and "answered" turns it into the feedback. With 5 each question is answered and
        // left, which ends on the score.
        QTest::newRow("directions") << -1 << false;
        QTest::newRow("a question") << 0 << false;
        QTest::newRow("the feedback") << 0 << true;
        QTest::newRow("the end") << 5 << false;
    }
    void escapeLeavesFromEveryPage() {
        QFETCH(int, answers);
        QFETCH(bool, answered);
        Household h(true);
        ScreenHarness harness;
        QVERIFY(openFromHome(harness, h));
        // The round is moved through its session and not by clicks, and the window follows it. The
        // pointer is used only before Escape closes the screen.
        PracticeSession* session = sessionOf(harness);
        QVERIFY(session);
        if (answers >= 0) {
            session->next();
        }
        for (int i = 0; i < answers; ++i) {
            session->choose(QStringLiteral("A"));
            session->next();
        }
        if (answered) {
            session->choose(QStringLiteral("B"));
            // The key below goes to the focused control, so the feedback must have taken the focus
            // first.
            QTRY_COMPARE(focusedKey(harness), QStringLiteral("next"));
        }
        // The pages have no element in common that could be waited for, so a short pause lets the
        // page change finish before the key is sent.
        QTest::qWait(50);
        press(harness, Qt::Key_Escape);
        QTRY_VERIFY(!harness.find(QStringLiteral("practice-screen")));
        QTRY_VERIFY(visible(harness, QStringLiteral("section-verbal_analogies")));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Each of the first screens starts with the focus on what a child (or grown-up) would use
    // first, and Enter uses it.
    void theFirstScreensStartOnTheirFirstControl_data() {
        QTest::addColumn<QString>("screen");
        // The beginning of the focused element's name. "profile-" is enough for the chooser, where
        // the rest depends on the child's id.
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("afterEnter");  // an element shown once Enter is pressed
        QTest::newRow("intro") << "intro"
                               << "get-started"
                               << "gate-answer";
        QTest::newRow("profiles") << "profiles"
                                  << "profile-"
                                  << "home-screen";
        QTest::newRow("home") << "home"
                              << "section-verbal_analogies"
                              << "lets-start";
        // This screen has nothing for Enter to open, so the empty last column skips the key press.
        QTest::newRow("start error") << "error"
                                     << "start-error-text"
                                     << "";
    }
    void theFirstScreensStartOnTheirFirstControl() {
        QFETCH(QString, screen);
        QFETCH(QString, focused);
        QFETCH(QString, afterEnter);
        StateFixture fixture;
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", 5, true);
        AppState* state = &fixture.open({"cogat-l9"});
        // The household decides the first screen: without a child it is the intro, with one that
        // is not chosen the profiles, and with a chosen one home.
        if (screen != QLatin1String("intro")) {
            const ChildProfile ada = fixture.addChild("Ada", "cogat", "3");
            if (screen == QLatin1String("home")) {
                testing::wait(state->choose(ada));
            }
        }
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), state);
        // The error screen is loaded by itself with a text of its own, so no start has to fail for
        // it.
        QVERIFY(harness.load(screen == QLatin1String("error")
                                 ? "import Mindwick\nStartErrorScreen { errorText: 'no packs' }\n"
                                 : "import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        // Compares only the beginning because of the "profile-" row; the other rows give the whole
        // name.
        QTRY_VERIFY(focusedKey(harness).startsWith(focused));
        if (!afterEnter.isEmpty()) {
            press(harness, Qt::Key_Return);
            QTRY_VERIFY(visible(harness, afterEnter));
        }
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Accessibility -----------------------------------------------------------------------------

    // Every control Tab reaches is named by its label (an icon-only one by its tooltip), the
    // question and feedback texts are there for screen readers, and the home page under a round
    // has left: nothing of it can be reached.
    void everyControlIsNamedByItsLabel_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("home") << "home";
        QTest::newRow("directions") << "directions";
        QTest::newRow("question") << "question";
        QTest::newRow("hint") << "hint";
        QTest::newRow("feedback") << "feedback";
        QTest::newRow("end") << "end";
    }
    void everyControlIsNamedByItsLabel() {
        QFETCH(QString, page);
        Household h(true);
        ScreenHarness harness;
        // The home page is loaded without opening a section, since openFromHome would go on to the
        // directions.
        if (page == QLatin1String("home")) {
            harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                                h.state);
            QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
            QTRY_VERIFY(visible(harness, QStringLiteral("section-verbal_analogies")));
        } else {
            QVERIFY(openFromHome(harness, h));
        }
        // Null on the home page. The steps below use it only for the pages that belong to a round.
        PracticeSession* session = sessionOf(harness);
        // Question, hint, feedback and end all lie behind the directions, so they share this first
        // step and then go on from the first question.
        if (page != QLatin1String("home") && page != QLatin1String("directions")) {
            session->next();
        }
        if (page == QLatin1String("hint")) {
            QVERIFY(harness.click(QStringLiteral("hint")));
            QTRY_VERIFY(visible(harness, QStringLiteral("hint-text")));
        }
        if (page == QLatin1String("feedback")) {
            session->choose(QStringLiteral("B"));
        }
        if (page == QLatin1String("end")) {
            // Five answers, one for each question of the default household. The last next() opens
            // the end page.
            for (int i = 0; i < 5; ++i) {
                session->choose(QStringLiteral("A"));
                session->next();
            }
        }
        // Lets the page change finish. Controls of a page on its way out could otherwise still be
        // visible and be collected below.
        QTest::qWait(100);

        const QList<QQuickItem*> controls = focusableControls(harness.window()->contentItem());
        QVERIFY(!controls.isEmpty());
        // Null on the home page, which switches off the check that controls lie inside the round.
        QQuickItem* practice = harness.find(QStringLiteral("practice-screen"));
        QStringList names;
        for (QQuickItem* control : controls) {
            const QString name = said(control, QStringLiteral("Accessible.name")).toString();
            names.append(name);
            // A button shows its text; an icon-only one (a listen button's text is what it
            // reads, not what it shows) is named by its tooltip.
            const bool listen = control->property("label").isValid();
            QString label = listen ? QString() : control->property("text").toString();
            // With the letter B and the text "chair" the expected name is "Answer B: chair". A
            // card without text is just "Answer B", with no colon left hanging.
            if (control->property("choiceId").isValid()) {
                // A choice card: its letter and its text, as "Answer B: chair".
                const QString text = control->property("choiceText").toString();
                label = QStringLiteral("Answer ") + control->property("choiceId").toString() +
                        (text.isEmpty() ? QString() : QStringLiteral(": ") + text);
            } else if (label.isEmpty()) {
                // Reached by listen buttons, whose label was left empty above, and by buttons that
                // have no text.
                label = said(control, QStringLiteral("ToolTip.text")).toString();
            }
            // Checked before the comparison, because a control with neither name nor label would
            // pass as two equal empty strings.
            QVERIFY2(!name.isEmpty(),
                     qPrintable(control->objectName() + QStringLiteral(" has no name")));
            QCOMPARE(name, label);
            // Under a round, nothing of the home page is left to reach.
            QVERIFY2(
                !practice || inside(control, practice) ||
                    control->objectName().startsWith(QLatin1String("listen-Listen to the hint")),
                qPrintable(name));
        }
        if (page == QLatin1String("question")) {
            QQuickItem* question = harness.find(QStringLiteral("question-text"));
            // The text is no Tab stop, so the loop above does not cover it. A screen reader finds
            // it by its name, which has to be the question itself, and by its role as static text.
            QCOMPARE(said(question, QStringLiteral("Accessible.name")).toString(), session->stem());
            QCOMPARE(said(question, QStringLiteral("Accessible.role")).toInt(),
                     int(QAccessible::StaticText));
            QVERIFY(names.contains(QStringLiteral("Back")));
            QVERIFY(names.contains(QStringLiteral("Need a hint?")));
            QVERIFY(names.contains(QStringLiteral("Save for later")));
        }
        if (page == QLatin1String("feedback")) {
            // The title and the explanation have to match what the session says about the wrong
            // answer B, so a text that looks right but is not exposed to screen readers fails.
            for (const QString& key :
                 {QStringLiteral("feedback-title"), QStringLiteral("explanation")}) {
                QQuickItem* text = harness.find(key);
                QVERIFY(text);
                QCOMPARE(said(text, QStringLiteral("Accessible.role")).toInt(),
                         int(QAccessible::StaticText));
                QCOMPARE(said(text, QStringLiteral("Accessible.name")).toString(),
                         key == QLatin1String("explanation") ? session->explanation()
                                                             : session->feedbackTitle());
            }
        }
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestPracticeScreen)
#include "test_practice_screen.moc"
