/*
 * Makes the two sides of a pack download for tests: files on disk and the answers a test website
 * gives. catalogueEntry describes one zip as JSON text, catalogueOf joins such texts into an
 * index, and okRoute wraps the index or the zip for the server. An entry has to be made from the
 * very bytes that are served, or its digest and size will not match them.
 */
#include "site_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "json_read.h"
#include "sha256.h"
#include "zip_builder.h"

namespace mindwick::testing {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

void writePack(const QString& folder, const QString& slug, const QString& title) {
    for (const auto& [name, bytes] : packFiles(slug, title)) {
        writeFile(folder + u'/' + name, bytes);
    }
}

QByteArray catalogueEntry(const QString& slug, const QString& version, const QByteArray& zip,
                          int format, const QString& file) {
    Json e{{"slug", slug.toStdString()},
           {"title", "Pack " + slug.toStdString()},
           {"grade", "Grade 1"},
           {"version", version.toStdString()},
           {"sha256", sha256Hex(zip).toStdString()},
           {"bytes", zip.size()},
           {"format", format}};
    // Left out rather than written empty, so an entry without a file name has no such key at all.
    if (!file.isEmpty()) {
        e["file"] = file.toStdString();
    }
    return QByteArray::fromStdString(e.dump());
}

// The entries are pasted in as they are, so each must be a complete JSON object. An empty list
// gives an empty packs array.
QByteArray catalogueOf(const QList<QByteArray>& entries) {
    return "{\"packs\": [" + entries.join(',') + "]}";
}

QList<std::pair<QString, QByteArray>> versionedPackFiles(const QString& slug, int version) {
    QList<std::pair<QString, QByteArray>> files =
        packFiles(slug, QStringLiteral("Version %1").arg(version));
    // Versions 1, 2 and 3 get 57, 74 and 50 extra files. Going from 2 to 3 therefore also has to
    // drop part-50 to part-73, which shows up files left behind.
    const int extra = 40 + version * 17 % 41;
    for (int i = 0; i < extra; ++i) {
        files.append({QStringLiteral("obj/part-%1.txt").arg(i),
                      QStringLiteral("part %1 of version %2\n").arg(i).arg(version).toUtf8()});
    }
    return files;
}

Route okRoute(const QByteArray& body) {
    Route route;
    route.body = body;
    return route;
}

Route statusRoute(int code) {
    Route route;
    route.status = code;
    return route;
}

}  // namespace mindwick::testing
