/*
 * Draws number series for five difficulties and recognises the rules behind a series from its
 * terms alone. The drawing side builds the shown terms, the next one and tempting wrong answers;
 * the recognising side tries a fixed library of rules and returns the next number each fitting
 * rule predicts. Making a question passes those predictions along with the draft, and checking one
 * reads the terms back from the stem and judges the choices by the same library. A new kind of
 * series therefore needs a matching rule in the library, or the check turns its questions away.
 */
#include "number_series.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace mindwick::generators {

namespace {

// Five is also the least the "cycle" and "interleaved" rules accept, and some texts below use the
// fourth and fifth terms by index. A smaller value would break both.
constexpr int kShown = 5;

// Gives one value fewer than there are terms, and nothing for a single term or none.
std::vector<long long> differences(const std::vector<long long>& terms) {
    std::vector<long long> d;
    for (std::size_t i = 1; i < terms.size(); ++i) {
        d.push_back(terms[i] - terms[i - 1]);
    }
    return d;
}

// Searches for two unequal neighbours. An empty list or a single value counts as equal, so a
// caller that goes on to read the first value must know there is one.
bool allEqual(const std::vector<long long>& values) {
    return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

QString listOf(const std::vector<long long>& terms) {
    QStringList parts;
    for (long long t : terms) {
        parts.append(QString::number(t));
    }
    return parts.join(QStringLiteral(", "));
}

// The reason in each distractor is placed straight after its number in the explanation, so it must
// read on from it.
struct Made {
    std::vector<long long> terms;  // shown terms
    long long answer = 0;
    QString rule;                                            // the explanation's first sentences
    QString working;                                         // how the next term is reached
    std::vector<std::pair<long long, QString>> distractors;  // value, why it is wrong
};

// A series of the difficulty's kinds, at random.
Made series(int difficulty, Rng& rng) {
    Made m;
    // The step function sees all the terms so far, and their count is the index of the term being
    // made. The answer comes from one more call of the same step, so it cannot drift from the
    // shown rule.
    const auto fill = [&](auto step, long long first) {
        m.terms = {first};
        while (int(m.terms.size()) < kShown) {
            m.terms.push_back(step(m.terms));
        }
        m.answer = step(m.terms);
    };
    // A third kind exists only at difficulty 5. Difficulty 1 draws a kind but has no use for it.
    const int kind = rng.between(0, difficulty == 5 ? 2 : 1);
    if (difficulty <= 2) {
        const bool falling = difficulty == 2 && kind == 0;
        const long long k = difficulty == 1 ? rng.between(2, 5) : rng.between(3, 12);
        // A falling series starts at 6k or more because the answer lies five steps down and the
        // "skips one number" choice six. With k of 4 and a start of 24 the terms are 24, 20, 16,
        // 12, 8, the answer is 4 and that choice is 0.
        const long long first =
            falling ? rng.between(int(6 * k), int(6 * k) + 30) : rng.between(1, 20);
        const long long step = falling ? -k : k;
        fill([&](const auto& t) { return t.back() + step; }, first);
        m.rule = falling ? QStringLiteral("Each number is %1 less than the one before.").arg(k)
                         : QStringLiteral("Each number is %1 more than the one before.").arg(k);
        m.working = QStringLiteral("%1 %2 %3 is %4.")
                        .arg(m.terms.back())
                        .arg(falling ? QStringLiteral("take away") : QStringLiteral("plus"))
                        .arg(k)
                        .arg(m.answer);
        m.distractors = {{m.answer + step, QStringLiteral("skips one number")},
                         {m.answer + 1, QStringLiteral("is one too many")},
                         {m.answer - 1, QStringLiteral("is one too few")},
                         {m.terms.back() - step, QStringLiteral("goes the wrong way")}};
    } else if (difficulty == 3) {
        if (kind == 0) {
            const long long d0 = rng.between(1, 3);
            // The jump is d0 at first and one more each time. From 3 with d0 of 2 the terms are 3,
            // 5, 8, 12, 17; the next jump is 6 and the answer 23.
            fill([&](const auto& t) { return t.back() + d0 + (long long)(t.size()) - 1; },
                 rng.between(1, 10));
            const long long last = m.terms[kShown - 1] - m.terms[kShown - 2];
            m.rule = QStringLiteral("The jumps grow by one each time: %1.")
                         .arg(listOf(differences(m.terms)));
            m.working = QStringLiteral("The next jump is %1, and %2 plus %1 is %3.")
                            .arg(last + 1)
                            .arg(m.terms.back())
                            .arg(m.answer);
            m.distractors = {{m.terms.back() + last, QStringLiteral("repeats the last jump")},
                             {m.answer + 1, QStringLiteral("is one too many")},
                             {m.terms.back() + d0, QStringLiteral("uses the first jump")},
                             {m.answer - 1, QStringLiteral("is one too few")}};
        } else {
            const long long up = rng.between(3, 7);
            // Down is smaller than up, so the series climbs over each pair of steps and never
            // falls below its first term. Up 5 and down 2 from 4 give 4, 9, 7, 12, 10, then 15.
            const long long down = rng.between(1, int(up) - 1);
            fill([&](const auto& t) { return t.back() + (t.size() % 2 == 1 ? up : -down); },
                 rng.between(2, 15));
            // Must agree with the parity test in the step above: an odd count of terms is followed
            // by a step up.
            const bool nextUp = kShown % 2 == 1;
            m.rule = QStringLiteral("The series goes up %1, then down %2, again and again.")
                         .arg(up)
                         .arg(down);
            m.working = QStringLiteral("After %1 it goes %2 %3, so %4.")
                            .arg(m.terms.back())
                            .arg(nextUp ? QStringLiteral("up") : QStringLiteral("down"))
                            .arg(nextUp ? up : down)
                            .arg(m.answer);
            m.distractors = {
                {m.terms.back() + (nextUp ? -down : up), QStringLiteral("mixes up the steps")},
                {m.answer + 1, QStringLiteral("is one too many")},
                {m.answer - 1, QStringLiteral("is one too few")},
                {m.terms.back() + up - down, QStringLiteral("takes both steps at once")}};
        }
    } else if (difficulty == 4) {
        if (kind == 0) {
            const long long r = rng.between(2, 3);
            // Tripling starts no higher than 3 to keep the numbers small: 3, 9, 27, 81, 243, then
            // 729. Doubling from 6 ends at 192.
            fill([&](const auto& t) { return t.back() * r; }, rng.between(1, r == 2 ? 6 : 3));
            m.rule = QStringLiteral("Each number is %1 times the one before.").arg(r);
            m.working =
                QStringLiteral("%1 times %2 is %3.").arg(m.terms.back()).arg(r).arg(m.answer);
            const long long jump = m.terms[kShown - 1] - m.terms[kShown - 2];
            m.distractors = {
                {m.terms.back() + jump, QStringLiteral("adds the last jump")},
                {m.answer + m.terms.back(), QStringLiteral("multiplies once too often")},
                {m.answer - 1, QStringLiteral("is one too few")},
                {m.answer + 2, QStringLiteral("is two too many")}};
        } else {
            const long long a = rng.between(1, 9);
            const long long b = rng.between(20, 30);
            const long long da = rng.between(2, 4);
            const long long db = -rng.between(1, 3);
            fill(
                [&](const auto& t) {
                    // Even indexes belong to the rising series and odd ones to the falling one; i
                    // / 2 is the place within each. With a of 3, b of 25, da of 2 and db of -3 the
                    // terms are 3, 25, 5, 22, 7. The answer has index 5, so it is 25 - 3 × 2 = 19.
                    const std::size_t i = t.size();
                    return i % 2 == 0 ? a + da * (long long)(i / 2) : b + db * (long long)(i / 2);
                },
                a);
            m.rule = QStringLiteral(
                         "Two series take turns. Every other number goes up %1: %2. The others "
                         "go down %3.")
                         .arg(da)
                         .arg(listOf({m.terms[0], m.terms[2], m.terms[4]}))
                         .arg(-db);
            m.working = QStringLiteral(
                            "The next one belongs to the second series: %1 take "
                            "away %2 is %3.")
                            .arg(m.terms[3])
                            .arg(-db)
                            .arg(m.answer);
            m.distractors = {{m.terms[4] + da, QStringLiteral("follows the wrong series")},
                             {m.answer + 1, QStringLiteral("is one too many")},
                             {m.answer - 1, QStringLiteral("is one too few")},
                             {m.terms[3] - db, QStringLiteral("goes the wrong way")}};
        }
    } else {
        if (kind == 0) {
            // Two starting terms are needed before the rule can run, so this kind does not use
            // fill. The second is always larger than the first: 2 and 5 lead to 2, 5, 7, 12, 19,
            // then 31.
            m.terms = {rng.between(1, 9)};
            m.terms.push_back(m.terms[0] + rng.between(1, 6));
            for (int i = 2; i < kShown; ++i) {
                m.terms.push_back(m.terms[std::size_t(i - 1)] + m.terms[std::size_t(i - 2)]);
            }
            m.answer = m.terms[kShown - 1] + m.terms[kShown - 2];
            m.rule = QStringLiteral("Each number is the sum of the two before it.");
            m.working = QStringLiteral("%1 plus %2 is %3.")
                            .arg(m.terms[kShown - 2])
                            .arg(m.terms[kShown - 1])
                            .arg(m.answer);
            const long long jump = m.terms[kShown - 1] - m.terms[kShown - 2];
            m.distractors = {{m.terms.back() + jump, QStringLiteral("repeats the last jump")},
                             {m.answer + 1, QStringLiteral("is one too many")},
                             {m.answer - 1, QStringLiteral("is one too few")},
                             {m.terms.back() * 2, QStringLiteral("doubles the last number")}};
        } else if (kind == 1) {
            const long long a = rng.between(1, 9);
            fill(
                [&](const auto& t) {
                    // The count of terms is added to a, so the first call gives the square after a
                    // × a. With a of 3 the terms are 9, 16, 25, 36, 49 and the answer is 8 × 8 =
                    // 64.
                    const long long n = a + (long long)(t.size());
                    return n * n;
                },
                a * a);
            const long long n = a + kShown;
            m.rule = QStringLiteral(
                         "These are square numbers: %1 times %1, then %2 times %2, "
                         "and so on.")
                         .arg(a)
                         .arg(a + 1);
            m.working = QStringLiteral("Next is %1 times %1, which is %2.").arg(n).arg(m.answer);
            const long long jump = m.terms[kShown - 1] - m.terms[kShown - 2];
            m.distractors = {{m.terms.back() + jump, QStringLiteral("repeats the last jump")},
                             {m.answer + 1, QStringLiteral("is one too many")},
                             {m.answer - 1, QStringLiteral("is one too few")},
                             {n * 2, QStringLiteral("doubles instead of squaring")}};
        } else {
            // Zero is left out because that would be plain doubling. With -1 the start must be
            // above 1, since 2 × 1 - 1 is 1 again; from 2 the terms are 2, 3, 5, 9, 17, then 33.
            const long long c = rng.pick(std::vector<long long>{-1, 1, 2, 3});
            fill([&](const auto& t) { return 2 * t.back() + c; }, rng.between(2, 9));
            m.rule =
                c > 0
                    ? QStringLiteral("Each number is double the one before, plus %1.").arg(c)
                    : QStringLiteral("Each number is double the one before, take away %1.").arg(-c);
            m.working = QStringLiteral("Double %1 is %2, and %2 %3 %4 is %5.")
                            .arg(m.terms.back())
                            .arg(2 * m.terms.back())
                            .arg(c > 0 ? QStringLiteral("plus") : QStringLiteral("take away"))
                            .arg(c > 0 ? c : -c)
                            .arg(m.answer);
            m.distractors = {{2 * m.terms.back(), QStringLiteral("forgets the last step")},
                             {m.answer + 1, QStringLiteral("is one too many")},
                             {m.answer - 1, QStringLiteral("is one too few")},
                             {m.terms.back() + (m.terms[kShown - 1] - m.terms[kShown - 2]),
                              QStringLiteral("repeats the last jump")}};
        }
    }
    return m;
}

}  // namespace

// Tries each rule on its own and keeps all that fit, so one series can bring several entries,
// often with the same next number. Squares, for instance, also fit "growing": 9, 16, 25, 36, 49
// gives 64 under both.
std::vector<SeriesRule> fittingRules(const std::vector<long long>& terms) {
    std::vector<SeriesRule> rules;
    const std::size_t n = terms.size();
    // Four terms give three jumps and two second differences, the least that can show a steady
    // growth. The indexing below also relies on this.
    if (n < 4) {
        return rules;
    }
    const std::vector<long long> d = differences(terms);
    if (allEqual(d)) {
        // A series that stands still has a jump of 0 and is named "adds".
        rules.push_back({d[0] >= 0 ? QStringLiteral("adds") : QStringLiteral("subtracts"),
                         terms.back() + d[0]});
    }
    // The zero test guards the remainder. The ratio comes from the first two terms and must then
    // hold for every later pair; a ratio below 2 is refused, which leaves out constant series and
    // changing signs.
    if (terms[0] != 0 && terms[1] % terms[0] == 0) {
        const long long r = terms[1] / terms[0];
        bool fits = r >= 2;
        for (std::size_t i = 1; fits && i < n; ++i) {
            fits = terms[i] == terms[i - 1] * r;
        }
        if (fits) {
            rules.push_back({QStringLiteral("multiplies"), terms.back() * r});
        }
    }
    // Times m plus c, for m of 2 or 3 and c not 0 (c of 0 is "multiplies").
    for (long long m : {2LL, 3LL}) {
        // The first pair fixes c, and the other pairs confirm or refute it. For 2, 7, 17, 37 and m
        // of 2, c is 3 and the next term 77; for m of 3, c is 1, but 3 × 7 + 1 is 22 and not 17.
        const long long c = terms[1] - m * terms[0];
        bool fits = c != 0;
        for (std::size_t i = 1; fits && i < n; ++i) {
            fits = terms[i] == m * terms[i - 1] + c;
        }
        if (fits) {
            rules.push_back({QStringLiteral("times and adds"), m * terms.back() + c});
        }
    }
    const std::vector<long long> dd = differences(d);
    // Accepts any constant change of the jumps, also a negative one. No change at all is left to
    // the equal-steps rule above.
    if (allEqual(dd) && dd[0] != 0) {
        rules.push_back({QStringLiteral("growing"), terms.back() + d.back() + dd[0]});
    }
    // Four jumps show each of the two alternating jumps twice. If the first two are equal, the
    // series has no real alternation and is not counted here.
    if (d.size() >= 4 && d[0] != d[1]) {
        bool fits = true;
        for (std::size_t i = 2; fits && i < d.size(); ++i) {
            fits = d[i] == d[i - 2];
        }
        if (fits) {
            // The next jump repeats the one before the last. For 4, 9, 7, 12, 10 the jumps are 5,
            // -2, 5, -2, so it is 5 and the next term 15.
            rules.push_back({QStringLiteral("cycle"), terms.back() + d[d.size() - 2]});
        }
    }
    if (n >= 5) {
        std::vector<long long> even;
        std::vector<long long> odd;
        for (std::size_t i = 0; i < n; ++i) {
            (i % 2 == 0 ? even : odd).push_back(terms[i]);
        }
        const std::vector<long long> de = differences(even);
        const std::vector<long long> dodd = differences(odd);
        // With five terms the odd places hold two numbers and so one jump, which allEqual accepts
        // as it stands. Equal jumps in both halves are refused: 4, 9, 7, 12, 10 moves by 3 in
        // each, and the cycle rule already covers it.
        if (!de.empty() && !dodd.empty() && allEqual(de) && allEqual(dodd) && de[0] != dodd[0]) {
            rules.push_back({QStringLiteral("interleaved"),
                             n % 2 == 0 ? even.back() + de[0] : odd.back() + dodd[0]});
        }
    }
    bool sums = true;
    for (std::size_t i = 2; sums && i < n; ++i) {
        sums = terms[i] == terms[i - 1] + terms[i - 2];
    }
    if (sums) {
        rules.push_back({QStringLiteral("sums"), terms[n - 1] + terms[n - 2]});
    }
    long long root = 0;
    // Finds the whole square root by counting up, with no rounding to worry about. A negative
    // first term leaves the root at 0 and is turned away by the test below.
    while ((root + 1) * (root + 1) <= terms[0]) {
        ++root;
    }
    bool squares = terms[0] >= 0 && root * root == terms[0];
    // The roots must rise by exactly one per term, so 4, 16, 36, 64 does not fit although all four
    // are squares.
    for (std::size_t i = 1; squares && i < n; ++i) {
        const long long r = root + (long long)i;
        squares = terms[i] == r * r;
    }
    if (squares) {
        const long long r = root + (long long)n;
        rules.push_back({QStringLiteral("squares"), r * r});
    }
    return rules;
}

Json NumberSeries::make(const Request& request) const {
    // A few series are ambiguous (a small doubling series is also a growing one) or run out of
    // distinct wrong answers: those are drawn again.
    return provenNumberQuestion(*this, request, [&](Rng& rng) {
        const Made m = series(std::clamp(request.difficulty, 1, 5), rng);
        NumberDraft d{.stem = QStringLiteral("Which number comes next? %1, ?").arg(listOf(m.terms)),
                      .answer = m.answer,
                      .candidates = m.distractors,
                      .predicted = {},
                      .explain = {}};
        // Every fitting rule adds its prediction, not just the one the series was drawn from.
        // Rules that agree leave a single value in the set; more than one value means the terms do
        // not settle the answer.
        for (const SeriesRule& r : fittingRules(m.terms)) {
            d.predicted.insert(r.next);
        }
        // Rule, working, one tempting wrong answer, and the letter.
        d.explain = [m, &request](const Distractor& tempting) {
            // m is held by copy because this function leaves the draw inside the draft, while the
            // request is held by reference and has to outlive it. Passing all the strings in one
            // arg call fills the places in a single pass.
            return QStringLiteral("%1 %2 %3 %4, so it does not fit. That is answer %5.")
                .arg(m.rule, m.working, QString::number(tempting.first), tempting.second,
                     letter(request.answerAt));
        };
        return std::optional(d);
    });
}

Check NumberSeries::check(const Json& item) const {
    const std::optional<QString> text = stemTextOf(item);
    if (!text) {
        return rejected(QStringLiteral("no stem text"));
    }
    std::vector<long long> terms;
    // Takes every run of digits in the stem as a term, with a minus directly before it as its
    // sign. The sentence around the series must therefore contain no other number.
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (const auto& match : number.globalMatch(*text)) {
        terms.push_back(match.captured().toLongLong());
    }
    // Comes before the rules are tried, since they multiply the terms and count up to the square
    // root of the first.
    if (!std::all_of(terms.begin(), terms.end(), reasonable)) {
        return rejected(QStringLiteral("numbers out of range"));
    }
    const std::vector<SeriesRule> rules = fittingRules(terms);
    // Also the result when the stem holds fewer than four numbers.
    if (rules.empty()) {
        return rejected(QStringLiteral("no rule of the series library fits the terms"));
    }
    std::set<long long> predicted;
    QStringList names;
    for (const SeriesRule& rule : rules) {
        predicted.insert(rule.next);
        names.append(rule.name);
    }
    // A choice counts as right when any fitting rule predicts it. The rule names only go into the
    // text that says how the question was checked.
    return checkNumberChoices(
        item, [&](long long value) { return predicted.contains(value); },
        QStringLiteral("the library rules that fit the terms (%1) give the next term")
            .arg(names.join(QStringLiteral(", "))));
}

}  // namespace mindwick::generators
