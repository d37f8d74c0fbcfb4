// Downloading, verifying and installing a 50 MB pack from a loopback server must take at most
// 2 s and at most three times the zip's size of peak memory.
#include <zip.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "http_server.h"
#include "pack_library.h"
#include "sha256.h"
#include "wait.h"
#include "zip_builder.h"

using namespace mindwick;

namespace {

// Resident and peak resident memory of this process, in bytes.
qint64 memoryField(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name)) {
            return line.mid(qsizetype(strlen(name))).trimmed().split(' ').first().toLongLong() *
                   1024;
        }
    }
    return -1;
}

void resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

// A pack zip of about `megabytes` MB (incompressible pictures), written to `path`.
void writeLargePackZip(const QString& path, int megabytes) {
    QTemporaryDir files;
    QList<std::pair<QString, QByteArray>> small = testing::packFiles("cogat-l9", "Large");
    int error = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : small) {
        const QString file = files.filePath(QString::number(qHash(name)));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        out.close();
        zip_file_add(archive, name.toUtf8().constData(),
                     zip_source_file(archive, file.toUtf8().constData(), 0, -1), 0);
    }
    for (int i = 0; i < megabytes; ++i) {
        QByteArray picture(1'000'000, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(picture.data()),
                                              picture.size() / 4);
        const QString file = files.filePath(QStringLiteral("p%1.png").arg(i));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(picture);
        out.close();
        const zip_int64_t index =
            zip_file_add(archive, QStringLiteral("obj/p%1.png").arg(i).toUtf8().constData(),
                         zip_source_file(archive, file.toUtf8().constData(), 0, -1), 0);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("site/packs"));
    QDir().mkpath(dir.filePath("data/assets/packs"));
    QDir().mkpath(dir.filePath("installed"));
    writeLargePackZip(dir.filePath("site/packs/cogat-l9.zip"), 50);
    QFile zipFile(dir.filePath("site/packs/cogat-l9.zip"));
    zipFile.open(QIODevice::ReadOnly);
    const qint64 zipBytes = zipFile.size();
    QString digest;
    {
        const QByteArray zip = zipFile.readAll();
        digest = sha256Hex(zip);
    }
    QFile index(dir.filePath("site/packs/index.json"));
    index.open(QIODevice::WriteOnly);
    index.write(QStringLiteral("{\"packs\": [{\"slug\": \"cogat-l9\", \"version\": \"1\", "
                               "\"sha256\": \"%1\", \"bytes\": %2}]}")
                    .arg(digest)
                    .arg(zipBytes)
                    .toUtf8());
    index.close();
    QFile packaged(dir.filePath("data/assets/packs/index.json"));
    packaged.open(QIODevice::WriteOnly);
    packaged.write("{\"packs\": []}");
    packaged.close();

    testing::HttpServer site;
    site.serveFolder(dir.filePath("site"));
    site.start();
    auto library = PackLibrary::open(AssetReader(dir.filePath("data")), std::nullopt,
                                     dir.filePath("installed"), site.url());
    testing::wait(library->refresh());

    const qint64 before = memoryField("VmRSS:");
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    testing::wait(library->download(QStringLiteral("cogat-l9")));
    const qint64 elapsed = timer.elapsed();
    const qint64 peak = memoryField("VmHWM:");

    QElapsedTimer hashTimer;
    const QByteArray zip = [&] {
        zipFile.seek(0);
        return zipFile.readAll();
    }();
    hashTimer.start();
    const QString again = sha256Hex(zip);
    const qint64 hashMs = std::max<qint64>(hashTimer.elapsed(), 1);

    std::printf("zip size:                       %.1f MB\n", double(zipBytes) / 1e6);
    std::printf("download+verify+install:        %lld ms (budget 2000 ms)\n", elapsed);
    std::printf("peak memory above start:        %.1f MB = %.2fx the zip (budget 3x)\n",
                double(peak - before) / 1e6, double(peak - before) / double(zipBytes));
    std::printf("SHA-256 speed:                  %.0f MB/s (%s)\n",
                double(zipBytes) / 1e6 / (double(hashMs) / 1000.0),
                again == digest ? "digest ok" : "DIGEST MISMATCH");
    std::printf("installed version:              %s\n",
                qPrintable(library->installed().value(QStringLiteral("cogat-l9"))));
    return 0;
}
