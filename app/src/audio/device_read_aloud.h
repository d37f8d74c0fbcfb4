#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "platform_services.h"
#include "read_aloud.h"

namespace mindwick {

// A one-shot signal that a `say` waits on; fired once, by completion, error or interruption.
class PendingSpeech : public QObject {
    Q_OBJECT

  public:
    bool fired() const { return m_fired; }
    void fire() {
        if (!m_fired) {
            m_fired = true;
            emit done();
        }
    }

  signals:
    void done();

  private:
    bool m_fired = false;
};

// Speaks with a speech synthesiser. A `say` returns when the synthesiser completes or fails,
// when a later `say` or a `stop` interrupts it, and at the latest after 150 ms per character
// of the speakable text plus 3 s, so a silent or broken synthesiser never holds a screen.
class DeviceReadAloud final : public ReadAloud {
    Q_OBJECT

  public:
    DeviceReadAloud(std::unique_ptr<platform::Speech> speech, QString locale, double rate,
                    QObject* parent = nullptr);
    ~DeviceReadAloud() override;

    std::optional<QString> saying() const override { return m_saying; }
    double progress() const override { return m_progress; }
    QCoro::Task<void> say(QString text) override;
    QCoro::Task<void> stop() override;

    const QString& locale() const { return m_locale; }
    double rate() const { return m_rate; }
    // The longest a `say` of a speakable text of this many UTF-16 units waits.
    static std::chrono::milliseconds timeLimit(qsizetype length);

  private:
    QCoro::Task<void> init();
    void finish();
    QCoro::Task<void> quiet();
    void setSaying(std::optional<QString> text);
    void setProgress(double value);

    std::unique_ptr<platform::Speech> m_speech;
    std::optional<QString> m_saying;
    double m_progress = 0.0;
    QString m_locale;
    double m_rate;
    bool m_ready = false;
    std::shared_ptr<PendingSpeech> m_pending;
};

}  // namespace mindwick
