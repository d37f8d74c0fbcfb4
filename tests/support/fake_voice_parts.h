/*
 * Records every call made to speech or clip playback in public lists and counters and finishes it
 * at once, without a sound. Nothing comes back by itself: the code under test hands over its
 * callbacks through setEvents, and the test then fires them with complete, progress, end and the
 * like at the moment it wants to check. With failOnSpeak or failOnPlay set, starting throws
 * instead.
 */
#pragma once

#include <QStringList>
#include <optional>

#include "platform_services.h"

// Stand-ins for the sound card's side of speech and clips, which this machine lacks. Tests
// drive their events by hand.
namespace mindwick::testing {

class FakeSpeech final : public platform::Speech {
  public:
    void setEvents(Events e) override { events = std::move(e); }
    QCoro::Task<void> setLanguage(QString language) override {
        languages.append(language);
        co_return;
    }
    QCoro::Task<void> setRate(double rate) override {
        rates.append(rate);
        co_return;
    }
    QCoro::Task<void> speak(QString text) override {
        spoken.append(text);
        if (failOnSpeak) {
            // Thrown inside a coroutine, so the caller meets it at its co_await. The text is
            // already in `spoken` by then.
            throw std::runtime_error("speech failed");
        }
        co_return;
    }
    QCoro::Task<void> stop() override {
        // Counts and nothing more: a test that expects an event after stopping has to fire it
        // itself.
        ++stops;
        co_return;
    }

    void complete() {
        if (events.completed) {
            events.completed();
        }
    }
    void fail() {
        if (events.failed) {
            events.failed(QStringLiteral("broken"));
        }
    }
    void progress(const QString& text, int start, int end) {
        if (events.progress) {
            // `end` is exclusive: for "big owl" with 4 and 7, mid(4, 3) passes on "owl".
            events.progress(text, start, end, text.mid(start, end - start));
        }
    }

    Events events;
    QStringList languages;
    QList<double> rates;
    QStringList spoken;
    int stops = 0;
    bool failOnSpeak = false;
};

class FakeClipPlayer final : public platform::ClipPlayer {
  public:
    void setEvents(Events e) override { events = std::move(e); }
    QCoro::Task<void> setSpeed(double speed) override {
        speeds.append(speed);
        co_return;
    }
    QCoro::Task<void> play(platform::ClipSource source) override {
        played.append(source);
        if (failOnPlay) {
            throw std::runtime_error("cannot play");
        }
        co_return;
    }
    QCoro::Task<std::optional<qint64>> length() override {
        const std::optional<qint64> ms = clipLength;
        co_return ms;
    }
    QCoro::Task<void> stop() override {
        ++stops;
        co_return;
    }

    void end() {
        if (events.ended) {
            events.ended();
        }
    }
    void position(qint64 ms) {
        if (events.position) {
            events.position(ms);
        }
    }
    void fail() {
        if (events.failed) {
            events.failed(QStringLiteral("decoder error"));
        }
    }

    Events events;
    QList<platform::ClipSource> played;
    QList<double> speeds;
    int stops = 0;
    bool failOnPlay = false;
    // Set to nullopt for a clip whose length is unknown.
    std::optional<qint64> clipLength = 1000;
};

}  // namespace mindwick::testing
