// A content pack folder written from the input: its four JSON files, a picture and a photo,
// read the way the program loads a pack. Any content either loads or fails with FormatError or
// PackFileError, and no name from the pack ever resolves outside the pack folder.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "content_pack.h"
#include "format_error.h"
#include "fuzz_support.h"

using namespace mindwick;

namespace {

const QStringList kFiles = {"pack.json",  "items.json", "images.json",
                            "audio.json", "obj/a.png",  "photo/a.jpg"};

QString packFolder() {
    static const QString folder = [] {
        const QString path = fuzzing::scratchFolder() + QStringLiteral("/pack");
        QDir().mkpath(path + QStringLiteral("/obj"));
        QDir().mkpath(path + QStringLiteral("/photo"));
        return path;
    }();
    return folder;
}

void expectInside(const std::optional<QString>& path) {
    static const QString inside = QDir(packFolder()).canonicalPath() + u'/';
    if (path && !path->startsWith(inside)) {
        std::abort();  // a name from the pack escaped its folder
    }
}

void use(const ContentPack& pack) {
    const PackSource& source = *pack.source();
    for (const PackSection& section : pack.sections()) {
        try {
            for (const Item* item : pack.itemsOf(section)) {
                for (const QString& name : item->assets) {
                    expectInside(source.pathOf(ContentPack::pngName(name)));
                    (void)pack.image(name);
                    (void)pack.photoFor(name);
                }
            }
        } catch (const FormatError&) {
        }
    }
    for (const QString& clip : pack.clips()) {
        expectInside(source.pathOf(clip));
    }
    for (const QString& photo : pack.photos()) {
        expectInside(source.pathOf(QStringLiteral("photo/") + photo + QStringLiteral(".jpg")));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> pieces = fuzzing::splitInput(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), int(kFiles.size()));
    const QString folder = packFolder();
    for (qsizetype i = 0; i < kFiles.size(); ++i) {
        const QString path = folder + u'/' + kFiles[i];
        if (pieces[i].isEmpty()) {
            QFile::remove(path);  // an empty piece stands for a missing file
        } else {
            fuzzing::writeFile(path, pieces[i]);
        }
    }
    try {
        const PackPtr pack = ContentPack::read(std::make_shared<const FilePackSource>(folder));
        use(*pack);
    } catch (const FormatError&) {
    } catch (const PackFileError&) {
    }
    return 0;
}
