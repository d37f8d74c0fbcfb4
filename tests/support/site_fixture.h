#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

#include "http_server.h"

// Pieces for tests of the pack library and what uses it: pack folders on disk, catalogue texts
// and the website's answers.
namespace mindwick::testing {

// Writes `bytes` at `path`, making its folders; throws when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
// Writes the files of a small valid pack with this slug and title into `folder`.
void writePack(const QString& folder, const QString& slug, const QString& title);

// One catalogue entry; its digest and size are those of `zip`.
QByteArray catalogueEntry(const QString& slug, const QString& version, const QByteArray& zip = {},
                          int format = 1, const QString& file = {});
// A catalogue ("index.json") listing the entries.
QByteArray catalogueOf(const QList<QByteArray>& entries);

// Version `version` of a pack as the install crash test publishes it: a small valid pack
// titled "Version {version}" plus 40 to 80 small files under "obj/", how many depending on the
// version and each naming its version, so a folder that mixes two versions shows.
QList<std::pair<QString, QByteArray>> versionedPackFiles(const QString& slug, int version);

Route okRoute(const QByteArray& body);
Route statusRoute(int code);

}  // namespace mindwick::testing
