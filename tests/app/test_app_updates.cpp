/*
 * Checks how AppUpdates drives an updater through checking, downloading and dismissing, and how
 * buildNumber reads a version string. The website cases serve a JSON feed from a local HttpServer,
 * let a WebsiteUpdater fetch it, and follow the answer into the state, the failure flag and the
 * changed signal. Other cases put a NoUpdater or a small local updater behind the same AppUpdates.
 * Coroutines are run to their end with testing::wait before their results are compared.
 */
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include "app_updates.h"
#include "http_server.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

Route feed(int status, const QByteArray& body) {
    Route route;
    route.status = status;
    route.body = body;
    return route;
}

}  // namespace

class TestAppUpdates : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this first and then calls websiteCheck once for each row. The build column is
    // the installed build, to be compared with the one in the feed.
    void websiteCheck_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("available");
        // A check that could not find out (the household is told so).
        QTest::addColumn<bool>("failed");
        const QByteArray newer =
            "{\"windows\": {\"build\": 42, \"url\": \"https://mindwick.example/get\"}}";
        QTest::newRow("newer build") << 200 << newer << 41 << true << false;
        QTest::newRow("same build") << 200 << newer << 42 << false << false;
        // 42.9 counts as 42, which equals the installed 42, so nothing is offered; rounding up to
        // 43 would offer an update that is not there.
        QTest::newRow("fraction cut off")
            << 200
            << QByteArray("{\"windows\": {\"build\": 42.9, \"url\": \"https://x.example/\"}}") << 42
            << false << false;
        QTest::newRow("no windows entry")
            << 200 << QByteArray("{\"macos\": {\"build\": 99, \"url\": \"https://x.example/\"}}")
            << 41 << false << false;
        // The body is a good feed with a newer build, so only the status can turn this into a
        // failure.
        QTest::newRow("404") << 404 << newer << 41 << false << true;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << 41 << false << true;
        QTest::newRow("not an object") << 200 << QByteArray("[1]") << 41 << false << true;
        // From here on the feed is a readable JSON object whose windows entry cannot be used: that
        // means no offer, yet not a failed check.
        QTest::newRow("build as text")
            << 200
            << QByteArray("{\"windows\": {\"build\": \"42\", \"url\": \"https://x.example/\"}}")
            << 41 << false << false;
        QTest::newRow("url not text")
            << 200 << QByteArray("{\"windows\": {\"build\": 42, \"url\": 5}}") << 41 << false
            << false;
        // Build 42 is newer than 41 in this row and the next two; the address alone, not being
        // https, rules the offer out.
        QTest::newRow("local file")
            << 200 << QByteArray("{\"windows\": {\"build\": 42, \"url\": \"file:///C:/x.exe\"}}")
            << 41 << false << false;
        QTest::newRow("plain http")
            << 200 << QByteArray("{\"windows\": {\"build\": 42, \"url\": \"http://x.example/\"}}")
            << 41 << false << false;
        QTest::newRow("a path")
            << 200 << QByteArray("{\"windows\": {\"build\": 42, \"url\": \"C:\\\\setup.exe\"}}")
            << 41 << false << false;
        QTest::newRow("no url") << 200 << QByteArray("{\"windows\": {\"build\": 42}}") << 41
                                << false << false;
    }

    void websiteCheck() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, build);
        QFETCH(bool, available);
        QFETCH(bool, failed);
        HttpServer site;
        QVERIFY(site.start());
        site.set(QStringLiteral("/downloads/desktop.json"), feed(status, body));
        QNetworkAccessManager client;
        QList<QUrl> opened;
        auto updater = std::make_unique<WebsiteUpdater>(client, site.url(), build,
                                                        [&opened](QUrl url) -> QCoro::Task<void> {
                                                            opened.append(url);
                                                            co_return;
                                                        });
        // AppUpdates takes ownership in the next step; this plain pointer is kept to ask for the
        // url later and is valid only while updates lives.
        WebsiteUpdater* website = updater.get();
        AppUpdates updates(std::move(updater));
        QCOMPARE(updates.state(), UpdateState::unknown);
        QSignalSpy changed(&updates, &AppUpdates::changed);
        QCOMPARE(testing::wait(updates.check()), available);
        QCOMPARE(updates.state(), available ? UpdateState::available : UpdateState::none);
        QCOMPARE(updates.lastCheckFailed(), failed);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(site.requests(QStringLiteral("/downloads/desktop.json")), 1);
        if (available) {
            QCOMPARE(website->url(), std::optional<QUrl>(QUrl("https://mindwick.example/get")));
            // "Update" opens the page and the offer stays.
            QList<UpdateState> seen;
            // Recording the state at each signal shows the passing step too: downloading while the
            // page is opened, then back to available, since opening a page installs nothing.
            connect(&updates, &AppUpdates::changed, this, [&] { seen << updates.state(); });
            testing::wait(updates.download());
            QCOMPARE(opened, QList<QUrl>{QUrl("https://mindwick.example/get")});
            QCOMPARE(seen, (QList<UpdateState>{UpdateState::downloading, UpdateState::available}));
        } else {
            testing::wait(updates.download());
            QVERIFY(opened.isEmpty());
        }
    }

    void unreachableSiteIsAFailedCheck() {
        // No server is started here, so the request is expected to fail on the connection itself.
        // The state is none, as when up to date; only lastCheckFailed tells the two apart.
        QNetworkAccessManager client;
        AppUpdates updates(
            std::make_unique<WebsiteUpdater>(client, QUrl(QStringLiteral("http://127.0.0.1:9/")),
                                             41, [](QUrl) -> QCoro::Task<void> { co_return; }));
        QVERIFY(!testing::wait(updates.check()));
        QCOMPARE(updates.state(), UpdateState::none);
        QVERIFY(updates.lastCheckFailed());
    }

    void storeCopiesNeverAsk() {
        AppUpdates updates(std::make_unique<NoUpdater>());
        QVERIFY(!testing::wait(updates.check()));
        QCOMPARE(updates.state(), UpdateState::none);
    }

    void checkWhileDownloadingAsksNothing() {
        // An updater whose download is still running.
        class Slow final : public Updater {
          public:
            int asked = 0;
            QCoro::Task<bool> available() override {
                ++asked;
                co_return true;
            }
            QCoro::Task<bool> download() override {
                co_await QCoro::sleepFor(std::chrono::milliseconds(50));
                co_return true;
            }
            void install() override {}
        };
        auto slow = std::make_unique<Slow>();
        Slow* updater = slow.get();
        AppUpdates updates(std::move(slow));
        // The task runs at once up to its first suspension, the 50 ms sleep, so the state is
        // already downloading on return. It is kept to be waited for after the check.
        QCoro::Task<void> downloading = updates.download();
        QCOMPARE(updates.state(), UpdateState::downloading);
        // An update being fetched or ready counts as available, so check() answers true from the
        // state alone.
        QVERIFY(testing::wait(updates.check()));
        testing::wait(std::move(downloading));
        QCOMPARE(updates.state(), UpdateState::ready);
        QVERIFY(testing::wait(updates.check()));
        QCOMPARE(updater->asked, 0);
    }

    void dismissing() {
        AppUpdates updates(std::make_unique<NoUpdater>());
        QSignalSpy changed(&updates, &AppUpdates::changed);
        updates.dismiss();
        QVERIFY(updates.dismissed());
        QCOMPARE(changed.count(), 1);
    }

    void buildNumbers_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("build");
        // The build is the number after the plus sign, 41 here; a bare number is the build itself.
        // Dotted text without a plus, or empty text, gives 0.
        QTest::newRow("with build") << "1.4.2+41" << 41;
        QTest::newRow("plain number") << "41" << 41;
        QTest::newRow("no build") << "1.4.2" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void buildNumbers() {
        QFETCH(QString, version);
        QFETCH(int, build);
        QCOMPARE(buildNumber(version), build);
    }
};

QTEST_GUILESS_MAIN(TestAppUpdates)
#include "test_app_updates.moc"
