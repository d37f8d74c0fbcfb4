#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <functional>

namespace mindwick {

// One word the synthesiser is about to say: UTF-16 offsets in the text it was given (start
// inclusive, end exclusive) and when it starts in the audio, in milliseconds.
struct SpokenWord {
    int start = 0;
    int end = 0;
    QString word;
    qint64 audioMs = 0;
    bool operator==(const SpokenWord&) const = default;
};

// All of one text's speech at once (for tools and tests): 16-bit mono PCM and its words.
struct Synthesis {
    QByteArray pcm;
    int sampleRate = 0;
    QList<SpokenWord> words;
    qint64 durationMs() const;
    // The PCM as a WAV file.
    QByteArray wav() const;
};

// The espeak-ng speech engine. espeak-ng keeps one global state per process, so there is one
// engine; calls are serialised and may come from any thread (synthesis blocks: run it on a
// worker). Its data is the "espeak-ng-data" folder beside the program when one is shipped,
// else the system's.
class EspeakEngine {
  public:
    static EspeakEngine& instance();
    // Where to look first for a shipped "espeak-ng-data"; set before the first use.
    static void setDataFolder(const QString& folder);

    bool available();
    int sampleRate();

    // Words per minute for a rate setting: 0.45 (the default) reads like a calm adult reading to
    // a child (150 words a minute); 0 is the slowest and 1 a brisk 260.
    static int wordsPerMinute(double rate);

    // Speaks `text` in `language` ("en-US") at `rate`, handing out audio and words as they are
    // made. `onAudio` returns false to stop early. Returns false when the engine cannot speak.
    bool synthesize(const QString& text, const QString& language, double rate,
                    const std::function<bool(const short* samples, int count)>& onAudio,
                    const std::function<void(const SpokenWord& word)>& onWord);
    Synthesis synthesizeAll(const QString& text, const QString& language, double rate);

  private:
    EspeakEngine() = default;
    bool initialise();

    QMutex m_mutex;
    bool m_tried = false;
    int m_sampleRate = 0;
};

}  // namespace mindwick
