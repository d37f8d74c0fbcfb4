/*
 * Assembles a practice test, sets its time limits and turns the finished answers into scores and
 * texts. `buildTest` picks the questions for each section, and the answers come back as a list of
 * `KeptAnswer` that the functions after `sectionTimeLimit` mostly work from. Nothing is kept
 * between calls; the only thing changed from outside is the random generator, which `buildTest`
 * advances. Grouping is done by searching the groups found so far, which preserves the order of
 * first answer, and `bySection` hands out positions in the list it was given, so they are valid
 * only for that list.
 */
#include "practice_test.h"

#include <algorithm>
#include <limits>

#include "format_error.h"
#include "item_view.h"
#include "tips.h"

namespace mindwick {

// Both pointers are checked before the comparison, so an answer without a pick or without a
// question counts as not right.
bool KeptAnswer::right() const {
    return chosen && item && *chosen == item->answer;
}

namespace {

// A section whose item list is damaged has nothing to ask, as on the home screen.
std::vector<const Item*> questionsOf(const ContentPack& pack, const PackSection& section) {
    // Only a `FormatError` is absorbed, which drops one damaged section and lets the others still
    // make a test. Other exceptions pass through.
    try {
        return pack.itemsOf(section);
    } catch (const FormatError&) {
        return {};
    }
}

}  // namespace

AssembledTest buildTest(const ContentPack& pack, TestKind kind, const QSet<QString>& answered,
                        bool wantPhotos, std::mt19937& random) {
    const std::size_t n = std::size_t(perSection(kind, &pack));
    AssembledTest test;
    for (const PackSection& section : pack.sections()) {
        if (!belongsTo(section, kind)) {
            continue;
        }
        std::vector<const Item*> questions = questionsOf(pack, section);
        if (questions.empty()) {
            continue;  // the test screen has nothing to show for it
        }
        // Here `j` is the number of questions not yet placed. With 4 left, one of positions 0 to 3
        // is swapped into position 3, then 3 are left; a last single question has nowhere to go,
        // so the loop ends at 2.
        for (int j = int(questions.size()); j >= 2; --j) {
            std::uniform_int_distribution<int> below(0, j - 1);
            std::swap(questions[std::size_t(j - 1)], questions[std::size_t(below(random))]);
        }
        // The rank is worked out once per question, as photoReady matches every picture name.
        // When the unanswered questions alone fill the section's share, no answered one is kept
        // and their order among themselves does not matter: their photographs go unchecked.
        std::vector<std::pair<int, const Item*>> ranked;
        ranked.reserve(questions.size());
        for (const Item* item : questions) {
            // The step of 2 leaves room for the photograph penalty of 1, giving ranks 0 to 3. An
            // unanswered question without photographs (1) thus still comes before an answered one
            // with them (2).
            ranked.emplace_back(answered.contains(item->id) ? 2 : 0, item);
        }
        if (wantPhotos) {
            // Counted before the loop, which turns some of the zeros into ones. For a share of 3
            // with 5 unanswered, only those 5 are checked; with 2 unanswered, an answered question
            // will be needed and all are checked.
            const auto unanswered = std::size_t(std::count_if(
                ranked.begin(), ranked.end(), [](const auto& r) { return r.first == 0; }));
            for (auto& [rank, item] : ranked) {
                if ((rank == 0 || unanswered < n) && !photoReady(pack, *item)) {
                    rank += 1;
                }
            }
        }
        // The sort must be stable, as questions of equal rank would otherwise lose the shuffled
        // order that varies the test.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // The part points to the section and its questions without owning them, so the pack must
        // outlive the test.
        TestPart part{&section, {}};
        const std::size_t kept = std::min(n, ranked.size());
        part.questions.reserve(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            part.questions.push_back(ranked[i].second);
        }
        test.push_back(std::move(part));
    }
    return test;
}

std::optional<int> sectionTimeLimit(const ContentPack& pack, int questions) {
    const std::optional<int> minutes = pack.minutesPerSection();
    if (!minutes) {
        return std::nullopt;
    }
    // 60 m n / 20 is always the whole number 3 m n; only the half minutes need rounding up.
    // Worked in 64 bits, as a pack may give any number of minutes.
    const qint64 seconds = 3 * qint64(*minutes) * qint64(std::max(questions, 0));
    // Adding 29 before the division rounds up to the next half minute. For 9 minutes and 7
    // questions, 3 x 9 x 7 is 189 seconds; 218 / 30 gives 7 halves, so the limit is 210. Zero or
    // negative minutes give 0 halves and end at the minimum of 60.
    const qint64 halves = seconds > 0 ? (seconds + 29) / 30 : 0;
    const qint64 limit = std::max<qint64>(30 * halves, 60);
    // Capped before the cast, since a larger value would not fit in an `int`.
    return int(std::min<qint64>(limit, std::numeric_limits<int>::max()));
}

std::vector<SectionScore> scoresOf(const std::vector<KeptAnswer>& answers) {
    std::vector<SectionScore> scores;
    for (const KeptAnswer& answer : answers) {
        // Answers without a section share the empty key and are scored together. Matching by key,
        // not by address, joins answers whose section objects differ but have the same key.
        const QString key = answer.section ? answer.section->key() : QString();
        auto score = std::find_if(scores.begin(), scores.end(),
                                  [&key](const SectionScore& s) { return s.section == key; });
        if (score == scores.end()) {
            scores.push_back(SectionScore{key, 0, 0});
            // Adding to the vector may move its contents, so the old iterator cannot be used and a
            // new one is taken to the last entry.
            score = scores.end() - 1;
        }
        // Unanswered questions count here too, so they lower the score.
        ++score->total;
        if (answer.right()) {
            ++score->right;
        }
    }
    return scores;
}

namespace test_results {

namespace {

void add(Tally& tally, const KeptAnswer& answer) {
    ++(answer.right() ? tally.right : tally.wrong);
    // Limits each answer's time on its own before summing, so one long pause cannot swamp the
    // total: 150000 ms adds 120000, a negative time adds 0.
    tally.ms += std::clamp<qint64>(answer.took.count(), 0, Tally::kMaxAnswerMs);
}

// The tests' batteries in the order they are shown; a battery of another name follows them.
int batteryPlace(const QString& battery) {
    static const QStringList order{QStringLiteral("verbal"), QStringLiteral("quantitative"),
                                   QStringLiteral("nonverbal")};
    const qsizetype place = order.indexOf(battery);
    // An unknown name gets place 3, one past the known places 0 to 2.
    return place < 0 ? int(order.size()) : int(place);
}

}  // namespace

QString messageFor(const Tally& overall) {
    const double percent = overall.percent();
    // Both limits are inclusive and the value is not rounded first: 80 gets the top message, 79.6
    // the middle one.
    if (percent >= 80) {
        return QStringLiteral("Super thinking!");
    }
    if (percent >= 50) {
        return QStringLiteral("Good work. Let's look at the tricky ones together.");
    }
    return QStringLiteral("Well done for finishing. Practice makes progress!");
}

Tally tallyOf(const std::vector<KeptAnswer>& answers) {
    Tally tally;
    for (const KeptAnswer& answer : answers) {
        add(tally, answer);
    }
    return tally;
}

// Answers of one section need not be adjacent: sections A, B, A give A with positions 0 and 2, and
// B with 1. The positions let a caller get back to the full answer. Each group keeps the section
// pointer of its first answer, which may be null.
QList<std::pair<const PackSection*, std::vector<int>>> bySection(
    const std::vector<KeptAnswer>& answers) {
    QList<std::pair<const PackSection*, std::vector<int>>> groups;
    for (int i = 0; i < int(answers.size()); ++i) {
        const PackSection* section = answers[std::size_t(i)].section;
        const QString key = section ? section->key() : QString();
        auto group = std::find_if(groups.begin(), groups.end(), [&key](const auto& g) {
            return (g.first ? g.first->key() : QString()) == key;
        });
        if (group == groups.end()) {
            groups.emplaceBack(section, std::vector<int>());
            group = groups.end() - 1;
        }
        group->second.push_back(i);
    }
    return groups;
}

QList<std::pair<QString, Tally>> batteryRows(const std::vector<KeptAnswer>& answers) {
    QList<std::pair<QString, Tally>> byBattery;  // in the order of first answer
    for (const KeptAnswer& answer : answers) {
        const QString battery = answer.section ? answer.section->battery() : QString();
        auto row = std::find_if(byBattery.begin(), byBattery.end(),
                                [&battery](const auto& r) { return r.first == battery; });
        if (row == byBattery.end()) {
            byBattery.emplaceBack(battery, Tally());
            row = byBattery.end() - 1;
        }
        add(row->second, answer);
    }
    if (byBattery.size() < 2) {
        return {};  // one battery's row would only repeat the whole test's score
    }
    // Sorted while the rows still hold the raw battery names, as `batteryPlace` does not know the
    // labels. Being stable, the sort leaves unknown batteries in the order they were first
    // answered.
    std::stable_sort(byBattery.begin(), byBattery.end(), [](const auto& a, const auto& b) {
        return batteryPlace(a.first) < batteryPlace(b.first);
    });
    for (auto& row : byBattery) {
        // A battery without a label is shown under its raw name.
        row.first = batteryLabel(row.first).value_or(row.first);
    }
    return byBattery;
}

QList<std::pair<QString, Tally>> sectionRows(const std::vector<KeptAnswer>& answers) {
    QList<std::pair<QString, Tally>> rows;
    for (const auto& [section, indexes] : bySection(answers)) {
        Tally tally;
        for (const int i : indexes) {
            // The time of unanswered questions is included, as `add` counts them as wrong but
            // still sums their time.
            add(tally, answers[std::size_t(i)]);
        }
        rows.emplaceBack(section ? section->name() : QString(), tally);
    }
    return rows;
}

QString timeLine(const std::vector<KeptAnswer>& answers) {
    QString line = QStringLiteral("%1 in all").arg(shortDuration(tallyOf(answers).time()));
    // Tests for a missing pick, not a wrong one, so wrong answers are not counted here.
    const auto unanswered = std::count_if(answers.begin(), answers.end(),
                                          [](const KeptAnswer& a) { return !a.chosen; });
    if (unanswered > 0) {
        line += QStringLiteral(" \u00b7 %1 not answered (time ran out)").arg(unanswered);
    }
    return line;
}

QString lineOf(const KeptAnswer& answer, int number) {
    QString outcome;
    if (!answer.chosen) {
        outcome = QStringLiteral("not answered");
    } else if (answer.right()) {
        outcome = QStringLiteral("right (%1)").arg(*answer.chosen);
    } else {
        // Passing both values to one `arg` call fills them in a single pass, so a percent sign and
        // digit inside a choice id is not taken for a placeholder.
        outcome = QStringLiteral("chose %1, answer %2")
                      .arg(*answer.chosen, answer.item ? answer.item->answer : QString());
    }
    return QStringLiteral("Question %1: %2").arg(QString::number(number), outcome);
}

QString reviewText(const KeptAnswer& answer) {
    QString prefix;
    if (!answer.chosen) {
        prefix = QStringLiteral("Not answered. ");
    } else if (answer.right()) {
        prefix = QStringLiteral("Right! ");
    } else {
        prefix = QStringLiteral("Chose %1. ").arg(*answer.chosen);
    }
    const QString explanation =
        answer.item ? answer.item->explanation.text.value_or(QString()) : QString();
    // Without a question, or with one that has no explanation, the prefix stands alone.
    return prefix + explanation;
}

QString titleOf(TestKind kind) {
    // The namespace must be spelled out, because the plain name would also find this function
    // itself.
    return QStringLiteral("%1: results").arg(mindwick::titleOf(kind));
}

}  // namespace test_results

}  // namespace mindwick
