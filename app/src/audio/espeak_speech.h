#pragma once

#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

#include "espeak_engine.h"
#include "platform_services.h"

namespace mindwick {

// Speech with the espeak-ng engine, heard through Qt Multimedia's default audio output. The
// words are announced when the output has played up to them, so a highlight moves with the
// sound. Without an audio output the speech fails at once, so a reading never waits in vain.
// Another platform's system voices come in through the same interface (platform::Speech).
class EspeakSpeech final : public QObject, public platform::Speech {
    Q_OBJECT

  public:
    explicit EspeakSpeech(QObject* parent = nullptr);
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

    Events m_events;
    QString m_language = QStringLiteral("en-US");
    double m_rate = 0.45;
    QString m_text;
    std::shared_ptr<Session> m_session;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_output = nullptr;
    QByteArray m_unwritten;
    QList<SpokenWord> m_words;
    qint64 m_bytesTotal = 0;
    int m_sampleRate = 0;
    QTimer m_ticker;
    // Raised by every speak and stop, so a late notice of an earlier one is ignored.
    quint64 m_attempt = 0;
};

class EspeakSynthesizer final : public platform::SpeechSynthesizer {
  public:
    bool isAvailable() const override { return EspeakEngine::instance().available(); }
    std::unique_ptr<platform::Speech> createSpeech() override {
        return std::make_unique<EspeakSpeech>();
    }
};

}  // namespace mindwick
