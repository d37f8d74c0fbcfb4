// Reading aloud: from `say` to the first audio sample handed to the output must take at most
// 60 ms for a 30-word explanation, and synthesis must run at least 50 times faster than the
// speech lasts.
#include <benchmark/benchmark.h>
#include <QElapsedTimer>

#include "espeak_engine.h"
#include "speakable.h"

using namespace mindwick;

namespace {

const QString kExplanation = QStringLiteral(
    "A bird lives in a nest, and a bee lives in a hive. The first two pictures go together the "
    "same way as the last two, so the hive is the one that fits. That is answer B.");

void firstAudioSample(benchmark::State& state) {
    const QString spoken = speakable(kExplanation);
    EspeakEngine::instance().available();  // the engine starts once per run
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 first = -1;
        EspeakEngine::instance().synthesize(
            spoken, QStringLiteral("en-US"), 0.45,
            [&](const short*, int) {
                first = clock.nsecsElapsed();
                return false;  // the first buffer is all this measures
            },
            [](const SpokenWord&) {});
        state.SetIterationTime(double(first) / 1e9);
    }
    state.counters["words"] = double(spoken.split(u' ').size());
}
BENCHMARK(firstAudioSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void synthesisSpeed(benchmark::State& state) {
    const QString spoken = speakable(kExplanation);
    qint64 audioMs = 0;
    qint64 workNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const Synthesis speech =
            EspeakEngine::instance().synthesizeAll(spoken, QStringLiteral("en-US"), 0.45);
        workNs += clock.nsecsElapsed();
        audioMs += speech.durationMs();
    }
    state.counters["speech_s"] = double(audioMs) / 1000 / double(state.iterations());
    state.counters["times_real_time"] = double(audioMs) * 1e6 / double(workNs);
}
BENCHMARK(synthesisSpeed)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
