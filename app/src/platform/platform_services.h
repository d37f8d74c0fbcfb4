#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The platform services the host registers with the engine. The application module reaches
// them only through the engine (PlatformServices::of), never by creating them itself, so a
// Windows host can hand in its own adapters and tests can hand in fakes. Header-only: the host
// and the module share these declarations without linking each other.
namespace mindwick::platform {

// What every service can say about itself.
class Service {
  public:
    virtual ~Service() = default;
    // The kind of service, e.g. "audio player".
    virtual QString kind() const = 0;
    // False for a stand-in on a platform that lacks the facility.
    virtual bool isAvailable() const = 0;
};

// Where a clip comes from: a packaged asset (a path below the packaged "assets/" folder) or a
// file on disk.
struct ClipSource {
    enum class Kind { asset, file };
    Kind kind = Kind::file;
    QString path;
    bool operator==(const ClipSource&) const = default;
};

// One player of recorded clips. Events arrive on the interface thread.
class ClipPlayer {
  public:
    struct Events {
        std::function<void()> ended;                  // the clip played to its end
        std::function<void(qint64 ms)> position;      // while playing
        std::function<void(QString message)> failed;  // it cannot be played
    };

    virtual ~ClipPlayer() = default;
    virtual void setEvents(Events events) = 0;
    virtual QCoro::Task<void> setSpeed(double speed) = 0;
    // Completes once playing has started; throws when the clip cannot be played.
    virtual QCoro::Task<void> play(ClipSource source) = 0;
    // The loaded clip's length in milliseconds, when known.
    virtual QCoro::Task<std::optional<qint64>> length() = 0;
    virtual QCoro::Task<void> stop() = 0;
};

class AudioPlayer : public Service {
  public:
    QString kind() const override { return QStringLiteral("audio player"); }
    virtual std::unique_ptr<ClipPlayer> createPlayer() = 0;
};

enum class ConnectionType { none, ethernet, wifi, mobile, other };

class Connectivity : public Service {
  public:
    QString kind() const override { return QStringLiteral("connectivity"); }
    // The current connection types; {none} when offline.
    virtual std::vector<ConnectionType> current() const = 0;
};

// One group of acceptable files in an open dialog.
struct FileTypeGroup {
    QString label;
    QStringList mimeTypes;
    QStringList uniformTypeIdentifiers;
    QStringList extensions;
};

class FileChooser : public Service {
  public:
    QString kind() const override { return QStringLiteral("file chooser"); }
    // The path the user chose to open, or none when they cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFileToOpen(FileTypeGroup types) = 0;
    // The path the user chose to save to, or none when they cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFileToSave(QString suggestedName) = 0;
};

class TimeZoneService : public Service {
  public:
    QString kind() const override { return QStringLiteral("time zone"); }
    // The IANA name of the local time zone, e.g. "America/New_York".
    virtual QString localZoneId() const = 0;
};

// One handle on a speech synthesiser. Events arrive on the interface thread; offsets are
// UTF-16 code units of the text being spoken, start inclusive, end exclusive.
class Speech {
  public:
    struct Events {
        std::function<void()> completed;
        std::function<void(QString message)> failed;
        std::function<void(QString text, int start, int end, QString word)> progress;
    };

    virtual ~Speech() = default;
    virtual void setEvents(Events events) = 0;
    virtual QCoro::Task<void> setLanguage(QString language) = 0;  // e.g. "en-US"
    virtual QCoro::Task<void> setRate(double rate) = 0;           // 0.0 to 1.0; 0.45 is calm
    // Starts speaking; completion, failure and progress come as events.
    virtual QCoro::Task<void> speak(QString text) = 0;
    virtual QCoro::Task<void> stop() = 0;
};

// The platform's speech synthesiser. A host without one registers a stand-in that is not
// available, and the program then speaks with its own engine.
class SpeechSynthesizer : public Service {
  public:
    QString kind() const override { return QStringLiteral("speech synthesiser"); }
    virtual std::unique_ptr<Speech> createSpeech() = 0;
};

class ShareService : public Service {
  public:
    QString kind() const override { return QStringLiteral("share"); }
};

class UrlLauncher : public Service {
  public:
    QString kind() const override { return QStringLiteral("URL launcher"); }
    // Opens a web page or mailto: address in an external program.
    virtual bool open(const QUrl& url) = 0;
};

class Clipboard : public Service {
  public:
    QString kind() const override { return QStringLiteral("clipboard"); }
    // The text on the clipboard; empty when it holds none.
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

// The program's version as its build recorded it.
struct PackageInfo {
    QString version;      // e.g. "1.4.0"
    QString buildNumber;  // e.g. "27"; read as an integer wherever a number is needed
    bool operator==(const PackageInfo&) const = default;
};

class PackageInformation : public Service {
  public:
    QString kind() const override { return QStringLiteral("package information"); }
    // None when it cannot be read.
    virtual std::optional<PackageInfo> read() const = 0;
};

// What the desktop asks of the program's look.
struct DesktopLook {
    // The user asked for animations to be switched off.
    bool reduceMotion = false;
    // The desktop uses a dark appearance (followed when the household's theme mode is "system").
    bool prefersDark = false;
};

// The services of one engine, registered one at a time in a fixed order: audio player,
// connectivity, file chooser, time zone, speech synthesiser, share, URL launcher, clipboard,
// package information.
class PlatformServices {
  public:
    std::shared_ptr<AudioPlayer> audioPlayer;
    std::shared_ptr<Connectivity> connectivity;
    std::shared_ptr<FileChooser> fileChooser;
    std::shared_ptr<TimeZoneService> timeZone;
    std::shared_ptr<SpeechSynthesizer> speechSynthesizer;
    std::shared_ptr<ShareService> share;
    std::shared_ptr<UrlLauncher> urlLauncher;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<PackageInformation> packageInformation;
    // The command-line arguments the host passes on (UTF-8 decoded); not used by the program.
    QStringList arguments;
    // Packaged assets ("assets/") and shipped packs ("packs/"): the "data" folder beside the
    // program, or the installed data folder.
    QString dataFolder;
    // Asked whenever the look is worked out; none: motion allowed, light desktop.
    std::function<DesktopLook()> desktopLook;

    // The kinds in the order they were registered.
    const QStringList& registered() const { return m_registered; }

    void registerAudioPlayer(std::shared_ptr<AudioPlayer> s) { put(audioPlayer, std::move(s)); }
    void registerConnectivity(std::shared_ptr<Connectivity> s) { put(connectivity, std::move(s)); }
    void registerFileChooser(std::shared_ptr<FileChooser> s) { put(fileChooser, std::move(s)); }
    void registerTimeZone(std::shared_ptr<TimeZoneService> s) { put(timeZone, std::move(s)); }
    void registerSpeechSynthesizer(std::shared_ptr<SpeechSynthesizer> s) {
        put(speechSynthesizer, std::move(s));
    }
    void registerShare(std::shared_ptr<ShareService> s) { put(share, std::move(s)); }
    void registerUrlLauncher(std::shared_ptr<UrlLauncher> s) { put(urlLauncher, std::move(s)); }
    void registerClipboard(std::shared_ptr<Clipboard> s) { put(clipboard, std::move(s)); }
    void registerPackageInformation(std::shared_ptr<PackageInformation> s) {
        put(packageInformation, std::move(s));
    }

    // Attaches the services to an engine; the caller keeps them alive as long as the engine.
    void attachTo(QQmlEngine* engine) {
        engine->setProperty(kProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    }
    // The services attached to the engine, or nullptr when the host attached none.
    static PlatformServices* of(const QQmlEngine* engine) {
        const QVariant v = engine ? engine->property(kProperty) : QVariant();
        return v.isValid() ? reinterpret_cast<PlatformServices*>(v.value<quintptr>()) : nullptr;
    }

  private:
    static constexpr const char* kProperty = "mindwickPlatformServices";

    template <typename T>
    void put(std::shared_ptr<T>& slot, std::shared_ptr<T> service) {
        m_registered.append(service ? service->kind() : QString());
        slot = std::move(service);
    }

    QStringList m_registered;
};

}  // namespace mindwick::platform
