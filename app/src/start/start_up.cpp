#include "start_up.h"

#include <cxxabi.h>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTimer>
#include <exception>
#include <typeinfo>

#include "background.h"
#include "device_read_aloud.h"
#include "distribution.h"
#include "site_address.h"

namespace mindwick {

namespace {

// Where start-up found things; off unless asked for with
// QT_LOGGING_RULES="mindwick.start.info=true".
Q_LOGGING_CATEGORY(startLog, "mindwick.start", QtWarningMsg)

QCoro::Task<void> checkForUpdates(AppUpdates* updates) {
    co_await updates->check();
}

// The program's build number as its package information gives it; 0 when that cannot be read.
int programBuild(const platform::PlatformServices* services) {
    const std::shared_ptr<platform::PackageInformation> package =
        services ? services->packageInformation : nullptr;
    const std::optional<platform::PackageInfo> info = package ? package->read() : std::nullopt;
    return info ? buildNumber(info->buildNumber) : 0;
}

// Device voices over the platform's speech synthesiser. When it has none, or its engine cannot
// start, every voice is silent; the reason is logged once, and so is the first voice.
VoiceFactory deviceVoices(std::shared_ptr<platform::SpeechSynthesizer> synthesizer) {
    if (!synthesizer) {
        qCInfo(startLog) << "No speech synthesiser: reading aloud is silent";
        return VoiceFactory();
    }
    auto told = std::make_shared<bool>(false);
    return [synthesizer, told](QString locale, double rate) -> std::shared_ptr<ReadAloud> {
        // Asking whether it is available may start the engine: that waits for the first voice
        // the program needs.
        std::unique_ptr<platform::Speech> speech =
            synthesizer->isAvailable() ? synthesizer->createSpeech() : nullptr;
        if (!*told) {
            *told = true;
            if (speech) {
                qCInfo(startLog).noquote() << "Reading aloud with the" << synthesizer->kind();
            } else {
                qCWarning(startLog).noquote()
                    << "The" << synthesizer->kind() << "cannot start: reading aloud is silent";
            }
        }
        if (!speech) {
            return std::make_shared<SilentReadAloud>();
        }
        return std::make_shared<DeviceReadAloud>(std::move(speech), locale, rate);
    };
}

// The failure's text and, where C++ can tell, its type (there is no stack at hand once an
// exception has been caught).
std::pair<QString, QString> describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        const QString type = QString::fromLatin1(status == 0 && name ? name : typeid(e).name());
        std::free(name);
        return {QString::fromUtf8(e.what()), type};
    } catch (...) {
        return {QStringLiteral("unknown error"), QStringLiteral("unknown")};
    }
}

}  // namespace

StartUpPlaces currentPlaces(const platform::PlatformServices* services) {
    StartUpPlaces places;
    places.dataFolder = services && !services->dataFolder.isEmpty()
                            ? services->dataFolder
                            : QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    places.supportFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (places.supportFolder.isEmpty() || !QDir().mkpath(places.supportFolder)) {
        throw std::runtime_error("The application-support folder is not available.");
    }
    places.site = siteAddress();
    places.distribution = currentDistribution();
    return places;
}

QCoro::Task<std::unique_ptr<AppState>> startUp(StartUpPlaces places,
                                               const platform::PlatformServices* services) {
    const QString installed = places.supportFolder + QStringLiteral("/packs");
    // The shipped packs are in the data folder: "data/packs" beside the program as built, and
    // the installed data folder's "packs" on Linux.
    const QString shipped = places.dataFolder + QStringLiteral("/packs");
    std::unique_ptr<PackLibrary> library =
        PackLibrary::open(AssetReader(places.dataFolder), shipped, installed, places.site);
    const qsizetype packsHere = library->available().size();

    std::unique_ptr<LocalStore> store = LocalStore::openIn(places.supportFolder);

    std::unique_ptr<Updater> updater;
    auto* client = new QNetworkAccessManager();
    if (places.distribution == Distribution::website) {
        std::shared_ptr<platform::UrlLauncher> launcher =
            services ? services->urlLauncher : nullptr;
        updater = std::make_unique<WebsiteUpdater>(*client, places.site, programBuild(services),
                                                   [launcher](QUrl url) -> QCoro::Task<void> {
                                                       if (launcher) {
                                                           launcher->open(url);
                                                       }
                                                       co_return;
                                                   });
    } else {
        updater = std::make_unique<NoUpdater>();
    }
    auto updates = std::make_unique<AppUpdates>(std::move(updater));
    client->setParent(updates.get());

    auto reminders = std::make_unique<NoReminders>();

    auto state = std::make_unique<AppState>(
        std::move(library), std::move(store), std::move(updates), std::move(reminders),
        deviceVoices(services ? services->speechSynthesizer : nullptr),
        services ? services->connectivity : nullptr);
    // Packs with recorded clips play them through the platform's audio player.
    if (std::shared_ptr<platform::AudioPlayer> player = services ? services->audioPlayer : nullptr;
        player && player->isAvailable()) {
        state->setClipPlayerFactory([player] { return player->createPlayer(); });
    }
    co_await state->loadHousehold();

    runInBackground(checkForUpdates(&state->updates()), QStringLiteral("The update check"));
    runInBackground(state->library().refresh(), QStringLiteral("The pack refresh"));
    qCInfo(startLog).noquote() << "Started with" << packsHere
                               << "packs on this computer; shipped packs in" << shipped + u','
                               << "installed packs in" << installed;
    co_return state;
}

// Boot ----------------------------------------------------------------------------------------

Boot::Boot(QObject* parent) : QObject(parent) {}

Boot::~Boot() = default;

void Boot::setMinimumMs(int ms) {
    if (ms != m_minimumMs) {
        m_minimumMs = ms;
        emit changed();
    }
}

void Boot::componentComplete() {
    if (m_started) {
        return;
    }
    m_started = true;
    // The program speaks English (United States) only: dates and numbers are written so.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTimer::singleShot(m_minimumMs, this, [this] {
        m_waited = true;
        finish();
    });
    runInBackground(run(), QStringLiteral("Start-up"));
}

QCoro::Task<void> Boot::run() {
    QPointer<Boot> self(this);
    const platform::PlatformServices* services = platform::PlatformServices::of(qmlEngine(this));
    std::unique_ptr<AppState> state;
    std::exception_ptr failure;
    try {
        StartUpPlaces places = currentPlaces(services);
        state = co_await startUp(std::move(places), services);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;  // the boot screen went away; nothing to show
    }
    if (failure) {
        const auto [text, type] = describe(failure);
        qWarning().noquote() << "Mindwick failed to start:" << text << "\n"
                             << "(" + type + ")";
        m_error = text;
    } else {
        m_state = std::move(state);
        QQmlEngine::setObjectOwnership(m_state.get(), QQmlEngine::CppOwnership);
    }
    m_ready = true;
    finish();
}

void Boot::finish() {
    if (!m_ready || !m_waited || m_phase != u"splash") {
        return;
    }
    m_phase = m_state ? QStringLiteral("app") : QStringLiteral("error");
    emit changed();
}

}  // namespace mindwick
