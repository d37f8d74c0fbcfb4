/*
 * Makes zip archives for tests by letting libzip write one into a temporary folder and reading it
 * back as bytes. The list from packFiles() fits makeZip() as it is, so a test can change entries
 * in between. Failures are thrown as std::runtime_error.
 */
#include "zip_builder.h"

#include <zip.h>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "pack_fixture.h"

namespace mindwick::testing {

QByteArray makeZip(const QList<std::pair<QString, QByteArray>>& entries) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("pack.zip")).toUtf8();
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        throw std::runtime_error("cannot create zip");
    }
    for (const auto& [name, content] : entries) {
        // libzip reads the buffer at close time, so it gets its own copy.
        void* copy = malloc(std::size_t(std::max<qsizetype>(content.size(), 1)));
        memcpy(copy, content.constData(), std::size_t(content.size()));
        // The final 1 hands the copy to libzip, which frees it together with the source.
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(content.size()), 1);
        if (!source ||
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over a source only when adding succeeds, so here it is still ours
            // to free.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add zip entry");
        }
    }
    // The file is written at this point; after a failed close the archive is still open and must
    // be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write zip");
    }
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read zip");
    }
    return file.readAll();
}

QList<std::pair<QString, QByteArray>> packFiles(const QString& slug, const QString& title) {
    PackFixture fixture;
    fixture.pack["slug"] = slug.toStdString();
    fixture.pack["title"] = title.toStdString();
    auto dump = [](const Json& j) { return QByteArray::fromStdString(j.dump()); };
    return {{QStringLiteral("pack.json"), dump(fixture.pack)},
            {QStringLiteral("items.json"), dump(fixture.items)},
            {QStringLiteral("images.json"), dump(fixture.images)},
            {QStringLiteral("obj/cat.png"), QByteArray("not really a png")}};
}

}  // namespace mindwick::testing
