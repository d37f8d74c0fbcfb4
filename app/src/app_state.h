#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_updates.h"
#include "backup.h"
#include "pack_library.h"
#include "platform_services.h"
#include "read_aloud.h"
#include "reminders.h"
#include "settings.h"
#include "stats.h"
#include "store.h"

namespace mindwick {

// The one shared state of the running program: the household settings, the children, the
// chosen child with that child's answers and saved questions, and the chosen child's content
// pack. Screens read what they need and re-read it whenever changed() is emitted; it never says
// what changed.
//
// Operations run on the interface thread. Those that wait (for a pack to load) may interleave
// with others; a choice that is overtaken by a later one while its pack loads is dropped.
// Household changes take effect in memory at once; saving a child, deleting, and importing then
// wait (without blocking) for the store to have written them, and fail when it could not.
class AppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app state is made once, at start-up.")

    Q_PROPERTY(bool readAloudOn READ readAloudOn WRITE setReadAloudOn NOTIFY changed)
    Q_PROPERTY(bool autoPlayOn READ autoPlayOn WRITE setAutoPlayOn NOTIFY changed)
    Q_PROPERTY(double rate READ rate WRITE setRate NOTIFY changed)
    Q_PROPERTY(QString pictures READ picturesName WRITE setPicturesName NOTIFY changed)
    Q_PROPERTY(QString appearance READ appearanceName WRITE setAppearanceName NOTIFY changed)
    Q_PROPERTY(QString palette READ paletteName WRITE setPaletteName NOTIFY changed)
    Q_PROPERTY(bool introSeen READ introSeen NOTIFY changed)
    Q_PROPERTY(QVariantList children READ childrenList NOTIFY changed)
    Q_PROPERTY(QVariantMap child READ childMap NOTIFY changed)
    Q_PROPERTY(bool hasChild READ hasChild NOTIFY changed)
    Q_PROPERTY(bool hasPack READ hasPack NOTIFY changed)
    Q_PROPERTY(QString currentSlug READ currentSlugText NOTIFY changed)
    Q_PROPERTY(int roundLength READ roundLength NOTIFY changed)
    Q_PROPERTY(int streak READ streak NOTIFY changed)
    Q_PROPERTY(int answeredToday READ answeredToday NOTIFY changed)
    Q_PROPERTY(mindwick::ReadAloud* voice READ voice NOTIFY changed)
    // The current pack's sections in order: [{key, name, battery, questions}].
    Q_PROPERTY(QVariantList sections READ sectionList NOTIFY changed)

  public:
    using Clock = std::function<Timestamp()>;
    using AttemptList = std::shared_ptr<const std::vector<Attempt>>;

    // An update of this size or more waits for Wi-Fi or ethernet, unless the household allows
    // updates on mobile connections.
    static constexpr qint64 kLargeUpdateBytes = 5'000'000;

    // Takes the services for the life of the program and installs its update policy in the
    // library. Without a voice factory every voice is silent; without a connectivity service
    // every update is allowed.
    AppState(std::unique_ptr<PackLibrary> library, std::unique_ptr<LocalStore> store,
             std::unique_ptr<AppUpdates> updates, std::unique_ptr<Reminders> reminders,
             VoiceFactory voiceFactory, std::shared_ptr<platform::Connectivity> connectivity,
             QObject* parent = nullptr);
    ~AppState() override;

    PackLibrary& library() const { return *m_library; }
    LocalStore& store() const { return *m_store; }
    AppUpdates& updates() const { return *m_updates; }
    Reminders& reminders() const { return *m_reminders; }
    // The time "now" for answers, streaks and settings; tests set a fixed one.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    Timestamp now() const { return m_clock(); }

    // Household and choice.
    QCoro::Task<void> loadHousehold();
    // None returns to no chosen child. Loads the child's pack when it is on the device; starts
    // no download. On failure no pack is kept, listeners are told, and the error passes on.
    QCoro::Task<void> choose(std::optional<ChildProfile> child);
    QCoro::Task<void> saveChild(ChildProfile profile);
    QCoro::Task<void> deleteChild(QString id);
    QCoro::Task<void> deleteAll();
    QCoro::Task<QString> exportProgress();
    // Throws BackupFormatException.
    QCoro::Task<ImportResult> importProgress(QString text);

    const Settings& settings() const { return m_settings; }
    const std::vector<ChildProfile>& children() const { return m_children; }
    const std::optional<ChildProfile>& child() const { return m_child; }
    // Every answer of the chosen child, oldest first. A list someone keeps a copy of this pointer
    // to is never changed (an answer replaces it); otherwise an answer is added in place.
    const AttemptList& attempts() const { return m_attempts; }
    // The chosen child's saved item ids, in the order saved.
    const QStringList& saved() const { return m_saved; }
    const PackPtr& pack() const { return m_pack; }
    // The slug of the chosen child's pack; none without a chosen child. Throws
    // std::invalid_argument for a child whose test or grade is unknown.
    std::optional<QString> currentSlug() const;

    // Answers. Records nothing without a chosen child and a loaded pack. Never waits: the store
    // writes the answer to the disk on its own thread. A damaged stored history fails it.
    QCoro::Task<void> record(QString chosen, bool correct, QString itemId, QString section,
                             std::chrono::microseconds took);
    // Per section, over the answers in the current pack.
    QList<std::pair<QString, SectionStats>> currentStats() const;
    int streak() const;
    int answeredToday() const;
    // Questions in a practice round for the chosen child's grade.
    int roundLength() const;
    QSet<QString> answeredIds() const;
    // The current pack's questions whose latest answer was wrong, newest first. Items live as
    // long as the pack: keep pack() while using them.
    std::vector<const Item*> mistakes() const;
    // The current pack's saved questions in the order saved; ids it lacks are skipped.
    std::vector<const Item*> savedItems() const;
    Q_INVOKABLE bool isSaved(const QString& itemId) const { return m_saved.contains(itemId); }
    QCoro::Task<void> toggleSaved(QString itemId);

    // Settings; each setter saves the settings and notifies.
    bool readAloudOn() const { return m_settings.readAloud; }
    bool autoPlayOn() const { return m_settings.autoPlay; }
    double rate() const { return m_settings.rate; }
    PictureStyle pictures() const { return m_settings.pictures; }
    ThemeMode appearance() const { return m_settings.appearance; }
    AppPalette palette() const { return m_settings.palette; }
    bool introSeen() const { return m_settings.introSeen; }
    void setReadAloudOn(bool on);
    void setAutoPlayOn(bool on);
    void setRate(double rate);
    void setPictures(PictureStyle style);
    void setAppearance(ThemeMode mode);
    void setPalette(AppPalette palette);
    Q_INVOKABLE void markIntroSeen();

    // Whether a pack update may be downloaded now (the library's update policy).
    QCoro::Task<bool> mayUpdate(PackInfo entry);

    // Voices. The current voice when reading aloud is on, else the silent one.
    ReadAloud* voice() const;
    std::shared_ptr<ReadAloud> voicePtr() const;
    Q_INVOKABLE bool canSay(const QString& text) const;
    // Reads `text` when reading aloud and auto-play are both on and the voice can say it.
    QCoro::Task<void> autoSay(QString text);
    // `autoSay` of `first`, then of `then` once `first` has ended, unless another reading was
    // started or the voice stopped in between (the feedback's phrase, then its explanation).
    QCoro::Task<void> autoSayThen(QString first, QString then);
    // Makes a new current voice for the current pack and rate; the old one is stopped.
    void setVoice();
    // Makes the players of recorded clips; without one, packs' clips are not used.
    void setClipPlayerFactory(std::function<std::unique_ptr<platform::ClipPlayer>()> factory) {
        m_clipPlayers = std::move(factory);
    }
    // For listen buttons: read a text with `voice`, or stop it; nobody waits.
    Q_INVOKABLE void say(const QString& text);
    Q_INVOKABLE void stopVoice();
    // `autoSay` without waiting: read only when reading aloud and auto-play are on.
    Q_INVOKABLE void autoSayLater(const QString& text);
    Q_INVOKABLE void autoSayThenLater(const QString& first, const QString& then);

    // For screens: start an operation without waiting; a failure is logged.
    Q_INVOKABLE void chooseChild(const QString& id);
    Q_INVOKABLE void toggleSavedLater(const QString& itemId);

  signals:
    void changed();

  private:
    void saveSettings();
    void setPack(PackPtr pack, QString version);
    QCoro::Task<void> packsChanged();
    std::shared_ptr<ReadAloud> deviceVoice(const QString& locale) const;
    std::shared_ptr<ReadAloud>& currentVoice() const;

    QString picturesName() const { return nameOf(pictures()); }
    QString appearanceName() const { return nameOf(appearance()); }
    QString paletteName() const { return nameOf(palette()); }
    void setPicturesName(const QString& name);
    void setAppearanceName(const QString& name);
    void setPaletteName(const QString& name);
    QVariantList childrenList() const;
    QVariantMap childMap() const;
    QVariantList sectionList() const;
    bool hasChild() const { return m_child.has_value(); }
    bool hasPack() const { return m_pack != nullptr; }
    QString currentSlugText() const;

    std::unique_ptr<PackLibrary> m_library;
    std::unique_ptr<LocalStore> m_store;
    std::unique_ptr<AppUpdates> m_updates;
    std::unique_ptr<Reminders> m_reminders;
    VoiceFactory m_voiceFactory;
    std::shared_ptr<platform::Connectivity> m_connectivity;
    Clock m_clock;
    // Counts every reading started and every stop, so a follow-up reading knows whether it was
    // overtaken.
    quint64 m_readings = 0;

    Settings m_settings;
    std::vector<ChildProfile> m_children;
    std::optional<ChildProfile> m_child;
    AttemptList m_attempts;
    QStringList m_saved;
    PackPtr m_pack;
    // The installed version the pack was loaded from (empty for a packaged or shipped copy),
    // so an update or removal while the pack is in use is noticed.
    QString m_packVersion;
    // Raised by every choice; a choice that finds it changed after loading has been overtaken.
    quint64 m_choice = 0;
    std::function<std::unique_ptr<platform::ClipPlayer>()> m_clipPlayers;
    mutable std::shared_ptr<ReadAloud> m_voice;
    std::shared_ptr<ReadAloud> m_silent;
};

// The ChildProfile of a QML-facing map: id, nickname, avatar, hasPhoto, photo (Base64 JPEG or
// empty), grade, test, testDate.
QVariantMap toVariant(const ChildProfile& child);

}  // namespace mindwick
