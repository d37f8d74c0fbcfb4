/*
 * Gives each accepted connection a Client that reads one request, looks a GET's path up among the
 * set routes and then in the served folder, and answers it. Socket signals drive the work:
 * readyRead feeds read(), which leads to begin() for the headers, and pump() then writes the body
 * piece by piece whenever bytesWritten reports room. The Clients use the server's routes, counts,
 * log, folder and rate through a plain pointer, so the destructor has to silence the sockets
 * before those members go.
 */
#include "http_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace mindwick::testing {

namespace {

constexpr qint64 kChunk = 64 * 1024;
// More of the body is handed to the socket only while less than this waits to be sent, so a
// 50 MB pack never sits in the socket's buffer as a second copy.
constexpr qint64 kHighWater = 4 * kChunk;
// Checked only while the blank line that ends the head is still to come.
constexpr qsizetype kMaxHead = 64 * 1024;
// A body declared longer than this is not waited for; the answer goes out at once.
constexpr qint64 kMaxRequestBody = 1024 * 1024;

QByteArray reasonFor(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 410:
            return "Gone";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        // Routes may use any number, and the status line still gets a phrase.
        default:
            return "Status";
    }
}

QByteArray contentTypeFor(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("json")) {
        return "application/json";
    }
    if (suffix == QLatin1String("zip")) {
        return "application/zip";
    }
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        return "text/html; charset=utf-8";
    }
    if (suffix == QLatin1String("txt")) {
        return "text/plain; charset=utf-8";
    }
    if (suffix == QLatin1String("css")) {
        return "text/css";
    }
    if (suffix == QLatin1String("js")) {
        return "text/javascript";
    }
    if (suffix == QLatin1String("png")) {
        return "image/png";
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return "image/jpeg";
    }
    if (suffix == QLatin1String("svg")) {
        return "image/svg+xml";
    }
    return "application/octet-stream";
}

}  // namespace

// One connection: collects the request, picks its answer and writes the body as the socket
// drains. It is a child of its socket, which deletes itself once the client has gone.
class HttpServer::Client : public QObject {
  public:
    Client(HttpServer* owner, QTcpSocket* socket)
        : QObject(socket), m_owner(owner), m_socket(socket) {
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
        // Deletion is deferred because abort() in pump() can emit disconnected while a method of
        // this object is still running.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that arrived before the connects above have already had their signal, so they are
        // picked up here.
        if (socket->bytesAvailable() > 0) {
            read();
        }
    }

  private:
    void read() {
        const QByteArray data = m_socket->readAll();
        if (m_answered) {
            return;  // one request per connection; later bytes change nothing
        }
        // A request may come in pieces; until it is complete, each arrival parses the collected
        // input again from the start.
        m_input += data;
        const qsizetype headEnd = m_input.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (m_input.size() > kMaxHead) {
                answerWithStatus(431);
            }
            return;
        }
        // Lines keep their '\r' after this split; the trims below take it off.
        const QList<QByteArray> lines = m_input.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
            answerWithStatus(400);
            return;
        }
        qint64 bodyLength = 0;
        // The last Content-Length wins, and text that is no number gives 0, which counts as no
        // body.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray& line = lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
                bodyLength = line.mid(colon + 1).trimmed().toLongLong();
            }
        }
        // A request body is read before answering: closing with unread input makes the kernel
        // reset the connection, and the client might lose the answer.
        if (bodyLength > 0 && bodyLength <= kMaxRequestBody &&
            m_input.size() - (headEnd + 4) < bodyLength) {
            // The 4 is the blank line's "\r\n\r\n": with headEnd at 100 and a body of 20, work
            // goes on once 124 bytes are in.
            return;
        }
        m_input.clear();
        if (requestLine[0] != "GET") {
            answerWithStatus(405, "Allow: GET\r\n");
            return;
        }
        QByteArray target = requestLine[1];
        if (target.startsWith("http://")) {
            const qsizetype slash = target.indexOf('/', 7);
            target = slash < 0 ? QByteArray("/") : target.mid(slash);
        }
        const qsizetype query = target.indexOf('?');
        const qsizetype fragment = target.indexOf('#');
        qsizetype pathEnd = target.size();
        for (qsizetype at : {query, fragment}) {
            if (at >= 0) {
                pathEnd = std::min(pathEnd, at);
            }
        }
        // Cut first and decoded afterwards, so an escaped "%3F" stays part of the path and does
        // not start a query.
        const QString path =
            QString::fromUtf8(QByteArray::fromPercentEncoding(target.left(pathEnd)));
        if (!path.startsWith(QLatin1Char('/'))) {
            answerWithStatus(400);
            return;
        }
        serve(path);
    }

    void serve(const QString& path) {
        // Set before an answer is chosen, so a route that stalls without headers ignores later
        // input too. Requests refused with 400, 405 or 431 never get here and are not counted.
        m_answered = true;
        m_owner->m_counts[path] += 1;
        m_owner->m_log << path;
        const auto found = m_owner->m_routes.find(path);
        if (found != m_owner->m_routes.end()) {
            Entry& entry = *found;
            const QList<Route>& sequence = entry.route.sequence;
            // With three entries, requests 0, 1 and 2 get one each and later ones repeat the last.
            // A sequence inside an entry is not followed.
            const Route& route =
                sequence.isEmpty()
                    ? entry.route
                    : sequence[std::min<qsizetype>(entry.served, sequence.size() - 1)];
            ++entry.served;
            answerWithRoute(route);
            return;
        }
        if (!answerWithFile(path)) {
            answerWithStatus(404);
        }
    }

    void answerWithRoute(const Route& route) {
        if (route.stallBeforeHeaders) {
            // m_started stays false, so pump() does nothing and the socket stays open until one
            // side ends it.
            return;
        }
        m_body = route.body;  // shared, not copied
        m_size = m_body.size();
        if (route.stallAfterBytes) {
            m_stall = true;
            // Content-Length still gives the full size: a body of 1000 with stallAt 300 promises
            // 1000 and stops at 300. A stallAt past the end sends everything, yet m_stall still
            // keeps the connection open.
            m_stopAt = std::clamp<qint64>(route.stallAt, 0, m_size);
        } else {
            m_stopAt = m_size;
        }
        begin(route.status, route.contentType, route.sendLength);
    }

    bool answerWithFile(const QString& path) {
        const QString& root = m_owner->m_root;
        if (root.isEmpty() || path.contains(QChar(0))) {
            return false;
        }
        QString segments = path;
        segments.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (segments.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
            return false;
        }
        // The canonical path resolves symlinks, so a link pointing out of the folder is refused
        // like a "..".
        const QFileInfo info(root + path);
        const QString canonical = info.canonicalFilePath();
        // The closing slash keeps siblings out: "/srv/web-old/x" starts with "/srv/web" but not
        // with "/srv/web/".
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if (!info.isFile() || !canonical.startsWith(prefix)) {
            return false;
        }
        auto file = std::make_unique<QFile>(canonical);
        if (!file->open(QIODevice::ReadOnly)) {
            return false;
        }
        // Kept only once it is open: pump() prefers m_file to m_body, so it must stay null when a
        // 404 follows.
        m_file = std::move(file);
        m_size = m_file->size();
        m_stopAt = m_size;
        begin(200, contentTypeFor(canonical), true);
        return true;
    }

    void answerWithStatus(int status, const QByteArray& extraHeaders = {}) {
        m_answered = true;
        m_input.clear();
        m_body = reasonFor(status).toLower() + '\n';
        m_size = m_body.size();
        m_stopAt = m_size;
        begin(status, "text/plain; charset=utf-8", true, extraHeaders);
    }

    // The body source, m_size and m_stopAt must be set before this call, since it starts sending.
    // An empty body needs the pump() as well, because that is where the connection gets closed.
    void begin(int status, const QByteArray& contentType, bool sendLength,
               const QByteArray& extraHeaders = {}) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) +
                          "\r\nContent-Type: " + contentType + "\r\n";
        if (sendLength) {
            head += "Content-Length: " + QByteArray::number(m_size) + "\r\n";
        }
        head += extraHeaders;
        head += "Connection: close\r\n\r\n";
        m_socket->write(head);
        m_started = true;
        m_clock.start();
        pump();
    }

    void pump() {
        if (!m_started) {
            return;
        }
        while (m_sent < m_stopAt && m_socket->bytesToWrite() < kHighWater) {
            qint64 wanted = std::min(kChunk, m_stopAt - m_sent);
            // At 100000 bytes a second, 50000 may be out after 500 ms; with 40000 sent, 10000 are
            // allowed now.
            if (m_owner->m_rate > 0) {
                // What the rate allows by now; the rest follows a moment later.
                const qint64 allowed = m_owner->m_rate * m_clock.elapsed() / 1000 - m_sent;
                if (allowed <= 0) {
                    // bytesWritten can call pump() again during the wait; the flag keeps it to one
                    // timer.
                    if (!m_waiting) {
                        m_waiting = true;
                        QTimer::singleShot(10, this, [this] {
                            m_waiting = false;
                            pump();
                        });
                    }
                    return;
                }
                wanted = std::min(wanted, allowed);
            }
            qint64 written = -1;
            if (m_file) {
                // An early end of file gives an empty chunk, which leaves `written` at -1 and
                // leads to the abort below.
                const QByteArray chunk = m_file->read(wanted);
                if (!chunk.isEmpty()) {
                    written = m_socket->write(chunk);
                }
            } else {
                written = m_socket->write(m_body.constData() + m_sent, wanted);
            }
            if (written <= 0) {
                m_socket->abort();  // a short file or a dead socket: the client sees the cut
                return;
            }
            m_sent += written;
        }
        // Closing waits for the queued bytes; it also ends bodies sent without a length.
        if (m_sent == m_size && !m_stall && !m_closing) {
            // Queued bytes still emit bytesWritten after this, and the flag keeps those calls from
            // disconnecting again.
            m_closing = true;
            m_socket->disconnectFromHost();
        }
    }

    HttpServer* m_owner;
    QTcpSocket* m_socket;
    QByteArray m_input;
    bool m_answered = false;
    bool m_started = false;
    bool m_stall = false;
    bool m_closing = false;
    QByteArray m_body;
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    qint64 m_sent = 0;
    // Body bytes only, without headers: 0 <= m_sent <= m_stopAt <= m_size.
    qint64 m_stopAt = 0;
    QElapsedTimer m_clock;  // since the headers went out, for the rate limit
    bool m_waiting = false;
};

HttpServer::HttpServer() : m_server(std::make_unique<QTcpServer>()) {
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(),
                     [this] { accept(); });
}

HttpServer::~HttpServer() {
    m_server->close();
    // The sockets die with the listening server; they are cut off first so that nothing they
    // emit while closing reaches this half-destroyed server.
    const QList<QTcpSocket*> sockets = m_server->findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets) {
        // This also drops the deleteLater connection, so the sockets live on until m_server
        // deletes its children.
        socket->disconnect();
        socket->abort();
    }
}

bool HttpServer::start(quint16 port) {
    // listen() fails on a server that is already listening, so a restart closes it first.
    if (m_server->isListening()) {
        m_server->close();
    }
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 HttpServer::port() const {
    return m_server->serverPort();
}

QUrl HttpServer::url(const QString& path) const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    // Without a '?', `query` is -1 and left(-1) returns the whole path.
    url.setPath(path.left(query), QUrl::TolerantMode);
    if (query >= 0) {
        url.setQuery(path.mid(query + 1));
    }
    return url;
}

void HttpServer::set(const QString& path, Route route) {
    // Setting a path again restarts its sequence, while requests() keeps its count.
    m_routes.insert(path, Entry{std::move(route), 0});
}

void HttpServer::serveFolder(const QString& folder) {
    // Canonical because files are compared by canonical path; a folder that does not exist gives
    // an empty root, which serves nothing.
    m_root = QFileInfo(folder).canonicalFilePath();
}

int HttpServer::requests(const QString& path) const {
    return m_counts.value(path);
}

QStringList HttpServer::log() const {
    return m_log;
}

void HttpServer::accept() {
    // One signal may stand for several waiting connections, so all are taken.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        new Client(this, socket);
    }
}

}  // namespace mindwick::testing
