#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>

#include "platform_services.h"

namespace mindwick {

// Plays recorded clips with Qt Multimedia: packaged assets from the data folder's "assets/",
// or files on disk.
class QtClipPlayer final : public QObject, public platform::ClipPlayer {
    Q_OBJECT

  public:
    explicit QtClipPlayer(QString dataFolder, QObject* parent = nullptr);
    ~QtClipPlayer() override;

    void setEvents(Events events) override { m_events = std::move(events); }
    QCoro::Task<void> setSpeed(double speed) override;
    QCoro::Task<void> play(platform::ClipSource source) override;
    QCoro::Task<std::optional<qint64>> length() override;
    QCoro::Task<void> stop() override;

    // How long playing may take to start before the clip counts as unplayable.
    static constexpr int kStartLimitMs = 5000;

  private:
    QString m_dataFolder;
    QAudioOutput m_output;
    QMediaPlayer m_player;
    Events m_events;
};

// The program's own clip players, for hosts that offer none.
class QtAudioPlayer final : public platform::AudioPlayer {
  public:
    explicit QtAudioPlayer(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {}
    bool isAvailable() const override { return true; }
    std::unique_ptr<platform::ClipPlayer> createPlayer() override {
        return std::make_unique<QtClipPlayer>(m_dataFolder);
    }

  private:
    QString m_dataFolder;
};

}  // namespace mindwick
