/*
 * Plays one local clip at a time through a single QMediaPlayer and passes its signals on to the
 * owner's event handlers. The handlers are looked up when a signal arrives, so they can be set
 * after construction, and an unset one is skipped. A finished play() means that sound has started;
 * the end of the clip is told through the ended event.
 */
#include "qt_clip_player.h"

#include <qcoro/qcorosignal.h>
#include <QUrl>
#include <chrono>

namespace mindwick {

QtClipPlayer::QtClipPlayer(QString dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder)) {
    m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia && m_events.ended) {
                    m_events.ended();
                }
            });
    connect(&m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        if (m_events.position) {
            m_events.position(ms);
        }
    });
    connect(&m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& message) {
                if (m_events.failed) {
                    m_events.failed(message);
                }
            });
}

QtClipPlayer::~QtClipPlayer() {
    // Cleared before stopping, because stop() can emit signals and the handlers must not run
    // during destruction.
    m_events = {};
    m_player.stop();
}

QCoro::Task<void> QtClipPlayer::setSpeed(double speed) {
    m_player.setPlaybackRate(speed);
    co_return;
}

QCoro::Task<void> QtClipPlayer::play(platform::ClipSource source) {
    const QString path = source.kind == platform::ClipSource::Kind::asset
                             ? m_dataFolder + QStringLiteral("/assets/") + source.path
                             : source.path;
    m_player.setSource(QUrl::fromLocalFile(path));
    m_player.play();
    // Catches an error the player already reports when play() returns; a later one reaches the
    // owner through errorOccurred.
    if (m_player.error() != QMediaPlayer::NoError) {
        throw std::runtime_error(m_player.errorString().toStdString());
    }
    // Loading is asynchronous, so playing may not have begun yet. The wait ends at the first state
    // change or at the time limit, and the state is read again because a change need not be to
    // playing.
    if (m_player.playbackState() != QMediaPlayer::PlayingState) {
        const auto started = co_await qCoro(&m_player, &QMediaPlayer::playbackStateChanged,
                                            std::chrono::milliseconds(kStartLimitMs));
        if (!started || m_player.playbackState() != QMediaPlayer::PlayingState) {
            throw std::runtime_error("the clip did not start playing");
        }
    }
}

QCoro::Task<std::optional<qint64>> QtClipPlayer::length() {
    // The player reports 0 while the duration is unknown, which becomes no length.
    const qint64 duration = m_player.duration();
    co_return duration > 0 ? std::optional<qint64>(duration) : std::nullopt;
}

QCoro::Task<void> QtClipPlayer::stop() {
    m_player.stop();
    co_return;
}

}  // namespace mindwick
