/*
 * Makes and checks questions in which three finished number groups share a hidden rule and a
 * fourth is to be finished. Making starts from one drawn rule and random pairs, then searches the
 * library with pairRulesFitting, so a question is judged by what its groups show and not by the
 * rule behind them. Checking reads the groups back from the stem text and runs the same search.
 * Both sides therefore depend on one library, which has to hold each rule that inference() can
 * draw, and on one way of writing a group, which make prints and check parses.
 */
#include "numeric_inference.h"

#include <QRegularExpression>
#include <array>
#include <set>

namespace mindwick::generators {

namespace {

// Signs for the library's rule names. inference() spells the same two characters out in its own
// names and looks for the minus sign there to recognise subtraction.
const QString kTimes = QStringLiteral("\u00D7");
const QString kMinus = QStringLiteral("\u2212");

// The library, simplest first: sums and differences, products, either with a number added or
// taken away, doubled parts, and a square plus the other number.
std::vector<PairRule> library() {
    std::vector<PairRule> rules;
    // The range covers the -4 to 4 that inference() adds to a product at difficulty 3. If it were
    // narrower, a drawn rule could be absent from its own list of fitting rules.
    for (long long c = -5; c <= 5; ++c) {
        // Zero gets no tail, so the plain rule reads "a + b"; -3 becomes " − 3", with the sign in
        // the text and the number negated back to 3.
        const QString tail = c == 0  ? QString()
                             : c > 0 ? QStringLiteral(" + %1").arg(c)
                                     : QStringLiteral(" %1 %2").arg(kMinus).arg(-c);
        rules.push_back(
            {QStringLiteral("a + b") + tail, [c](long long a, long long b) { return a + b + c; }});
        rules.push_back({QStringLiteral("a %1 b").arg(kMinus) + tail,
                         [c](long long a, long long b) { return a - b + c; }});
        rules.push_back({QStringLiteral("a %1 b").arg(kTimes) + tail,
                         [c](long long a, long long b) { return a * b + c; }});
    }
    // Starts at 2 because a factor of 1 would repeat the plain sum from the loop above.
    for (long long k = 2; k <= 3; ++k) {
        rules.push_back({QStringLiteral("%1a + b").arg(k),
                         [k](long long a, long long b) { return k * a + b; }});
        rules.push_back({QStringLiteral("a + %1b").arg(k),
                         [k](long long a, long long b) { return a + k * b; }});
        rules.push_back({QStringLiteral("(a + b) %1 %2").arg(kTimes).arg(k),
                         [k](long long a, long long b) { return (a + b) * k; }});
    }
    // These two depend on the pair itself, so no fixed number added to a product can stand in for
    // them on pairs with different first numbers.
    rules.push_back({QStringLiteral("a %1 b + a").arg(kTimes),
                     [](long long a, long long b) { return a * b + a; }});
    rules.push_back({QStringLiteral("a %1 a + b").arg(kTimes),
                     [](long long a, long long b) { return a * a + b; }});
    return rules;
}

// The rule and its wording are set side by side in each branch of inference(), and have to be
// changed together: the answer comes from one and the explanation shown to the child from the
// other.
struct Made {
    PairRule rule;
    QString says;                                 // the rule in words
    std::vector<std::array<long long, 2>> pairs;  // three examples and the question
};

Made inference(int difficulty, Rng& rng) {
    Made m;
    // Drawn before the branches, so it uses up one random number at difficulty 1 too, where it has
    // no effect. Moving it would change the questions that follow from a given seed.
    const int kind = rng.between(0, 1);
    if (difficulty == 1) {
        m.rule = {QStringLiteral("a + b"), [](long long a, long long b) { return a + b; }};
        m.says = QStringLiteral("In each group, the two numbers are added.");
    } else if (difficulty == 2) {
        m.rule = kind == 0 ? PairRule{QStringLiteral("a \u00D7 b"),
                                      [](long long a, long long b) { return a * b; }}
                           : PairRule{QStringLiteral("a \u2212 b"),
                                      [](long long a, long long b) { return a - b; }};
        m.says = kind == 0 ? QStringLiteral("In each group, the two numbers are multiplied.")
                           : QStringLiteral(
                                 "In each group, the second number is taken away "
                                 "from the first.");
    } else if (difficulty == 3) {
        // The sign comes from kind, giving 1 to 4 or -4 to -1. A small product can then fall below
        // zero, as in 2 × 1 − 4 = −2, which make turns down.
        const long long c = rng.between(1, 4) * (kind == 0 ? 1 : -1);
        m.rule = {QStringLiteral("a \u00D7 b %1").arg(c),
                  [c](long long a, long long b) { return a * b + c; }};
        m.says = c > 0 ? QStringLiteral(
                             "In each group, the two numbers are multiplied, then %1 "
                             "is added.")
                             .arg(c)
                       : QStringLiteral(
                             "In each group, the two numbers are multiplied, then %1 "
                             "is taken away.")
                             .arg(-c);
    } else if (difficulty == 4) {
        m.rule = kind == 0 ? PairRule{QStringLiteral("2a + b"),
                                      [](long long a, long long b) { return 2 * a + b; }}
                           : PairRule{QStringLiteral("(a + b) \u00D7 2"),
                                      [](long long a, long long b) { return (a + b) * 2; }};
        m.says = kind == 0 ? QStringLiteral(
                                 "In each group, the first number is doubled, then "
                                 "the second is added.")
                           : QStringLiteral(
                                 "In each group, the two numbers are added, then the "
                                 "sum is doubled.");
    } else {
        m.rule = kind == 0 ? PairRule{QStringLiteral("a \u00D7 b + a"),
                                      [](long long a, long long b) { return a * b + a; }}
                           : PairRule{QStringLiteral("a \u00D7 a + b"),
                                      [](long long a, long long b) { return a * a + b; }};
        m.says = kind == 0 ? QStringLiteral(
                                 "In each group, the numbers are multiplied, then the "
                                 "first number is added.")
                           : QStringLiteral(
                                 "In each group, the first number is multiplied by "
                                 "itself, then the second is added.");
    }
    // The harder rules get smaller numbers to keep the sums manageable: the largest result at
    // difficulty 5 is 7 × 7 + 7 = 56, against 9 × 9 = 81 at difficulty 2.
    const int top = difficulty <= 2 ? 9 : 7;
    std::set<std::pair<long long, long long>> seen;
    while (m.pairs.size() < 4) {
        long long a = rng.between(2, top);
        long long b = rng.between(1, top);
        // Matches the subtraction rule alone. Its pairs are put in falling order and equal ones
        // are skipped, so the result is at least 1: (3, 8) becomes (8, 3) and gives 5.
        if (m.rule.name.contains(QStringLiteral("\u2212 b")) && b >= a) {
            std::swap(a, b);
            if (a == b) {
                continue;
            }
        }
        // Pairs are compared in order, so (3, 4) and (4, 3) may both appear, but the question
        // can't repeat a finished example.
        if (seen.insert({a, b}).second) {
            m.pairs.push_back({a, b});
        }
    }
    return m;
}

}  // namespace

// Rules come back in library order, simplest first. An empty list of examples would let the whole
// library through, so callers pass at least two.
std::vector<PairRule> pairRulesFitting(const std::vector<std::array<long long, 3>>& examples) {
    std::vector<PairRule> fitting;
    for (const PairRule& rule : library()) {
        if (std::all_of(examples.begin(), examples.end(),
                        [&](const auto& e) { return rule.apply(e[0], e[1]) == e[2]; })) {
            fitting.push_back(rule);
        }
    }
    return fitting;
}

// Draws one question per call of the lambda and returns nothing when the draw is unsuitable. The
// drawn rule supplies the answer; the library search then shows whether a reader could reach a
// different one.
Json NumericInference::make(const Request& request) const {
    return provenNumberQuestion(*this, request, [&](Rng& rng) -> std::optional<NumberDraft> {
        const Made m = inference(std::clamp(request.difficulty, 1, 5), rng);
        std::vector<std::array<long long, 3>> examples;
        for (int i = 0; i < 3; ++i) {
            const auto& p = m.pairs[std::size_t(i)];
            examples.push_back({p[0], p[1], m.rule.apply(p[0], p[1])});
        }
        const long long a = m.pairs[3][0];
        const long long b = m.pairs[3][1];
        const long long answer = m.rule.apply(a, b);
        // Children meet whole numbers of zero and up only.
        if (answer < 0 ||
            std::any_of(examples.begin(), examples.end(), [](const auto& e) { return e[2] < 0; })) {
            return std::nullopt;
        }
        // Several rules may fit, provided they agree on the fourth pair. The groups (4, 1 → 4),
        // (6, 1 → 6) and (9, 1 → 9) fit a × b, a + b − 1 and a − b + 1; for (5, 3) these give 15,
        // 7 and 3, so that draw is dropped. As the drawn rule is in the library, a single
        // prediction is the answer itself.
        std::set<long long> predicted;
        for (const PairRule& rule : pairRulesFitting(examples)) {
            predicted.insert(rule.apply(a, b));
        }
        // Groups that other rules explain too are drawn again, even when their answers differ.
        if (predicted.size() != 1) {
            return std::nullopt;
        }
        QStringList groups;
        for (const auto& e : examples) {
            groups.append(QStringLiteral("(%1, %2 \u2192 %3)").arg(e[0]).arg(e[1]).arg(e[2]));
        }
        groups.append(QStringLiteral("(%1, %2 \u2192 ?)").arg(a).arg(b));
        // The candidates are worked out without regard to the rule, so one may equal the answer,
        // as a + b does at difficulty 1.
        NumberDraft draft{
            .stem = QStringLiteral("The same rule works in every group. Which number "
                                   "takes the place of the question mark? %1")
                        .arg(groups.join(u' ')),
            .answer = answer,
            .candidates = {{a + b, QStringLiteral("only adds the two numbers")},
                           {a * b, QStringLiteral("only multiplies the two numbers")},
                           {answer + 1, QStringLiteral("is one too many")},
                           {answer - 1, QStringLiteral("is one too few")},
                           {std::abs(a - b), QStringLiteral("takes one number from the other")},
                           {answer + 2, QStringLiteral("is two too many")}},
            .predicted = predicted,
            .explain = {}};
        // The draft leaves this scope with the function inside it, so the local values are copied
        // in. The request is held by reference and has to outlive the draft.
        draft.explain = [=, &request](const Distractor& tempting) {
            return QStringLiteral(
                       "%1 Check it on the first group: %2 and %3 give %4. So %5 and %6 give "
                       "%7. %8 %9, so it does not fit. That is answer %10.")
                .arg(m.says)
                .arg(examples[0][0])
                .arg(examples[0][1])
                .arg(examples[0][2])
                .arg(a)
                .arg(b)
                .arg(answer)
                .arg(tempting.first)
                .arg(tempting.second, letter(request.answerAt));
        };
        return draft;
    });
}

// Works from the stem text alone, without knowing which rule was drawn, and rebuilds the groups
// that a child would see.
Check NumericInference::check(const Json& item) const {
    Check result;
    const std::optional<QString> text = stemTextOf(item);
    if (!text) {
        result.problem = QStringLiteral("no stem text");
        return result;
    }
    // A finished group needs digits after the arrow and the open one a question mark, so neither
    // pattern can match the other's group.
    static const QRegularExpression done(
        QStringLiteral("\\((-?\\d+), (-?\\d+) \u2192 (-?\\d+)\\)"));
    static const QRegularExpression open(QStringLiteral("\\((\\d+), (\\d+) \u2192 \\?\\)"));
    const QString& shown = *text;
    std::vector<std::array<long long, 3>> examples;
    for (const auto& match : done.globalMatch(shown)) {
        examples.push_back({match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                            match.captured(3).toLongLong()});
        // Tested before any rule runs, because the rules multiply and square these numbers.
        if (!std::all_of(examples.back().begin(), examples.back().end(), reasonable)) {
            result.problem = QStringLiteral("numbers out of range");
            return result;
        }
    }
    const QRegularExpressionMatch question = open.match(shown);
    // Two finished groups are enough here, although make writes three.
    if (examples.size() < 2 || !question.hasMatch() ||
        !reasonable(question.captured(1).toLongLong()) ||
        !reasonable(question.captured(2).toLongLong())) {
        result.problem = QStringLiteral("the stem must show finished groups and one to finish");
        return result;
    }
    const std::vector<PairRule> rules = pairRulesFitting(examples);
    if (rules.empty()) {
        result.problem = QStringLiteral("no rule of the library fits every group");
        return result;
    }
    // A choice counts as right when at least one fitting rule predicts it. Rules that disagree can
    // therefore mark two choices, which is how an ambiguous question shows itself.
    std::set<long long> predicted;
    QStringList names;
    for (const PairRule& rule : rules) {
        predicted.insert(
            rule.apply(question.captured(1).toLongLong(), question.captured(2).toLongLong()));
        names.append(rule.name);
    }
    return checkNumberChoices(
        item, [&](long long value) { return predicted.contains(value); },
        QStringLiteral("the library rules that fit every group (%1) give the answer")
            .arg(names.join(QStringLiteral("; "))));
}

}  // namespace mindwick::generators
