#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace mindwick {

// A voice: turns a display text into sound and tells the screens, while it speaks, which text
// it is saying and how far it has got.
class ReadAloud : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Voices are made by the app state.")
    Q_PROPERTY(QString saying READ sayingText NOTIFY sayingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

  public:
    using QObject::QObject;

    // The text being read, as the caller passed it; none when silent.
    virtual std::optional<QString> saying() const = 0;
    // How far through `saying` the voice has got, 0.0 to 1.0.
    virtual double progress() const = 0;
    // Completes when the reading has ended, was interrupted or failed.
    virtual QCoro::Task<void> say(QString text) = 0;
    virtual QCoro::Task<void> stop() = 0;
    // Whether this voice can read `text` at all; only a voice of recorded clips can lack one.
    virtual bool canSay(const QString& text) const {
        Q_UNUSED(text);
        return true;
    }

    QString sayingText() const { return saying().value_or(QString()); }

  signals:
    void sayingChanged();
    void progressChanged();
};

// Says nothing; stands in whenever the household has turned reading aloud off.
class SilentReadAloud final : public ReadAloud {
    Q_OBJECT

  public:
    using ReadAloud::ReadAloud;

    std::optional<QString> saying() const override { return std::nullopt; }
    double progress() const override { return 0.0; }
    QCoro::Task<void> say(QString) override { co_return; }
    QCoro::Task<void> stop() override { co_return; }
};

// Makes the device voice for a language ("en-US") and a speech rate.
using VoiceFactory = std::function<std::shared_ptr<ReadAloud>(QString locale, double rate)>;

}  // namespace mindwick
