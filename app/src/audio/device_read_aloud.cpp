/*
 * Speaks a text with the platform's synthesiser and publishes what is being said and how far it
 * has got. say awaits init, which installs the event handlers on the first call, then quiet, which
 * ends an earlier reading, and then waits on a fresh PendingSpeech. Completion, failure and
 * interruption all fire that object through finish.
 */
#include "device_read_aloud.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>
#include <algorithm>

#include "speakable.h"

namespace mindwick {

DeviceReadAloud::DeviceReadAloud(std::unique_ptr<platform::Speech> speech, QString locale,
                                 double rate, QObject* parent)
    : ReadAloud(parent), m_speech(std::move(speech)), m_locale(std::move(locale)), m_rate(rate) {}

DeviceReadAloud::~DeviceReadAloud() {
    if (m_speech) {
        m_speech->setEvents({});
    }
    if (m_pending) {
        m_pending->fire();
    }
}

// A text of 20 units may take 150 * 20 + 3000 = 6000 ms.
std::chrono::milliseconds DeviceReadAloud::timeLimit(qsizetype length) {
    return std::chrono::milliseconds(150 * qint64(length) + 3000);
}

void DeviceReadAloud::setSaying(std::optional<QString> text) {
    if (text != m_saying) {
        m_saying = std::move(text);
        emit sayingChanged();
    }
}

void DeviceReadAloud::setProgress(double value) {
    if (value != m_progress) {
        m_progress = value;
        emit progressChanged();
    }
}

QCoro::Task<void> DeviceReadAloud::init() {
    if (m_ready) {
        co_return;
    }
    // Marked first: a set-up that fails is not tried again by this voice.
    m_ready = true;
    if (!m_speech) {
        throw std::runtime_error("no speech synthesiser");
    }
    QPointer<DeviceReadAloud> self(this);
    platform::Speech::Events events;
    events.completed = [self] {
        if (self) {
            self->finish();
        }
    };
    events.failed = [self](const QString&) {
        if (self) {
            self->finish();
        }
    };
    events.progress = [self](const QString& text, int, int end, const QString&) {
        // An empty text would mean a division by zero. Otherwise a word ending at 5 of 20 units
        // gives 0.25.
        if (self && !text.isEmpty()) {
            self->setProgress(std::clamp(double(end) / double(text.size()), 0.0, 1.0));
        }
    };
    m_speech->setEvents(std::move(events));
    const QString locale = m_locale;
    co_await m_speech->setLanguage(locale);
    const double rate = m_rate;
    co_await m_speech->setRate(rate);
}

void DeviceReadAloud::finish() {
    const std::shared_ptr<PendingSpeech> pending = std::move(m_pending);
    m_pending.reset();
    if (pending) {
        pending->fire();
    }
}

QCoro::Task<void> DeviceReadAloud::quiet() {
    // With no reading pending there is nobody to wake, and the synthesiser is not asked to stop.
    if (!m_pending) {
        co_return;
    }
    finish();
    if (m_speech) {
        co_await m_speech->stop();
    }
}

QCoro::Task<void> DeviceReadAloud::say(QString text) {
    QPointer<DeviceReadAloud> self(this);
    setSaying(text);
    setProgress(0.0);
    try {
        co_await init();
        // Must come before m_pending is replaced, or quiet would end the new reading instead of
        // the earlier one.
        co_await quiet();
        auto pending = std::make_shared<PendingSpeech>();
        m_pending = pending;
        const QString spoken = speakable(text);
        co_await m_speech->speak(spoken);
        // The synthesiser may finish while speak is still awaited. The signal has then been
        // emitted already and must not be waited for.
        if (self && !pending->fired()) {
            co_await qCoro(pending.get(), &PendingSpeech::done, timeLimit(spoken.size()));
        }
        if (self && m_pending == pending) {
            m_pending.reset();
        }
    } catch (...) {
        // The voice never reports an error to its caller; the reading simply ends.
    }
    // A later say may have set another text by now, which has to stay.
    if (self && m_saying == text) {
        setSaying(std::nullopt);
    }
}

QCoro::Task<void> DeviceReadAloud::stop() {
    setSaying(std::nullopt);
    try {
        co_await quiet();
    } catch (...) {
    }
}

}  // namespace mindwick
