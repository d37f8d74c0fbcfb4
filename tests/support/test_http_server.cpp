/*
 * Checks the test HTTP server by giving it routes or a folder and comparing what a client receives
 * with what was set. Requests mostly go through Fetch, which sends on construction, gathers the
 * body as it arrives and hands back a Fetched from wait(). The test of escaping paths uses
 * exchange() over a bare socket instead, and compares the status line. Both ways of waiting run
 * the event loop and are bounded by kPatienceMs, so a silent server ends in a failed comparison.
 */
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "http_server.h"

using mindwick::testing::HttpServer;
using mindwick::testing::Route;

namespace {

// Generous: only a broken server takes this long, and the test then fails instead of hanging.
constexpr int kPatienceMs = 30000;

// What one request left behind, held by value so that it outlives the Fetch and its reply.
struct Fetched {
    // False means that patience ran out, as opposed to a reply that ended with an error.
    bool finished = false;
    // Also NoError while a reply is still running, so it means little until finished is true.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;  // 0 when no answer arrived
    // Stays invalid when the answer had no Content-Length, which a plain number could not tell
    // apart from a length of 0.
    QVariant length;
    QByteArray contentType;
    QByteArray body;
};

// Sends one request and collects everything that arrives, including the bytes read before a
// time-out aborts the reply.
class Fetch {
  public:
    // The request is under way once this returns, so several can overlap before the first wait().
    // A transferTimeoutMs of 0 switches Qt's own time-out off, and then just the limit in wait()
    // applies.
    Fetch(QNetworkAccessManager& manager, const QUrl& url, int transferTimeoutMs = 0,
          const QByteArray& verb = "GET") {
        QNetworkRequest request(url);
        request.setTransferTimeout(transferTimeoutMs);
        if (verb == "GET") {
            m_reply.reset(manager.get(request));
        } else {
            // The other verbs go out with a five-byte body, DELETE included, so the server meets
            // refused requests that carry data.
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/plain"));
            m_reply.reset(manager.sendCustomRequest(request, verb, QByteArray("hello")));
        }
        // The handler captures this, so a Fetch must not be moved after construction;
        // servesSeveralClientsAtOnce keeps its fetches behind unique_ptr for that. Connecting
        // after sending loses nothing, as the bytes arrive through the event loop.
        QObject::connect(m_reply.get(), &QNetworkReply::readyRead,
                         [this] { m_fetched.body += m_reply->readAll(); });
    }

    Fetched wait() {
        QSignalSpy finished(m_reply.get(), &QNetworkReply::finished);
        // A reply may have ended while another Fetch was being waited for. Its finished signal
        // will not come again, and waiting for it would use up the full 30 seconds.
        if (!m_reply->isFinished()) {
            finished.wait(kPatienceMs);
        }
        // Asking the reply itself covers both cases, an end before this call and one during it.
        m_fetched.finished = m_reply->isFinished();
        if (m_reply->isOpen()) {
            m_fetched.body += m_reply->readAll();  // an aborted reply is closed and empty
        }
        m_fetched.error = m_reply->error();
        // Without an answer the attribute is an invalid QVariant, which converts to 0.
        m_fetched.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_fetched.length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        m_fetched.contentType = m_reply->rawHeader("Content-Type");
        return m_fetched;
    }

  private:
    // Deleted with the Fetch; otherwise the reply, a child of the manager, would stay until the
    // manager goes.
    std::unique_ptr<QNetworkReply> m_reply;
    Fetched m_fetched;
};

// Talks to the server over a bare socket, so the request line goes out exactly as written
// (QNetworkAccessManager would tidy up paths with dot segments first).
QByteArray exchange(quint16 port, const QByteArray& request) {
    QTcpSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    // The end of the connection marks the end of the answer, since nothing here reads
    // Content-Length. The server must therefore close after answering, though the request does not
    // ask for it.
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The connection does not stand yet: the socket buffers these bytes and sends them once it is
    // connected.
    socket.write(request);
    if (!closed.wait(kPatienceMs)) {
        // Bytes that did arrive are dropped here, so an answer whose connection stays open fails
        // the status comparison.
        return {};
    }
    answer += socket.readAll();
    return answer;
}

// Gives the first line without its line break, such as "HTTP/1.1 404 Not Found".
QByteArray statusLine(const QByteArray& answer) {
    return answer.left(answer.indexOf("\r\n"));
}

// The same size and seed give the same bytes in every run, so a failure can be repeated.
QByteArray randomBytes(qsizetype size, quint32 seed = 7) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    // fillRange wrote whole 32-bit words, and this fills the rest of the uninitialized array. For
    // 1048579 bytes that is 262144 words, or 1048576 bytes, and then 3 single bytes.
    for (qsizetype i = size / 4 * 4; i < size; ++i) {
        bytes[i] = char(generator.bounded(256));
    }
    return bytes;
}

// Fields not named here keep the defaults of Route; tests adjust the returned copy before they
// pass it to set().
Route route(const QByteArray& body, int status = 200) {
    Route route;
    route.status = status;
    route.body = body;
    return route;
}

// Makes the parent folders first, because QFile does not create them. A short write counts as
// failure, and the file is closed on return, before the server reads it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// Every test makes its own server, so routes, counts and log start afresh; the network manager is
// what the tests share.
class TestHttpServer : public QObject {
    Q_OBJECT

  private slots:
    // A proxy configured on the machine could otherwise take these requests, and the tests would
    // judge its answers.
    void initTestCase() { m_manager.setProxy(QNetworkProxy::NoProxy); }

    void answersWithContentLength() {
        HttpServer server;
        QVERIFY(server.start());
        Route index = route("{\"packs\": []}");
        index.contentType = "application/json";
        server.set(QStringLiteral("/packs/index.json"), index);

        const Fetched fetched =
            Fetch(m_manager, server.url(QStringLiteral("/packs/index.json"))).wait();
        QVERIFY(fetched.finished);
        QCOMPARE(fetched.error, QNetworkReply::NoError);
        QCOMPARE(fetched.status, 200);
        // Checked apart from the body: the header must state the same 13 bytes that arrive.
        QCOMPARE(fetched.length.toLongLong(), index.body.size());
        QCOMPARE(fetched.contentType, QByteArray("application/json"));
        QCOMPARE(fetched.body, index.body);
    }

    void answersUnknownPathsWithNotFound() {
        HttpServer server;
        QVERIFY(server.start());

        const Fetched fetched = Fetch(m_manager, server.url(QStringLiteral("/nothing"))).wait();
        QVERIFY(fetched.finished);
        QCOMPARE(fetched.error, QNetworkReply::ContentNotFoundError);
        QCOMPARE(fetched.status, 404);
        QVERIFY(!fetched.body.isEmpty());
        QVERIFY(fetched.body.size() < 100);
    }

    void refusesOtherMethods_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::newRow("post") << QByteArray("POST");
        QTest::newRow("put") << QByteArray("PUT");
        QTest::newRow("delete") << QByteArray("DELETE");
    }

    void refusesOtherMethods() {
        QFETCH(QByteArray, verb);
        HttpServer server;
        QVERIFY(server.start());
        // The path is a known route, so the refusal can only come from the verb and not from a
        // missing page.
        server.set(QStringLiteral("/packs/index.json"), route("{}"));

        const Fetched fetched =
            Fetch(m_manager, server.url(QStringLiteral("/packs/index.json")), 0, verb).wait();
        QVERIFY(fetched.finished);
        QCOMPARE(fetched.status, 405);
        // A refused request leaves the count at 0 although its path matched a route; an unknown
        // path, by contrast, is counted.
        QCOMPARE(server.requests(QStringLiteral("/packs/index.json")), 0);
    }

    // With no length given, the client learns the end of the body from the closing connection. All
    // 204800 bytes without an error show that the close came after the last of them.
    void endsABodyWithoutLengthByClosing() {
        HttpServer server;
        QVERIFY(server.start());
        Route unsized = route(randomBytes(200 * 1024));
        unsized.sendLength = false;
        server.set(QStringLiteral("/downloads/desktop.json"), unsized);

        const Fetched fetched =
            Fetch(m_manager, server.url(QStringLiteral("/downloads/desktop.json"))).wait();
        QVERIFY(fetched.finished);
        QCOMPARE(fetched.error, QNetworkReply::NoError);
        QCOMPARE(fetched.status, 200);
        QVERIFY(!fetched.length.isValid());
        QVERIFY(fetched.body == unsized.body);
    }

    void streamsALargeBodyIntact() {
        HttpServer server;
        QVERIFY(server.start());
        const QByteArray big = randomBytes(5 * 1024 * 1024);
        server.set(QStringLiteral("/packs/big.zip"), route(big));

        const Fetched fetched =
            Fetch(m_manager, server.url(QStringLiteral("/packs/big.zip"))).wait();
        QVERIFY(fetched.finished);
        QCOMPARE(fetched.error, QNetworkReply::NoError);
        QCOMPARE(fetched.length.toLongLong(), big.size());
        // Sizes go first because a mismatch prints two short numbers, while the comparison of
        // contents below just says that it failed.
        QCOMPARE(fetched.body.size(), big.size());
        QVERIFY(fetched.body == big);  // QCOMPARE would print megabytes on failure
    }

    void stallsBeforeHeaders() {
        HttpServer server;
        QVERIFY(server.start());
        Route silent = route("never sent");
        silent.stallBeforeHeaders = true;
        server.set(QStringLiteral("/packs/index.json"), silent);

        const Fetched fetched =
            Fetch(m_manager, server.url(QStringLiteral("/packs/index.json")), 300).wait();
        QVERIFY(fetched.finished);
        // Qt ends a transfer that stays quiet for 300 ms by aborting it, which shows up as a
        // cancelled operation.
        QCOMPARE(fetched.error, QNetworkReply::OperationCanceledError);
        QCOMPARE(fetched.status, 0);
        QVERIFY(fetched.body.isEmpty());
        // The request counts on arrival, even though it never got an answer.
        QCOMPARE(server.requests(QStringLiteral("/packs/index.json")), 1);
    }

    void stallsAfterSomeBytes() {
        HttpServer server;
        QVERIFY(server.start());
        Route stalling = route(randomBytes(10000));
        stalling.stallAfterBytes = true;
        // The client gets 1000 of 10000 bytes and then silence, while Content-Length still
        // promises 10000, as in a download that stops midway.
        stalling.stallAt = 1000;
        server.set(QStringLiteral("/packs/cogat.zip"), stalling);

        const Fetched fetched =
            Fetch(m_manager, server.url(QStringLiteral("/packs/cogat.zip")), 300).wait();
        QVERIFY(fetched.finished);
        QCOMPARE(fetched.error, QNetworkReply::OperationCanceledError);
        // The headers came before the stall, so the status alone does not tell a whole download
        // from a broken one; the error does.
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.length.toLongLong(), stalling.body.size());
        QCOMPARE(fetched.body, stalling.body.left(1000));
    }

    void answersInTurn() {
        HttpServer server;
        QVERIFY(server.start());
        Route changing;
        changing.sequence = {route("first"), route("second", 503)};
        server.set(QStringLiteral("/packs/index.json"), changing);

        QList<std::pair<int, QByteArray>> answers;
        // Asks once more than the sequence is long: the third request gets the second answer
        // again, so the last entry stays in force.
        for (int i = 0; i < 3; ++i) {
            const Fetched fetched =
                Fetch(m_manager, server.url(QStringLiteral("/packs/index.json"))).wait();
            QVERIFY(fetched.finished);
            answers.append({fetched.status, fetched.body});
        }
        const QList<std::pair<int, QByteArray>> expected = {
            {200, "first"}, {503, "second"}, {503, "second"}};
        QCOMPARE(answers, expected);
    }

    void servesFilesFromAFolder() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray catalogue = "{\"packs\": [\"cogat-l7\"]}";
        QVERIFY(writeFile(dir.filePath(QStringLiteral("packs/index.json")), catalogue));
        HttpServer server;
        QVERIFY(server.start());
        server.serveFolder(dir.path());

        const Fetched found =
            Fetch(m_manager, server.url(QStringLiteral("/packs/index.json"))).wait();
        QCOMPARE(found.status, 200);
        // No route sets a type here, so the server has to work it out from the file.
        QCOMPARE(found.contentType, QByteArray("application/json"));
        QCOMPARE(found.body, catalogue);

        const Fetched missing =
            Fetch(m_manager, server.url(QStringLiteral("/packs/missing.zip"))).wait();
        QCOMPARE(missing.status, 404);
    }

    void keepsRequestsInsideTheFolder_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("status");
        // The first row shows that the bare socket gets through when the path is fine.
        QTest::newRow("inside") << QByteArray("/packs/inside.txt") << QByteArray("200 OK");
        QTest::newRow("dot dot") << QByteArray("/../secret.txt") << QByteArray("404 Not Found");
        // The first ".." leads back to the served folder and the second one out of it.
        QTest::newRow("nested dot dot")
            << QByteArray("/packs/../../secret.txt") << QByteArray("404 Not Found");
        // %2e stands for a dot, %2f for a slash and %5c for a backslash, in either letter case. A
        // check of the path before decoding would miss these rows.
        QTest::newRow("encoded dot dot")
            << QByteArray("/%2e%2e/secret.txt") << QByteArray("404 Not Found");
        QTest::newRow("encoded slash")
            << QByteArray("/packs/%2E%2E%2f..%2Fsecret.txt") << QByteArray("404 Not Found");
        QTest::newRow("backslash") << QByteArray("/..%5csecret.txt") << QByteArray("404 Not Found");
        // Nothing in this path looks wrong; only following the link shows that the file lies
        // outside.
        QTest::newRow("symlink out") << QByteArray("/escape.txt") << QByteArray("404 Not Found");
        // The folder exists inside the site, but it is no file, and no listing is given for it.
        QTest::newRow("folder") << QByteArray("/packs") << QByteArray("404 Not Found");
    }

    void keepsRequestsInsideTheFolder() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, status);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString site = dir.filePath(QStringLiteral("site"));
        // The secret lies beside the served folder, one level up, so a path that got out would
        // find a real file. Without it a 404 would prove nothing.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("secret.txt")), "secret"));
        QVERIFY(writeFile(site + QStringLiteral("/packs/inside.txt"), "inside"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("secret.txt")),
                            site + QStringLiteral("/escape.txt")));
        HttpServer server;
        QVERIFY(server.start());
        server.serveFolder(site);

        const QByteArray answer =
            exchange(server.port(), "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QCOMPARE(statusLine(answer), "HTTP/1.1 " + status);
        // The word is also part of most of the paths asked for, so this fails on an error text
        // that repeats the path as well as on leaked contents.
        QVERIFY(!answer.contains("secret"));
    }

    void countsRequestsPerPath() {
        HttpServer server;
        QVERIFY(server.start());
        server.set(QStringLiteral("/packs/index.json"), route("{}"));
        server.set(QStringLiteral("/packs/my pack.zip"), route("zip"));

        // Paths are counted decoded and without their query: "?v=2" falls away and "%20" becomes a
        // space. That makes three requests for the index and one for "/packs/my pack.zip".
        const QStringList asked = {QStringLiteral("/packs/index.json"),
                                   QStringLiteral("/packs/index.json?v=2"),
                                   QStringLiteral("/packs/my%20pack.zip"),
                                   QStringLiteral("/nothing"), QStringLiteral("/packs/index.json")};
        // Waiting for each answer before the next request keeps the order of the log fixed.
        for (const QString& path : asked) {
            QVERIFY(Fetch(m_manager, server.url(path)).wait().finished);
        }
        QCOMPARE(server.requests(QStringLiteral("/packs/index.json")), 3);
        QCOMPARE(server.requests(QStringLiteral("/packs/my pack.zip")), 1);
        QCOMPARE(server.requests(QStringLiteral("/nothing")), 1);
        QCOMPARE(server.requests(QStringLiteral("/never")), 0);
        const QStringList expected = {
            QStringLiteral("/packs/index.json"), QStringLiteral("/packs/index.json"),
            QStringLiteral("/packs/my pack.zip"), QStringLiteral("/nothing"),
            QStringLiteral("/packs/index.json")};
        QCOMPARE(server.log(), expected);
    }

    void servesSeveralClientsAtOnce() {
        HttpServer server;
        QVERIFY(server.start());
        // A client that never finishes its request must not hold up the others.
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, server.port());
        // The blank line that ends the headers is left out, so the server has to go on expecting
        // more.
        idle.write("GET /packs/index.json HTTP/1.1\r\n");

        QList<QByteArray> bodies;
        std::vector<std::unique_ptr<Fetch>> fetches;
        for (int i = 0; i < 4; ++i) {
            const QString path = QStringLiteral("/packs/%1.zip").arg(i);
            // Sizes from 1048576 to 1048579 bytes and a seed for each file make them all
            // different, so data sent to the wrong client would show.
            bodies.append(randomBytes(1024 * 1024 + i, quint32(i)));
            server.set(path, route(bodies.last()));
            // All four are sent before the first wait(), so that they overlap.
            fetches.push_back(std::make_unique<Fetch>(m_manager, server.url(path)));
        }
        for (int i = 0; i < 4; ++i) {
            const Fetched fetched = fetches[std::size_t(i)]->wait();
            QVERIFY(fetched.finished);
            QCOMPARE(fetched.status, 200);
            QVERIFY(fetched.body == bodies[i]);
        }
        // The unfinished client must still be connected: the others were served beside it, not by
        // dropping it.
        QCOMPARE(idle.state(), QAbstractSocket::ConnectedState);
    }

  private:
    QNetworkAccessManager m_manager;
};

QTEST_GUILESS_MAIN(TestHttpServer)
#include "test_http_server.moc"
