// The household store with long histories, in a temporary folder on this machine's disk
// (TMPDIR): adding an answer to a child that already has 20,000 within 5 ms of the caller's
// thread (the answer in memory, handed to the writer) and within 40 ms until it is on the disk
// (database and safe-copy rewrite, on the writer's thread), reading them back within 25 ms, and
// export and import (until on the disk) of 3 children with 20,000 answers each within 1.5 s
// each.
#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include "backup.h"
#include "household_fixture.h"
#include "store.h"

using namespace mindwick;

namespace {

constexpr int kHistory = 20000;

std::unique_ptr<LocalStore> household(const QTemporaryDir& dir, int children) {
    auto store = LocalStore::openIn(dir.path());
    for (int c = 0; c < children; ++c) {
        const ChildProfile child = testing::child(QStringLiteral("Kid"));
        store->saveChild(child);
        std::vector<Attempt> attempts;
        attempts.reserve(kHistory);
        for (int i = 0; i < kHistory; ++i) {
            attempts.push_back(testing::attempt(child.id, QString::number(i), i % 3 != 0));
        }
        store->addAttempts(attempts);
        store->addTestResult(testing::testResult(child.id));
    }
    store->flush();
    return store;
}

// The caller's share: the writer catches up in the background (a series of answers faster than
// the disk is written as one).
void addAttemptToLongHistory(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = household(dir, 1);
    const QString childId = store->children().front().id;
    for (auto _ : state) {
        store->addAttempt(testing::attempt(childId, QStringLiteral("new")));
    }
    store->flush();  // not timed: the loop is over
}
BENCHMARK(addAttemptToLongHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void addAttemptToLongHistoryOnDisk(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = household(dir, 1);
    const QString childId = store->children().front().id;
    for (auto _ : state) {
        store->addAttempt(testing::attempt(childId, QStringLiteral("new")));
        store->flush();
    }
}
BENCHMARK(addAttemptToLongHistoryOnDisk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void readLongHistoryCold(benchmark::State& state) {
    QTemporaryDir dir;
    household(dir, 1).reset();
    for (auto _ : state) {
        // A freshly opened store has nothing decoded yet.
        state.PauseTiming();
        auto store = LocalStore::openIn(dir.path());
        const QString childId = store->children().front().id;
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->attempts(childId));
    }
}
BENCHMARK(readLongHistoryCold)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void readLongHistoryWarm(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = household(dir, 1);
    const QString childId = store->children().front().id;
    store->attempts(childId);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->attempts(childId));
    }
}
BENCHMARK(readLongHistoryWarm)->Unit(benchmark::kMillisecond);

void exportThreeChildren(benchmark::State& state) {
    QTemporaryDir dir;
    household(dir, 3).reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = LocalStore::openIn(dir.path());
        state.ResumeTiming();
        benchmark::DoNotOptimize(exportHousehold(*store));
    }
}
BENCHMARK(exportThreeChildren)->Unit(benchmark::kMillisecond)->Iterations(3);

void importThreeChildren(benchmark::State& state) {
    QTemporaryDir source;
    const QString text = exportHousehold(*household(source, 3));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        state.ResumeTiming();
        benchmark::DoNotOptimize(importHousehold(*store, text));
        store->flush();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(importThreeChildren)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
