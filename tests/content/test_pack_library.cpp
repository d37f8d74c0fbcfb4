#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "http_server.h"
#include "killed_run.h"
#include "pack_fixture.h"
#include "pack_library.h"
#include "sha256.h"
#include "site_address.h"
#include "site_fixture.h"
#include "wait.h"
#include "zip_builder.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// A data folder with packaged cogat-l7, a shipped folder with olsat-b at version 2, and an
// installed folder; the site is a loopback server.
struct Setup {
    QTemporaryDir dir;
    HttpServer site;

    Setup() {
        writeFile(data("assets/packs/index.json"), catalogueOf({catalogueEntry("cogat-l7", "1")}));
        writePack(data("assets/packs/cogat-l7"), "cogat-l7", "Packaged CogAT 7");
        writeFile(shipped("index.json"),
                  catalogueOf({catalogueEntry("olsat-b", "2"), catalogueEntry("nnat-a", "1")}));
        writePack(shipped("olsat-b"), "olsat-b", "Shipped OLSAT B");
        QDir().mkpath(installed());
        site.start();
    }
    QString data(const QString& name = {}) const { return dir.filePath("data/" + name); }
    QString shipped(const QString& name = {}) const { return dir.filePath("data/packs/" + name); }
    QString installed(const QString& name = {}) const { return dir.filePath("installed/" + name); }

    std::unique_ptr<PackLibrary> open(QUrl siteUrl = {}) {
        auto library = PackLibrary::open(AssetReader(dir.filePath("data")), shipped(), installed(),
                                         siteUrl.isEmpty() ? site.url() : siteUrl);
        library->setInactivityTimeout(1500);
        return library;
    }
    // Publishes a pack zip and a catalogue listing it.
    QByteArray publish(const QString& slug, const QString& version, const QString& title,
                       QList<QByteArray> others = {}) {
        const QByteArray zip = makeZip(packFiles(slug, title));
        site.set("/packs/" + slug + ".zip", okRoute(zip));
        others.prepend(catalogueEntry(slug, version, zip));
        site.set("/packs/index.json", okRoute(catalogueOf(others)));
        return zip;
    }
};

// How many times the crash test kills its installer.
constexpr int kKillRuns = 200;

// What the kills of a series caught, to show that they land where they should.
struct KillTally {
    int beforeFirstInstall = 0;  // the run printed nothing
    int unfinished = 0;          // an unfinished "{slug}.tmp" was left
    int packAside = 0;           // the old pack was aside and no pack in place
    int oldLeft = 0;             // the new pack was in place and the old one not yet gone
};

// What a killed installer left under `folder`. The library opens with the pack present in one
// version only: its files exactly those of that version, and no temporary or set-aside folder
// left. The version is the last one reported or the next (a kill between an install and its
// printing); when the run printed nothing, the one found before or the next. `seen` is the
// version of the previous check, then of this one.
void checkKilledInstall(const QString& folder, const QString& slug, int reported, int& seen,
                        KillTally& tally, const QString& context) {
    const QString installed = folder + QStringLiteral("/installed");
    const QString pack = installed + u'/' + slug;
    tally.unfinished += QFileInfo::exists(pack + ".tmp");
    tally.packAside += QFileInfo::exists(pack + ".old") && !QFileInfo::exists(pack);
    tally.oldLeft += QFileInfo::exists(pack + ".old") && QFileInfo::exists(pack);

    auto library = PackLibrary::open(AssetReader(folder + QStringLiteral("/data")), std::nullopt,
                                     installed, QUrl(QStringLiteral("http://127.0.0.1:1/")));
    QVERIFY2(library->installed().contains(slug), qPrintable(context + ": the pack is missing"));
    bool isNumber = false;
    const int version = library->installed().value(slug).toInt(&isNumber);
    QVERIFY2(isNumber && version >= reported && version >= seen &&
                 version <= std::max(reported, seen) + 1,
             qPrintable(context + QStringLiteral(": version \"%1\" installed, %2 reported, %3 "
                                                 "before")
                                      .arg(library->installed().value(slug))
                                      .arg(reported)
                                      .arg(seen)));
    seen = version;

    QMap<QString, QByteArray> expected;
    for (const auto& [name, bytes] : versionedPackFiles(slug, version)) {
        expected.insert(name, bytes);
    }
    expected.insert(QStringLiteral(".version"), QByteArray::number(version));
    QMap<QString, QByteArray> found;
    QDirIterator files(pack, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        found.insert(QDir(pack).relativeFilePath(path), file.readAll());
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        QVERIFY2(expected.value(it.key()) == it.value(),
                 qPrintable(
                     context +
                     QStringLiteral(": %1 is not that of version %2").arg(it.key()).arg(version)));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(
            found.contains(it.key()),
            qPrintable(context +
                       QStringLiteral(": %1 of version %2 is missing").arg(it.key()).arg(version)));
    }
    try {
        QCOMPARE(testing::wait(library->load(slug))->title(),
                 QStringLiteral("Version %1").arg(version));
    } catch (const std::exception& e) {
        QFAIL(qPrintable(context + ": the pack does not load: " + e.what()));
    }
    // Nothing else is left beside the pack but the cached catalogue.
    const QStringList left =
        QDir(installed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : left) {
        QVERIFY2(name == slug || name == QStringLiteral("index.json"),
                 qPrintable(context + ": " + name + " was left in the installed folder"));
    }
}

QString downloadError(PackLibrary& library, const QString& slug) {
    try {
        testing::wait(library.download(slug));
    } catch (const PackDownloadException& e) {
        return e.message();
    }
    return {};
}

}  // namespace

class TestPackLibrary : public QObject {
    Q_OBJECT

  private slots:
    void packInfoReading_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("format");
        QTest::newRow("defaults") << QByteArray("{\"slug\": \"nnat-a\"}") << "nnat-a"
                                  << "nnat-a.zip" << qint64(0) << 1;
        QTest::newRow("given") << QByteArray(
                                      "{\"slug\": \"nnat-a\", \"title\": \"NNAT A\", "
                                      "\"file\": \"a/n.zip\", \"bytes\": 12.9, "
                                      "\"format\": 2.5, \"draft\": [1]}")
                               << "NNAT A"
                               << "a/n.zip" << qint64(12) << 2;
    }

    void packInfoReading() {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, file);
        QFETCH(qint64, bytes);
        QFETCH(int, format);
        const PackInfo info = PackInfo::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(info.title, title);
        QCOMPARE(info.file, file);
        QCOMPARE(info.bytes, bytes);
        QCOMPARE(info.format, format);
        QCOMPARE(info.version, QString());
    }

    void wrongTypesMakeTheCatalogueUnreadable_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("grade number")
            << QByteArray("{\"packs\": [{\"slug\": \"a\", \"grade\": 1}]}");
        QTest::newRow("bytes text")
            << QByteArray("{\"packs\": [{\"slug\": \"a\", \"bytes\": \"1\"}]}");
        QTest::newRow("no slug") << QByteArray("{\"packs\": [{\"title\": \"a\"}]}");
        QTest::newRow("packs object") << QByteArray("{\"packs\": {}}");
        QTest::newRow("not an object") << QByteArray("[]");
        QTest::newRow("not JSON") << QByteArray("{\"packs\": [");
    }

    void wrongTypesMakeTheCatalogueUnreadable() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 Catalogue::parse(text.toStdString(), QStringLiteral("test")));
    }

    void laterEntryReplacesInPlace() {
        const Catalogue c = Catalogue::parse(
            "{\"packs\": [{\"slug\": \"a\", \"version\": \"1\"}, {\"slug\": \"b\"}, "
            "{\"slug\": \"a\", \"version\": \"2\"}]}",
            QStringLiteral("test"));
        QCOMPARE(c.entries().size(), std::size_t(2));
        QCOMPARE(c.entries()[0].version, QStringLiteral("2"));
    }

    void sizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("size");
        QTest::newRow("zero") << qint64(0) << "0.0 MB";
        QTest::newRow("8.4") << qint64(8'400'000) << "8.4 MB";
        QTest::newRow("rounds to 10.0") << qint64(9'990'000) << "10.0 MB";
        QTest::newRow("ten") << qint64(10'000'000) << "10 MB";
        QTest::newRow("twelve") << qint64(12'345'678) << "12 MB";
    }

    void sizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, size);
        PackInfo info;
        info.bytes = bytes;
        QCOMPARE(info.size(), size);
    }

    void progressLabels_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("label");
        QTest::newRow("unknown size") << qint64(0) << 0.5 << "50%";
        QTest::newRow("half of 8.4 MB") << qint64(8'400'000) << 0.5 << "50% · 4 of 8 MB";
        QTest::newRow("floor of percent") << qint64(1'000'000) << 0.999 << "99% · 1 of 1 MB";
        QTest::newRow("done") << qint64(2'500'000) << 1.0 << "100% · 3 of 3 MB";
    }

    void progressLabels() {
        QFETCH(qint64, bytes);
        QFETCH(double, fraction);
        QFETCH(QString, label);
        QCOMPARE(downloadProgressLabel(bytes, fraction), label);
    }

    void siteAddresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://mindwick.example/" << true;
        QTest::newRow("https with port") << "https://packs.example:8443/" << true;
        QTest::newRow("loopback http") << "http://127.0.0.1:8808/" << true;
        QTest::newRow("loopback range") << "http://127.8.9.10/" << true;
        QTest::newRow("localhost") << "http://localhost:9000/" << true;
        QTest::newRow("ipv6 loopback") << "http://[::1]:9000/" << true;
        QTest::newRow("plain http elsewhere") << "http://mindwick.example/" << false;
        QTest::newRow("private network http") << "http://192.168.1.5/" << false;
        QTest::newRow("file") << "file:///etc/" << false;
        QTest::newRow("relative") << "/packs/" << false;
        QTest::newRow("user info") << "https://me:secret@mindwick.example/" << false;
        QTest::newRow("query") << "https://mindwick.example/?x=1" << false;
        QTest::newRow("garbage") << "not a url" << false;
    }

    void siteAddresses() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(acceptSiteAddress(text).has_value(), accepted);
        if (accepted) {
            QCOMPARE(packsAddress(*acceptSiteAddress(text)).path(), QStringLiteral("/packs/"));
        }
    }

    void slugFor() {
        QCOMPARE(PackLibrary::slugFor("cogat", "7"), QStringLiteral("cogat-l13-14"));
        QCOMPARE(PackLibrary::slugFor("olsat", "5"), QStringLiteral("olsat-e"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PackLibrary::slugFor("sat", "1"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PackLibrary::slugFor("cogat", "k"));
    }

    void openFindsEveryKindOfPack() {
        Setup s;
        writePack(s.installed("cogat-l8"), "cogat-l8", "Installed");
        writeFile(s.installed("cogat-l8/.version"), "3\n");
        writePack(s.installed("cogat-l7"), "cogat-l7", "Installed CogAT 7");
        writeFile(s.installed("cogat-l7/.version"), "1");
        writePack(s.installed("Not_A_Pack"), "x", "x");
        writeFile(s.installed("Not_A_Pack/.version"), "1");
        writePack(s.installed("ccat-l9"), "ccat-l9", "No version");
        writeFile(s.installed("olsat-c.tmp/pack.json"), "{}");  // an unfinished download
        writeFile(s.installed("index.json"), catalogueOf({}));
        writeFile(s.installed("index.json.Xq3bZ7"), "{\"packs\": [");  // an unfinished cache
        auto library = s.open();
        QCOMPARE(library->available(),
                 (QStringList{"cogat-l7", "olsat-b", "cogat-l8"}));  // nnat-a has no folder
        QVERIFY(library->has("cogat-l8") && !library->has("ccat-l9") && !library->has("nnat-a"));
        QCOMPARE(library->installed().value("cogat-l8"), QStringLiteral("3"));
        QVERIFY(!QFileInfo::exists(s.installed("olsat-c.tmp")));
        QVERIFY(!QFileInfo::exists(s.installed("index.json.Xq3bZ7")));
        QVERIFY(QFileInfo::exists(s.installed("index.json")));
        QCOMPARE(library->info("olsat-b")->title, QStringLiteral("Pack olsat-b"));
        QVERIFY(!library->canDownload("olsat-b"));
        // An installed copy is read before the packaged one.
        QCOMPARE(testing::wait(library->load("cogat-l7"))->title(),
                 QStringLiteral("Installed CogAT 7"));
    }

    void openRestoresAPackCaughtMidUpdate() {
        Setup s;
        writePack(s.installed("olsat-c.old"), "olsat-c", "Old");
        writeFile(s.installed("olsat-c.old/.version"), "1");
        auto library = s.open();
        QVERIFY(library->has("olsat-c"));
        QVERIFY(!QFileInfo::exists(s.installed("olsat-c.old")));
    }

    void missingPackagedIndexFailsToOpen() {
        Setup s;
        QFile::remove(s.data("assets/packs/index.json"));
        QVERIFY_THROWS_EXCEPTION(PackFileError, s.open());
    }

    void unreachableCatalogue() {
        Setup s;
        auto library = s.open(QUrl("http://127.0.0.1:1/"));
        QSignalSpy changed(library.get(), &PackLibrary::changed);
        testing::wait(library->refresh());
        QVERIFY(library->catalogue().isEmpty());
        QVERIFY(!library->reached());
        QCOMPARE(changed.count(), 1);
    }

    void notFoundUsesTheCachedCatalogue() {
        Setup s;
        writeFile(s.installed("index.json"), catalogueOf({catalogueEntry("nnat-b", "1")}));
        s.site.set("/packs/index.json", statusRoute(404));
        auto library = s.open();
        testing::wait(library->refresh());
        QVERIFY(library->reached());
        QVERIFY(library->canDownload("nnat-b"));
    }

    void refreshInstallsAnUpdateOfAShippedPack() {
        Setup s;
        s.publish("olsat-b", "3", "Updated OLSAT B");
        auto library = s.open();
        QCOMPARE(testing::wait(library->load("olsat-b"))->title(),
                 QStringLiteral("Shipped OLSAT B"));
        testing::wait(library->refresh());
        QCOMPARE(library->installed().value("olsat-b"), QStringLiteral("3"));
        QCOMPARE(testing::wait(library->load("olsat-b"))->title(),
                 QStringLiteral("Updated OLSAT B"));
        // The catalogue was cached as received.
        QVERIFY(QFileInfo::exists(s.installed("index.json")));
        // Up to date now: a second refresh downloads nothing.
        testing::wait(library->refresh());
        QCOMPARE(s.site.requests("/packs/olsat-b.zip"), 1);
    }

    void installedVersionWithALineBreakIsUpToDate() {
        Setup s;
        writePack(s.installed("nnat-b"), "nnat-b", "Installed");
        writeFile(s.installed("nnat-b/.version"), "3\n");
        s.publish("nnat-b", "3", "Newer");
        auto library = s.open();
        testing::wait(library->refresh());
        QCOMPARE(s.site.requests("/packs/nnat-b.zip"), 0);
    }

    void newerFormatIsNotInstalled() {
        Setup s;
        const QByteArray zip = makeZip(packFiles("olsat-b", "x"));
        s.site.set("/packs/index.json",
                   okRoute(catalogueOf({catalogueEntry("olsat-b", "9", zip, 2)})));
        auto library = s.open();
        testing::wait(library->refresh());
        QVERIFY(library->needsNewer().contains("olsat-b"));
        QVERIFY(!library->heldBack().contains("olsat-b"));
        QCOMPARE(s.site.requests("/packs/olsat-b.zip"), 0);
    }

    void policyHoldsBackThenAllows() {
        Setup s;
        s.publish("olsat-b", "3", "Updated");
        auto library = s.open();
        bool allow = false;
        library->setUpdatePolicy([&allow](PackInfo) -> QCoro::Task<bool> {
            const bool answer = allow;
            co_return answer;
        });
        testing::wait(library->refresh());
        QVERIFY(library->heldBack().contains("olsat-b"));
        allow = true;
        testing::wait(library->refresh());
        QVERIFY(!library->heldBack().contains("olsat-b"));
        QCOMPARE(library->installed().value("olsat-b"), QStringLiteral("3"));
    }

    void downloadFailures_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("not listed") << "unlisted" << PackDownloadException::kNotAvailable;
        QTest::newRow("newer format") << "format" << PackDownloadException::kNeedsNewerApp;
        QTest::newRow("404") << "404" << PackDownloadException::failedWithStatus(404);
        QTest::newRow("file on another host")
            << "elsewhere" << PackDownloadException::kNotAvailable;
        QTest::newRow("file outside packs") << "outside" << PackDownloadException::kNotAvailable;
        QTest::newRow("digest mismatch, catalogue unchanged")
            << "mismatch" << PackDownloadException::kDamaged;
        QTest::newRow("more bytes than listed") << "longer" << PackDownloadException::kDamaged;
        QTest::newRow("no pack.json") << "nopack" << PackDownloadException::kDamaged;
        QTest::newRow("unsafe name") << "unsafe" << PackDownloadException::kDamaged;
        QTest::newRow("server goes silent") << "stall" << PackDownloadException::kNoConnection;
    }

    void downloadFailures() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        Setup s;
        const QByteArray good = makeZip(packFiles("nnat-b", "Good"));
        QByteArray zip = good;
        QByteArray listed = catalogueEntry("nnat-b", "1", good);
        Route route = okRoute(good);
        if (setup == "unlisted") {
            listed = catalogueEntry("nnat-c", "1", good);
        } else if (setup == "format") {
            listed = catalogueEntry("nnat-b", "1", good, 2);
        } else if (setup == "404") {
            route = statusRoute(404);
        } else if (setup == "elsewhere") {
            listed = catalogueEntry("nnat-b", "1", good, 1, "http://127.0.0.2:1/packs/nnat-b.zip");
        } else if (setup == "outside") {
            listed = catalogueEntry("nnat-b", "1", good, 1, "../downloads/nnat-b.zip");
        } else if (setup == "mismatch") {
            route.body[route.body.size() - 1] = char(route.body.back() ^ 1);
        } else if (setup == "longer") {
            route.body += "extra";
        } else if (setup == "nopack") {
            zip = makeZip({{"items.json", "[]"}});
            listed = catalogueEntry("nnat-b", "1", zip);
            route.body = zip;
        } else if (setup == "unsafe") {
            auto files = packFiles("nnat-b", "x");
            files.append({QStringLiteral("../escape.txt"), QByteArray("x")});
            zip = makeZip(files);
            listed = catalogueEntry("nnat-b", "1", zip);
            route.body = zip;
        } else if (setup == "stall") {
            route.stallAfterBytes = true;
            route.stallAt = 10;
        }
        s.site.set("/packs/nnat-b.zip", route);
        s.site.set("/packs/index.json", okRoute(catalogueOf({listed})));
        auto library = s.open();
        testing::wait(library->refresh());
        QCOMPARE(downloadError(*library, "nnat-b"), message);
        QVERIFY(!library->has("nnat-b"));
        QVERIFY(library->progress().isEmpty());
        QVERIFY(!QFileInfo::exists(s.installed("nnat-b.tmp")));
        QVERIFY(!QFileInfo::exists(s.installed("nnat-b")));
        QVERIFY(!QFileInfo::exists(s.dir.filePath("escape.txt")));
    }

    void mismatchRetriesOnceWhenTheCatalogueChanged() {
        Setup s;
        const QByteArray oldZip = makeZip(packFiles("nnat-b", "Old"));
        const QByteArray newZip = makeZip(packFiles("nnat-b", "New"));
        // The first catalogue describes the old file, the server already has the new one.
        Route catalogues;
        catalogues.sequence = {okRoute(catalogueOf({catalogueEntry("nnat-b", "1", oldZip)})),
                               okRoute(catalogueOf({catalogueEntry("nnat-b", "2", newZip)}))};
        s.site.set("/packs/index.json", catalogues);
        s.site.set("/packs/nnat-b.zip", okRoute(newZip));
        auto library = s.open();
        testing::wait(library->refresh());
        testing::wait(library->download("nnat-b"));
        QCOMPARE(library->installed().value("nnat-b"), QStringLiteral("2"));
        QCOMPARE(s.site.requests("/packs/nnat-b.zip"), 2);
    }

    void twoCallersShareOneDownload() {
        Setup s;
        s.publish("nnat-b", "1", "Fresh");
        auto library = s.open();
        testing::wait(library->refresh());
        QSignalSpy changed(library.get(), &PackLibrary::changed);
        QCoro::Task<void> first = library->download("nnat-b");
        QCoro::Task<void> second = library->download("nnat-b");
        testing::wait(std::move(first));
        testing::wait(std::move(second));
        QCOMPARE(s.site.requests("/packs/nnat-b.zip"), 1);
        QVERIFY(library->has("nnat-b"));
        QVERIFY(changed.count() >= 2);  // started and finished
        QCOMPARE(QFile(s.installed("nnat-b/.version")).size(), qint64(1));
    }

    void progressFollowsTheCatalogueSizeWithoutALength() {
        Setup s;
        const QByteArray zip = makeZip(packFiles("nnat-b", "Fresh"));
        Route noLength = okRoute(zip);
        noLength.sendLength = false;
        s.site.set("/packs/nnat-b.zip", noLength);
        s.site.set("/packs/index.json", okRoute(catalogueOf({catalogueEntry("nnat-b", "1", zip)})));
        auto library = s.open();
        testing::wait(library->refresh());
        QList<double> seen;
        connect(library.get(), &PackLibrary::changed, this, [&] {
            if (library->progress().contains("nnat-b")) {
                seen << library->progress().value("nnat-b");
            }
        });
        testing::wait(library->download("nnat-b"));
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.front(), 0.0);
        QCOMPARE(seen.back(), 1.0);
    }

    void updateReplacesTheWholeFolder() {
        Setup s;
        writePack(s.installed("nnat-b"), "nnat-b", "Old");
        writeFile(s.installed("nnat-b/obj/gone.png"), "old picture");
        writeFile(s.installed("nnat-b/.version"), "1");
        s.publish("nnat-b", "2", "New");
        auto library = s.open();
        testing::wait(library->refresh());
        QCOMPARE(library->installed().value("nnat-b"), QStringLiteral("2"));
        QVERIFY(!QFileInfo::exists(s.installed("nnat-b/obj/gone.png")));
        QVERIFY(!QFileInfo::exists(s.installed("nnat-b.old")));
    }

    void removeOnlyTouchesInstalledPacks() {
        Setup s;
        writePack(s.installed("cogat-l7"), "cogat-l7", "Installed");
        writeFile(s.installed("cogat-l7/.version"), "1");
        auto library = s.open();
        QCOMPARE(testing::wait(library->load("cogat-l7"))->title(), QStringLiteral("Installed"));
        QSignalSpy changed(library.get(), &PackLibrary::changed);
        testing::wait(library->remove("olsat-b"));
        QCOMPARE(changed.count(), 0);
        testing::wait(library->remove("cogat-l7"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!QFileInfo::exists(s.installed("cogat-l7")));
        // The packaged copy is still there and is what loads now.
        QVERIFY(library->has("cogat-l7"));
        QCOMPARE(testing::wait(library->load("cogat-l7"))->title(),
                 QStringLiteral("Packaged CogAT 7"));
    }

    void aFailedLoadIsRemembered() {
        Setup s;
        writeFile(s.shipped("olsat-b/items.json"), "{");
        auto library = s.open();
        QVERIFY_THROWS_EXCEPTION(FormatError, testing::wait(library->load("olsat-b")));
        writePack(s.shipped("olsat-b"), "olsat-b", "Mended");
        QVERIFY_THROWS_EXCEPTION(FormatError, testing::wait(library->load("olsat-b")));
    }

    // An installer puts one version after another of a pack in place until it is killed
    // (SIGKILL) at a random moment, two hundred times over one folder, so each run starts over
    // whatever the earlier kills left. After every kill the library opens with one whole
    // version of the pack: never none, never a mix. MINDWICK_KILL_SEED repeats the random choices
    // of a failed series.
    void killedInstallKeepsOneWholePack() {
        const quint32 seed = killSeed();
        QRandomGenerator random(seed);
        const QString program = QStringLiteral(MINDWICK_TESTS_DIR "/pack_installer");
        const QString slug = QStringLiteral("nnat-b");
        QTemporaryDir dir;
        KillTally tally;

        // The first run is killed once version 1 is in whole, so there is always an old pack
        // to lose. It also measures the start-up (up to the first install, averaged over the
        // runs so far): kills land anywhere from the start of a process to three times that,
        // so most of them hit installs.
        qint64 startUp = 0;
        int reported = 0;  // the last version the installers printed
        int seen = 0;      // the version the last check found
        for (int run = 0; run < kKillRuns; ++run) {
            const int delay =
                run == 0 ? 60000 : int(random.bounded(quint32(std::max<qint64>(3 * startUp, 40))));
            const QString context =
                QStringLiteral("run %1, seed %2 (MINDWICK_KILL_SEED), killed %3")
                    .arg(run)
                    .arg(seed)
                    .arg(run == 0 ? QStringLiteral("after its first install")
                                  : QStringLiteral("%1 ms after the start").arg(delay));
            const KilledRun installer = runAndKill(
                program, {dir.path(), QString::number(random.generate())}, delay, run == 0);
            QVERIFY2(
                installer.killed,
                qPrintable(context + ": the installer stopped by itself: " + installer.errors));
            if (installer.firstLineMs) {
                // Averaged, so one slow start on a busy machine does not stretch the rest.
                startUp = startUp == 0 ? *installer.firstLineMs
                                       : (3 * startUp + *installer.firstLineMs) / 4;
            }
            const std::optional<int> last = lastReported(installer.out);
            tally.beforeFirstInstall += !last;
            reported = last.value_or(reported);
            checkKilledInstall(dir.path(), slug, reported, seen, tally, context);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        qDebug(
            "version %d after %d kills, start-up about %lld ms (seed %u); %d kills before the "
            "first install, %d left an unfinished copy, %d the old pack aside with none in "
            "place, %d the old pack beside the new one",
            seen, kKillRuns, startUp, seed, tally.beforeFirstInstall, tally.unfinished,
            tally.packAside, tally.oldLeft);
    }
};

QTEST_GUILESS_MAIN(TestPackLibrary)
#include "test_pack_library.moc"
