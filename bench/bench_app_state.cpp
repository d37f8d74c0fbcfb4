// What the home and parent screens read about a child with a long history: per-section counts
// and the report over 50,000 answers within 15 ms each, the mistakes list within 10 ms, and
// recording one more answer on top of 20,000: what the interface thread spends (the answer in
// memory, handed to the store's writer, and the notification) within 5 ms, and, to see what the
// writer does meanwhile, the time until the answer is on the disk (database and safe copy).
// The store is in a temporary folder on this machine's disk (TMPDIR).
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app_state.h"
#include "pack_fixture.h"
#include "sync_wait.h"

using namespace mindwick;
using namespace std::chrono_literals;

namespace {

const Timestamp kNow = Timestamp::fromMicros(1'797'346'800'000'000);

// A household whose one child (grade 3, CogAT) has `answers` answers, nine in ten in the
// packaged 600-question pack, the rest in another pack; the child is chosen.
struct LongHistory {
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;

    explicit LongHistory(int answers) {
        const QString packs = dir.filePath("data/assets/packs");
        testing::writeLargePack(packs + "/cogat-l9", 600, 200);
        QFile index(packs + "/index.json");
        if (!index.open(QIODevice::WriteOnly) ||
            index.write(R"({"packs": [{"slug": "cogat-l9", "version": "1"}]})") < 0) {
            throw std::runtime_error("cannot write the pack index");
        }
        index.close();
        QDir().mkpath(dir.filePath("support"));
        state = std::make_unique<AppState>(
            PackLibrary::open(AssetReader(dir.filePath("data")), std::nullopt,
                              dir.filePath("installed"), QUrl("http://127.0.0.1:9/")),
            LocalStore::openIn(dir.filePath("support")),
            std::make_unique<AppUpdates>(std::make_unique<NoUpdater>()),
            std::make_unique<NoReminders>(), VoiceFactory(), nullptr);
        state->setClock([] { return kNow; });

        const ChildProfile child{.id = newId(),
                                 .nickname = "Kid",
                                 .avatar = "owl",
                                 .photo = std::nullopt,
                                 .grade = "3",
                                 .test = "cogat",
                                 .testDate = std::nullopt,
                                 .createdAt = kNow};
        state->store().saveChild(child);
        std::vector<Attempt> attempts;
        attempts.reserve(std::size_t(answers));
        for (int i = 0; i < answers; ++i) {
            const int item = (i * 7919) % 600;
            attempts.push_back(Attempt{.id = newId(),
                                       .childId = child.id,
                                       .pack = i % 10 == 9 ? "cogat-l8" : "cogat-l9",
                                       .itemId = "item-" + QString::number(item),
                                       .section = "section-" + QString::number(item % 6),
                                       .chosen = "B",
                                       .correct = (i * 31) % 7 != 0,
                                       .ms = 2000 + i % 90000,
                                       // About 40 answers a day, going back from now.
                                       .answeredAt = Timestamp::fromMicros(
                                           kNow.micros() - qint64(answers - i) * 2'160'000'000LL)});
        }
        state->store().addAttempts(attempts);
        state->store().flush();
        syncWait(state->loadHousehold());
        syncWait(state->choose(state->children().front()));
        if (!state->pack()) {
            throw std::runtime_error("the pack did not load");
        }
    }
};

LongHistory& history50k() {
    static LongHistory history(50000);
    return history;
}

void sectionStatsOver50k(benchmark::State& state) {
    AppState& app = *history50k().state;
    for (auto _ : state) {
        benchmark::DoNotOptimize(app.currentStats());
    }
}
BENCHMARK(sectionStatsOver50k)->Unit(benchmark::kMillisecond);

void reportOver50k(benchmark::State& state) {
    AppState& app = *history50k().state;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Report::of(*app.attempts(), *app.pack(), kNow));
    }
}
BENCHMARK(reportOver50k)->Unit(benchmark::kMillisecond);

void mistakesOver50k(benchmark::State& state) {
    AppState& app = *history50k().state;
    for (auto _ : state) {
        benchmark::DoNotOptimize(app.mistakes());
    }
}
BENCHMARK(mistakesOver50k)->Unit(benchmark::kMillisecond);

void recordOn20k(benchmark::State& state) {
    LongHistory history(20000);
    AppState& app = *history.state;
    int notified = 0;
    QObject::connect(&app, &AppState::changed, [&] { ++notified; });
    for (auto _ : state) {
        syncWait(app.record("A", true, "item-1", "section-1", 3s));
    }
    if (notified != int(state.iterations())) {
        state.SkipWithError("an answer was not announced");
    }
}
BENCHMARK(recordOn20k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void recordOn20kOnDisk(benchmark::State& state) {
    LongHistory history(20000);
    AppState& app = *history.state;
    for (auto _ : state) {
        syncWait(app.record("A", true, "item-1", "section-1", 3s));
        app.store().flush();
    }
}
BENCHMARK(recordOn20kOnDisk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
