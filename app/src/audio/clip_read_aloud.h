#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "content_pack.h"
#include "device_read_aloud.h"
#include "platform_services.h"
#include "read_aloud.h"

namespace mindwick {

// Plays the recorded clips a pack carries for its texts, and reads texts without clips with
// its device voice. Its `saying` and `progress` are its own while it plays clips and the device
// voice's otherwise. Every `say` and `stop` raises a generation counter, so events of an
// interrupted reading change nothing.
class ClipReadAloud final : public ReadAloud {
    Q_OBJECT

  public:
    using PlayerFactory = std::function<std::unique_ptr<platform::ClipPlayer>()>;

    ClipReadAloud(PackPtr pack, std::shared_ptr<ReadAloud> device, double rate,
                  PlayerFactory makePlayer, QObject* parent = nullptr);
    ~ClipReadAloud() override;

    std::optional<QString> saying() const override;
    double progress() const override;
    QCoro::Task<void> say(QString text) override;
    QCoro::Task<void> stop() override;
    bool canSay(const QString& text) const override { return clipsFor(text).has_value(); }

    // The clip recorded for the text's speakable form.
    std::optional<QString> clipFor(const QString& text) const;
    // The clips that together read the text: its own, or its body's and closing sentence's.
    std::optional<QStringList> clipsFor(const QString& text) const;
    // Clips play at rate / 0.45, kept within 0.6 to 1.4.
    static double playbackSpeed(double rate);
    // Where the player finds a clip of the pack; throws when the pack has no such file.
    platform::ClipSource sourceOf(const QString& clip) const;

    const ReadAloud& device() const { return *m_device; }

  private:
    QCoro::Task<void> playClips(QString text, QStringList clips, quint64 generation);
    void setOwnSaying(std::optional<QString> text);
    void setOwnProgress(double value);
    void endClipWait();

    PackPtr m_pack;
    std::shared_ptr<ReadAloud> m_device;
    double m_rate;
    PlayerFactory m_makePlayer;
    std::unique_ptr<platform::ClipPlayer> m_player;
    double m_speed = 1.0;
    quint64 m_generation = 0;
    std::optional<QString> m_ownSaying;
    double m_ownProgress = 0.0;
    // What the player's events reach while a clip plays.
    std::shared_ptr<PendingSpeech> m_clipWait;
    bool m_clipFailed = false;
    std::function<void(qint64)> m_onPosition;
};

}  // namespace mindwick
