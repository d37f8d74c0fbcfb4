/*
 * Tests the grown-ups' screen on two levels. The lower one calls the text helpers of parent_area
 * and the export and import tasks of ParentArea directly, with a fake file chooser standing in for
 * the dialogs. The upper one runs the whole app in a window: Opened fills a household, loads the
 * app and passes the gate, then a test clicks or types and checks the texts on screen against the
 * same AppState the app is bound to. Services have to be registered before Opened::open, because
 * the app is loaded there.
 */
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app_state.h"
#include "backup.h"
#include "fake_file_chooser.h"
#include "gate_steps.h"
#include "parent_area.h"
#include "screen_harness.h"
#include "settings.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Remembers the pages the screen asked the browser for.
class RecordingLauncher final : public platform::UrlLauncher {
  public:
    // Addresses in the order they were asked for. policyPagesOpenInTheBrowser reads them by index,
    // so the order of its clicks matters.
    QList<QUrl> opened;
    // Together with open returning true this plays a browser that takes every page, so no failure
    // path is entered.
    bool isAvailable() const override { return true; }
    bool open(const QUrl& url) override {
        opened << url;
        return true;
    }
};

// False both for an element that does not exist and for one that is hidden. A test that needs the
// element to be gone checks harness.find for null instead.
bool shown(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item && item->isVisible();
}

// A household of two children with answers, its chooser shown, and the grown-ups' screen opened
// from it through the gate.
struct Opened {
    // Members are destroyed in reverse order, so the harness with its QML goes before the fixture
    // whose state that QML is bound to. Keep the fixture first.
    StateFixture fixture;
    ScreenHarness harness;
    // The app gets this same object, so a test can set the answer after open() and the next dialog
    // gives it.
    std::shared_ptr<FakeFileChooser> chooser = std::make_shared<FakeFileChooser>();
    // Both ids are empty until open() has added the children. Tests append them to keys such as
    // "child-row-" to find one child's elements.
    QString adaId;
    QString benId;

    // Returns false as soon as a step fails, so callers wrap it in QVERIFY. The steps are: pack
    // and state, children and one answer, services, loading the app, the gate, and then a wait
    // until the screen has settled.
    bool open(QSize size = QSize(1280, 720)) {
        // The pack has to be on disk before the state is opened with its name in the list.
        writeSectionPack(fixture.packFolder("cogat-l9"), "cogat-l9", 3, true);
        AppState& state = fixture.open({"cogat-l9"});
        state.markIntroSeen();
        adaId = fixture.addChild("Ada", "cogat", "3").id;
        // Only cogat-l9 is written, so Ben is the child whose practice is not on the device.
        // rowsOpenReports depends on that.
        benId = fixture.addChild("Ben", "nnat", "K").id;
        // One right answer of 4000 ms, given now. The expected texts come from it: "1 answered",
        // "100% right", "1 day this week" and "4s per question". An older time could fall outside
        // the seven days of the week strip.
        state.store().addAttempt(Attempt{.id = newId(),
                                         .childId = adaId,
                                         .pack = "cogat-l9",
                                         .itemId = "q0",
                                         .section = "verbal_analogies",
                                         .chosen = "A",
                                         .correct = true,
                                         .ms = 4000,
                                         .answeredAt = Timestamp::now()});
        harness.services.registerFileChooser(chooser);
        // The QML below names fixtureState in a binding, so the name must exist before it is
        // loaded.
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), &state);
        harness.window()->resize(size);
        // The || chain stops at the first failure. The button is waited for before it is clicked,
        // because the page may still be on its way when load returns.
        if (!harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n") ||
            !QTest::qWaitFor([&] { return shown(harness, QStringLiteral("parent-button")); }) ||
            !harness.click(QStringLiteral("parent-button")) || !answerGate(harness)) {
            return false;
        }
        // Open once the screen has placed its focus on "Back" and the children's summaries are
        // in (they change the rows' heights, and so where everything below them lies).
        return QTest::qWaitFor([&] {
            QQuickItem* focused = harness.window()->activeFocusItem();
            return focused && focused->objectName() == u"parent-back" &&
                   !harness.find(QStringLiteral("child-row-") + adaId)
                        ->property("loading")
                        .toBool() &&
                   !harness.find(QStringLiteral("child-row-") + benId)
                        ->property("loading")
                        .toBool();
        });
    }
    // The household the app is showing. Changing it here, past the controls, lets a test see
    // whether the screen follows.
    AppState& state() { return *fixture; }
};

// Brings the element into sight as the keyboard would (the page scrolls to the focused
// control), then clicks it.
bool clickInSight(ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    if (!item) {
        return false;
    }
    // The focus reason matters: it marks the focus as coming from the keyboard, which is what the
    // page scrolls for.
    item->forceActiveFocus(Qt::TabFocusReason);
    // Gives the scrolling time to finish. A click sent while the page still moves could land on
    // whatever has slid under that spot.
    QTest::qWait(50);
    return harness.click(key);
}

// Whether a notice on screen says this (each screen has its own notice).
bool noticeSays(const ScreenHarness& harness, const QString& text) {
    // A breadth-first walk over the visual tree: items are taken from the front and their children
    // added at the back. Looking up one element by name would not do, since several notices share
    // the same name and the first one found may be hidden or belong to another screen.
    QList<QQuickItem*> queue{harness.window()->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        // All three must hold for one item. A hidden notice that still has the text from earlier
        // does not count, and the search goes on past it.
        if (item->objectName() == u"short-notice-text" && item->isVisible() &&
            item->property("text").toString() == text) {
            return true;
        }
        queue.append(item->childItems());
    }
    return false;
}

// A missing element gives an empty string, so comparing with an expected text fails and does not
// crash. An empty result therefore does not prove that the element is there.
QString textOf(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item ? item->property("text").toString() : QString();
}

}  // namespace

// Qt Test runs each private slot as a test. Where a slot has a twin ending in _data, it runs once
// per row of that table, and QFETCH reads the row's columns by name and type, so both must match
// addColumn exactly.
class TestParentScreen : public QObject {
    Q_OBJECT

  private slots:
    void init() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    void packsCountText_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<QString>("start");
        // This start reaches into the second sentence, so it also fixes the full stop and the
        // space after the count.
        QTest::newRow("one") << 1 << "1 test level on this device. Each child";
        // Zero takes the plural, like 28; the singular is for exactly one.
        QTest::newRow("none") << 0 << "0 test levels on this device.";
        QTest::newRow("many") << 28 << "28 test levels on this device.";
    }
    void packsCountText() {
        QFETCH(int, available);
        QFETCH(QString, start);
        const QString text = parent_area::packsCountText(available);
        // Only the start and the end are compared. What stands between them can be reworded
        // without touching this test.
        QVERIFY2(text.startsWith(start), qPrintable(text));
        QVERIFY(text.endsWith(u"Change a child's grade or test to move them to another level."));
    }

    void importNotice_data() {
        QTest::addColumn<ImportResult>("result");
        QTest::addColumn<QString>("notice");
        // The four numbers are new children, updated children, new answers and practice tests, in
        // that order. Each picks its own singular or plural: {1, 0, 1, 2} gives "1 new child" next
        // to "0 updated children" and "2 practice tests".
        QTest::newRow("singular and plural")
            << ImportResult{1, 0, 1, 2}
            << "Imported 1 new child, 0 updated children, 1 new answer and 2 practice tests.";
        QTest::newRow("all plural") << ImportResult{2, 3, 40, 0}
                                    << "Imported 2 new children, 3 updated children, 40 new "
                                       "answers and 0 practice tests.";
        QTest::newRow("all singular")
            << ImportResult{1, 1, 1, 1}
            << "Imported 1 new child, 1 updated child, 1 new answer and 1 practice test.";
    }
    void importNotice() {
        QFETCH(ImportResult, result);
        QFETCH(QString, notice);
        QCOMPARE(parent_area::importNotice(result), notice);
    }

    // The slider's values come in steps of 0.05 with binary noise; the bounds hold anyway.
    void speedLabel_data() {
        // Up to 0.4 is "Slower" and from 0.5 on is "Faster", which leaves 0.45 as the one slider
        // step called "Normal".
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("label");
        QTest::newRow("slowest") << 0.3 << "Slower";
        QTest::newRow("0.4") << 0.4 << "Slower";
        // Sums like this one may differ from the literal 0.4 in their last bits. A bare comparison
        // with the bound could then pick the neighbouring label, so both bounds are tried as a
        // literal and as a sum.
        QTest::newRow("0.4 by steps") << 0.3 + 0.05 + 0.05 << "Slower";
        QTest::newRow("0.45") << 0.45 << "Normal";
        QTest::newRow("0.5 by steps") << 0.3 + 0.05 * 4 << "Faster";
        QTest::newRow("0.5") << 0.5 << "Faster";
        QTest::newRow("fastest") << 0.6 << "Faster";
    }
    void speedLabel() {
        QFETCH(double, rate);
        QFETCH(QString, label);
        QCOMPARE(parent_area::speedLabel(rate), label);
    }

    void policyPages_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subtitle");
        // The page's name takes the place of "packs" in the site's path, while scheme, host and
        // port stay. The subtitle is shorter: it has the host and the page, without scheme or
        // closing slash.
        QTest::newRow("privacy") << "https://mindwick.app/packs/"
                                 << "privacy"
                                 << "https://mindwick.app/privacy/"
                                 << "Opens mindwick.app/privacy in your browser";
        // Shows the port being treated differently: 8123 is kept in the address to open but left
        // out of the subtitle.
        QTest::newRow("terms on a local site") << "http://127.0.0.1:8123/packs/"
                                               << "terms"
                                               << "http://127.0.0.1:8123/terms/"
                                               << "Opens 127.0.0.1/terms in your browser";
    }
    void policyPages() {
        QFETCH(QString, site);
        QFETCH(QString, page);
        QFETCH(QString, address);
        QFETCH(QString, subtitle);
        // Compares whole addresses, so a lost port or closing slash fails here even where the
        // subtitle looks right.
        QCOMPARE(parent_area::policyAddress(QUrl(site), page), QUrl(address));
        QCOMPARE(parent_area::policySubtitle(QUrl(site), page), subtitle);
    }

    // A backup exported from one household and imported into a fresh one brings every child
    // and answer; the notices say what happened.
    void exportThenImportRestoresEverything() {
        QTemporaryDir files;
        const QString path = files.filePath("backup.json");
        auto chooser = std::make_shared<FakeFileChooser>();
        // One answer serves both dialogs: the export saves to this path and the import later picks
        // the same file.
        chooser->answer = path;

        StateFixture from;
        // Neither household is opened with a pack, although the answer below names one. Backing up
        // and restoring must work from the store alone.
        AppState& source = from.open({});
        const ChildProfile ada = from.addChild("Ada", "cogat", "3");
        from.addChild("Ben", "nnat", "K");
        source.store().addAttempt(Attempt{.id = newId(),
                                          .childId = ada.id,
                                          .pack = "cogat-l9",
                                          .itemId = "q0",
                                          .section = "verbal_analogies",
                                          .chosen = "A",
                                          .correct = true,
                                          .ms = 4000,
                                          .answeredAt = Timestamp::now()});
        ParentArea exporting;
        exporting.setState(&source);
        exporting.setFileChooser(chooser);
        // The spy has to be connected before the task runs, or a notice sent during it would be
        // missed. In exported[0][0] the first index is the signal and the second its argument.
        QSignalSpy exported(&exporting, &ParentArea::notice);
        testing::wait(exporting.exportTask());
        QCOMPARE(exported.size(), 1);
        QCOMPARE(exported[0][0].toString(), parent_area::kExported);
        // Only the fixed beginning of the suggested file name is checked, so the test does not
        // depend on what follows it.
        QVERIFY(chooser->lastSuggestedName.startsWith(u"mindwick-progress-"));
        QVERIFY(QFile::exists(path));

        // A separate, empty household. Nothing in it can match the file, so both children count as
        // new and none as updated.
        StateFixture to;
        AppState& target = to.open({});
        ParentArea importing;
        importing.setState(&target);
        importing.setFileChooser(chooser);
        QSignalSpy imported(&importing, &ParentArea::notice);
        testing::wait(importing.importTask());
        QCOMPARE(imported.size(), 1);
        QCOMPARE(imported[0][0].toString(),
                 QStringLiteral("Imported 2 new children, 0 updated children, 1 new answer and 0 "
                                "practice tests."));
        QCOMPARE(target.children().size(), std::size_t(2));
        // The answers are looked up by the id from the first household, so this also checks that
        // importing keeps the children's ids and the link from answer to child.
        QCOMPARE(target.store().attempts(ada.id).size(), std::size_t(1));
    }

    // Cancelled dialogs say nothing; a file that cannot be written or read says so and changes
    // nothing.
    void badBackups_data() {
        // The action picks the task to run. The content is used only for an import that is not
        // cancelled, and an empty notice means that none may be sent.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("content");  // of the file picked for an import
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("notice");
        QTest::newRow("export cancelled") << "export" << QByteArray() << true << QString();
        QTest::newRow("import cancelled") << "import" << QByteArray() << true << QString();
        QTest::newRow("export into a missing folder")
            << "export" << QByteArray() << false << parent_area::kExportFailed;
        QTest::newRow("foreign file") << "import" << QByteArray("{\"kind\": \"recipes\"}") << false
                                      << BackupFormatException::kNotProgressFile;
        // The text breaks off inside a key, so it is no JSON at all, even though the right kind
        // can be read at its start. It gets the same notice as a foreign file, not the one for a
        // damaged file.
        QTest::newRow("cut-off file")
            << "import" << QByteArray("{\"kind\": \"mindwick-progress\", \"schemaVer") << false
            << BackupFormatException::kNotProgressFile;
        // Proper JSON with the right kind and version, but the child's id is a number and its
        // other fields are absent. The file is recognised as a backup and then refused for its
        // contents.
        QTest::newRow("damaged file")
            << "import"
            << QByteArray(
                   "{\"kind\": \"mindwick-progress\", \"schemaVersion\": 1, "
                   "\"children\": [{\"id\": 5}], \"attempts\": [], \"tests\": [], "
                   "\"saved\": {}}")
            << false << BackupFormatException::kDamaged;
        // Version 2 is one above the version 1 of the row before. The lists are absent here too,
        // yet the notice is about the version, so the version has to be judged before the
        // contents.
        QTest::newRow("newer program's file")
            << "import" << QByteArray("{\"kind\": \"mindwick-progress\", \"schemaVersion\": 2}")
            << false << BackupFormatException::kNewerVersion;
    }
    void badBackups() {
        QFETCH(QString, action);
        QFETCH(QByteArray, content);
        QFETCH(bool, cancel);
        QFETCH(QString, notice);
        QTemporaryDir files;
        auto chooser = std::make_shared<FakeFileChooser>();
        // A cancelled dialog is played by leaving the chooser's answer unset.
        if (!cancel) {
            // The folder "missing" is not created, so writing the export there must fail. The
            // import path is the file written just below.
            chooser->answer = action == u"export" ? files.filePath("missing/backup.json")
                                                  : files.filePath("picked.json");
        }
        // The braces also close the file: QFile writes out its buffer when it goes out of scope,
        // so the import reads the whole content.
        if (action == u"import" && !cancel) {
            QFile file(files.filePath("picked.json"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        StateFixture fixture;
        AppState& state = fixture.open({});
        fixture.addChild("Ada", "cogat", "3");
        // A snapshot of the whole household as text. Both snapshots are made with the same fixed
        // time, so they can differ only if the household itself has changed.
        const QString before = exportHousehold(state.store(), Timestamp::fromMicros(0));
        ParentArea area;
        area.setState(&state);
        area.setFileChooser(chooser);
        QSignalSpy notices(&area, &ParentArea::notice);
        testing::wait(action == u"export" ? area.exportTask() : area.importTask());
        if (notice.isEmpty()) {
            // Silence is checked by count, since a notice with an empty text would still be a
            // notice.
            QCOMPARE(notices.size(), 0);
        } else {
            QCOMPARE(notices.size(), 1);
            QCOMPARE(notices[0][0].toString(), notice);
        }
        // The area must be free again after a cancelled or failed task as well, not only after a
        // successful one.
        QVERIFY(!area.busy());
        QCOMPARE(exportHousehold(state.store(), Timestamp::fromMicros(0)), before);
    }

    // Reached from the chooser through the gate; every section with its rows.
    void theScreenShowsEverySection() {
        Opened o;
        QVERIFY(o.open());
        QCOMPARE(textOf(o.harness, "parent-title"), QStringLiteral("For parents"));
        // The key is also the failure message, so the log names the missing row. Being shown means
        // visible to Qt Quick, which includes rows that are scrolled out of sight.
        for (const char* key :
             {"add-child",         "auto-play",        "read-aloud",         "speech-speed",
              "pictures-drawings", "pictures-testDay", "pictures-realistic", "appearance",
              "palette-forest",    "palette-sunrise",  "palette-ocean",      "palette-berry",
              "offline-card",      "export-progress",  "import-progress",    "delete-all",
              "suggest",           "share-friend",     "app-version",        "privacy-policy",
              "terms-of-use"}) {
            QVERIFY2(shown(o.harness, QString::fromLatin1(key)), key);
        }
        // No child is chosen, so no pack is loaded: no help at home.
        QVERIFY(!shown(o.harness, "help-at-home"));
        QVERIFY(shown(o.harness, "edit-child-" + o.adaId));
        // Ben has no answers, so his line stops after grade and test. Ada's goes on with her
        // numbers, as rowsOpenReports checks.
        QCOMPARE(textOf(o.harness, "child-line-" + o.benId),
                 QStringLiteral("Kindergarten \u00b7 NNAT\u00ae"));
        QVERIFY(textOf(o.harness, "packs-count").startsWith(u"1 test level on this device."));
        // An error in a QML binding does not fail a test by itself, it only produces a warning.
        // This check turns such warnings into a failure and prints them, one per line.
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // Each setting takes effect at once and is stored.
    void settingsTakeEffect_data() {
        // The key names the control, the property belongs to AppState, and the value is the
        // setting's name as text. A row needs a value other than the one the household starts
        // with, because the test ends by putting the first value back and expecting the control to
        // be unchecked.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::newRow("test-day pictures") << "pictures-testDay"
                                           << "pictures"
                                           << "testDay";
        QTest::newRow("realistic pictures") << "pictures-realistic"
                                            << "pictures"
                                            << "realistic";
        QTest::newRow("night") << "appearance-dark"
                               << "appearance"
                               << "dark";
        QTest::newRow("ocean") << "palette-ocean"
                               << "palette"
                               << "ocean";
        QTest::newRow("berry") << "palette-berry"
                               << "palette"
                               << "berry";
    }
    void settingsTakeEffect() {
        QFETCH(QString, key);
        QFETCH(QString, property);
        QFETCH(QString, value);
        Opened o;
        QVERIFY(o.open());
        // Read before the click, so the test does not have to know the default.
        const QVariant before = o.state().property(property.toUtf8());
        QVERIFY(clickInSight(o.harness, key));
        QTRY_COMPARE(o.state().property(property.toUtf8()).toString(), value);
        QVERIFY(o.harness.find(key)->property("checked").toBool());
        // A second tap keeps it chosen.
        QVERIFY(o.harness.click(key));
        QVERIFY(o.harness.find(key)->property("checked").toBool());
        QCOMPARE(o.state().property(property.toUtf8()).toString(), value);
        // Stored: the settings read back from the store have it.
        const Settings stored = Settings::fromJson(o.state().store().settings());
        // Anything that is neither pictures nor appearance is read as the palette. A row for a
        // further property needs its own branch here.
        const QString storedValue = property == u"pictures"     ? nameOf(stored.pictures)
                                    : property == u"appearance" ? nameOf(stored.appearance)
                                                                : nameOf(stored.palette);
        QCOMPARE(storedValue, value);
        // Changed elsewhere, the choice follows.
        o.state().setProperty(property.toUtf8(), before);
        QTRY_VERIFY(!o.harness.find(key)->property("checked").toBool());
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // Reading aloud off disables auto-play and the speed, keeping their values; the speed
    // moves by 0.05 with the arrow keys.
    void readAloudAndSpeed() {
        Opened o;
        QVERIFY(o.open());
        // Fixed starting values, so the test does not lean on the defaults. 0.45 is "Normal" and
        // one step from both other labels.
        o.state().setReadAloudOn(true);
        o.state().setRate(0.45);
        QTRY_VERIFY(o.harness.find("auto-play")->isEnabled());
        QQuickItem* speed = o.harness.find("speech-speed");
        speed->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(o.harness.window(), Qt::Key_Right);
        // QCOMPARE compares doubles with a small tolerance, so 0.45 + 0.05 may carry binary noise
        // and still equal 0.5.
        QTRY_COMPARE(o.state().rate(), 0.5);
        QCOMPARE(textOf(o.harness, "speech-speed-label"), QStringLiteral("Faster"));
        // The slider must keep the focus, because the next key presses go to whatever has it.
        QCOMPARE(o.harness.window()->activeFocusItem(), speed);
        QTest::keyClick(o.harness.window(), Qt::Key_Left);
        QTRY_COMPARE(o.state().rate(), 0.45);
        // The second step down, from 0.45 to 0.4. Waiting for the value after each press shows
        // that one press is one step.
        QTest::keyClick(o.harness.window(), Qt::Key_Left);
        QTRY_COMPARE(o.state().rate(), 0.4);
        QCOMPARE(textOf(o.harness, "speech-speed-label"), QStringLiteral("Slower"));

        // Remembered and not assumed, so the later comparison holds whichever way auto-play
        // starts.
        const bool autoPlay = o.state().autoPlayOn();
        QVERIFY(clickInSight(o.harness, "read-aloud"));
        QTRY_VERIFY(!o.state().readAloudOn());
        QVERIFY(!o.harness.find("auto-play")->isEnabled());
        QVERIFY(!speed->isEnabled());
        // Disabled controls must not mean changed settings: auto-play and the rate of 0.4 are
        // still in the state, ready for when reading aloud is switched on again.
        QCOMPARE(o.state().autoPlayOn(), autoPlay);
        QCOMPARE(o.state().rate(), 0.4);
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // Cancelling the question keeps everything; "Delete everything" empties the household and
    // goes back to the first screen.
    void deleteAll() {
        Opened o;
        QVERIFY(o.open());
        QVERIFY(clickInSight(o.harness, "delete-all"));
        QTRY_VERIFY(shown(o.harness, "cancel-delete-all"));
        QVERIFY(o.harness.click("cancel-delete-all"));
        // Waits for the question to close before it is opened again, so the second part cannot
        // find the buttons of the first.
        QTRY_VERIFY(!shown(o.harness, "cancel-delete-all"));
        QCOMPARE(o.state().children().size(), std::size_t(2));

        QVERIFY(clickInSight(o.harness, "delete-all"));
        QTRY_VERIFY(shown(o.harness, "confirm-delete-all"));
        QVERIFY(o.harness.click("confirm-delete-all"));
        QTRY_VERIFY(o.state().children().empty());
        // Checks for null and not just for hidden: the screen itself has to be gone.
        QTRY_VERIFY(!o.harness.find("parent-screen"));
        // The id was kept in Opened, so the answers can be asked for although the child no longer
        // exists. Removing only the children would fail here.
        QVERIFY(o.state().store().attempts(o.adaId).empty());
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    void policyPagesOpenInTheBrowser() {
        Opened o;
        auto launcher = std::make_shared<RecordingLauncher>();
        // Registered before open(), so the launcher is in place when the app loads.
        o.harness.services.registerUrlLauncher(launcher);
        QVERIFY(o.open());
        QVERIFY(clickInSight(o.harness, "privacy-policy"));
        QVERIFY(clickInSight(o.harness, "terms-of-use"));
        // Compared without waiting, so the screen has to call the launcher within the click
        // itself. A page opened twice would fail too.
        QCOMPARE(launcher->opened.size(), 2);
        // Only the path is compared, which keeps the test independent of the site the app is set
        // up with.
        QCOMPARE(launcher->opened[0].path(), QStringLiteral("/privacy/"));
        QCOMPARE(launcher->opened[1].path(), QStringLiteral("/terms/"));
    }

    // Tab reaches every control, each named and scrolled into sight, at both window sizes.
    // Each child's row sums up their practice; tapping it opens the report, and Back returns.
    // A child whose pack is not here says when it will come, in the row and in the report.
    void rowsOpenReports() {
        Opened o;
        QVERIFY(o.open());
        // All from the one answer made in Opened::open: 1 right of 1 is 100%, and being given
        // today it fills one day.
        QCOMPARE(textOf(o.harness, "child-line-" + o.adaId),
                 QStringLiteral("Grade 3 \u00b7 CogAT\u00ae \u00b7 1 answered \u00b7 100% right "
                                "\u00b7 1 day this week"));
        QVERIFY(shown(o.harness, "week-strip-" + o.adaId));
        // Accessible.name is an attached property, which QObject::property cannot read, so it is
        // evaluated as a QML expression on the item.
        QCOMPARE(evaluate(o.harness.find("week-strip-" + o.adaId), "Accessible.name").toString(),
                 QStringLiteral("Practised on 1 of the last 7 days"));
        QCOMPARE(textOf(o.harness, "child-line-" + o.benId),
                 QStringLiteral("Kindergarten \u00b7 NNAT\u00ae"));
        QCOMPARE(textOf(o.harness, "child-next-" + o.benId),
                 QStringLiteral("Next: Practice downloads when Ben first opens it"));

        QVERIFY(clickInSight(o.harness, "child-row-" + o.adaId));
        QTRY_VERIFY(shown(o.harness, "progress-screen"));
        // A wait of its own, because the report's contents may arrive after its screen.
        QTRY_VERIFY(shown(o.harness, "all-practice"));
        QCOMPARE(textOf(o.harness, "report-title"), QStringLiteral("Ada's report"));
        QCOMPARE(textOf(o.harness, "report-header"),
                 QStringLiteral("Practice pack \u00b7 Grade 3"));
        QVERIFY(!shown(o.harness, "report-message"));
        // The score card is read as one line.
        QCOMPARE(evaluate(o.harness.find("all-practice"), "Accessible.name").toString(),
                 QStringLiteral("All practice: 100% accuracy, 1 right, 0 wrong, 4s per question"));
        QVERIFY(shown(o.harness, "by-section"));
        // The fixture stores an answer but no practice test, so the report has numbers by section
        // and this text in place of a history.
        QCOMPARE(
            textOf(o.harness, "no-tests"),
            QStringLiteral("No practice tests yet. \"Practice test\" on Ada's home screen gives "
                           "a test-day run through every section, with the score at the "
                           "end."));
        QVERIFY(o.harness.click("report-back"));
        // Waits until Ada's report is gone, so that the lookups for Ben below cannot find her
        // elements.
        QTRY_VERIFY(!o.harness.find("progress-screen"));
        QTRY_VERIFY(shown(o.harness, "parent-screen"));

        QVERIFY(clickInSight(o.harness, "child-row-" + o.benId));
        QTRY_VERIFY(shown(o.harness, "report-message"));
        QCOMPARE(textOf(o.harness, "report-message"),
                 QStringLiteral("Practice for this test and grade isn't on this device yet."));
        // Without a pack there is no pack title or grade to show, so the header falls back to the
        // child's name.
        QCOMPARE(textOf(o.harness, "report-header"), QStringLiteral("Ben"));
        QVERIFY(!shown(o.harness, "test-history"));
        // Leaves by Escape, where Ada's report was left by its button, so both ways out are
        // covered.
        QTest::keyClick(o.harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!o.harness.find("progress-screen"));
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // By keyboard, as a grown-up without a mouse would: the export's row opens the save dialog,
    // the file is written, and the focus is back on the row for the next step.
    void exportByKeyboard() {
        Opened o;
        QVERIFY(o.open());
        QTemporaryDir dir;
        o.chooser->answer = dir.filePath("backup.json");
        // Gives the row the focus directly. That Tab gets there is checked by
        // everyControlIsReachedAndNamed.
        o.harness.find("export-progress")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(o.harness.window(), Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(dir.filePath("backup.json")));
        QTRY_VERIFY(noticeSays(o.harness, QStringLiteral("Progress exported.")));
        // Tried repeatedly, as the focus may return only after the notice is up.
        QTRY_COMPARE(o.harness.window()->activeFocusItem(), o.harness.find("export-progress"));
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // "Save as PDF" writes the report where the save dialog says, adding the extension; a
    // cancelled dialog writes nothing and says nothing. The focus comes back to the button.
    void theReportIsSavedAsPdf() {
        Opened o;
        QVERIFY(o.open());
        QVERIFY(clickInSight(o.harness, "child-row-" + o.adaId));
        QTRY_VERIFY(shown(o.harness, "all-practice"));
        QTemporaryDir dir;
        // No path stands for a dialog closed without a choice.
        o.chooser->answer = std::nullopt;
        QVERIFY(o.harness.click("save-pdf"));
        // The button is disabled while the dialog is open, so it has to be usable again before the
        // folder is checked for being empty.
        QTRY_VERIFY(o.harness.find("save-pdf")->isEnabled());
        QVERIFY(QDir(dir.path()).isEmpty());

        // Given without an extension on purpose: "ada" must become "ada.pdf".
        o.chooser->answer = dir.filePath("ada");
        QVERIFY(o.harness.click("save-pdf"));
        QTRY_VERIFY(QFile::exists(dir.filePath("ada.pdf")));
        QFile pdf(dir.filePath("ada.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Every PDF starts with these five characters, so an empty file or one in another format
        // fails although it exists.
        QVERIFY(pdf.read(5) == "%PDF-");
        QTRY_VERIFY(noticeSays(o.harness, QStringLiteral("Report saved.")));
        // The button was disabled while the dialog was open; the keyboard focus is back on it.
        QTRY_COMPARE(o.harness.window()->activeFocusItem(), o.harness.find("save-pdf"));
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    void everyControlIsReachedAndNamed_data() {
        QTest::addColumn<QSize>("size");
        // The smaller window shows less of the page at once, so more of the controls have to be
        // scrolled to.
        QTest::newRow("1280 x 720") << QSize(1280, 720);
        QTest::newRow("800 x 600") << QSize(800, 600);
    }
    void everyControlIsReachedAndNamed() {
        QFETCH(QSize, size);
        Opened o;
        QVERIFY(o.open(size));
        // The walk starts on "Back", and coming round to it again is what ends the loop.
        QTRY_COMPARE(o.harness.window()->activeFocusItem(), o.harness.find("parent-back"));
        QStringList seen;
        // The limit of 60 keeps the test from running on if the focus does not come back to
        // "Back". The keys collected by then are still checked below.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(o.harness.window(), Qt::Key_Tab);
            QQuickItem* item = o.harness.window()->activeFocusItem();
            QVERIFY(item);
            if (item->objectName() == u"parent-back") {
                break;
            }
            const QString name = evaluate(item, "Accessible.name").toString();
            // Checked at each stop, with the object's name in the message, so a new control
            // without a label is caught without being listed here.
            QVERIFY2(!name.isEmpty(), qPrintable(item->objectName()));
            seen << item->objectName();
        }
        // A selection with members of the different sections, not the full list. A control added
        // to the screen needs an entry here if Tab is required to reach it.
        for (const char* key :
             {"add-child", "read-aloud", "speech-speed", "pictures-testDay", "appearance-system",
              "palette-berry", "export-progress", "delete-all", "privacy-policy", "app-version"}) {
            QVERIFY2(seen.contains(QString::fromLatin1(key)), key);
        }
        // A child's row and its edit button are separate stops; each is checked on a different
        // child.
        QVERIFY(seen.contains("child-row-" + o.adaId));
        QVERIFY(seen.contains("edit-child-" + o.benId));
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }
};

// Q_OBJECT is used in a .cpp file, so the code moc generates for the class has to be included
// after it.
QTEST_MAIN(TestParentScreen)
#include "test_parent_screen.moc"
