#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace mindwick {

// Why a zip was refused; the caller turns every one into its "damaged" message.
class UnsafeZipError : public std::runtime_error {
  public:
    explicit UnsafeZipError(const QString& why);
    QString why() const { return m_why; }

  private:
    QString m_why;
};

// Caps that stop a small download from filling the disk (a "zip bomb").
struct UnzipLimits {
    qint64 maxTotalBytes;    // uncompressed bytes actually written, all entries together
    int maxEntries = 20000;  // entries in the zip, folder entries included
};

// Unpacks an in-memory zip into `folder` (which exists and is empty), in the zip's order.
//
// Folder entries (names ending in "/") are skipped; backslashes in names count as "/". Refused
// with UnsafeZipError: bytes that are not a readable zip, a read error inside an entry (bad
// CRC, cut-off data), a name that is empty, absolute, not UTF-8, holds ":", a ".." part, a
// control character or a character Windows cannot store (<>"|?*), a part ending in "." or " "
// or named like a Windows device (CON, NUL.txt, COM1, ...), an entry that is not a regular
// file (links, devices, folders without the trailing "/"), a file whose name clashes with a
// folder of another entry, and a zip over `limits`. A name that appears twice is written
// twice, so the later entry wins, as unzip tools do.
//
// A file-system failure (disk full, no permission) throws std::runtime_error, not
// UnsafeZipError: the zip itself is fine then.
//
// It does not look for pack.json (the caller does) and leaves whatever it wrote behind on
// failure: the caller deletes the temporary folder.
void unpackPackZip(QByteArrayView zip, const QString& folder, const UnzipLimits& limits);

// The limits for a zip of this many bytes: 20 times its size (at least 64 MiB), 20,000 entries.
UnzipLimits limitsFor(qint64 zipBytes);

}  // namespace mindwick
