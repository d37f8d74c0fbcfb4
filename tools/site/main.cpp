// mwsite: the local product website. Serves a folder (packs/index.json, packs/*.zip,
// downloads/desktop.json as tools/packgen writes them) on 127.0.0.1 until killed, so the
// program's downloads and update checks can run against it.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "http_server.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mwsite"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves FOLDER over HTTP on 127.0.0.1 until killed."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on; 0 picks a free one."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    const QCommandLineOption rateOption(
        QStringLiteral("rate"),
        QStringLiteral("Sends at most KB kilobytes a second, as a slow connection would."),
        QStringLiteral("KB"), QStringLiteral("0"));
    parser.addOption(rateOption);
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The site to serve."));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        std::fputs("usage: mwsite [--port N] [--rate KB] FOLDER\n", stderr);
        return 2;
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "mwsite: not a port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    bool rateOk = false;
    const qint64 rate = parser.value(rateOption).toLongLong(&rateOk);
    if (!rateOk || rate < 0) {
        std::fprintf(stderr, "mwsite: not a rate: %s\n", qPrintable(parser.value(rateOption)));
        return 2;
    }
    const QString folder = positional.first();
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "mwsite: not a folder: %s\n", qPrintable(folder));
        return 2;
    }

    mindwick::testing::HttpServer server;
    if (!server.start(quint16(port))) {
        std::fprintf(stderr, "mwsite: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    server.serveFolder(folder);
    server.setBytesPerSecond(rate * 1000);
    // Whoever started mwsite reads the chosen port from this line, often through a pipe, so it
    // goes out at once rather than when the buffer fills.
    std::printf("serving %s at http://127.0.0.1:%u/\n", qPrintable(folder),
                unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
