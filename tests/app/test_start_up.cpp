/*
 * Checks the way from launch to the first screens: building the services, the splash, the error
 * screen and the switch between intro, profiles and home. Some tests call startUp() or load the
 * whole boot sequence. Others build a small household in a temporary folder and hand its state
 * directly to the app's root item, which leaves out the splash and its waiting time. Changes are
 * made on the state or by clicks, and the tests then wait for the screen to follow. Most QML tests
 * end by requiring that no warning was logged.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app_state.h"
#include "household_fixture.h"
#include "http_server.h"
#include "screen_harness.h"
#include "site_fixture.h"
#include "start_up.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// A household over a temporary folder with the packaged pack cogat-l7 (two sections).
struct Household {
    // Declared before the state so that it is destroyed after it: the folder is deleted only when
    // the store and library that use it are gone.
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;

    // The order matters. The catalogue and the pack must be on disk before the library is opened
    // over them, and the support folder must exist before the store is opened in it.
    Household() {
        const QString data = dir.filePath("data");
        writeFile(data + "/assets/packs/index.json",
                  catalogueOf({catalogueEntry("cogat-l7", "1")}));
        writePack(data + "/assets/packs/cogat-l7", "cogat-l7", "CogAT Level 7");
        QDir().mkpath(dir.filePath("support"));
        state = std::make_unique<AppState>(
            PackLibrary::open(AssetReader(data), std::nullopt, dir.filePath("installed"),
                              QUrl("http://127.0.0.1:9/")),
            LocalStore::openIn(dir.filePath("support")),
            std::make_unique<AppUpdates>(std::make_unique<NoUpdater>()),
            std::make_unique<NoReminders>(), VoiceFactory(), nullptr);
    }

    // Saves the child directly in the store and then reloads the household, since the state would
    // not otherwise learn of the new record. The default grade "1" matches the packaged pack.
    ChildProfile add(const QString& nickname, const QString& grade = QStringLiteral("1")) {
        const ChildProfile profile{.id = newId(),
                                   .nickname = nickname,
                                   .avatar = QStringLiteral("fox"),
                                   .photo = std::nullopt,
                                   .grade = grade,
                                   .test = QStringLiteral("cogat"),
                                   .testDate = std::nullopt,
                                   .createdAt = Timestamp::now()};
        state->store().saveChild(profile);
        testing::wait(state->loadHousehold());
        return profile;
    }
};

// Names the first main screen that is visible, or gives an empty string if none is. The splash is
// not in the list, so a screen behind a fading splash is already reported.
QString shown(const ScreenHarness& harness) {
    for (const char* key : {"intro-screen", "profiles-screen", "home-screen"}) {
        if (QQuickItem* item = harness.find(QString::fromLatin1(key)); item && item->isVisible()) {
            return QString::fromLatin1(key);
        }
    }
    return {};
}

}  // namespace

class TestStartUp : public QObject {
    Q_OBJECT

  private slots:
    // QTest calls this before each test and each data row, so no household is left over from the
    // one before.
    void init() {
        // Must come before the removal: test mode redirects the standard locations, and without it
        // the next line would delete the user's real app data.
        QStandardPaths::setTestModeEnabled(true);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        qputenv("MINDWICK_SITE_URL", "http://127.0.0.1:9/");
    }

    // Runs the real start-up with only the data folder replaced. It shows that the support folder
    // is created, that the household is already loaded when the state is handed over, and that
    // packs and preferences live below that folder.
    void startUpBuildsTheServicesAndLoadsTheHousehold() {
        const StartUpPlaces places = currentPlaces(nullptr);
        QVERIFY(QDir(places.supportFolder).exists());
        StartUpPlaces here = places;
        here.dataFolder = QStringLiteral(MINDWICK_DATA_DIR);
        std::unique_ptr<AppState> state = testing::wait(startUp(here, nullptr));
        QVERIFY(state);
        QVERIFY(state->settings().firstOpened.has_value());  // the household was loaded
        QVERIFY(state->children().empty());
        QCOMPARE(state->library().installedDir(), places.supportFolder + QStringLiteral("/packs"));
        QVERIFY(QFile::exists(places.supportFolder + QStringLiteral("/preferences.sqlite")));
    }

    // The website build asks the download feed once; the store build must not ask it at all.
    void theChannelChoosesTheUpdateChecker_data() {
        QTest::addColumn<int>("distribution");
        QTest::addColumn<int>("feedRequests");
        QTest::newRow("website") << int(Distribution::website) << 1;
        QTest::newRow("store") << int(Distribution::microsoftStore) << 0;
    }

    void theChannelChoosesTheUpdateChecker() {
        QFETCH(int, distribution);
        QFETCH(int, feedRequests);
        // The server has to be running before its address is read, and it is declared before the
        // state so that it outlives it.
        HttpServer site;
        QVERIFY(site.start());
        site.set(QStringLiteral("/downloads/desktop.json"),
                 okRoute("{\"build\": 1, \"url\": \"https://mindwick.app/download/\"}"));
        StartUpPlaces places = currentPlaces(nullptr);
        places.dataFolder = QStringLiteral(MINDWICK_DATA_DIR);
        places.site = site.url();
        places.distribution = Distribution(distribution);
        // The state is not read again but must be kept, because the requests checked below run on
        // its services after startUp() has returned.
        std::unique_ptr<AppState> state = testing::wait(startUp(places, nullptr));
        // The check and the pack refresh run on without anyone waiting; both reach the site.
        QTRY_COMPARE(site.requests(QStringLiteral("/packs/index.json")), 1);
        QTest::qWait(100);
        QCOMPARE(site.requests(QStringLiteral("/downloads/desktop.json")), feedRequests);
    }

    // The clock starts before the load, so the time measured covers the whole splash. The app item
    // may appear only once the minimum has passed, however quickly the services were built.
    void theSplashStaysAtLeastItsMinimum() {
        ScreenHarness harness;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(harness.load());
        QVERIFY(harness.find(QStringLiteral("splash-screen")));
        QQuickItem* boot = harness.find(QStringLiteral("boot"));
        QVERIFY(boot);
        QTRY_VERIFY_WITH_TIMEOUT(harness.find(QStringLiteral("mindwick-app")), 10000);
        QVERIFY2(clock.elapsed() >= Boot::kMinimumSplashMs,
                 qPrintable(QString::number(clock.elapsed())));
        // A new household opens on the intro, then the splash fades away.
        QTRY_COMPARE(shown(harness), QStringLiteral("intro-screen"));
        QTRY_VERIFY_WITH_TIMEOUT(!harness.find(QStringLiteral("splash-screen")), 3000);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void aFailingStartUpShowsTheErrorScreen() {
        // A data folder without the packaged pack index.
        QTemporaryDir empty;
        ScreenHarness harness;
        // Has to be set before load(), which starts the boot sequence with these places.
        harness.services.dataFolder = empty.path();
        QVERIFY(harness.load());
        QTRY_VERIFY_WITH_TIMEOUT(harness.find(QStringLiteral("start-error")), 10000);
        QQuickItem* text = harness.find(QStringLiteral("start-error-text"));
        QVERIFY(text);
        QVERIFY2(text->property("text").toString().contains(QStringLiteral("index.json")),
                 qPrintable(text->property("text").toString()));
        // The text can be selected, so that a user is able to copy the message.
        QVERIFY(text->property("selectByMouse").toBool());
        // The only message is the log line of the failure.
        QCOMPARE(harness.warnings().size(), 1);
        QVERIFY(harness.warnings()[0].startsWith(QStringLiteral("Mindwick failed to start: ")));
    }

    // Walks through the shell's main path: intro, chooser, home and back. Each step changes the
    // state or clicks a card, and the visible screen must follow without being told.
    void theRootFollowsTheHousehold() {
        // The household is declared before the harness, so the QML that refers to the state is
        // destroyed first.
        Household h;
        testing::wait(h.state->loadHousehold());
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            h.state.get());
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        // No waiting is needed: the household was loaded beforehand and there is no splash in this
        // setup.
        QCOMPARE(shown(harness), QStringLiteral("intro-screen"));

        // Seeing the intro moves on to the profile chooser (the way through the parental gate is
        // tested with the profiles screens).
        h.state->markIntroSeen();
        QTRY_COMPARE(shown(harness), QStringLiteral("profiles-screen"));
        QVERIFY(h.state->introSeen());

        // A child appears; tapping their card opens their home, with their pack's sections.
        const ChildProfile ada = h.add(QStringLiteral("Ada"));
        QTRY_VERIFY(harness.find(QStringLiteral("profile-") + ada.id));
        QVERIFY(harness.click(QStringLiteral("profile-") + ada.id));
        QTRY_COMPARE(shown(harness), QStringLiteral("home-screen"));
        QTRY_VERIFY(harness.find(QStringLiteral("section-verbal_analogies")));
        QVERIFY(harness.find(QStringLiteral("section-number_series")));
        QVERIFY(!harness.find(QStringLiteral("missing-pack-screen")));
        QCOMPARE(harness.find(QStringLiteral("home-greeting"))->property("text").toString(),
                 QStringLiteral("Hi, Ada!"));

        // Back to the chooser.
        QVERIFY(harness.click(QStringLiteral("switch-child")));
        QTRY_COMPARE(shown(harness), QStringLiteral("profiles-screen"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Having a child is enough to open on the chooser, although the intro was not marked as seen.
    // The child is then chosen on the state itself, without a click.
    void aHouseholdWithChildrenSkipsTheIntro() {
        Household h;
        const ChildProfile ben = h.add(QStringLiteral("Ben"), QStringLiteral("K"));
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            h.state.get());
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QCOMPARE(shown(harness), QStringLiteral("profiles-screen"));
        // Ben's pack (cogat-l5-6) is not on this computer: his home says so.
        testing::wait(h.state->choose(ben));
        QTRY_COMPARE(shown(harness), QStringLiteral("home-screen"));
        QTRY_VERIFY(harness.find(QStringLiteral("missing-pack-screen")));
        QVERIFY(harness.find(QStringLiteral("missing-pack-screen"))->isVisible());
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Switches first the palette and then the appearance, and the shell's background must follow
    // each time. The last colour is the dark one of the sunrise palette, as the palette stays set.
    void thePaletteRethemesTheShell() {
        Household h;
        testing::wait(h.state->loadHousehold());
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            h.state.get());
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QQuickItem* shell = harness.find(QStringLiteral("mindwick-app"));
        QTRY_COMPARE(shell->property("color").value<QColor>(), QColor(0xFBF8F2));
        h.state->setPalette(AppPalette::sunrise);
        QTRY_COMPARE(shell->property("color").value<QColor>(), QColor(0xFFF6EE));
        h.state->setAppearance(ThemeMode::dark);
        QTRY_COMPARE(shell->property("color").value<QColor>(), QColor(0x0E1828));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void theSplashStandsStillWhenMotionIsReduced_data() {
        QTest::addColumn<bool>("calm");
        QTest::newRow("moving") << false;
        QTest::newRow("calm") << true;
    }

    // `t` drives the splash animation. With reduced motion it must stand at 1.0 from the start,
    // which shows the final picture with a full bar of 132. Otherwise two readings 300 ms apart
    // must differ; only a change is asked for, not growth.
    void theSplashStandsStillWhenMotionIsReduced() {
        QFETCH(bool, calm);
        ScreenHarness harness;
        harness.look.reduceMotion = calm;
        QVERIFY(harness.load("import Mindwick\nSplashScreen {}\n"));
        QQuickItem* splash = harness.find(QStringLiteral("splash-screen"));
        QQuickItem* fill = harness.find(QStringLiteral("splash-loading-fill"));
        QVERIFY(splash && fill);
        const double first = splash->property("t").toDouble();
        QTest::qWait(300);
        const double later = splash->property("t").toDouble();
        if (calm) {
            QCOMPARE(first, 1.0);
            QCOMPARE(later, 1.0);
            QCOMPARE(fill->width(), 132.0);  // a full bar
        } else {
            QVERIFY(later != first);
            QVERIFY(fill->width() < 132.0);
        }
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Motion is reduced so that the sizes are read from a still picture.
    void theSplashLayoutFollowsTheWindow() {
        ScreenHarness harness;
        harness.look.reduceMotion = true;
        QVERIFY(harness.load("import Mindwick\nSplashScreen {}\n"));
        QQuickItem* splash = harness.find(QStringLiteral("splash-screen"));
        // 1280 x 720: the side is the least of 0.56 x 720, 0.26 x 720 and 260.
        QCOMPARE(splash->property("side").toDouble(), 0.26 * 720);
        QCOMPARE(splash->property("bottomGap").toDouble(), 48.0);
        QQuickItem* wordmark = harness.find(QStringLiteral("splash-wordmark"));
        QCOMPARE(wordmark->property("font").value<QFont>().pixelSize(), 41);  // 0.22 x 187.2
        harness.window()->resize(600, 500);
        // Waiting for the gap lets the resize reach the layout, so the two checks after it can
        // compare at once. The side is now 0.26 x 500 = 130, and 0.22 x 130 = 28.6 is raised to
        // the smallest font size, 40.
        QTRY_COMPARE(splash->property("bottomGap").toDouble(), 24.0);
        QCOMPARE(splash->property("side").toDouble(), 0.26 * 500);
        QCOMPARE(wordmark->property("font").value<QFont>().pixelSize(), 40);  // clamped
    }
};

QTEST_MAIN(TestStartUp)
#include "test_start_up.moc"
