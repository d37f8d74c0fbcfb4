#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "content_pack.h"
#include "stats.h"
#include "test_kinds.h"
#include "test_results.h"

namespace mindwick {

// A practice test as it is run: the sections of the kind in pack order, each with the
// questions it asks in the order asked. Sections without questions are left out.
struct TestPart {
    const PackSection* section = nullptr;
    std::vector<const Item*> questions;
};
using AssembledTest = std::vector<TestPart>;

// One question reached in a test: the child's pick (none when the question was left without
// one, or time ran out before it), the question, its section and the time spent on it.
struct KeptAnswer {
    std::optional<QString> chosen;
    const Item* item = nullptr;
    const PackSection* section = nullptr;
    std::chrono::milliseconds took{0};
    bool right() const;
};

// Assembles a test of `kind`: per section of the kind, its questions shuffled (Fisher-Yates with
// `random`), then stably sorted by rank (2 when answered, plus 1 when photographs are wanted and
// the question is not photo-ready), the first perSection(kind) kept.
AssembledTest buildTest(const ContentPack& pack, TestKind kind, const QSet<QString>& answered,
                        bool wantPhotos, std::mt19937& random);

// Seconds a section of `questions` questions may take: 30 x ceil(ceil(60 m n / 20) / 30), at
// least 60; none when the pack gives no minutes per section (an untimed test).
std::optional<int> sectionTimeLimit(const ContentPack& pack, int questions);

// Per section key, in the order of first answer: right and total over the kept answers.
std::vector<SectionScore> scoresOf(const std::vector<KeptAnswer>& answers);

// What the results screen shows of a finished test.
namespace test_results {

// "Super thinking!", "Good work. …" or "Well done for finishing. …" by the overall percentage.
QString messageFor(const Tally& overall);
// Right when the pick is the answer; anything else, unanswered included, wrong; each answer's
// time clamped to 0..120000 ms.
Tally tallyOf(const std::vector<KeptAnswer>& answers);
// Grouped by section key / by battery, each group in the order of its first answer.
QList<std::pair<const PackSection*, std::vector<int>>> bySection(
    const std::vector<KeptAnswer>& answers);
// The table rows: each battery present, in the order verbal, quantitative, nonverbal, labelled
// "Verbal", "Quantitative", "Non-verbal"; empty when one battery or none is present.
QList<std::pair<QString, Tally>> batteryRows(const std::vector<KeptAnswer>& answers);
QList<std::pair<QString, Tally>> sectionRows(const std::vector<KeptAnswer>& answers);
// "{time} in all", with " · {n} not answered (time ran out)" when some were not answered.
QString timeLine(const std::vector<KeptAnswer>& answers);
// "Question {n}: not answered" / "right (B)" / "chose A, answer C"; n counts from 1.
QString lineOf(const KeptAnswer& answer, int number);
// "Not answered. ", "Right! " or "Chose {chosen}. " followed by the explanation.
QString reviewText(const KeptAnswer& answer);
// "{kind title}: results".
QString titleOf(TestKind kind);

}  // namespace test_results

}  // namespace mindwick
