// Loading a large pack: 600 items and 2,000 pictures in the size table must load within 60 ms,
// and item parsing must grow linearly with the number of items.
#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <map>

#include "content_pack.h"
#include "pack_fixture.h"

using namespace mindwick;

namespace {

// One generated pack folder per item count, kept for the whole run.
const QString& packFolder(int items, int pictures) {
    static std::map<std::pair<int, int>, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[{items, pictures}];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        testing::writeLargePack(dir->path(), items, pictures);
    }
    static QString path;
    path = dir->path();
    return path;
}

void loadLargePack(benchmark::State& state) {
    const auto source = std::make_shared<const FilePackSource>(packFolder(600, 2000));
    for (auto _ : state) {
        PackPtr pack = ContentPack::read(source);
        benchmark::DoNotOptimize(pack);
    }
}
BENCHMARK(loadLargePack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void parseItems(benchmark::State& state) {
    const int count = int(state.range(0));
    const auto source = std::make_shared<const FilePackSource>(packFolder(count, 10));
    const QByteArray bytes = source->bytes(QStringLiteral("items.json"));
    const Json records = Json::parse(bytes.constBegin(), bytes.constEnd());
    for (auto _ : state) {
        std::vector<Item> items;
        items.reserve(records.size());
        for (const Json& record : records) {
            items.push_back(Item::fromJson(record));
        }
        benchmark::DoNotOptimize(items);
    }
    state.SetComplexityN(count);
}
BENCHMARK(parseItems)
    ->RangeMultiplier(2)
    ->Range(150, 4800)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
