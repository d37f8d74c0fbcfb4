// Downloading, verifying and installing a 50 MB pack from a loopback server must take at most
// 2 s and at most three times the zip's size of peak memory. Its progress, as the missing-pack
// screen's bar shows it, must move at least 10 times a second: measured at full speed and over
// a connection of 5 MB/s (ten seconds for the pack), as the longest time the bar stands still.
#include <zip.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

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

// How a download's progress moved: when each new value arrived, until it was complete.
struct Moves {
    std::vector<std::pair<qint64, double>> seen;  // milliseconds since the start, fraction

    void watch(PackLibrary& library, const QElapsedTimer& clock, const QString& slug) {
        QObject::connect(&library, &PackLibrary::changed, &library, [this, &library, &clock, slug] {
            const auto found = library.progress().constFind(slug);
            if (found != library.progress().cend() &&
                (seen.empty() || seen.back().second != *found)) {
                seen.emplace_back(clock.elapsed(), *found);
            }
        });
    }
    // The longest time between two values while the bar moves (from the first value to the
    // last), and how many values a second that makes.
    void print(const char* what) const {
        if (seen.size() < 2) {
            std::printf("%s progress: %zu values, too few to measure\n", what, seen.size());
            return;
        }
        qint64 longest = 0;
        for (std::size_t i = 1; i < seen.size(); ++i) {
            longest = std::max(longest, seen[i].first - seen[i - 1].first);
        }
        const double span = double(seen.back().first - seen.front().first) / 1000.0;
        std::printf(
            "%s progress: %zu values over %.2f s (%.0f a second), longest still %lld ms "
            "(budget 100 ms), last %.3f\n",
            what, seen.size(), span, double(seen.size() - 1) / std::max(span, 0.001), longest,
            seen.back().second);
    }
};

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
    Moves fast;
    fast.watch(*library, timer, QStringLiteral("cogat-l9"));
    timer.start();
    testing::wait(library->download(QStringLiteral("cogat-l9")));
    const qint64 elapsed = timer.elapsed();
    const qint64 peak = memoryField("VmHWM:");
    library->disconnect();

    // Again over a slower connection, into a fresh folder.
    QDir().mkpath(dir.filePath("installed-slow"));
    site.setBytesPerSecond(5'000'000);
    auto slowLibrary = PackLibrary::open(AssetReader(dir.filePath("data")), std::nullopt,
                                         dir.filePath("installed-slow"), site.url());
    testing::wait(slowLibrary->refresh());
    QElapsedTimer slowTimer;
    Moves slow;
    slow.watch(*slowLibrary, slowTimer, QStringLiteral("cogat-l9"));
    slowTimer.start();
    testing::wait(slowLibrary->download(QStringLiteral("cogat-l9")));
    const qint64 slowElapsed = slowTimer.elapsed();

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
    fast.print("full speed");
    std::printf("at 5 MB/s: downloaded and installed in %.1f s\n", double(slowElapsed) / 1000.0);
    slow.print("at 5 MB/s");
    return 0;
}
