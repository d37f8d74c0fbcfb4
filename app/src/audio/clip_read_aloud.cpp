/*
 * Reads a text from the recorded clips of a pack when they cover it, and through the device voice
 * when they do not. say looks the clips up, stops what is running, takes a new generation number
 * and then awaits either playClips or the device voice. The player's events reach the running
 * reading through m_clipWait, m_clipFailed and m_onPosition, which playClips sets up afresh for
 * each clip. playClips compares its own generation with m_generation before it starts another clip
 * or falls back to the device voice, so an interrupted reading gives way to the newer one.
 */
#include "clip_read_aloud.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>
#include <algorithm>

#include "pack_source.h"
#include "speakable.h"

namespace mindwick {

namespace {

// A clip that never says it has ended is given up this long after it should have ended.
constexpr qint64 kEndGraceMs = 3000;
// How long a clip of unknown length may play.
constexpr qint64 kUnknownLengthMs = 60000;

}  // namespace

ClipReadAloud::ClipReadAloud(PackPtr pack, std::shared_ptr<ReadAloud> device, double rate,
                             PlayerFactory makePlayer, QObject* parent)
    : ReadAloud(parent),
      m_pack(std::move(pack)),
      m_device(std::move(device)),
      m_rate(rate),
      m_makePlayer(std::move(makePlayer)) {
    // The merged observables: the device voice's changes are this voice's too while it has
    // no reading of its own.
    connect(m_device.get(), &ReadAloud::sayingChanged, this, [this] {
        if (!m_ownSaying) {
            emit sayingChanged();
        }
    });
    connect(m_device.get(), &ReadAloud::progressChanged, this, [this] {
        if (!m_ownSaying) {
            emit progressChanged();
        }
    });
}

ClipReadAloud::~ClipReadAloud() {
    // The player's handlers go first, so it cannot call in during destruction. The wait is then
    // fired so that a suspended playClips does not sit there until its time limit.
    if (m_player) {
        m_player->setEvents({});
    }
    endClipWait();
}

std::optional<QString> ClipReadAloud::saying() const {
    return m_ownSaying ? m_ownSaying : m_device->saying();
}

double ClipReadAloud::progress() const {
    return m_ownSaying ? m_ownProgress : m_device->progress();
}

void ClipReadAloud::setOwnSaying(std::optional<QString> text) {
    if (text == m_ownSaying) {
        return;
    }
    // Setting or clearing the own text also switches the source that saying() and progress()
    // answer from, so both are compared before and after. Clearing it at own progress 0.5 with the
    // device voice at 0 emits progressChanged, though neither stored number moved.
    const std::optional<QString> before = saying();
    const double progressBefore = progress();
    m_ownSaying = std::move(text);
    if (saying() != before) {
        emit sayingChanged();
    }
    if (progress() != progressBefore) {
        emit progressChanged();
    }
}

void ClipReadAloud::setOwnProgress(double value) {
    if (value == m_ownProgress) {
        return;
    }
    m_ownProgress = value;
    // Without an own text, progress() shows the device voice's value, so the new number is stored
    // silently.
    if (m_ownSaying) {
        emit progressChanged();
    }
}

std::optional<QString> ClipReadAloud::clipFor(const QString& text) const {
    const auto it = m_pack->clips().constFind(speakable(text));
    return it == m_pack->clips().cend() ? std::nullopt : std::optional<QString>(*it);
}

// A clip of the whole text wins. Otherwise both halves must have one: with only one of them
// recorded the result is empty, and the device voice reads the whole text.
std::optional<QStringList> ClipReadAloud::clipsFor(const QString& text) const {
    if (const std::optional<QString> whole = clipFor(text)) {
        return QStringList{*whole};
    }
    const QStringList parts = splitAnswerSuffix(text);
    if (parts.size() == 2) {
        const std::optional<QString> body = clipFor(parts[0]);
        const std::optional<QString> closing = clipFor(parts[1]);
        if (body && closing) {
            return QStringList{*body, *closing};
        }
    }
    return std::nullopt;
}

// A rate of 0.45 gives normal speed 1.0. A rate of 0.2 gives 0.44, raised to 0.6, and 0.9 gives
// 2.0, lowered to 1.4.
double ClipReadAloud::playbackSpeed(double rate) {
    return std::clamp(rate / 0.45, 0.6, 1.4);
}

platform::ClipSource ClipReadAloud::sourceOf(const QString& clip) const {
    const PackSource& source = *m_pack->source();
    // Only names inside the pack folder, and files that are there.
    const std::optional<QString> path = source.pathOf(clip);
    if (!path) {
        throw std::runtime_error("missing clip " + source.describe(clip).toStdString());
    }
    if (const auto* asset = dynamic_cast<const AssetPackSource*>(&source)) {
        QString prefix = asset->prefix();
        // An asset source is named without its leading folder: prefix "assets/packs/a" and clip
        // "x.mp3" become "packs/a/x.mp3".
        if (prefix.startsWith(QStringLiteral("assets/"))) {
            prefix = prefix.mid(7);
        }
        return {platform::ClipSource::Kind::asset, prefix + u'/' + clip};
    }
    return {platform::ClipSource::Kind::file, *path};
}

void ClipReadAloud::endClipWait() {
    // The member is emptied before the signal goes out, so code woken by it may install a new
    // wait. The local pointer keeps the old object alive while it emits.
    const std::shared_ptr<PendingSpeech> wait = std::move(m_clipWait);
    m_clipWait.reset();
    if (wait) {
        wait->fire();
    }
}

QCoro::Task<void> ClipReadAloud::say(QString text) {
    const std::optional<QStringList> clips = clipsFor(text);
    co_await stop();
    // stop() raises the counter too: from 4 it goes to 5 there and to 6 here, and this reading
    // then runs as 6.
    const quint64 generation = ++m_generation;
    if (!clips) {
        co_await m_device->say(text);
        co_return;
    }
    const QStringList chosen = *clips;
    co_await playClips(text, chosen, generation);
}

QCoro::Task<void> ClipReadAloud::playClips(QString text, QStringList clips, quint64 generation) {
    QPointer<ClipReadAloud> self(this);
    // self is tested first because the object may have been destroyed during a co_await, and
    // m_generation is read through it.
    const auto current = [&] { return self && m_generation == generation; };
    setOwnSaying(text);
    setOwnProgress(0.0);

    // The parts serve as weights for the progress. With parts of 30 and 10 characters, half of the
    // first clip is 15 / 40 = 0.375 and its end is 0.75.
    const QStringList parts = clips.size() == 1 ? QStringList{text} : splitAnswerSuffix(text);
    qsizetype total = 0;
    for (const QString& part : parts) {
        total += part.size();
    }
    // Keeps the divisions below from dividing by zero when the text is empty.
    total = std::max<qsizetype>(total, 1);

    bool playedOne = false;
    std::exception_ptr failure;
    try {
        // The player is made at the first clip and kept. Its handlers go through members instead
        // of locals, so they serve later readings as well.
        if (!m_player) {
            m_player = m_makePlayer ? m_makePlayer() : nullptr;
            if (!m_player) {
                throw std::runtime_error("no clip player");
            }
            platform::ClipPlayer::Events events;
            events.ended = [self] {
                if (self) {
                    self->endClipWait();
                }
            };
            events.failed = [self](const QString&) {
                if (self) {
                    // Set before the wait is fired, because the woken playClips reads it.
                    self->m_clipFailed = true;
                    self->endClipWait();
                }
            };
            events.position = [self](qint64 ms) {
                if (self && self->m_onPosition) {
                    self->m_onPosition(ms);
                }
            };
            m_player->setEvents(std::move(events));
        }
        qsizetype done = 0;
        for (qsizetype i = 0; i < clips.size(); ++i) {
            if (!current()) {
                co_return;
            }
            auto wait = std::make_shared<PendingSpeech>();
            // Installed before play is called, so an end reported while play or length is still
            // awaited is not lost.
            m_clipWait = wait;
            m_clipFailed = false;
            const double speed = playbackSpeed(m_rate);
            // m_speed holds what the player was last given, so an unchanged speed is not sent
            // again for the next clip.
            if (std::abs(speed - m_speed) > 0.01) {
                co_await m_player->setSpeed(speed);
                m_speed = speed;
            }
            const platform::ClipSource source = sourceOf(clips[i]);
            co_await m_player->play(source);
            const qsizetype weight = i < parts.size() ? parts[i].size() : 0;
            std::optional<qint64> length;
            try {
                length = co_await m_player->length();
            } catch (...) {
                // An unreadable length does not fail the clip. It plays without progress on the
                // way and under the limit for unknown lengths.
                length.reset();
            }
            m_onPosition = [this, generation, length, done, weight, total](qint64 ms) {
                if (m_generation == generation && length && *length > 0) {
                    const double f = std::clamp(double(ms) / double(*length), 0.0, 1.0);
                    setOwnProgress((double(done) + f * double(weight)) / double(total));
                }
            };
            // A clip that never reports its end is ended when it should long have.
            const qint64 limit =
                qint64(double(length.value_or(kUnknownLengthMs)) / m_speed) + kEndGraceMs;
            // If the clip has already ended, the signal will not come again and waiting would last
            // the full limit. That limit stretches with slow playback: 5000 ms at speed 0.8 gives
            // 6250 + 3000 = 9250 ms.
            if (!wait->fired()) {
                co_await qCoro(wait.get(), &PendingSpeech::done, std::chrono::milliseconds(limit));
            }
            if (!self) {
                co_return;
            }
            m_onPosition = nullptr;
            // A newer reading may have put its own wait here by now, and that one must stay.
            if (m_clipWait == wait) {
                m_clipWait.reset();
            }
            if (m_clipFailed && current()) {
                throw std::runtime_error("the clip could not be played");
            }
            done += weight;
            if (current()) {
                setOwnProgress(double(done) / double(total));
            }
            playedOne = true;
        }
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the error is kept and dealt with
        // below.
        failure = std::current_exception();
    }
    if (failure && current()) {
        // Cleared before the device voice starts, so that saying() and progress() follow that
        // voice.
        setOwnSaying(std::nullopt);
        m_onPosition = nullptr;
        // Read by the device voice instead, unless part of it was heard already.
        if (m_player) {
            co_await m_player->stop();
        }
        if (!playedOne && current()) {
            co_await m_device->say(text);
        }
    }
    if (current() && m_ownSaying == text) {
        setOwnSaying(std::nullopt);
    }
}

QCoro::Task<void> ClipReadAloud::stop() {
    // Raised before the wait is fired, so a playClips woken by it finds itself out of date.
    // Progress is reset after the own text is gone and therefore emits nothing itself.
    ++m_generation;
    setOwnSaying(std::nullopt);
    setOwnProgress(0.0);
    m_onPosition = nullptr;
    endClipWait();
    if (m_player) {
        co_await m_player->stop();
    }
    co_await m_device->stop();
}

}  // namespace mindwick
