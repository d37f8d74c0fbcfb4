#include "platform_adapters.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QTimeZone>

#include "espeak_engine.h"
#include "espeak_speech.h"
#include "file_dialogs.h"
#include "qt_clip_player.h"

namespace mindwick::host {

using namespace platform;

namespace {

template <typename Kind>
class Unavailable final : public Kind {
  public:
    bool isAvailable() const override { return false; }
};

class QtConnectivity final : public Connectivity {
  public:
    bool isAvailable() const override { return backend() != nullptr; }
    std::vector<ConnectionType> current() const override {
        const QNetworkInformation* info = backend();
        if (!info) {
            // Without a backend nothing is known; assume a connection and let requests fail.
            return {ConnectionType::other};
        }
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected) {
            return {ConnectionType::none};
        }
        switch (info->transportMedium()) {
            case QNetworkInformation::TransportMedium::Ethernet:
                return {ConnectionType::ethernet};
            case QNetworkInformation::TransportMedium::WiFi:
                return {ConnectionType::wifi};
            case QNetworkInformation::TransportMedium::Cellular:
                return {ConnectionType::mobile};
            default:
                return {ConnectionType::other};
        }
    }

  private:
    // Loaded at the first question rather than at start: the backend brings GLib, GIO and a
    // D-Bus connection with it, which would delay the splash's first frame.
    static QNetworkInformation* backend() {
        static const bool loaded =
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        return loaded ? QNetworkInformation::instance() : nullptr;
    }
};

class SystemTimeZone final : public TimeZoneService {
  public:
    bool isAvailable() const override { return true; }
    QString localZoneId() const override {
        return QString::fromUtf8(QTimeZone::systemTimeZoneId());
    }
};

class DesktopUrlLauncher final : public UrlLauncher {
  public:
    bool isAvailable() const override { return true; }
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

class DesktopClipboard final : public Clipboard {
  public:
    bool isAvailable() const override { return QGuiApplication::clipboard() != nullptr; }
    QString text() const override {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text() : QString();
    }
    void setText(const QString& text) override {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(text);
        }
    }
};

// The version and build number the build was made with (CMake's project version and
// MINDWICK_BUILD_NUMBER).
class BuildPackageInformation final : public PackageInformation {
  public:
    bool isAvailable() const override { return true; }
    std::optional<PackageInfo> read() const override {
        return PackageInfo{QStringLiteral(MINDWICK_VERSION), QStringLiteral(MINDWICK_BUILD_NUMBER)};
    }
};

}  // namespace

void registerPlatformServices(PlatformServices& services, const HostParts& parts) {
    // Speech and clips are heard through Qt Multimedia; espeak-ng speaks. Nothing of either
    // starts here: the engine and the players are made when something is first read aloud.
    // A shipped copy of the engine's data sits beside the program.
    EspeakEngine::setDataFolder(QCoreApplication::applicationDirPath());
    services.registerAudioPlayer(std::make_shared<QtAudioPlayer>(parts.dataFolder));
    services.registerConnectivity(std::make_shared<QtConnectivity>());
    services.registerFileChooser(std::make_shared<QuickFileChooser>(parts.engine, parts.window));
    services.registerTimeZone(std::make_shared<SystemTimeZone>());
    services.registerSpeechSynthesizer(std::make_shared<EspeakSynthesizer>());
    // Linux desktops have no share facility: sharing goes by e-mail or the clipboard.
    services.registerShare(std::make_shared<Unavailable<ShareService>>());
    services.registerUrlLauncher(std::make_shared<DesktopUrlLauncher>());
    services.registerClipboard(std::make_shared<DesktopClipboard>());
    services.registerPackageInformation(std::make_shared<BuildPackageInformation>());
}

}  // namespace mindwick::host
