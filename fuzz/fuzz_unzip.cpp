// Downloaded pack zips, unpacked into a scratch folder with the program's name checks and
// caps: any bytes either unpack or fail with UnsafeZipError, nothing lands outside the folder,
// and everything unpacked is a regular file or a folder.
#include <QDirIterator>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "pack_unzip.h"

using namespace mindwick;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The target folder sits alone in a jail folder, so anything written beside it shows.
    const QString jail = fuzzing::scratchFolder() + QStringLiteral("/jail");
    const QString folder = jail + QStringLiteral("/pack.tmp");
    QDir(jail).removeRecursively();
    QDir().mkpath(folder);
    // Small caps keep each input quick; the checks are the same at any size.
    const UnzipLimits limits{1 << 20, 200};
    try {
        unpackPackZip(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), folder,
                      limits);
    } catch (const UnsafeZipError&) {
    }
    if (QDir(jail).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                             QDir::System) != QStringList{QStringLiteral("pack.tmp")}) {
        std::abort();  // something was written beside the target folder
    }
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || !(info.isFile() || info.isDir())) {
            std::abort();  // a link or a special file was unpacked
        }
    }
    return 0;
}
