// Installs one version after another of a pack from a loopback website it runs itself, printing
// each version once it is installed. A test kills this process at a random moment, over and
// over on the same folder, and checks that the pack survived whole.
//
// Usage: pack_installer FOLDER SEED
// FOLDER holds "data" (the packaged index, written when missing) and "installed". Each run
// carries on from the installed version (version 1 when there is none). SEED drives the pauses
// between install steps.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>
#include <cstdio>
#include <exception>

#include "http_server.h"
#include "pack_library.h"
#include "site_fixture.h"
#include "wait.h"
#include "zip_builder.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

const QString kSlug = QStringLiteral("nnat-b");

// Written whole or not at all, so a kill during the first run's set-up cannot leave a library
// that does not open.
void writePackagedIndex(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray text = catalogueOf({});
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw std::runtime_error("cannot write the packaged index");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: pack_installer FOLDER SEED\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QRandomGenerator random(QByteArray(argv[2]).toUInt());
    try {
        const QString packagedIndex = folder + QStringLiteral("/data/assets/packs/index.json");
        if (!QFileInfo::exists(packagedIndex)) {
            writePackagedIndex(packagedIndex);
        }
        const QString installed = folder + QStringLiteral("/installed");
        QDir().mkpath(installed);

        HttpServer site;  // 127.0.0.1 only
        if (!site.start()) {
            throw std::runtime_error("the website does not start");
        }
        auto library = PackLibrary::open(AssetReader(folder + QStringLiteral("/data")),
                                         std::nullopt, installed, site.url());
        // Some steps of an install take microseconds; a pause of a few milliseconds after
        // each gives the kills a fair chance to land between any two of them.
        library->setInstallStepHook([&random] { QThread::usleep(random.bounded(12000)); });

        int version = library->installed().value(kSlug, QStringLiteral("0")).toInt();
        while (true) {
            ++version;
            const QByteArray zip = makeZip(versionedPackFiles(kSlug, version));
            site.set("/packs/" + kSlug + ".zip", okRoute(zip));
            site.set("/packs/index.json",
                     okRoute(catalogueOf({catalogueEntry(kSlug, QString::number(version), zip)})));
            // An update comes with the catalogue; a pack not yet installed is downloaded.
            const bool present = library->installed().contains(kSlug);
            testing::wait(library->refresh());
            if (!present) {
                testing::wait(library->download(kSlug));
            }
            if (library->installed().value(kSlug) != QString::number(version)) {
                throw std::runtime_error("version " + std::to_string(version) +
                                         " was not installed");
            }
            std::printf("%d\n", version);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        // The test reports an installer that stopped by itself with this text.
        std::fprintf(stderr, "pack_installer: %s\n", e.what());
        return 1;
    }
}
