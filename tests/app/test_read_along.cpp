/*
 * Tests reading aloud on screen: finding the word being spoken, marking it up, and the button that
 * starts and stops the voice. A ScriptedVoice stands in for speech and is handed to the AppState
 * by a Household, so a test can announce what is being said and how far along it is. That report
 * travels through the state to the QML items, whose properties are then polled. In the other
 * direction, clicks on the button end up as entries in the voice's records.
 */
#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app_state.h"
#include "read_along.h"
#include "screen_harness.h"
#include "site_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// A voice the test moves by hand: it only records what it is asked.
class ScriptedVoice final : public ReadAloud {
  public:
    std::optional<QString> saying() const override { return m_saying; }
    double progress() const override { return m_progress; }
    // Finishes at once and leaves saying() alone, so asking for speech does not start it. The test
    // decides with speak() when the voice begins and ends.
    QCoro::Task<void> say(QString text) override {
        said.append(text);
        co_return;
    }
    QCoro::Task<void> stop() override {
        ++stops;
        co_return;
    }

    // Both values are set before either signal goes out, so a listener woken by the first does not
    // see the new text with the old progress. A null text means silence.
    void speak(std::optional<QString> text, double progress) {
        m_saying = std::move(text);
        m_progress = progress;
        emit sayingChanged();
        emit progressChanged();
    }

    QStringList said;
    int stops = 0;

  private:
    std::optional<QString> m_saying;
    double m_progress = 0;
};

// The order of the members matters: the folder is declared first and so removed last, after the
// state that keeps its files there. The voice is shared between the test and the state.
struct Household {
    QTemporaryDir dir;
    std::shared_ptr<ScriptedVoice> voice = std::make_shared<ScriptedVoice>();
    std::unique_ptr<AppState> state;

    Household() {
        const QString data = dir.filePath("data");
        // An empty catalogue has to be on disk before the library opens; these tests need no
        // packs.
        writeFile(data + "/assets/packs/index.json", catalogueOf({}));
        QDir().mkpath(dir.filePath("support"));
        // The factory returns the same voice whatever it is asked for, so the test holds the one
        // the app uses. It captures this, so a Household must stay where it was built.
        state = std::make_unique<AppState>(
            PackLibrary::open(AssetReader(data), std::nullopt, dir.filePath("installed"),
                              QUrl("http://127.0.0.1:9/")),
            LocalStore::openIn(dir.filePath("support")),
            std::make_unique<AppUpdates>(std::make_unique<NoUpdater>()),
            std::make_unique<NoReminders>(), [this](QString, double) { return voice; }, nullptr);
        // Loading is a coroutine; waiting here means each test starts with the household in place.
        testing::wait(state->loadHousehold());
    }
};

// Wraps the body in an 800 by 600 item and binds the state to AppScope, where the components look
// for it. The context property comes first because that binding reads it.
bool load(ScreenHarness& harness, Household& h, const QByteArray& body) {
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                        h.state.get());
    return harness.load(
        "import QtQuick\nimport Mindwick\nItem { width: 800; height: 600\n"
        "Binding { target: AppScope; property: 'state'; value: fixtureState }\n" +
        body + "\n}\n");
}

}  // namespace

class TestReadAlong : public QObject {
    Q_OBJECT

  private slots:
    // Progress is a share of the text's characters, spaces included, and the current word is the
    // last one begun by that point.
    void currentWord_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("word");
        QTest::newRow("start") << "One two three" << 0.0 << 0;
        QTest::newRow("end") << "One two three" << 1.0 << 2;
        // "One two three" has 13 characters and "two" begins at 4, so 4/13 already belongs to word
        // 1 and 3.9/13 still to word 0. The division must not round the first one down.
        QTest::newRow("exactly at a word's start") << "One two three" << 4.0 / 13 << 1;
        QTest::newRow("just before it") << "One two three" << 3.9 / 13 << 0;
        // At position 0 no word has begun yet, which gives -1 just as a text without words does.
        QTest::newRow("leading space") << " One two" << 0.0 << -1;
        QTest::newRow("no words") << "   " << 0.5 << -1;
        // The second word begins at 5 of 8 characters; each space counts, so runs of spaces must
        // not be merged.
        QTest::newRow("two spaces") << "One  two" << 5.0 / 8 << 1;
    }

    void currentWord() {
        QFETCH(QString, text);
        QFETCH(double, progress);
        QFETCH(int, word);
        QCOMPARE(readalong::current(text, progress), word);
    }

    void markupKeepsEveryCharacter() {
        // Progress 1.0 puts the highlight on the last word, "c". The text holds a double space and
        // characters special to HTML, which must come through as text and not as tags.
        const QString html =
            readalong::markup(QStringLiteral("A  <b> & c"), 1.0, Qt::white, Qt::black);
        QVERIFY(html.contains(QStringLiteral("A  &lt;b&gt; &amp; ")));
        QVERIFY(html.contains(QStringLiteral("background-color: #000000\">c</span>")));
        QVERIFY(html.contains(QStringLiteral("white-space: pre-wrap")));
        // Each word carries its offset in the original text: after the leading space "a" is at 1,
        // and after two more spaces "bc" is at 4.
        QCOMPARE(readalong::words(QStringLiteral(" a  bc ")),
                 (QList<ReadAlongWord>{{1, QStringLiteral("a")}, {4, QStringLiteral("bc")}}));
    }

    void theWordBeingReadLightsUp() {
        Household h;
        ScreenHarness harness;
        QVERIFY(load(harness, h, "ReadAlongText { width: 400; text: 'Which one  is round?' }"));
        QQuickItem* text = harness.find(QStringLiteral("read-along"));
        QVERIFY(text);
        QCOMPARE(text->property("reading").toBool(), false);
        QCOMPARE(text->property("currentWord").toInt(), -1);

        h.voice->speak(QStringLiteral("Which one  is round?"), 0.0);
        QTRY_COMPARE(text->property("reading").toBool(), true);
        QCOMPARE(text->property("currentWord").toInt(), 0);
        // The text has 20 characters and "is" begins at 11 because of the double space, so this is
        // word 2.
        h.voice->speak(QStringLiteral("Which one  is round?"), 11.0 / 20);
        QTRY_COMPARE(text->property("currentWord").toInt(), 2);

        // Another text, or the same words spaced differently: plain again.
        h.voice->speak(QStringLiteral("Which one is round?"), 0.5);
        // The match is on the exact text, since offsets into a differently spaced text would light
        // up the wrong word.
        QTRY_COMPARE(text->property("reading").toBool(), false);
        h.voice->speak(std::nullopt, 0.5);
        QCOMPARE(text->property("currentWord").toInt(), -1);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void listenButtonSaysAndStops() {
        Household h;
        ScreenHarness harness;
        QVERIFY(load(harness, h,
                     "ListenButton { x: 50; y: 50; text: 'Look at the pictures.'; "
                     "label: 'Listen to the directions'; size: 64 }"));
        // The button is found by its label, not by the text it reads.
        const QString key = QStringLiteral("listen-Listen to the directions");
        QQuickItem* button = harness.find(key);
        QVERIFY(button);
        // The size sets the height, and the width is one and a half times that: 64 gives 96.
        QCOMPARE(button->width(), 96.0);
        QCOMPARE(button->height(), 64.0);
        QTRY_COMPARE(button->property("hello").toDouble(), 1.0);  // the greeting played

        QVERIFY(harness.click(key));
        QTRY_COMPARE(h.voice->said, QStringList{"Look at the pictures."});

        // The click alone only recorded a request; the button starts talking when the voice
        // reports this very text.
        h.voice->speak(QStringLiteral("Look at the pictures."), 0.3);
        QTRY_VERIFY(button->property("talking").toBool());
        QTRY_VERIFY(button->property("talk").toDouble() > 0);  // bobbing
        QVERIFY(harness.click(key));
        // While talking, the same click stops the voice instead of asking again, so the list of
        // requests stays at one.
        QTRY_COMPARE(h.voice->stops, 1);
        QCOMPARE(h.voice->said.size(), 1);

        h.voice->speak(std::nullopt, 0.3);
        QTRY_VERIFY(!button->property("talking").toBool());
        QTRY_COMPARE(button->property("talk").toDouble(), 0.0);  // settled back
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void listenButtonStandsStillWhenMotionIsReduced() {
        Household h;
        ScreenHarness harness;
        // Set before loading, or the greeting could already have begun to move.
        harness.look.reduceMotion = true;
        QVERIFY(load(harness, h, "ListenButton { text: 'Hello'; label: 'Listen to step 1' }"));
        QQuickItem* button = harness.find(QStringLiteral("listen-Listen to step 1"));
        QVERIFY(button);
        h.voice->speak(QStringLiteral("Hello"), 0.2);
        QTRY_VERIFY(button->property("talking").toBool());
        // Staying still cannot be polled for, so the test gives an animation time to show itself
        // before it checks for zero.
        QTest::qWait(150);
        QCOMPARE(button->property("talk").toDouble(), 0.0);
        QCOMPARE(button->property("hello").toDouble(), 0.0);
        // 800 x 600: the shorter side is 600, so the owl is 72 across.
        QCOMPARE(button->property("size").toDouble(), 72.0);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void withReadingOffTheButtonNeverTalks() {
        Household h;
        // Switched off before the button is loaded, so the click finds reading already off.
        h.state->setReadAloudOn(false);
        ScreenHarness harness;
        QVERIFY(load(harness, h, "ListenButton { x: 20; y: 20; text: 'Hello'; label: 'Listen' }"));
        QVERIFY(harness.click(QStringLiteral("listen-Listen")));
        // A wrongly sent request would need a moment to arrive, so the check for none waits first.
        QTest::qWait(50);
        QVERIFY(h.voice->said.isEmpty());  // the silent voice took it
        QVERIFY(!harness.find(QStringLiteral("listen-Listen"))->property("talking").toBool());
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestReadAlong)
#include "test_read_along.moc"
