#include "pack_unzip.h"

#include <zip.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>

namespace mindwick {

UnsafeZipError::UnsafeZipError(const QString& why)
    : std::runtime_error(why.toStdString()), m_why(why) {}

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kChunk = 64 * 1024;

// st_mode file types, spelled out because the zip's Unix bits mean the same on every system
// this program runs on, Windows included, where <sys/stat.h> lacks some of them.
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kRegular = 0100000;
constexpr quint32 kDosFolder = 0x10;

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void refuse(const QString& why) {
    throw UnsafeZipError(why);
}

[[noreturn]] void refuseEntry(const QString& name, const QString& why) {
    throw UnsafeZipError(QStringLiteral("\"%1\": %2").arg(name, why));
}

[[noreturn]] void failOnDisk(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

[[noreturn]] void failToWrite(const QFile& file) {
    failOnDisk(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

bool isDeviceName(QStringView part) {
    // Windows opens the device for "NUL" and for "nul.txt" alike, so only the stem counts.
    const QString stem = part.left(part.indexOf(u'.')).toString().toUpper();
    static constexpr QStringView devices[] = {u"CON",    u"PRN",     u"AUX",   u"NUL",
                                              u"CONIN$", u"CONOUT$", u"CLOCK$"};
    if (std::find(std::begin(devices), std::end(devices), stem) != std::end(devices)) {
        return true;
    }
    return stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT")) &&
           stem[3] >= u'1' && stem[3] <= u'9';
}

// Why `name` (backslashes already replaced) may not be written, or an empty text when it may.
QString nameProblem(const QString& name) {
    if (name.isEmpty()) {
        return QStringLiteral("empty name");
    }
    if (name.startsWith(u'/')) {
        return QStringLiteral("absolute name");
    }
    for (QChar c : name) {
        if (c.category() == QChar::Other_Control) {
            return QStringLiteral("control character");
        }
        if (c == u':') {
            return QStringLiteral("\":\" in the name");
        }
        // Windows cannot create these, so a pack using them would only break there.
        if (QStringView(u"<>\"|?*").contains(c)) {
            return QStringLiteral("character Windows cannot store");
        }
    }
    for (QStringView part : QStringView(name).tokenize(u'/')) {
        if (part == u"..") {
            return QStringLiteral("\"..\" part");
        }
        // Windows silently drops a trailing dot or space, so "a." would land on "a".
        if (part.endsWith(u'.') || part.endsWith(u' ')) {
            return QStringLiteral("part ending in a dot or space");
        }
        if (isDeviceName(part)) {
            return QStringLiteral("Windows device name");
        }
    }
    return {};
}

// Entries made on Unix carry st_mode in the high 16 bits; DOS-style ones a folder bit in the
// low byte. Either way only plain files are unpacked: a link could point outside the folder.
QString typeProblem(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
        return QStringLiteral("unreadable attributes");
    }
    if (system == ZIP_OPSYS_UNIX) {
        const quint32 type = (attributes >> 16) & kTypeMask;
        if (type != 0 && type != kRegular) {
            return QStringLiteral("not a regular file");
        }
    }
    if ((system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT ||
         system == ZIP_OPSYS_UNIX) &&
        (attributes & kDosFolder) != 0) {
        return QStringLiteral("folder without a trailing \"/\"");
    }
    return {};
}

QString entryName(zip_t* archive, zip_uint64_t index) {
    // The raw bytes, so that a name which is not UTF-8 is refused instead of being guessed
    // as code page 437 into something else.
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (raw == nullptr) {
        refuse(QStringLiteral("unreadable entry name"));
    }
    // ConvertInitialBom keeps a leading byte-order mark in the name instead of dropping it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString name = decoder.decode(QByteArrayView(raw));
    if (decoder.hasError()) {
        refuse(QStringLiteral("entry name is not UTF-8"));
    }
    name.replace(u'\\', u'/');
    return name;
}

// Creates the folders that `name` needs below `root`, refusing when an earlier entry put a file
// where a folder has to go.
void makeParents(const QString& root, const QString& name) {
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    QString path = root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += u'/' + parts[i];
        const QFileInfo info(path);
        if (info.isSymLink() || (info.exists() && !info.isDir())) {
            refuseEntry(name, QStringLiteral("clashes with the file \"") +
                                  parts.mid(0, i + 1).join(u'/') + u'"');
        }
        if (!info.exists() && !QDir().mkdir(path)) {
            failOnDisk(QStringLiteral("cannot create the folder ") + path);
        }
    }
}

void writeEntry(zip_t* archive, zip_uint64_t index, const QString& name, const QString& target,
                qint64& total, qint64 maxTotal) {
    const QFileInfo existing(target);
    if (existing.isSymLink() || existing.isDir()) {
        refuseEntry(name, QStringLiteral("clashes with a folder of the same name"));
    }
    const std::unique_ptr<zip_file_t, FileCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        refuseEntry(name, QString::fromUtf8(zip_strerror(archive)));
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failToWrite(file);
    }
    // The sizes in the headers are the zip's own claim; count what the data really expands to.
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), chunk.data(), kChunk);
        if (read < 0) {
            refuseEntry(name, QString::fromUtf8(zip_file_strerror(entry.get())));
        }
        if (read == 0) {
            break;
        }
        total += read;
        if (total > maxTotal) {
            refuse(QStringLiteral("unpacks to more than %1 bytes").arg(maxTotal));
        }
        if (file.write(chunk.constData(), read) != read) {
            failToWrite(file);
        }
    }
    if (!file.flush()) {
        failToWrite(file);
    }
}

}  // namespace

void unpackPackZip(QByteArrayView zip, const QString& folder, const UnzipLimits& limits) {
    if (zip.isEmpty()) {
        // libzip opens empty bytes as a new, empty archive.
        refuse(QStringLiteral("not a zip file"));
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(zip.data(), static_cast<zip_uint64_t>(zip.size()), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        refuse(QStringLiteral("not a zip file"));
    }
    const std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_source_free(source);
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        refuse(QStringLiteral("not a zip file: ") + why);
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > limits.maxEntries) {
        refuse(QStringLiteral("more than %1 entries").arg(limits.maxEntries));
    }
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString inside = root.endsWith(u'/') ? root : root + u'/';
    qint64 total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        const QString name = entryName(archive.get(), index);
        if (name.endsWith(u'/')) {
            continue;
        }
        if (const QString problem = nameProblem(name); !problem.isEmpty()) {
            refuseEntry(name, problem);
        }
        if (const QString problem = typeProblem(archive.get(), index); !problem.isEmpty()) {
            refuseEntry(name, problem);
        }
        // The name checks already rule this out; the path check is what actually guarantees it.
        const QString target = QDir::cleanPath(inside + name);
        if (!target.startsWith(inside)) {
            refuseEntry(name, QStringLiteral("lands outside the folder"));
        }
        makeParents(root, name);
        writeEntry(archive.get(), index, name, target, total, limits.maxTotalBytes);
    }
}

UnzipLimits limitsFor(qint64 zipBytes) {
    constexpr qint64 factor = 20;
    constexpr qint64 most = std::numeric_limits<qint64>::max() / factor;
    const qint64 scaled = std::clamp<qint64>(zipBytes, 0, most) * factor;
    return UnzipLimits{std::max(scaled, 64 * kMiB)};
}

}  // namespace mindwick
