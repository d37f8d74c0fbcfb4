#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app_state.h"
#include "screen_harness.h"
#include "site_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Ada (grade 3) with the packaged cogat-l9: "verbal_analogies" of five questions whose answer
// is A, for readers or not.
struct Household {
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;

    explicit Household(bool reader) {
        const QString data = dir.filePath("data");
        const QString folder = data + "/assets/packs/cogat-l9";
        writeFile(data + "/assets/packs/index.json",
                  catalogueOf({catalogueEntry("cogat-l9", "1")}));
        Json items = Json::array();
        Json ids = Json::array();
        for (int i = 0; i < 5; ++i) {
            const std::string id = "q" + std::to_string(i);
            ids.push_back(id);
            items.push_back(
                Json{{"id", id},
                     {"level", "9"},
                     {"subtest", "verbal_analogies"},
                     {"difficulty", 1 + i},
                     {"stem", Json{{"text", "Bird is to nest as bee is to ___"}}},
                     {"choices", Json::array({Json{{"id", "A"}, {"text", "hive"}},
                                              Json{{"id", "B"}, {"text", "tree"}}})},
                     {"answer", "A"},
                     {"explanation", Json{{"text", "A bee lives in a hive. That is answer A."}}}});
        }
        const Json pack{{"slug", "cogat-l9"},
                        {"title", "CogAT Level 9"},
                        {"grade", "Grade 3"},
                        {"reader", reader},
                        {"sections", Json::array({Json{{"key", "verbal_analogies"},
                                                       {"name", "Verbal Analogies"},
                                                       {"battery", "verbal"},
                                                       {"directions", "Find the word that fits."},
                                                       {"measures", "Words."},
                                                       {"items", ids}}})}};
        writeFile(folder + "/pack.json", QByteArray::fromStdString(pack.dump()));
        writeFile(folder + "/items.json", QByteArray::fromStdString(items.dump()));
        writeFile(folder + "/images.json", "{}");
        QDir().mkpath(dir.filePath("support"));
        state = std::make_unique<AppState>(
            PackLibrary::open(AssetReader(data), std::nullopt, dir.filePath("installed"),
                              QUrl("http://127.0.0.1:9/")),
            LocalStore::openIn(dir.filePath("support")),
            std::make_unique<AppUpdates>(std::make_unique<NoUpdater>()),
            std::make_unique<NoReminders>(), VoiceFactory(), nullptr);
        const ChildProfile ada{.id = newId(),
                               .nickname = "Ada",
                               .avatar = "owl",
                               .photo = std::nullopt,
                               .grade = "3",
                               .test = "cogat",
                               .testDate = std::nullopt,
                               .createdAt = Timestamp::now()};
        state->store().saveChild(ada);
        testing::wait(state->loadHousehold());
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

// Plays a whole round from the directions: right answers for the first `right` questions.
void playRound(ScreenHarness& harness, int right) {
    QVERIFY(harness.click(QStringLiteral("lets-start")));
    for (int i = 0; i < 5; ++i) {
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-A")));
        QTRY_COMPARE(textOf(harness, QStringLiteral("position")),
                     QStringLiteral("%1 of 5").arg(i + 1));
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
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            h.state.get());
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QTRY_VERIFY(harness.find(QStringLiteral("section-verbal_analogies")));
        QVERIFY(harness.click(QStringLiteral("section-verbal_analogies")));
        QTRY_VERIFY(visible(harness, QStringLiteral("lets-start")));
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
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            h.state.get());
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QTRY_VERIFY(harness.find(QStringLiteral("section-verbal_analogies")));
        QVERIFY(harness.click(QStringLiteral("section-verbal_analogies")));
        QTRY_VERIFY(visible(harness, QStringLiteral("lets-start")));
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
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            h.state.get());
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QTRY_VERIFY(harness.find(QStringLiteral("section-verbal_analogies")));
        QVERIFY(harness.click(QStringLiteral("section-verbal_analogies")));
        QTRY_VERIFY(visible(harness, QStringLiteral("lets-start")));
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
};

QTEST_MAIN(TestPracticeScreen)
#include "test_practice_screen.moc"
