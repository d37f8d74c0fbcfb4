#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include "app_state.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Ada (grade 3) with the packaged cogat-l9: "verbal_analogies" of `count` questions whose answer
// is A, for readers or not.
struct Household {
    StateFixture fixture;
    AppState* state = nullptr;

    explicit Household(bool reader, int count = 5) {
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", count, reader);
        state = &fixture.open({"cogat-l9"});
        const ChildProfile ada = fixture.addChild("Ada", "cogat", "3");
        testing::wait(state->choose(ada));
    }
};

bool visible(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item && item->isVisible();
}

QString textOf(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item ? item->property("text").toString() : QString();
}

// The program's shell over the household, with the section's directions open from home.
bool openFromHome(ScreenHarness& harness, const Household& h) {
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), h.state);
    if (!harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n") ||
        !QTest::qWaitFor(
            [&] { return harness.find(QStringLiteral("section-verbal_analogies")); }) ||
        !harness.click(QStringLiteral("section-verbal_analogies"))) {
        return false;
    }
    return QTest::qWaitFor([&] { return visible(harness, QStringLiteral("lets-start")); });
}

// Plays a whole round from the directions: right answers for the first `right` questions.
void playRound(ScreenHarness& harness, int right) {
    QVERIFY(harness.click(QStringLiteral("lets-start")));
    for (int i = 0; i < 5; ++i) {
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-A")));
        QTRY_COMPARE(textOf(harness, QStringLiteral("position")),
                     QStringLiteral("%1 of 5").arg(i + 1));
        // No feedback keys before an answer (the panel drawn ahead out of sight has none).
        QVERIFY(!harness.find(QStringLiteral("next")));
        QVERIFY(!harness.find(QStringLiteral("feedback-title")));
        QVERIFY(harness.click(i < right ? QStringLiteral("choice-A") : QStringLiteral("choice-B")));
        QTRY_VERIFY(visible(harness, QStringLiteral("next")));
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
        QTRY_COMPARE(textOf(harness, QStringLiteral("position")), QStringLiteral("1 of 2"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void aYoungChildEarnsStars() {
        Household h(false);
        ScreenHarness harness;
        QVERIFY(openFromHome(harness, h));
        playRound(harness, 2);
        QTRY_VERIFY(visible(harness, QStringLiteral("star-won-0")));
        QVERIFY(visible(harness, QStringLiteral("star-won-1")));
        QVERIFY(visible(harness, QStringLiteral("star-empty-2")));
        QVERIFY(!harness.find(QStringLiteral("star-won-2")));
        QVERIFY(!visible(harness, QStringLiteral("score-line")));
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
        QVERIFY(!harness.find(QStringLiteral("bead-0"))->property("filled").toBool());
        QVERIFY(visible(harness, QStringLiteral("hint")));
        QVERIFY(harness.click(QStringLiteral("choice-A")));
        QTRY_VERIFY(harness.find(QStringLiteral("bead-0"))->property("filled").toBool());
        QVERIFY(!harness.find(QStringLiteral("bead-1"))->property("filled").toBool());
        QVERIFY(!visible(harness, QStringLiteral("hint")));  // gone once answered
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void beadsUpToTwelveThenATube_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("12 beads") << 12;
        QTest::newRow("13: a tube") << 13;
    }
    void beadsUpToTwelveThenATube() {
        QFETCH(int, length);
        Household h(true, 13);
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            h.state);
        QVERIFY(harness.load(
            "import QtQuick\nimport Mindwick\nItem {\n"
            "  Binding { target: AppScope; property: \"state\"; value: fixtureState }\n"
            "  PracticeScreen { anchors.fill: parent; session: "
            "PracticeStarter.section(fixtureState, \"verbal_analogies\", " +
            QByteArray::number(length) + ", true) }\n}\n"));
        QTRY_COMPARE(textOf(harness, QStringLiteral("position")),
                     QStringLiteral("1 of %1").arg(length));
        QCOMPARE(visible(harness, QStringLiteral("beads-tube")), length > 12);
        QCOMPARE(harness.find(QStringLiteral("bead-11")) != nullptr, length <= 12);
        QVERIFY(!harness.find(QStringLiteral("bead-12")));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestPracticeScreen)
#include "test_practice_screen.moc"
