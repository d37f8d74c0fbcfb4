/*
 * Checks what a household learns about newer builds of the program: first the plain functions that
 * turn an update state into banner text, then the banner on the profile chooser, then the version
 * tile. The screen tests run a real check against a local HTTP server, whose route is set before
 * the check asks for it. UpdatingHousehold joins the updater, the app state and a record of the
 * addresses that would have gone to a browser. QML reaches that state through the context property
 * fixtureState, which has to be set before the screen is loaded.
 */
#include <QNetworkAccessManager>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include "app_state.h"
#include "http_server.h"
#include "screen_harness.h"
#include "site_address.h"
#include "state_fixture.h"
#include "update_views.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

// QTest data tables carry values as QVariant, so the enum must be known to the meta-type system.
// The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(mindwick::UpdateState)

namespace {

// Build 42 is one above the 41 that UpdatingHousehold gives its updater, so this feed counts as an
// offer. Its address is recorded by the tests and not fetched.
const QByteArray kNewer =
    "{\"windows\": {\"build\": 42, \"url\": \"https://mindwick.example/get\"}}";

// Fixed package details for the version tile. The build is text here and a number in
// UpdatingHousehold; nothing ties the two 41s together, so change both at once.
class BuildInformation final : public platform::PackageInformation {
  public:
    bool isAvailable() const override { return true; }
    std::optional<platform::PackageInfo> read() const override {
        return platform::PackageInfo{QStringLiteral("1.4.0"), QStringLiteral("41")};
    }
};

// A household whose update checker asks `site` (a website copy of build 41) and records what it
// opens in the browser.
struct UpdatingHousehold {
    // Members are destroyed in reverse order, so the fixture, with the updater handed to it, goes
    // first. The updater uses this client by reference, and its opener writes to the list below,
    // so both must stay declared above the fixture.
    QNetworkAccessManager client;
    QList<QUrl> opened;
    StateFixture fixture;
    // The state that open() returns by reference. The fixture has to outlive every use of this
    // pointer.
    AppState* state = nullptr;

    // The opener captures `this`, so a household must stay where it was built: a copy or a move
    // would leave the lambda writing to the old object's list.
    explicit UpdatingHousehold(const QUrl& site) {
        writeSectionPack(fixture.packFolder(QStringLiteral("cogat-l9")), QStringLiteral("cogat-l9"),
                         3, true);
        // The updater is put into the fixture before open() makes the state, whose updates() the
        // tests then ask for checks.
        fixture.updater = std::make_unique<WebsiteUpdater>(client, site, 41,
                                                           [this](QUrl url) -> QCoro::Task<void> {
                                                               // Recording the address takes the place of starting
                                                               // a browser. The co_return makes the lambda a
                                                               // coroutine although it waits for nothing.
                                                               opened.append(url);
                                                               co_return;
                                                           });
        state = &fixture.open({QStringLiteral("cogat-l9")});
        // Ada is added but not chosen, so the app starts on the profile chooser, where
        // bannerOnTheChooser() looks for the banner.
        fixture.addChild(QStringLiteral("Ada"), QStringLiteral("cogat"), QStringLiteral("3"));
    }
};

// Reads the text through the property system, so it works for any QML type with a `text`. A
// missing item gives an empty string, and the comparison then fails with a readable message
// instead of a crash.
QString said(QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}

}  // namespace

class TestUpdateViews : public QObject {
    Q_OBJECT

  private slots:
    // The rows cross the update state with two flags. Without an offer, waiting packs alone bring
    // up the banner; with an offer, they outweigh an earlier "Not now".
    void banner_data() {
        QTest::addColumn<UpdateState>("state");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<bool>("newerPacks");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("spinning");
        QTest::addColumn<bool>("closable");
        // Shown when packs need a newer program but no update is on offer: there is no button to
        // press, so the text itself names the place to go.
        const QString fromSite = "New practice is waiting: update Mindwick from mindwick.example.";
        QTest::newRow("not asked yet") << UpdateState::unknown << false << false << false << ""
                                       << "" << false << false;
        QTest::newRow("nothing newer") << UpdateState::none << false << false << false << ""
                                       << "" << false << false;
        QTest::newRow("nothing newer, packs need one")
            << UpdateState::none << false << true << true << fromSite << "" << false << false;
        QTest::newRow("not asked, packs need one")
            << UpdateState::unknown << false << true << true << fromSite << "" << false << false;
        QTest::newRow("offered") << UpdateState::available << false << false << true
                                 << "A new version of Mindwick is ready."
                                 << "Update" << false << true;
        QTest::newRow("offered, packs need it") << UpdateState::available << false << true << true
                                                << "New practice is waiting: update Mindwick."
                                                << "Update" << false << true;
        // A dismissed offer leaves the whole view blank, message and button included, not merely
        // `shown` set to false.
        QTest::newRow("offered, not now") << UpdateState::available << true << false << false << ""
                                          << "" << false << false;
        // Not now has no visible effect while packs wait for the newer program.
        QTest::newRow("offered, not now, packs need it")
            << UpdateState::available << true << true << true
            << "New practice is waiting: update Mindwick."
            << "Update" << false << true;
        // A running download shows the spinner and offers neither a button nor a way to close it.
        QTest::newRow("downloading") << UpdateState::downloading << false << false << true
                                     << "Downloading the new version\u2026"
                                     << "" << true << false;
        QTest::newRow("downloading, not now")
            << UpdateState::downloading << true << false << false << ""
            << "" << false << false;
        // Once the new version is ready the banner can't be closed; the one thing on it to press
        // is Restart.
        QTest::newRow("ready") << UpdateState::ready << false << false << true
                               << "The new version is ready."
                               << "Restart" << false << false;
    }

    // All five fields are compared in every row, so a hidden banner with a leftover message or
    // button fails too.
    void banner() {
        QFETCH(UpdateState, state);
        QFETCH(bool, dismissed);
        QFETCH(bool, newerPacks);
        QFETCH(bool, shown);
        QFETCH(QString, message);
        QFETCH(QString, button);
        QFETCH(bool, spinning);
        QFETCH(bool, closable);
        const BannerView view =
            bannerView(state, dismissed, newerPacks, QStringLiteral("mindwick.example"));
        QCOMPARE(view.shown, shown);
        QCOMPARE(view.message, message);
        QCOMPARE(view.button, button);
        QCOMPARE(view.spinning, spinning);
        QCOMPARE(view.closable, closable);
    }

    // The host given matters for a website copy alone; a Store copy names the Store, whatever host
    // is passed.
    void source() {
        QCOMPARE(updateSource(Distribution::microsoftStore, QStringLiteral("mindwick.example")),
                 QStringLiteral("the Microsoft Store"));
        QCOMPARE(updateSource(Distribution::website, QStringLiteral("mindwick.example")),
                 QStringLiteral("mindwick.example"));
    }

    // The banner on the profile chooser of a website copy: offered after the check, "Update"
    // opens the download page and the offer stays, "Not now" puts it away for the run.
    void bannerOnTheChooser() {
        HttpServer site;
        QVERIFY(site.start());
        Route newer;
        newer.body = kNewer;
        site.set(QStringLiteral("/downloads/desktop.json"), newer);
        UpdatingHousehold household(site.url());
        ScreenHarness harness;
        // Set before load(), because the QML below binds appState to this name as it is created.
        // The household is declared before the harness, so the QML engine is gone before the state
        // it points at.
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            household.state);
        QVERIFY(harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n"));
        QTRY_VERIFY(harness.find(QStringLiteral("profiles-screen")));
        QQuickItem* banner = harness.find(QStringLiteral("update-banner"));
        QVERIFY(banner);
        QVERIFY(!banner->isVisible());
        // A hidden item in QML keeps its height unless told otherwise. Checking for 0 makes sure
        // the chooser is not pushed down by an empty strip.
        QCOMPARE(banner->height(), 0.0);

        // wait() runs the check to its end and hands back its result. The banner is still polled
        // afterwards, as the screen may follow the state a little later.
        QVERIFY(wait(household.state->updates().check()));
        QTRY_VERIFY(banner->isVisible());
        QVERIFY(banner->height() > 0);
        QCOMPARE(said(harness.find(QStringLiteral("update-message"))),
                 QStringLiteral("A new version of Mindwick is ready."));
        QCOMPARE(said(harness.find(QStringLiteral("update-now"))), QStringLiteral("Update"));

        QVERIFY(harness.click(QStringLiteral("update-now")));
        QTRY_COMPARE(household.opened, QList<QUrl>{QUrl("https://mindwick.example/get")});
        // For a website copy, opening the page ends with the state back at available, not at
        // downloading or ready, so the same offer can be used again.
        QTRY_COMPARE(household.state->updates().state(), UpdateState::available);
        QVERIFY(banner->isVisible());

        QVERIFY(harness.click(QStringLiteral("update-dismiss")));
        QTRY_VERIFY(!banner->isVisible());
        QCOMPARE(banner->height(), 0.0);
        QVERIFY(harness.warnings().isEmpty());
    }

    // A check by hand from the version tile says what it found, and a failed check says so.
    void versionTile_data() {
        // Status 0 is no HTTP status: versionTile() takes it as the sign to ask a port without a
        // server. An empty action means a notice without a button.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("action");
        // The tile's texts name the default site, even though the check in this test goes to the
        // local server.
        const QString domain = defaultSiteAddress().host();
        QTest::newRow("newer") << 200 << kNewer << "A new version is ready."
                               << "Update";
        // The same build as the updater's own 41 is not newer, so its address must not be offered.
        QTest::newRow("latest")
            << 200 << QByteArray("{\"windows\": {\"build\": 41, \"url\": \"https://x.example/\"}}")
            << QStringLiteral("You have the latest version. Updates come from %1.").arg(domain)
            << "";
        const QString failed =
            "Couldn't check for updates. Check the internet connection and try again.";
        // An unreachable site and a 200 answer that isn't JSON lead to the same words.
        QTest::newRow("site down") << 0 << QByteArray() << failed << "";
        QTest::newRow("broken feed") << 200 << QByteArray("<html>") << failed << "";
    }

    void versionTile() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, notice);
        QFETCH(QString, action);
        HttpServer site;
        QVERIFY(site.start());
        Route answer;
        answer.status = status;
        answer.body = body;
        site.set(QStringLiteral("/downloads/desktop.json"), answer);
        // A site that is down: a port where nothing listens.
        UpdatingHousehold household(status == 0 ? QUrl(QStringLiteral("http://127.0.0.1:9/"))
                                                : site.url());
        ScreenHarness harness;
        // Registered before load(), so that the tile finds version 1.4.0 and build 41 when it is
        // created.
        harness.services.registerPackageInformation(std::make_shared<BuildInformation>());
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            household.state);
        // The tile is loaded alone, without MindwickApp around it, so a Binding puts the state
        // into AppScope.
        QVERIFY(
            harness.load("import QtQuick\nimport Mindwick\nItem {\n"
                         "  width: 800; height: 600\n"
                         "  Binding { target: AppScope; property: \"state\"; value: "
                         "fixtureState }\n"
                         "  VersionTile { width: 600 }\n}\n"));
        QQuickItem* tile = harness.find(QStringLiteral("app-version"));
        QVERIFY(tile);
        QCOMPARE(said(harness.find(QStringLiteral("app-version-title"))),
                 QStringLiteral("Mindwick Gifted Test Prep 1.4.0 (build 41)"));
        QCOMPARE(evaluate(tile, QStringLiteral("Accessible.name")).toString(),
                 QStringLiteral("Mindwick Gifted Test Prep 1.4.0 (build 41)"));
        QCOMPARE(
            said(harness.find(QStringLiteral("app-version-subtitle"))),
            QStringLiteral("Tap to check for updates (from %1)").arg(defaultSiteAddress().host()));

        // By keyboard, as a grown-up would.
        tile->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        // The notice may not exist until the check has answered. The && keeps isVisible() from
        // being called on null while QTRY_VERIFY polls.
        QTRY_VERIFY(harness.find(QStringLiteral("short-notice-text")) &&
                    harness.find(QStringLiteral("short-notice-text"))->isVisible());
        QCOMPARE(said(harness.find(QStringLiteral("short-notice-text"))), notice);
        QQuickItem* act = harness.find(QStringLiteral("short-notice-action"));
        // Without an action the button may be hidden or not exist at all; both pass.
        QCOMPARE(act && act->isVisible(), !action.isEmpty());
        QVERIFY(!harness.find(QStringLiteral("app-version-checking"))->isVisible());
        if (!action.isEmpty()) {
            QCOMPARE(said(act), action);
            // It stays until it is used.
            QTest::qWait(2500);
            // A notice with an action is still up after two and a half seconds. The plain one
            // below has to leave by itself within five.
            QVERIFY(act->isVisible());
            QVERIFY(harness.click(QStringLiteral("short-notice-action")));
            QTRY_COMPARE(household.opened, QList<QUrl>{QUrl("https://mindwick.example/get")});
            QTRY_VERIFY(!harness.find(QStringLiteral("short-notice-text"))->isVisible());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(
                !harness.find(QStringLiteral("short-notice-text"))->isVisible(), 5000);
            // Neither the latest version nor a failed check may open a page.
            QVERIFY(household.opened.isEmpty());
        }
        QVERIFY(harness.warnings().isEmpty());
    }
};

QTEST_MAIN(TestUpdateViews)
#include "test_update_views.moc"
