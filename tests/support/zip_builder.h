#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace mindwick::testing {

// A zip file (deflated entries, in the given order) built in memory for install tests.
QByteArray makeZip(const QList<std::pair<QString, QByteArray>>& entries);

// The files of a small valid pack with this slug, as zip entries.
QList<std::pair<QString, QByteArray>> packFiles(const QString& slug, const QString& title);

}  // namespace mindwick::testing
