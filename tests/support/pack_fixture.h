#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "json_read.h"
#include "pack_source.h"

namespace mindwick::testing {

// A small, valid pack folder in a temporary directory. Tests change one of its JSON parts (or
// write raw bytes over a file) and call write() to show how loading reacts.
class PackFixture {
  public:
    PackFixture();

    QString folder() const { return m_dir.path(); }
    std::shared_ptr<const FilePackSource> source() const;

    // The parts written by write(); audio is left out when null.
    Json pack;
    Json items;
    Json images;
    Json audio;

    void write() const;
    void writeFile(const QString& name, const QByteArray& bytes) const;
    void removeFile(const QString& name) const;
    // A 4 x 3 PNG (or JPEG when the name ends in .jpg) at the pack-relative name.
    void writePicture(const QString& name) const;

    // A minimal valid item record.
    static Json item(const QString& id,
                     const QString& subtest = QStringLiteral("verbal_analogies"));

  private:
    QTemporaryDir m_dir;
};

// Writes a pack with `itemCount` items and `pictureCount` entries in its size table, as the
// generator would, into `folder`.
void writeLargePack(const QString& folder, int itemCount, int pictureCount);

}  // namespace mindwick::testing
