// Drawing the next question of a practice round over a 400-question section must take at most
// 2 ms, even late in a round when many pictures have been shown.
#include <benchmark/benchmark.h>
#include <memory>

#include "adaptive.h"

using namespace mindwick;

namespace {

std::vector<std::unique_ptr<Item>> section(int count) {
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < count; ++i) {
        auto picture = [&](int k) {
            return "obj/p" + std::to_string((i * 7 + k * 13) % 150) + ".svg";
        };
        const Json record{
            {"id", "q" + std::to_string(i)},
            {"level", "7"},
            {"subtest", "picture_analogies"},
            {"difficulty", 1 + i % 5},
            {"layout", Json{{"type", "matrix2x2"},
                            {"cells", Json::array({picture(0), picture(1), picture(2), nullptr})}}},
            {"choices", Json::array({Json{{"id", "A"}, {"image", picture(3)}},
                                     Json{{"id", "B"}, {"image", picture(4)}},
                                     Json{{"id", "C"}, {"image", picture(5)}}})},
            {"answer", "A"}};
        items.push_back(std::make_unique<Item>(Item::fromJson(record)));
    }
    return items;
}

void nextOf400(benchmark::State& state) {
    const auto owned = section(400);
    std::vector<const Item*> items;
    QSet<QString> answered;
    for (const auto& item : owned) {
        items.push_back(item.get());
        if (items.size() % 3 == 0) {
            answered.insert(item->id);
        }
    }
    // A round late in its course: 12 questions drawn, so 12 picture sets to compare with.
    AdaptiveRound round(
        items, [](const Item& item) { return item.difficulty != 2; }, answered, 3, std::mt19937(5));
    for (int i = 0; i < 12; ++i) {
        round.next();
        round.answered(i % 3 != 0);
    }
    for (auto _ : state) {
        state.PauseTiming();
        AdaptiveRound copy = round;
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy.next());
    }
}
BENCHMARK(nextOf400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
