#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QTcpServer;

namespace mindwick::testing {

// What one GET path answers.
struct Route {
    int status = 200;
    QByteArray body;
    // false: no Content-Length; the body ends when the server closes the connection.
    bool sendLength = true;
    // Reads the request and never answers, so clients run into their time-outs.
    bool stallBeforeHeaders = false;
    // Sends the headers and the first `stallAt` body bytes, then goes silent with the socket
    // left open.
    bool stallAfterBytes = false;
    qint64 stallAt = 0;
    QByteArray contentType = "application/octet-stream";
    // Answers in turn: when not empty, the n-th request of the path (counted from set()) gets
    // sequence[min(n, size - 1)] instead of this route, e.g. to change a catalogue between
    // requests.
    QList<Route> sequence;
};

// A small HTTP/1.1 server on 127.0.0.1 for network tests and the local product website. It
// answers GET only (405 otherwise) and closes the connection after each answer. Bodies are
// written in chunks as the socket drains, so large packs do not pile up in memory twice. Runs
// on the thread that created it; tests spin the event loop while they wait for replies.
class HttpServer {
  public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on 127.0.0.1 only; port 0 picks a free one. False when the port is taken.
    bool start(quint16 port = 0);
    quint16 port() const;
    // http://127.0.0.1:{port}{path}; a "?query" in `path` becomes the URL's query. Percent escapes
    // in `path` are sent as written, other characters that need one get it.
    QUrl url(const QString& path = QStringLiteral("/")) const;

    // `path` is the decoded path without query, like "/packs/index.json".
    void set(const QString& path, Route route);
    // Paths without a route serve {folder}{path} when that is a regular file inside the folder
    // (after following symlinks); anything else is a 404.
    void serveFolder(const QString& folder);

    // Sends each answer's body at most this fast (0: as fast as the socket takes it), as a
    // home connection would, so a download's progress can be watched.
    void setBytesPerSecond(qint64 rate) { m_rate = rate; }

    // How many GETs arrived for the decoded path, whatever they were answered with.
    int requests(const QString& path) const;
    // The decoded paths of all GETs, in order of arrival.
    QStringList log() const;

  private:
    class Client;
    struct Entry {
        Route route;
        int served = 0;
    };

    void accept();

    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, Entry> m_routes;
    QHash<QString, int> m_counts;
    QStringList m_log;
    QString m_root;  // canonical path of the served folder; empty when none
    qint64 m_rate = 0;
};

}  // namespace mindwick::testing
