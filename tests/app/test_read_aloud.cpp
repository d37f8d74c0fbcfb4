/*
 * Checks the two read-aloud voices, one speaking through a synthesiser and one playing a pack's
 * recorded clips, plus the espeak-ng engine itself. Most tests start a reading with say(), which
 * runs up to its first wait before returning, so the fakes can be inspected straight away. The
 * test then plays the part of the hardware by sending progress, end or failure events, and waits
 * for the task to finish. The clip voice is built on top of a device voice, and several tests
 * follow a reading as it passes from one to the other. The last tests use the real engine and need
 * espeak-ng on the machine.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "clip_read_aloud.h"
#include "device_read_aloud.h"
#include "espeak_engine.h"
#include "espeak_speech.h"
#include "fake_voice_parts.h"
#include "pack_fixture.h"
#include "speakable.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// The body has 23 characters and the closing sentence 17. The progress tests weight the two clips
// by these lengths, so the body counts for 23/40 of the explanation.
const QString kBody = QStringLiteral("A bird lives in a nest.");
const QString kClosing = QStringLiteral("That is answer B.");
const QString kExplanation = kBody + QStringLiteral(" ") + kClosing;

// A device voice over a fake synthesiser the test drives.
struct Device {
    // Borrowed pointer: the voice owns the synthesiser, so this may be used only while the voice
    // is alive.
    FakeSpeech* speech = nullptr;
    std::shared_ptr<DeviceReadAloud> voice;

    explicit Device(double rate = 0.45) {
        // The raw pointer has to be taken before the move, because `owned` is empty afterwards.
        auto owned = std::make_unique<FakeSpeech>();
        speech = owned.get();
        voice = std::make_shared<DeviceReadAloud>(std::move(owned), QStringLiteral("en-US"), rate);
    }
};

// A pack whose audio table records the directions, the explanation's body and its closing
// sentence, with the clip files present; and a clip voice over a fake player and a fake device.
struct Clips {
    // Members are destroyed in reverse order, so the clip voice goes first, then the device voice,
    // and the fixture with its files last. Keep this order when adding members.
    PackFixture fixture;
    PackPtr pack;
    Device device;
    FakeClipPlayer* player = nullptr;
    // Counts calls of the player factory, which lets tests see that a player is made only when a
    // clip is needed and then reused.
    int playersMade = 0;
    std::unique_ptr<ClipReadAloud> voice;

    // Builds the audio table, writes the pack, adds the clip files and only then reads the pack
    // back. With `withClosing` false the table has no entry for the closing sentence, although its
    // file is still written, so a lookup that fails does so because of the table and not the disk.
    explicit Clips(double rate = 0.45, bool withClosing = true) : device(rate) {
        Json clips{{"Look at the pictures.", "audio/directions.mp3"},
                   {kBody.toStdString(), "audio/body.mp3"}};
        if (withClosing) {
            clips[kClosing.toStdString()] = "audio/answer-b.mp3";
        }
        fixture.audio = Json{{"clips", clips}};
        fixture.write();
        for (const char* name : {"audio/directions.mp3", "audio/body.mp3", "audio/answer-b.mp3"}) {
            fixture.writeFile(QString::fromLatin1(name), "ID3 not really audio");
        }
        pack = ContentPack::read(fixture.source());
        // The factory captures `this` and fills in `player` when it runs, so a Clips must stay
        // where it was built, and `player` is null until the first clip reading.
        voice = std::make_unique<ClipReadAloud>(pack, device.voice, rate, [this] {
            ++playersMade;
            auto owned = std::make_unique<FakeClipPlayer>();
            player = owned.get();
            return owned;
        });
    }

    QString file(const QString& clip) const { return fixture.folder() + u'/' + clip; }
};

}  // namespace

// Each private slot is one test. A slot whose name ends in _data supplies the rows for the test of
// the same name, which then runs once per row.
class TestReadAloud : public QObject {
    Q_OBJECT

  private slots:
    // The device voice ---------------------------------------------------------------------

    void deviceVoiceSpeaksTheSpeakableFormAndEndsOnCompletion() {
        Device d;
        // The spy is expected to count two signals for the first reading: one when the text is set
        // and one when it is cleared.
        QSignalSpy sayingChanged(d.voice.get(), &ReadAloud::sayingChanged);
        QCoro::Task<void> reading = d.voice->say(QStringLiteral("3 × 4 = __"));
        // saying() keeps the text as the caller wrote it, while the synthesiser gets the speakable
        // form, with the symbols and the gap turned into words.
        QCOMPARE(d.voice->saying(), std::optional<QString>(QStringLiteral("3 × 4 = __")));
        QCOMPARE(d.speech->spoken, QStringList{"3 times 4 equals blank"});
        QCOMPARE(d.speech->languages, QStringList{"en-US"});
        QCOMPARE(d.speech->rates, QList<double>{0.45});

        // Progress is the end offset divided by the length of the event's own text. The spoken
        // form has 22 characters, so an end of 1 gives 1/22.
        d.speech->progress(QStringLiteral("3 times 4 equals blank"), 0, 1);
        QVERIFY(std::abs(d.voice->progress() - 1.0 / 22) < 1e-9);
        d.speech->progress(QString(), 0, 5);  // no text: nothing changes
        QVERIFY(std::abs(d.voice->progress() - 1.0 / 22) < 1e-9);
        // The event's text has 3 characters, so 9/3 would be 3. Progress is capped at 1.0.
        d.speech->progress(QStringLiteral("abc"), 2, 9);  // beyond the end
        QCOMPARE(d.voice->progress(), 1.0);

        d.speech->complete();
        testing::wait(std::move(reading));
        QVERIFY(!d.voice->saying().has_value());
        QCOMPARE(d.voice->progress(), 1.0);  // kept until the next reading
        QCOMPARE(sayingChanged.count(), 2);

        // Set-up runs once per voice.
        QCoro::Task<void> again = d.voice->say(QStringLiteral("Hello"));
        QCOMPARE(d.voice->progress(), 0.0);
        // A failure ends the reading as completion does: the task finishes normally and saying()
        // is cleared.
        d.speech->fail();
        testing::wait(std::move(again));
        QCOMPARE(d.speech->languages.size(), 1);
        QVERIFY(!d.voice->saying().has_value());
    }

    // Only one reading is current at a time. Starting the second makes the first task finish, and
    // that must not clear the text which the second has already set.
    void aNewerSayCutsOffTheEarlierOne() {
        Device d;
        QCoro::Task<void> first = d.voice->say(QStringLiteral("First text"));
        QCoro::Task<void> second = d.voice->say(QStringLiteral("Second text"));
        // The first returns straight away; the synthesiser was told to stop in between.
        QTRY_VERIFY(first.isReady());
        // One stop, not two: the first say() found the voice quiet and had nothing to cut off.
        QCOMPARE(d.speech->stops, 1);
        QCOMPARE(d.voice->saying(), std::optional<QString>(QStringLiteral("Second text")));
        d.speech->complete();
        testing::wait(std::move(second));
        QVERIFY(!d.voice->saying().has_value());
    }

    // stop() clears saying() by the time it returns, while the interrupted task may need another
    // turn of the event loop, hence the QTRY.
    void stopEndsAReadingAtOnce() {
        Device d;
        QCoro::Task<void> reading = d.voice->say(QStringLiteral("Long text"));
        testing::wait(d.voice->stop());
        QVERIFY(!d.voice->saying().has_value());
        QTRY_VERIFY(reading.isReady());
        QCOMPARE(d.speech->stops, 1);
        // Stopping a quiet voice does nothing more.
        testing::wait(d.voice->stop());
        QCOMPARE(d.speech->stops, 1);
    }

    // The fake reports nothing unless told to, so here only the time limit can end the reading.
    // The limit grows with the text: 100 characters give 150 x 100 + 3000 = 18000 ms.
    void aSilentSynthesiserIsGivenUpOnInTime() {
        QCOMPARE(DeviceReadAloud::timeLimit(100), std::chrono::milliseconds(18000));
        Device d;
        QElapsedTimer clock;
        clock.start();
        // 150 x 2 + 3000 ms; coarse timers may fire a little early.
        testing::wait(d.voice->say(QStringLiteral("Hi")));
        QVERIFY2(clock.elapsed() >= 3100 && clock.elapsed() < 8000,
                 qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!d.voice->saying().has_value());
    }

    // Callers need no error handling around say(). Both a synthesiser that fails while starting to
    // speak and a null synthesiser lead to a task that finishes normally with nothing being said.
    void aFailingSynthesiserNeverReachesTheCaller() {
        Device d;
        d.speech->failOnSpeak = true;
        testing::wait(d.voice->say(QStringLiteral("Hello")));
        QVERIFY(!d.voice->saying().has_value());

        DeviceReadAloud none(nullptr, QStringLiteral("en-US"), 0.45);
        testing::wait(none.say(QStringLiteral("Hello")));
        QVERIFY(!none.saying().has_value());
    }

    // The clip voice -----------------------------------------------------------------------

    void clipsAreFoundBySpeakableForm() {
        Clips c;
        QCOMPARE(c.voice->clipFor(QStringLiteral("  Look at the   pictures. ")),
                 std::optional<QString>(QStringLiteral("audio/directions.mp3")));
        QCOMPARE(c.voice->clipsFor(kExplanation),
                 std::optional<QStringList>({"audio/body.mp3", "audio/answer-b.mp3"}));
        QVERIFY(c.voice->canSay(kExplanation));
        QVERIFY(!c.voice->canSay(QStringLiteral("Something else.")));

        Clips bodyOnly(0.45, false);
        QVERIFY(!bodyOnly.voice->canSay(kExplanation));
    }

    // Follows a reading over two clips. Halfway through the body progress is 0.5 x 23/40 = 0.2875,
    // and at the body's end it is 23/40 = 0.575, whatever the clips' playing times are.
    void twoClipsWeightTheProgressByTheirTexts() {
        Clips c;
        QCoro::Task<void> reading = c.voice->say(kExplanation);
        QCOMPARE(c.voice->saying(), std::optional<QString>(kExplanation));
        // Only the body has been handed to the player; the closing clip must wait for the body's
        // end.
        QCOMPARE(c.player->played.size(), 1);
        QCOMPARE(c.player->played[0].kind, platform::ClipSource::Kind::file);
        QCOMPARE(c.player->played[0].path, c.file("audio/body.mp3"));
        QVERIFY(c.player->speeds.isEmpty());  // the default rate plays clips as recorded

        const double total = double(kBody.size() + kClosing.size());
        c.player->position(500);  // half of the body's 1000 ms clip
        QVERIFY(std::abs(c.voice->progress() - 0.5 * kBody.size() / total) < 1e-9);
        c.player->end();
        // The next clip starts from the resumed coroutine, not inside end(), so the test has to
        // let the event loop run.
        QTRY_COMPARE(c.player->played.size(), 2);
        QVERIFY(std::abs(c.voice->progress() - kBody.size() / total) < 1e-9);
        QCOMPARE(c.player->played[1].path, c.file("audio/answer-b.mp3"));
        c.player->end();
        testing::wait(std::move(reading));
        // With no reading of its own, the voice shows the device voice's progress again.
        QVERIFY(!c.voice->saying().has_value());
        QCOMPARE(c.voice->progress(), 0.0);
        // Both clips went through the same player.
        QCOMPARE(c.playersMade, 1);
        QVERIFY(c.device.speech->spoken.isEmpty());
    }

    // The speed is the rate divided by the default 0.45, held between 0.6 and 1.4. So 0.63 gives
    // exactly 1.4, while 0.9 would give 2 and is cut to 1.4, and 0.1 would give about 0.22 and is
    // raised to 0.6.
    void playbackSpeedFollowsTheRate_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("speed");
        QTest::newRow("default") << 0.45 << 1.0;
        QTest::newRow("slower") << 0.3 << 0.3 / 0.45;
        QTest::newRow("faster") << 0.6 << 0.6 / 0.45;
        QTest::newRow("fastest") << 0.63 << 1.4;
        QTest::newRow("far too fast") << 0.9 << 1.4;
        QTest::newRow("slowest") << 0.27 << 0.6;
        QTest::newRow("far too slow") << 0.1 << 0.6;
    }

    // Checks the formula alone and then what reaches the player. A speed within 0.01 of 1 is
    // expected to set nothing on the player.
    void playbackSpeedFollowsTheRate() {
        QFETCH(double, rate);
        QFETCH(double, speed);
        QVERIFY(std::abs(ClipReadAloud::playbackSpeed(rate) - speed) < 1e-9);
        Clips c(rate);
        QCoro::Task<void> reading = c.voice->say(QStringLiteral("Look at the pictures."));
        if (std::abs(speed - 1.0) > 0.01) {
            QCOMPARE(c.player->speeds.size(), 1);
            QVERIFY(std::abs(c.player->speeds[0] - speed) < 1e-9);
        } else {
            QVERIFY(c.player->speeds.isEmpty());
        }
        c.player->end();
        testing::wait(std::move(reading));
    }

    // With no clip for the text, the clip voice passes it on and mirrors the device voice's text
    // and progress, so a listener needs to watch only the clip voice. The text has 17 characters,
    // hence 9/17.
    void textsWithoutClipsGoToTheDeviceVoice() {
        Clips c;
        QSignalSpy changed(c.voice.get(), &ReadAloud::sayingChanged);
        QCoro::Task<void> reading = c.voice->say(QStringLiteral("No clip for this."));
        // The merged observables show the device voice's reading.
        QCOMPARE(c.voice->saying(), std::optional<QString>(QStringLiteral("No clip for this.")));
        QVERIFY(changed.count() >= 1);
        c.device.speech->progress(QStringLiteral("No clip for this."), 0, 9);
        QVERIFY(std::abs(c.voice->progress() - 9.0 / 17) < 1e-9);
        c.device.speech->complete();
        testing::wait(std::move(reading));
        QVERIFY(!c.voice->saying().has_value());
        // No player is made for a reading that has no clips.
        QCOMPARE(c.playersMade, 0);
    }

    // Stopping must also cancel the clips still to come: an end event that arrives late may not
    // start the closing clip.
    void stopDuringAClipEndsTheReading() {
        Clips c;
        QCoro::Task<void> reading = c.voice->say(kExplanation);
        testing::wait(c.voice->stop());
        QTRY_VERIFY(reading.isReady());
        QVERIFY(!c.voice->saying().has_value());
        QCOMPARE(c.voice->progress(), 0.0);
        QVERIFY(c.player->stops >= 1);
        // Late events of the stopped reading change nothing.
        c.player->position(900);
        c.player->end();
        QCOMPARE(c.voice->progress(), 0.0);
        QCOMPARE(c.player->played.size(), 1);
    }

    // The first reading is dropped during its body clip, so the player sees two clips in all, the
    // body and the directions, and not the closing sentence.
    void aNewerSayOvertakesAClipReading() {
        Clips c;
        QCoro::Task<void> first = c.voice->say(kExplanation);
        QCoro::Task<void> second = c.voice->say(QStringLiteral("Look at the pictures."));
        QTRY_VERIFY(first.isReady());
        QCOMPARE(c.voice->saying(),
                 std::optional<QString>(QStringLiteral("Look at the pictures.")));
        c.player->end();
        testing::wait(std::move(second));
        QVERIFY(!c.voice->saying().has_value());
        QCOMPARE(c.player->played.size(), 2);
    }

    // The choice depends on whether a clip has been heard. Before that, the device voice reads the
    // whole text from the start; afterwards it stays quiet, since starting over would repeat the
    // body.
    void aClipThatCannotPlayFallsBackToTheDeviceVoice() {
        Clips c;
        QCoro::Task<void> reading = c.voice->say(kExplanation);
        c.player->fail();  // the first clip fails before any has finished
        // The complete explanation is spoken, not just the sentence whose clip failed.
        QTRY_COMPARE(c.device.speech->spoken, QStringList{speakable(kExplanation)});
        c.device.speech->complete();
        testing::wait(std::move(reading));
        QVERIFY(!c.voice->saying().has_value());

        // A failure after the first clip has been heard ends the reading silently.
        Clips later;
        QCoro::Task<void> second = later.voice->say(kExplanation);
        later.player->end();
        QTRY_COMPARE(later.player->played.size(), 2);
        later.player->fail();
        testing::wait(std::move(second));
        QVERIFY(later.device.speech->spoken.isEmpty());
        QVERIFY(!later.voice->saying().has_value());

        // A clip file the pack lacks counts as unplayable.
        Clips missing;
        // The audio table still lists the clip, so the lookup succeeds and the missing file is
        // noticed only when it is to be played.
        missing.fixture.removeFile(QStringLiteral("audio/directions.mp3"));
        QCoro::Task<void> third = missing.voice->say(QStringLiteral("Look at the pictures."));
        QTRY_COMPARE(missing.device.speech->spoken.size(), 1);
        missing.device.speech->complete();
        testing::wait(std::move(third));
    }

    // The fake sends no end event here, so only the voice's own time-out can finish the reading.
    void aClipThatNeverEndsIsEndedByATimeOut() {
        Clips c;
        QCoro::Task<void> reading = c.voice->say(QStringLiteral("Look at the pictures."));
        c.player->clipLength = 10;
        QElapsedTimer clock;
        clock.start();
        testing::wait(std::move(reading));
        // 1000 ms of clip (asked before the change) and 3 s of grace at the most.
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!c.voice->saying().has_value());
    }

    // espeak-ng ----------------------------------------------------------------------------

    void espeakReportsEveryWordAtItsOffsets() {
        if (!EspeakEngine::instance().available()) {
            QFAIL("espeak-ng cannot be started on this machine");
        }
        const QString text = QStringLiteral("The little owl sat in a tall tree, and zoë waved.");
        const Synthesis speech = EspeakEngine::instance().synthesizeAll(text, "en-US", 0.45);
        QVERIFY(speech.sampleRate > 0);
        QVERIFY2(speech.durationMs() > 1500, qPrintable(QString::number(speech.durationMs())));
        QStringList words;
        qint64 lastAudio = -1;
        for (const SpokenWord& w : speech.words) {
            QCOMPARE(text.mid(w.start, w.end - w.start), w.word);
            QVERIFY(w.end > w.start);
            // Equal times are allowed, but a later word may not start before an earlier one.
            QVERIFY(w.audioMs >= lastAudio);
            lastAudio = w.audioMs;
            words.append(w.word);
        }
        QCOMPARE(words, (QStringList{"The", "little", "owl", "sat", "in", "a", "tall", "tree",
                                     "and", "zoë", "waved"}));
    }

    // Speaks the same sentence at two rates, and the higher rate must give shorter audio. The
    // three words-per-minute values do not lie on one straight line: 80 + 0.45 x 180 would be 161,
    // not 150.
    void espeakRateChangesTheLength() {
        const qint64 calm =
            EspeakEngine::instance()
                .synthesizeAll(QStringLiteral("One two three four five six."), "en-US", 0.45)
                .durationMs();
        const qint64 brisk =
            EspeakEngine::instance()
                .synthesizeAll(QStringLiteral("One two three four five six."), "en-US", 1.0)
                .durationMs();
        QVERIFY2(brisk < calm, qPrintable(QStringLiteral("%1 %2").arg(brisk).arg(calm)));
        QCOMPARE(EspeakEngine::wordsPerMinute(0.45), 150);
        QCOMPARE(EspeakEngine::wordsPerMinute(0.0), 80);
        QCOMPARE(EspeakEngine::wordsPerMinute(1.0), 260);
    }

    void speechWithoutSoundEndsPromptly() {
        // This machine has no sound card: the reading must still end, never hang.
        auto speech = std::make_unique<EspeakSpeech>();
        DeviceReadAloud voice(std::move(speech), QStringLiteral("en-US"), 0.45);
        QElapsedTimer clock;
        clock.start();
        testing::wait(voice.say(QStringLiteral("Which picture goes with the others?")));
        // The text has 35 characters, so the time limit would be 150 x 35 + 3000 = 8250 ms.
        // Staying below 8000 means that the speech itself ended and not the limit.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!voice.saying().has_value());
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included at
// the end.
QTEST_MAIN(TestReadAloud)
#include "test_read_aloud.moc"
