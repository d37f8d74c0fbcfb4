#include "platform_adapters.h"

#include <QDesktopServices>
#include <QNetworkInformation>
#include <QTimeZone>

namespace mindwick::host {

using namespace platform;

namespace {

template <typename Kind>
class Unavailable final : public Kind {
  public:
    bool isAvailable() const override { return false; }
};

// The program plays clips and speaks with its own engines (Qt Multimedia, espeak-ng) when the
// host offers none; a Windows host can offer the system voices here.
class NoAudioPlayer final : public AudioPlayer {
  public:
    bool isAvailable() const override { return false; }
    std::unique_ptr<ClipPlayer> createPlayer() override { return nullptr; }
};

class NoSpeechSynthesizer final : public SpeechSynthesizer {
  public:
    bool isAvailable() const override { return false; }
    std::unique_ptr<Speech> createSpeech() override { return nullptr; }
};

// File dialogs are drawn by the application's screens; until they are, every choice is a
// cancel.
class NoFileChooser final : public FileChooser {
  public:
    bool isAvailable() const override { return false; }
    QCoro::Task<std::optional<QString>> chooseFileToOpen(FileTypeGroup) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> chooseFileToSave(QString) override {
        co_return std::nullopt;
    }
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

}  // namespace

void registerPlatformServices(PlatformServices& services) {
    services.registerAudioPlayer(std::make_shared<NoAudioPlayer>());
    services.registerConnectivity(std::make_shared<QtConnectivity>());
    services.registerFileChooser(std::make_shared<NoFileChooser>());
    services.registerTimeZone(std::make_shared<SystemTimeZone>());
    services.registerSpeechSynthesizer(std::make_shared<NoSpeechSynthesizer>());
    services.registerShare(std::make_shared<Unavailable<ShareService>>());
    services.registerUrlLauncher(std::make_shared<DesktopUrlLauncher>());
}

}  // namespace mindwick::host
