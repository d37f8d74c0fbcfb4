/*
 * Speaks by running the engine on a pool thread and feeding its audio to an output from a timer on
 * this object's thread. speak ends earlier speech, opens the output, starts a worker that fills a
 * Session under its mutex, and returns while the speech goes on. pump then collects audio and
 * words, writes what the output accepts, announces words as they are heard and calls end once
 * everything has played or something has failed. stop, end and the destructor share tearDown,
 * which cancels the worker and empties the queues.
 */
#include "espeak_speech.h"

#include <QAudioFormat>
#include <QMediaDevices>
#include <QThreadPool>

namespace mindwick {

// AudioSinkOutput ----------------------------------------------------------------------------

AudioSinkOutput::~AudioSinkOutput() {
    stop();
}

std::optional<QString> AudioSinkOutput::start(int sampleRate) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return QStringLiteral("no audio output");
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = std::make_unique<QAudioSink>(device, format);
    // The returned device belongs to the sink, so m_device must be dropped whenever the sink is.
    m_device = m_sink->start();
    if (!m_device) {
        m_sink.reset();
        return QStringLiteral("audio output failed");
    }
    return std::nullopt;
}

qint64 AudioSinkOutput::write(const char* data, qint64 size) {
    if (!m_sink || !m_device) {
        return 0;
    }
    const qint64 free = m_sink->bytesFree();
    if (free <= 0) {
        return 0;
    }
    // Offers no more than fits: with 1500 bytes free, 4000 offered bytes are cut to 1500. A write
    // error of -1 becomes 0, which pump reads as nothing accepted for now.
    return std::max<qint64>(m_device->write(data, std::min(free, size)), 0);
}

qint64 AudioSinkOutput::playedMs() const {
    return m_sink ? m_sink->processedUSecs() / 1000 : 0;
}

bool AudioSinkOutput::idle() const {
    return m_sink && m_sink->state() == QAudio::IdleState;
}

bool AudioSinkOutput::failed() const {
    // An underrun only means that audio arrived late, as when synthesis is slower than playback,
    // so it does not count as a failure.
    return m_sink && m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError;
}

void AudioSinkOutput::stop() {
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_device = nullptr;
}

// EspeakSpeech -------------------------------------------------------------------------------

EspeakSpeech::EspeakSpeech(PcmOutputFactory makeOutput, QObject* parent)
    : QObject(parent), m_makeOutput(std::move(makeOutput)) {
    m_ticker.setInterval(10);
    connect(&m_ticker, &QTimer::timeout, this, &EspeakSpeech::pump);
}

EspeakSpeech::~EspeakSpeech() {
    m_events = {};
    tearDown();
}

QCoro::Task<void> EspeakSpeech::setLanguage(QString language) {
    m_language = language;
    co_return;
}

QCoro::Task<void> EspeakSpeech::setRate(double rate) {
    m_rate = rate;
    co_return;
}

void EspeakSpeech::failSoon(const QString& message) {
    const quint64 attempt = m_attempt;
    // A zero timer fires from the event loop, after speak has returned to its caller. If another
    // speak or a stop has raised m_attempt by then, the message is stale and dropped.
    QTimer::singleShot(0, this, [this, message, attempt] {
        if (attempt == m_attempt) {
            end(false, message);
        }
    });
}

QCoro::Task<void> EspeakSpeech::speak(QString text) {
    co_await stop();
    m_text = text;
    ++m_attempt;
    // The engine starts here at the first speech, not with the program.
    m_sampleRate = EspeakEngine::instance().sampleRate();
    if (m_sampleRate <= 0) {
        failSoon(QStringLiteral("no speech engine"));
        co_return;
    }
    m_output = m_makeOutput ? m_makeOutput() : std::make_unique<AudioSinkOutput>();
    if (const std::optional<QString> problem =
            m_output ? m_output->start(m_sampleRate)
                     : std::optional<QString>(QStringLiteral("no audio output"))) {
        // Nothing can be heard: say so at once, after the caller has started waiting.
        m_output.reset();
        failSoon(*problem);
        co_return;
    }

    // The worker holds its own reference, so it can finish in peace after this object has let go
    // of the session or been destroyed.
    auto session = std::make_shared<Session>();
    m_session = session;
    m_words.clear();
    m_unwritten.clear();
    m_bytesTotal = 0;
    m_ticker.start();
    const QString language = m_language;
    const double rate = m_rate;
    // The worker only fills the session; the ticker on this thread hands its audio on, so
    // nothing crosses threads but the session itself.
    auto worker = [session, text, language, rate] {
        const std::function<bool(const short*, int)> onAudio = [&](const short* s, int n) {
            QMutexLocker lock(&session->mutex);
            session->audio.append(reinterpret_cast<const char*>(s), qsizetype(n) * 2);
            // Returning false once the session is cancelled makes the engine stop early.
            return !session->cancelled.load();
        };
        const std::function<void(const SpokenWord&)> onWord = [&](const SpokenWord& w) {
            QMutexLocker lock(&session->mutex);
            session->words.append(w);
        };
        const bool ok = EspeakEngine::instance().synthesize(text, language, rate, onAudio, onWord);
        QMutexLocker lock(&session->mutex);
        // Both results are set under one lock after the last audio was appended, so a pump that
        // sees finished has also collected all the audio.
        session->finished = true;
        session->ok = ok;
    };
    QThreadPool::globalInstance()->start(worker);
}

void EspeakSpeech::pump() {
    const std::shared_ptr<Session> session = m_session;
    if (!session || !m_output) {
        return;
    }
    bool finished = false;
    bool ok = true;
    {
        // The lock covers only the hand-over. Writing and the listeners' handlers run without it
        // and do not hold up the worker.
        QMutexLocker lock(&session->mutex);
        m_unwritten.append(session->audio);
        m_bytesTotal += session->audio.size();
        session->audio.clear();
        m_words.append(session->words);
        session->words.clear();
        finished = session->finished;
        ok = session->ok;
    }
    // ok is tested without looking at finished, so it has to stay true until the worker reports a
    // failure.
    if (!ok) {
        end(false, QStringLiteral("the speech engine failed"));
        return;
    }
    if (m_output->failed()) {
        end(false, QStringLiteral("the audio output failed"));
        return;
    }
    // Hand the output as much as it takes now.
    while (!m_unwritten.isEmpty()) {
        const qint64 written = m_output->write(m_unwritten.constData(), m_unwritten.size());
        if (written <= 0) {
            break;
        }
        // The rest stays queued for the next tick when the output took only a part.
        m_unwritten.remove(0, written);
    }
    // Announce the words the listener has heard the start of.
    const qint64 playedMs = m_output->playedMs();
    while (!m_words.isEmpty() && m_words.first().audioMs <= playedMs) {
        // Taken off the list before the handler runs, since a handler that stops the speech clears
        // the list.
        const SpokenWord word = m_words.takeFirst();
        if (m_events.progress) {
            m_events.progress(m_text, word.start, word.end, word.word);
        }
        if (!m_session) {
            return;  // a listener stopped the speech
        }
    }
    // 88200 bytes are 44100 samples, which at 22050 a second makes 2000 ms.
    const qint64 totalMs = m_sampleRate > 0 ? m_bytesTotal / 2 * 1000 / m_sampleRate : 0;
    // An idle output counts as the end only when the worker is done and nothing is left to write;
    // before that it may merely be waiting for more audio.
    if (finished && m_unwritten.isEmpty() && (playedMs >= totalMs || m_output->idle())) {
        end(true);
    }
}

void EspeakSpeech::tearDown() {
    m_ticker.stop();
    if (m_session) {
        // Set while the session is still reachable from here; the worker sees it through its own
        // reference.
        m_session->cancelled = true;
        m_session.reset();
    }
    if (m_output) {
        m_output->stop();
        m_output.reset();
    }
    m_unwritten.clear();
    m_words.clear();
}

void EspeakSpeech::end(bool completed, const QString& message) {
    // Comes before the handlers, so that a handler may start a new speech without having it torn
    // down here.
    tearDown();
    if (completed) {
        if (m_events.completed) {
            m_events.completed();
        }
    } else if (m_events.failed) {
        m_events.failed(message);
    }
}

QCoro::Task<void> EspeakSpeech::stop() {
    // Makes a failure still waiting in failSoon out of date, so a stopped speech reports nothing
    // afterwards.
    ++m_attempt;
    tearDown();
    co_return;
}

}  // namespace mindwick
