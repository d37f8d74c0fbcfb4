/*
 * Checks what the app tells a family when a child's practice pack is not on the computer, and what
 * its download buttons then do. The table tests feed hand-built values to missingPackView(),
 * offlineView() and downloadAllLabel() and compare the resulting text. The screen tests run a
 * local website instead: they set its routes, call MissingPack::open() to fetch the catalogue and
 * choose a child, then load QML bound to that state, click and wait. Routes for the first
 * catalogue must be in place before open(), and the QML context property before the harness loads
 * its source.
 */
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include "app_state.h"
#include "http_server.h"
#include "pack_availability.h"
#include "pack_library.h"
#include "screen_harness.h"
#include "site_fixture.h"
#include "state_fixture.h"
#include "wait.h"
#include "zip_builder.h"

using namespace mindwick;
using namespace mindwick::testing;

// Test data columns hold their cells by metatype, so these types are declared for the addColumn()
// and QFETCH calls of missingPack().
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<mindwick::PackInfo>)

namespace {

// The slug is the same whatever the title, so tests that look packs up by slug must use their own
// key, as offlineRows() does with its hash.
PackInfo infoOf(const QString& title, qint64 bytes) {
    PackInfo info;
    info.slug = QStringLiteral("nnat-b");
    info.title = title;
    info.bytes = bytes;
    return info;
}

// A pack that is on this computer, with or without an update held back.
PackState presentPack(bool heldBack = false) {
    // Progress, info and the catalogue flags keep their defaults, so a state from here describes
    // an installed pack with no download running.
    PackState state;
    state.present = true;
    state.heldBack = heldBack;
    return state;
}

// A missing item gives an empty string instead of a crash, so a comparison with expected text
// fails cleanly. A comparison with empty text would also pass for an item that does not exist.
QString textOf(QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}

// In Qt Quick an item counts as visible only if its parents are too. A null item counts as not
// shown, so !shown() holds both for a hidden item and for one that was not found.
bool shown(QQuickItem* item) {
    return item && item->isVisible();
}

// Builds a profile in memory for offlineView(), which takes a plain list; nothing is stored. The
// screen tests add their children through the fixture instead.
ChildProfile child(const QString& nickname, const QString& test, const QString& grade) {
    return ChildProfile{.id = newId(),
                        .nickname = nickname,
                        .avatar = QStringLiteral("fox"),
                        .photo = std::nullopt,
                        .grade = grade,
                        .test = test,
                        .testDate = std::nullopt,
                        .createdAt = Timestamp::now()};
}

// A household over a local website, with one child whose pack is not on the computer.
struct MissingPack {
    // Members are destroyed in reverse order, so the website outlives the fixture whose app state
    // talks to it.
    HttpServer site;
    StateFixture fixture;
    // Null until open() has run; tests may use it only after that.
    AppState* state = nullptr;
    QString slug;
    QByteArray zip;

    // Prepares the website address, slug and zip but opens nothing, which leaves each test free to
    // set its routes first. The test and grade given to slugFor() must match those of the child
    // added in open(), or the served pack would not be the one that child needs.
    MissingPack() {
        site.start();
        slug = PackLibrary::slugFor(QStringLiteral("nnat"), QStringLiteral("2"));
        zip = makeZip(packFiles(slug, QStringLiteral("NNAT Level B")));
        fixture.site = site.url();
    }
    // Opens the household once the website is set up.
    void open() {
        state = &fixture.open({});
        // Set before the first request. The "stall" row depends on the library giving up by
        // itself, inside the 10 seconds that test waits for the error.
        state->library().setInactivityTimeout(1500);
        // The catalogue request finishes before the child is chosen, so the screen loaded later
        // starts from a settled answer. Changing a route after this point has no effect on the
        // catalogue until something asks for it again.
        wait(state->library().refresh());
        wait(state->choose(
            fixture.addChild(QStringLiteral("Noor"), QStringLiteral("nnat"), QStringLiteral("2"))));
    }
};

}  // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, calling it once per row. Each run builds its own objects, so rows share no state.
class TestPackAvailability : public QObject {
    Q_OBJECT

  private slots:
    // One row for each situation the view tells apart. The last three rows have no progress and no
    // entry: "not in the catalogue" and "website answered" differ only in catalogueEmpty, "website
    // answered" and "never reached" only in reached.
    void missingPack_data() {
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<std::optional<PackInfo>>("info");
        QTest::addColumn<bool>("canDownload");
        QTest::addColumn<bool>("catalogueEmpty");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("label");
        // The size shows the rounding of the progress label: at 0.5, 4.2 of 8.4 million bytes are
        // done, which reads "4 of 8 MB" in whole megabytes.
        const std::optional<PackInfo> nnat = infoOf("NNAT Level B", 8'400'000);
        const std::optional<PackInfo> none;
        QTest::newRow("downloading")
            << std::optional<double>(0.5) << nnat << true << false << true << "download"
            << "Getting NNAT Level B ready\u2026"
            << ""
            << "50% \u00B7 4 of 8 MB";
        // Without an entry there is neither a title nor a total, so the message falls back to
        // "your practice" and the label to the bare percentage. Progress decides the case even
        // though canDownload is false.
        QTest::newRow("downloading, no entry")
            << std::optional<double>(0.25) << none << false << false << true << "download"
            << "Getting your practice ready\u2026"
            << ""
            << "25%";
        // The offer keeps one decimal, unlike the progress label: 4,200,000 bytes read "4.2 MB",
        // with a megabyte of 1,000,000 bytes.
        QTest::newRow("listed") << std::optional<double>()
                                << std::optional<PackInfo>(infoOf("NNAT Level B", 4'200'000))
                                << true << false << true << "download"
                                << "NNAT Level B needs a quick download (4.2 MB)."
                                << "Download"
                                << "";
        QTest::newRow("website answered, no catalogue")
            << std::optional<double>() << none << false << true << true << "hourglass_empty"
            << "Practice for this test and grade isn't ready to download yet. Please try again "
               "later."
            << "Try again"
            << "";
        // The catalogue is there but lacks this pack, so no button is offered: the action is
        // empty.
        QTest::newRow("not in the catalogue")
            << std::optional<double>() << none << false << false << true << "hourglass_empty"
            << "Practice for this test and grade is coming soon."
            << ""
            << "";
        QTest::newRow("never reached")
            << std::optional<double>() << none << false << true << false << "wifi_off"
            << "Connect to the internet to get practice for this test and grade."
            << "Try again"
            << "";
    }

    void missingPack() {
        // Names and types here must match the columns added in missingPack_data(), or Qt Test
        // aborts the run.
        QFETCH(std::optional<double>, progress);
        QFETCH(std::optional<PackInfo>, info);
        QFETCH(bool, canDownload);
        QFETCH(bool, catalogueEmpty);
        QFETCH(bool, reached);
        QFETCH(QString, icon);
        QFETCH(QString, message);
        QFETCH(QString, action);
        QFETCH(QString, label);
        PackState pack;
        pack.progress = progress;
        pack.info = info;
        pack.canDownload = canDownload;
        pack.catalogueEmpty = catalogueEmpty;
        pack.reached = reached;
        const MissingPackView view = missingPackView(pack);
        QCOMPARE(view.icon, icon);
        QCOMPARE(view.message, message);
        QCOMPARE(view.action, action);
        // There is no column for this flag: it has to follow from progress being set, whatever the
        // other inputs say.
        QCOMPARE(view.downloading, progress.has_value());
        QCOMPARE(view.progressLabel, label);
    }

    // Seven children become four rows. Children who share a slug are joined in one row, placed
    // where the first of them stands in the household: Ada gives the nnat row its first place and
    // Cy joins it, then Ben and Gus share the cogat row. Dee's test "xyz" yields no row.
    void offlineRows() {
        const QString cogat = PackLibrary::slugFor(QStringLiteral("cogat"), QStringLiteral("3"));
        const QString nnat = PackLibrary::slugFor(QStringLiteral("nnat"), QStringLiteral("K"));
        const QString olsat = PackLibrary::slugFor(QStringLiteral("olsat"), QStringLiteral("5"));
        const QString ccat = PackLibrary::slugFor(QStringLiteral("ccat"), QStringLiteral("4"));
        QHash<QString, PackState> states;
        states[cogat] = presentPack();
        states[nnat].progress = 0.427;
        states[nnat].info = infoOf("NNAT", 3'000'000);
        states[nnat].canDownload = true;
        states[nnat].catalogueEmpty = false;
        // A held-back update changes the subtitle only; the pack still counts as present and stays
        // out of the missing list.
        states[olsat] = presentPack(true);
        // Listed neither in the catalogue nor anywhere: no size.
        states[ccat].catalogueEmpty = false;
        const std::vector<ChildProfile> household{
            child("Ada", "nnat", "K"),  child("Ben", "cogat", "3"), child("Cy", "nnat", "K"),
            child("Dee", "xyz", "3"),   child("Eve", "olsat", "5"), child("Fin", "ccat", "4"),
            child("Gus", "cogat", "3"),
        };
        // For a slug without an entry, value() returns a default PackState and leaves the hash
        // unchanged, where operator[] would insert one.
        const OfflineView view =
            offlineView(household, [&](const QString& slug) { return states.value(slug); });
        const std::vector<OfflineRow> rows{
            {.slug = nnat,
             .children = "Ada, Cy",
             .present = false,
             .progress = 0.427,
             .subtitle = "Downloads when first opened"},
            {.slug = cogat,
             .children = "Ben, Gus",
             .present = true,
             .progress = std::nullopt,
             .subtitle = "Ready without internet"},
            {.slug = olsat,
             .children = "Eve",
             .present = true,
             .progress = std::nullopt,
             .subtitle = "Ready without internet \u00B7 an update is waiting for Wi-Fi"},
            {.slug = ccat,
             .children = "Fin",
             .present = false,
             .progress = std::nullopt,
             .subtitle = "Downloads when first opened"},
        };
        // A failed QCOMPARE leaves the test function, so a wrong row count stops here before the
        // loop can index past the end.
        QCOMPARE(view.rows.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(view.rows[i].slug, rows[i].slug);
            QCOMPARE(view.rows[i].children, rows[i].children);
            QCOMPARE(view.rows[i].present, rows[i].present);
            QCOMPARE(view.rows[i].progress, rows[i].progress);
            QCOMPARE(view.rows[i].subtitle, rows[i].subtitle);
        }
        // Missing slugs keep the order of the rows, and nnat is among them although its download
        // is already running. The sum is nnat's 3,000,000 bytes alone, since ccat has no known
        // size to add.
        QCOMPARE(view.missing, (QStringList{nnat, ccat}));
        QCOMPARE(view.missingBytes, qint64(3'000'000));
    }

    // Sizes are rounded to the nearest whole megabyte: 42.4 gives 42 and 12.6 gives 13. Zero bytes
    // drop the size from the label, and a running download replaces the whole text even when the
    // size is known.
    void downloadAllButton_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing listed") << qint64(0) << false << "Download all for offline";
        QTest::newRow("megabytes")
            << qint64(42'400'000) << false << "Download all for offline (42 MB)";
        QTest::newRow("rounded") << qint64(12'600'000) << false
                                 << "Download all for offline (13 MB)";
        QTest::newRow("running") << qint64(42'400'000) << true << "Downloading\u2026";
    }

    void downloadAllButton() {
        QFETCH(qint64, bytes);
        QFETCH(bool, downloading);
        QFETCH(QString, label);
        QCOMPARE(downloadAllLabel(bytes, downloading), label);
    }

    // The missing-pack screen against a local website: the download runs with its progress and
    // puts the pack in place, or stops with the failure's message and nothing installed.
    void downloadFromTheScreen_data() {
        // The setup word picks how the website misbehaves; an empty error means the download is
        // expected to succeed.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        QTest::newRow("completes") << "ok"
                                   << "";
        QTest::newRow("404") << "404" << PackDownloadException::failedWithStatus(404);
        QTest::newRow("wrong digest") << "digest" << PackDownloadException::kDamaged;
        QTest::newRow("truncated zip") << "truncated" << PackDownloadException::kDamaged;
        QTest::newRow("stalled body") << "stall" << PackDownloadException::kNoConnection;
    }

    void downloadFromTheScreen() {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        MissingPack household;
        Route route = okRoute(household.zip);
        if (setup == "404") {
            route = statusRoute(404);
        } else if (setup == "digest") {
            // Flipping one bit of the last byte keeps the length, so the size alone cannot give
            // the damage away. The catalogue entry below is built from household.zip, which this
            // change to the route's body does not touch.
            route.body[route.body.size() - 1] = char(route.body.back() ^ 1);
        } else if (setup == "truncated") {
            route.body.chop(route.body.size() / 2);
        } else if (setup == "stall") {
            route.stallAfterBytes = true;
            // Half of the zip is sent and the rest withheld, so the download ends through the
            // library's inactivity timeout.
            route.stallAt = int(household.zip.size() / 2);
        }
        household.site.set("/packs/" + household.slug + ".zip", route);
        // The entry describes the intact zip in every setup; that is what makes the altered and
        // shortened bodies count as damaged.
        household.site.set(
            "/packs/index.json",
            okRoute(catalogueOf({catalogueEntry(household.slug, "1", household.zip)})));
        household.open();
        QVERIFY(!household.state->pack());

        // Declared after household and so destroyed before it, which takes down the QML bound to
        // the state while the state still exists.
        ScreenHarness harness;
        // The QML source names fixtureState in a Binding that hands the state to AppScope, so the
        // property has to exist before load().
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            household.state);
        QVERIFY(
            harness.load("import QtQuick\nimport Mindwick\nItem {\n"
                         "  Binding { target: AppScope; property: \"state\"; value: "
                         "fixtureState }\n"
                         "  MissingPackScreen { anchors.fill: parent }\n}\n"));
        QCOMPARE(textOf(harness.find(QStringLiteral("missing-pack-title"))),
                 QStringLiteral("Noor"));
        // The title and size of the catalogue's entry.
        const PackInfo listed = *household.state->library().info(household.slug);
        QCOMPARE(
            textOf(harness.find(QStringLiteral("missing-pack-message"))),
            QStringLiteral("%1 needs a quick download (%2).").arg(listed.title, listed.size()));
        QVERIFY(harness.click(QStringLiteral("download-pack")));
        if (setup == "stall") {
            // Half the bytes arrive, then nothing: the bar and its label show how far it got.
            QTRY_VERIFY(textOf(harness.find(QStringLiteral("missing-pack-progress-label")))
                            .startsWith(QStringLiteral("4")));
            QVERIFY(shown(harness.find(QStringLiteral("missing-pack-progress"))));
            QVERIFY(!shown(harness.find(QStringLiteral("download-pack"))));
        }
        if (error.isEmpty()) {
            // The test does not choose the child again: the state has to pick up the new pack by
            // itself once the download is in place.
            QTRY_VERIFY(household.state->pack() != nullptr);
            QVERIFY(household.state->library().has(household.slug));
        } else {
            // Waits longer than the 5 seconds QTRY_VERIFY allows by default, since the stalled
            // download reports its error only after the inactivity timeout.
            QTRY_VERIFY_WITH_TIMEOUT(shown(harness.find(QStringLiteral("missing-pack-error"))),
                                     10000);
            QCOMPARE(textOf(harness.find(QStringLiteral("missing-pack-error"))), error);
            QVERIFY(!household.state->library().has(household.slug));
            // The offer stands again.
            QVERIFY(shown(harness.find(QStringLiteral("download-pack"))));
        }
        QVERIFY(harness.warnings().isEmpty());
    }

    // With no catalogue the screen says why and asks the website again on "Try again".
    void tryAgain() {
        MissingPack household;
        // The website answers, but with an error, so open() ends without a catalogue.
        household.site.set("/packs/index.json", statusRoute(503));
        household.open();
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            household.state);
        QVERIFY(
            harness.load("import QtQuick\nimport Mindwick\nItem {\n"
                         "  Binding { target: AppScope; property: \"state\"; value: "
                         "fixtureState }\n"
                         "  MissingPackScreen { anchors.fill: parent }\n}\n"));
        QVERIFY(harness.find(QStringLiteral("try-again")));
        const QString before = textOf(harness.find(QStringLiteral("missing-pack-message")));
        // Either wording is accepted, so the test does not settle whether a 503 answer counts as
        // having reached the website.
        QVERIFY(before == QStringLiteral("Connect to the internet to get practice for this test "
                                         "and grade.") ||
                before == QStringLiteral("Practice for this test and grade isn't ready to "
                                         "download yet. Please try again later."));
        // The route must change before the click, because the click is what sends the new request.
        // The zip itself needs no route, as this test stops at the offer.
        household.site.set(
            "/packs/index.json",
            okRoute(catalogueOf({catalogueEntry(household.slug, "1", household.zip)})));
        QVERIFY(harness.click(QStringLiteral("try-again")));
        QTRY_VERIFY(shown(harness.find(QStringLiteral("download-pack"))));

        // "Back" returns to the profile chooser.
        QVERIFY(harness.click(QStringLiteral("missing-pack-back")));
        QTRY_VERIFY(!household.state->child().has_value());
        QVERIFY(harness.warnings().isEmpty());
    }

    // "Download all" fetches every missing pack from the website one after another, and stops
    // at the first it cannot get.
    void downloadAll_data() {
        // Decides whether the second pack appears in the catalogue; its zip is served in both
        // rows.
        QTest::addColumn<bool>("secondListed");
        QTest::newRow("all there") << true;
        QTest::newRow("one not listed") << false;
    }

    void downloadAll() {
        QFETCH(bool, secondListed);
        MissingPack household;
        const QString other = PackLibrary::slugFor(QStringLiteral("olsat"), QStringLiteral("1"));
        const QByteArray otherZip = makeZip(packFiles(other, QStringLiteral("OLSAT")));
        household.site.set("/packs/" + household.slug + ".zip", okRoute(household.zip));
        // Served even when the entry is left out, so a failure in that row comes from the
        // catalogue and not from a 404 on the zip.
        household.site.set("/packs/" + other + ".zip", okRoute(otherZip));
        QList<QByteArray> entries{catalogueEntry(household.slug, "1", household.zip)};
        if (secondListed) {
            entries.append(catalogueEntry(other, "1", otherZip));
        }
        household.site.set("/packs/index.json", okRoute(catalogueOf(entries)));
        household.open();
        // Added after Noor was chosen, so the card has to cover the whole household and not just
        // the current child. Omar needs a second pack, while Nia shares Noor's and must not
        // produce a third row.
        household.fixture.addChild(QStringLiteral("Omar"), QStringLiteral("olsat"),
                                   QStringLiteral("1"));
        household.fixture.addChild(QStringLiteral("Nia"), QStringLiteral("nnat"),
                                   QStringLiteral("2"));

        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"),
                                                            household.state);
        QVERIFY(
            harness.load("import QtQuick\nimport Mindwick\nItem {\n"
                         "  width: 800; height: 600\n"
                         "  Binding { target: AppScope; property: \"state\"; value: "
                         "fixtureState }\n"
                         "  OfflineCard { width: 600 }\n}\n"));
        QVERIFY(harness.find("offline-row-" + household.slug));
        QVERIFY(harness.find("offline-row-" + other));
        // Nia is named next to Noor although Omar was added between them, because rows group
        // children by pack.
        QCOMPARE(evaluate(harness.find("offline-row-" + household.slug),
                          QStringLiteral("Accessible.name"))
                     .toString(),
                 QStringLiteral("Noor, Nia. Downloads when first opened"));
        QVERIFY(harness.click(QStringLiteral("download-all")));
        // Noor's pack comes first, so it is installed in both rows of the table, even when the
        // second one then fails.
        QTRY_VERIFY(household.state->library().has(household.slug));
        if (secondListed) {
            QTRY_VERIFY(household.state->library().has(other));
            // With nothing left to fetch, the button goes away.
            QTRY_VERIFY(!shown(harness.find(QStringLiteral("download-all"))));
            QCOMPARE(textOf(harness.find("offline-subtitle-" + other)),
                     QStringLiteral("Ready without internet"));
            QVERIFY(!shown(harness.find(QStringLiteral("offline-error"))));
        } else {
            QTRY_VERIFY(shown(harness.find(QStringLiteral("offline-error"))));
            QCOMPARE(textOf(harness.find(QStringLiteral("offline-error"))),
                     PackDownloadException::kNotAvailable);
            QVERIFY(!household.state->library().has(other));
            // Only the pack without a size is left.
            QTRY_COMPARE(textOf(harness.find(QStringLiteral("download-all"))),
                         QStringLiteral("Download all for offline"));
        }
        QVERIFY(harness.warnings().isEmpty());
    }
};

// Supplies main() and runs the test class. The class is defined in a .cpp file, so its generated
// moc code has to be included after it.
QTEST_MAIN(TestPackAvailability)
#include "test_pack_availability.moc"
