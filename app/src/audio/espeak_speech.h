#pragma once

#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "espeak_engine.h"
#include "platform_services.h"

namespace mindwick {

// Where speech is heard: 16-bit mono PCM played as it is handed over.
class PcmOutput {
  public:
    virtual ~PcmOutput() = default;
    // Starts playing at this sample rate; the reason when it cannot.
    virtual std::optional<QString> start(int sampleRate) = 0;
    // Takes as much of the PCM as it can now; how many bytes it took.
    virtual qint64 write(const char* data, qint64 size) = 0;
    // How much of what it took has been heard, in milliseconds.
    virtual qint64 playedMs() const = 0;
    // Everything it took has been played.
    virtual bool idle() const = 0;
    virtual bool failed() const = 0;
    virtual void stop() = 0;
};

using PcmOutputFactory = std::function<std::unique_ptr<PcmOutput>()>;

// The machine's default audio output, through Qt Multimedia.
class AudioSinkOutput final : public PcmOutput {
  public:
    ~AudioSinkOutput() override;
    std::optional<QString> start(int sampleRate) override;
    qint64 write(const char* data, qint64 size) override;
    qint64 playedMs() const override;
    bool idle() const override;
    bool failed() const override;
    void stop() override;

  private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device = nullptr;
};

// Speech with the espeak-ng engine, heard through a PCM output (the default audio output unless
// told otherwise). The words are announced when the output has played up to them, so a
// highlight moves with the sound. Without an audio output the speech fails at once, so a
// reading never waits in vain. Another platform's system voices come in through the same
// interface (platform::Speech).
class EspeakSpeech final : public QObject, public platform::Speech {
    Q_OBJECT

  public:
    explicit EspeakSpeech(PcmOutputFactory makeOutput = {}, QObject* parent = nullptr);
    ~EspeakSpeech() override;

    void setEvents(Events events) override { m_events = std::move(events); }
    QCoro::Task<void> setLanguage(QString language) override;
    QCoro::Task<void> setRate(double rate) override;
    QCoro::Task<void> speak(QString text) override;
    QCoro::Task<void> stop() override;

  private:
    // What the synthesis worker hands over; shared so a late worker never touches a gone voice.
    struct Session {
        QMutex mutex;
        QByteArray audio;
        QList<SpokenWord> words;
        bool finished = false;
        bool ok = true;
        std::atomic<bool> cancelled{false};
    };

    void pump();
    // Stops the output and the synthesis of the current speech, without telling anyone.
    void tearDown();
    void end(bool completed, const QString& message = {});
    // Fails the current speech once the caller has started waiting for it.
    void failSoon(const QString& message);

    PcmOutputFactory m_makeOutput;
    Events m_events;
    QString m_language = QStringLiteral("en-US");
    double m_rate = 0.45;
    QString m_text;
    std::shared_ptr<Session> m_session;
    std::unique_ptr<PcmOutput> m_output;
    QByteArray m_unwritten;
    QList<SpokenWord> m_words;
    qint64 m_bytesTotal = 0;
    int m_sampleRate = 0;
    QTimer m_ticker;
    // Raised by every speak and stop, so a late notice of an earlier one is ignored.
    quint64 m_attempt = 0;
};

// The platform's speech synthesiser on espeak-ng. The engine starts when it is first needed
// (the first speech, or the first question whether it can start), not with the program.
class EspeakSynthesizer final : public platform::SpeechSynthesizer {
  public:
    bool isAvailable() const override { return EspeakEngine::instance().available(); }
    std::unique_ptr<platform::Speech> createSpeech() override {
        return std::make_unique<EspeakSpeech>(m_makeOutput);
    }
    // Where the speeches made from now on are heard; none: the default audio output.
    void setOutput(PcmOutputFactory makeOutput) { m_makeOutput = std::move(makeOutput); }

  private:
    PcmOutputFactory m_makeOutput;
};

}  // namespace mindwick
