/*
 * Turns text into 16-bit mono samples and timed words with espeak-ng, which is loaded at run time.
 * synthesize takes the mutex, makes sure initialise has run, picks a voice and passes a Call along
 * as the library's user data. callback recovers that Call from the events and forwards words and
 * audio to the caller's functions. initialise makes a single attempt and remembers the outcome, so
 * the data folder has to be set before anything asks for the engine.
 */
#include "espeak_engine.h"

#include <espeak-ng/speak_lib.h>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLoggingCategory>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace mindwick {

namespace {

// Why the engine cannot start (once), and, when asked for with
// QT_LOGGING_RULES="mindwick.speech.info=true", that it started.
Q_LOGGING_CATEGORY(speechLog, "mindwick.speech", QtWarningMsg)

// The engine's functions, looked up when it first starts: linking libespeak-ng would load it and
// the audio libraries it brings at process start, before the first frame.
struct EspeakApi {
    // decltype only takes the type from the header and evaluates nothing, so these members create
    // no link-time need for the library.
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_SetParameter) setParameter = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
};

template <typename F>
bool resolve(QLibrary& library, const char* name, F& function) {
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

// Loads the engine's library; the reason when it cannot. The library stays loaded.
std::optional<QString> load(EspeakApi& api) {
    // Destroying a QLibrary does not unload what it loaded, so the function pointers outlive this
    // local object.
    QLibrary library;
#ifdef Q_OS_WIN
    // espeak-ng.dll as built with MSVC, libespeak-ng.dll with MinGW.
    library.setFileName(QStringLiteral("espeak-ng"));
    if (!library.load()) {
        library.setFileName(QStringLiteral("libespeak-ng"));
    }
#else
    library.setFileNameAndVersion(QStringLiteral("espeak-ng"), 1);
#endif
    // On Windows this tries the second name if the first did not load; elsewhere it is the first
    // attempt.
    if (!library.isLoaded() && !library.load()) {
        return library.errorString();
    }
    if (!resolve(library, "espeak_Initialize", api.initialize) ||
        !resolve(library, "espeak_SetSynthCallback", api.setSynthCallback) ||
        !resolve(library, "espeak_SetVoiceByName", api.setVoiceByName) ||
        !resolve(library, "espeak_SetParameter", api.setParameter) ||
        !resolve(library, "espeak_Synth", api.synth)) {
        // One missing function clears the whole table, so it is never left half filled.
        api = {};
        return library.errorString();
    }
    return std::nullopt;
}

EspeakApi& api() {
    static EspeakApi functions;
    return functions;
}

QString& dataFolder() {
    static QString folder;
    return folder;
}

// What one synthesis call hands to the engine's callback.
struct Call {
    // These point at the arguments of synthesize. They stay valid because synchronous synthesis
    // calls back only before synth returns.
    const std::function<bool(const short*, int)>* onAudio = nullptr;
    const std::function<void(const SpokenWord&)>* onWord = nullptr;
    const QString* text = nullptr;
    // UTF-16 offset of each code point of the text, and one past the end.
    std::vector<int> offsets;
    // Stays set once the listener has refused audio, so later callbacks of the same call ask the
    // engine to stop too.
    bool stopped = false;
};

int callback(short* samples, int count, espeak_EVENT* events) {
    Call* call = nullptr;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        call = static_cast<Call*>(e->user_data);
        if (!call || e->type != espeakEVENT_WORD || e->length <= 0) {
            continue;
        }
        // Positions count code points from 1; the program counts UTF-16 units from 0.
        const int last = int(call->offsets.size()) - 1;
        // With offsets 0, 1, 3, 4, a word at position 3 of length 1 takes entries 2 and 3 and so
        // covers units 3 to 4. The clamps keep both indexes inside the table, which has at least
        // its closing entry.
        const int first = std::clamp(e->text_position - 1, 0, last);
        const int after = std::clamp(e->text_position - 1 + e->length, 0, last);
        const int start = call->offsets[std::size_t(first)];
        const int end = call->offsets[std::size_t(after)];
        if (end > start) {
            (*call->onWord)(
                SpokenWord{start, end, call->text->mid(start, end - start), e->audio_position});
        }
    }
    // A list holding only the terminator skips the loop, but the terminator carries the user data
    // as well.
    if (!call && events) {
        call = static_cast<Call*>(events->user_data);
    }
    if (call && samples && count > 0 && !(*call->onAudio)(samples, count)) {
        call->stopped = true;
    }
    // A result of 1 tells espeak-ng to abandon the synthesis, 0 to go on.
    return call && call->stopped ? 1 : 0;
}

QByteArray voiceName(const QString& language) {
    // "en_US" becomes "en-us".
    return language.trimmed().toLower().replace(u'_', u'-').toLatin1();
}

}  // namespace

qint64 Synthesis::durationMs() const {
    // Two bytes make a sample: 44100 bytes at 22050 samples a second last 1000 ms. Without a
    // sample rate the answer is 0.
    return sampleRate > 0 ? qint64(pcm.size() / 2) * 1000 / sampleRate : 0;
}

QByteArray Synthesis::wav() const {
    QByteArray out;
    auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto put16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    // The size field counts what follows it: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then the samples.
    put32(quint32(36 + pcm.size()));
    out.append("WAVEfmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(quint32(sampleRate));
    put32(quint32(sampleRate * 2));
    put16(2);
    put16(16);
    out.append("data");
    put32(quint32(pcm.size()));
    out.append(pcm);
    return out;
}

EspeakEngine& EspeakEngine::instance() {
    static EspeakEngine engine;
    return engine;
}

void EspeakEngine::setDataFolder(const QString& folder) {
    dataFolder() = folder;
}

int EspeakEngine::wordsPerMinute(double rate) {
    // Clamping does not remove a NaN, and rounding one to an integer has no defined result, so a
    // rate that is not finite becomes 0.45.
    const double r = std::isfinite(rate) ? std::clamp(rate, 0.0, 1.0) : 0.45;
    return std::clamp(int(std::lround(60 + 200 * r)), espeakRATE_MINIMUM, 260);
}

bool EspeakEngine::initialise() {
    // After a failed attempt m_sampleRate is still 0, so later calls return false without loading
    // or logging again.
    if (m_tried) {
        return m_sampleRate > 0;
    }
    m_tried = true;
    if (const std::optional<QString> problem = load(api())) {
        qCWarning(speechLog).noquote() << "The speech engine cannot start:" << *problem;
        return false;
    }
    // A shipped copy of the data beside the program wins over the system's.
    const QString shipped = dataFolder();
    const bool useShipped =
        !shipped.isEmpty() && QDir(shipped + QStringLiteral("/espeak-ng-data")).exists();
    // The engine is given the folder that contains "espeak-ng-data", not the data folder itself.
    const QByteArray path = QFile::encodeName(shipped);
    // Without espeakINITIALIZE_DONT_EXIT the library would end the whole process when its data is
    // missing.
    const int rate =
        api().initialize(AUDIO_OUTPUT_SYNCHRONOUS, 50, useShipped ? path.constData() : nullptr,
                         espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        qCWarning(speechLog) << "The speech engine cannot start: its data is missing or damaged";
        return false;
    }
    api().setSynthCallback(callback);
    m_sampleRate = rate;
    qCInfo(speechLog).noquote() << "The speech engine started:" << rate << "samples a second,"
                                << (useShipped ? "data beside the program" : "system data");
    return true;
}

bool EspeakEngine::available() {
    // initialise does not lock by itself; its callers hold the mutex.
    QMutexLocker lock(&m_mutex);
    return initialise();
}

int EspeakEngine::sampleRate() {
    QMutexLocker lock(&m_mutex);
    return initialise() ? m_sampleRate : 0;
}

bool EspeakEngine::synthesize(const QString& text, const QString& language, double rate,
                              const std::function<bool(const short*, int)>& onAudio,
                              const std::function<void(const SpokenWord&)>& onWord) {
    QMutexLocker lock(&m_mutex);
    if (!initialise()) {
        return false;
    }
    const QByteArray name = voiceName(language);
    // Tries the full name, then its first two letters, then English: "pt-br", "pt", "en".
    if (api().setVoiceByName(name.constData()) != EE_OK &&
        api().setVoiceByName(name.left(2).constData()) != EE_OK &&
        api().setVoiceByName("en") != EE_OK) {
        return false;
    }
    api().setParameter(espeakRATE, wordsPerMinute(rate), 0);

    Call call;
    call.onAudio = &onAudio;
    call.onWord = &onWord;
    call.text = &text;
    // Builds one entry per code point. An "a", an emoji and a "b" give 0, 1, 3 and the closing 4,
    // since the emoji takes two units.
    for (qsizetype i = 0; i < text.size(); ++i) {
        call.offsets.push_back(int(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
    }
    call.offsets.push_back(int(text.size()));
    const QByteArray utf8 = text.toUtf8();
    // The size includes the terminating zero that QByteArray keeps after its data.
    const espeak_ERROR error = api().synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0,
                                           POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &call);
    return error == EE_OK;
}

Synthesis EspeakEngine::synthesizeAll(const QString& text, const QString& language, double rate) {
    Synthesis out;
    // sampleRate releases the mutex before synthesize takes it again, which matters because a
    // QMutex is not recursive.
    out.sampleRate = sampleRate();
    const std::function<bool(const short*, int)> onAudio = [&](const short* samples, int count) {
        out.pcm.append(reinterpret_cast<const char*>(samples), qsizetype(count) * 2);
        return true;
    };
    const std::function<void(const SpokenWord&)> onWord = [&](const SpokenWord& word) {
        out.words.append(word);
    };
    synthesize(text, language, rate, onAudio, onWord);
    return out;
}

}  // namespace mindwick
