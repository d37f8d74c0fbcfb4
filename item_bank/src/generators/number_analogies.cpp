/*
 * Makes and checks questions of the form [a → b] [c → d] [e → ?]. The making side draws a rule and
 * three different inputs, works out the three results, and then asks the library which rules turn
 * both pairs, so that a pair of pairs with a second reading shows up in the predicted answers. The
 * checking side starts from the printed stem alone and runs the same search. Both therefore lean
 * on the library: a rule that the maker can draw must also be listed there with the same
 * constants, or its own questions would fit no rule.
 */
#include "number_analogies.h"

#include <QRegularExpression>
#include <set>

namespace mindwick::generators {

namespace {

long long adds(long long x, long long k, long long) {
    return x + k;
}
long long subtracts(long long x, long long k, long long) {
    return x - k;
}
long long times(long long x, long long k, long long) {
    return x * k;
}
long long dividesExactly(long long x, long long k, long long) {
    // The smallest long long stands for "no result", since a plain function pointer has no other
    // way to say it. With k = 2, 8 gives 4 and 7 gives the marker, which the call operator of the
    // rule turns into an empty optional. k must not be zero.
    return x % k == 0 ? x / k : std::numeric_limits<long long>::min();
}
long long timesThenAdds(long long x, long long k, long long c) {
    return x * k + c;
}
long long squares(long long x, long long, long long) {
    return x * x;
}

// The library, simplest first.
std::vector<NumberRule> library() {
    std::vector<NumberRule> rules;
    for (long long k = 1; k <= 30; ++k) {
        rules.push_back({QStringLiteral("adds %1").arg(k), adds, k, 0});
        rules.push_back({QStringLiteral("takes away %1").arg(k), subtracts, k, 0});
    }
    for (long long k = 2; k <= 9; ++k) {
        rules.push_back({QStringLiteral("times %1").arg(k), times, k, 0});
        rules.push_back({QStringLiteral("divides by %1").arg(k), dividesExactly, k, 0});
    }
    for (long long k = 2; k <= 5; ++k) {
        for (long long c = -9; c <= 9; ++c) {
            // An addition of zero would repeat the plain "times" rules above under another name.
            if (c != 0) {
                rules.push_back(
                    {QStringLiteral("times %1 then adds %2").arg(k).arg(c), timesThenAdds, k, c});
            }
        }
    }
    rules.push_back({QStringLiteral("squares"), squares, 0, 0});
    return rules;
}

struct Made {
    std::vector<long long> inputs;  // a, c, e
    NumberRule rule;
    QString says;  // "Each number is doubled"
    QString does;  // "times 2"
    std::vector<std::pair<long long, QString>> distractors;
};

Made analogy(int difficulty, Rng& rng) {
    Made m;
    // Draws until three different values are found, so the range must hold at least three. Equal
    // inputs would make both pairs the same, and the second would no longer narrow down the rule.
    const auto distinctInputs = [&](int lo, int hi, long long multipleOf = 1) {
        std::vector<long long> xs;
        while (xs.size() < 3) {
            const long long x = rng.between(lo, hi) * multipleOf;
            if (std::find(xs.begin(), xs.end(), x) == xs.end()) {
                xs.push_back(x);
            }
        }
        return xs;
    };
    const int kind = rng.between(0, 1);
    if (difficulty == 1) {
        const long long k = rng.between(1, 9);
        m.inputs = distinctInputs(1, 20);
        m.rule = {QStringLiteral("adds %1").arg(k), adds, k, 0};
        m.says = QStringLiteral("Each time, the number goes up by %1.").arg(k);
        m.does = QStringLiteral("plus %1").arg(k);
    } else if (difficulty == 2) {
        if (kind == 0) {
            const long long k = rng.between(2, 9);
            // Starting above k keeps the results positive: with k = 9 the smallest input is 10,
            // which gives 1.
            m.inputs = distinctInputs(int(k) + 1, 30);
            m.rule = {QStringLiteral("takes away %1").arg(k), subtracts, k, 0};
            m.says = QStringLiteral("Each time, the number goes down by %1.").arg(k);
            m.does = QStringLiteral("take away %1").arg(k);
        } else {
            m.inputs = distinctInputs(2, 15);
            m.rule = {QStringLiteral("times 2"), times, 2, 0};
            m.says = QStringLiteral("Each number is doubled.");
            m.does = QStringLiteral("times 2");
        }
    } else if (difficulty == 3) {
        const long long k = rng.between(3, 6);
        if (kind == 0) {
            m.inputs = distinctInputs(2, 12);
            m.rule = {QStringLiteral("times %1").arg(k), times, k, 0};
            m.says = QStringLiteral("Each number is multiplied by %1.").arg(k);
            m.does = QStringLiteral("times %1").arg(k);
        } else {
            // The inputs are multiples of k, so the division comes out even: k = 4 gives inputs
            // from 8 to 48 and results from 2 to 12. The results are read below without a test,
            // which relies on this.
            m.inputs = distinctInputs(2, 12, k);
            m.rule = {QStringLiteral("divides by %1").arg(k), dividesExactly, k, 0};
            m.says = QStringLiteral("Each number is divided by %1.").arg(k);
            m.does = QStringLiteral("divided by %1").arg(k);
        }
    } else if (difficulty == 4) {
        const long long k = rng.between(2, 4);
        long long c = rng.between(1, 7);
        // Half of the kinds subtract. A small input can then fall below zero, as 2 times 2 take
        // away 7 is -3; such a draw is turned down in make.
        if (kind == 0) {
            c = -c;
        }
        m.inputs = distinctInputs(2, 12);
        m.rule = {QStringLiteral("times %1 then adds %2").arg(k).arg(c), timesThenAdds, k, c};
        m.says =
            c > 0
                ? QStringLiteral("Each number is multiplied by %1, then %2 is added.").arg(k).arg(c)
                : QStringLiteral("Each number is multiplied by %1, then %2 is taken away.")
                      .arg(k)
                      .arg(-c);
        // The sign goes into the words, so a child reads "take away 3" while the rule itself keeps
        // c = -3.
        m.does = c > 0 ? QStringLiteral("times %1, plus %2").arg(k).arg(c)
                       : QStringLiteral("times %1, take away %2").arg(k).arg(-c);
    } else {
        m.inputs = distinctInputs(3, 15);
        m.rule = {QStringLiteral("squares"), squares, 0, 0};
        m.says = QStringLiteral("Each number is multiplied by itself.");
        m.does = QStringLiteral("times itself");
    }
    const long long e = m.inputs[2];
    const long long answer = *m.rule(e);
    const long long b = *m.rule(m.inputs[0]);
    // The difference inside the first pair, which a child may carry over as if the rule were
    // adding. For doubling with 3 → 6 and e = 5 it is 3, so the wrong choice is 8 beside the
    // answer 10.
    const long long jump = b - m.inputs[0];
    // The phrases follow the number in the explanation, as in "11 is one too many", so each must
    // read on from it.
    m.distractors = {{e + jump, QStringLiteral("adds the first jump instead")},
                     {answer + 1, QStringLiteral("is one too many")},
                     {answer - 1, QStringLiteral("is one too few")},
                     {e, QStringLiteral("leaves the number as it was")},
                     {answer + e, QStringLiteral("does one step too many")}};
    return m;
}

std::vector<long long> numbersIn(const QString& text) {
    std::vector<long long> values;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (const auto& match : number.globalMatch(text)) {
        // A number too long for a long long becomes 0 here, as toLongLong does on failure.
        values.push_back(match.captured().toLongLong());
    }
    return values;
}

}  // namespace

std::optional<long long> NumberRule::operator()(long long x) const {
    const long long y = apply(x, k, c);
    if (y == std::numeric_limits<long long>::min()) {
        return std::nullopt;
    }
    return y;
}

std::vector<NumberRule> rulesFitting(long long a, long long b, long long c, long long d) {
    std::vector<NumberRule> fitting;
    for (const NumberRule& rule : library()) {
        // A rule without a result gives an empty optional, which equals no number, so it drops out
        // here. One pair is seldom enough: 2 → 4 suits "adds 2", "times 2" and "squares", but 3 →
        // 6 as the second pair leaves just "times 2".
        if (rule(a) == b && rule(c) == d) {
            fitting.push_back(rule);
        }
    }
    return fitting;
}

Json NumberAnalogies::make(const Request& request) const {
    return provenNumberQuestion(*this, request, [&](Rng& rng) -> std::optional<NumberDraft> {
        const Made m = analogy(std::clamp(request.difficulty, 1, 5), rng);
        const long long a = m.inputs[0];
        const long long c = m.inputs[1];
        const long long e = m.inputs[2];
        const long long b = *m.rule(a);
        const long long d = *m.rule(c);
        const long long answer = *m.rule(e);
        // Children meet whole numbers of zero and up only.
        if (std::min({b, d, answer}) < 0) {
            return std::nullopt;
        }
        // The number e stands both in the sentence and in the last bracket, as %1 is filled in
        // twice. The checker reads from the first bracket on, so it meets e once.
        NumberDraft draft{.stem = QStringLiteral("Which number goes with %1 the way the others go "
                                                 "together? [%2 \u2192 %3]  [%4 \u2192 %5]  "
                                                 "[%1 \u2192 ?]")
                                      .arg(e)
                                      .arg(a)
                                      .arg(b)
                                      .arg(c)
                                      .arg(d),
                          .answer = answer,
                          .candidates = m.distractors,
                          .predicted = {},
                          .explain = {}};
        // Gathers what every fitting rule says about e, not just the drawn one. Two different
        // values here mean that the pairs can be read in two ways.
        for (const NumberRule& rule : rulesFitting(a, b, c, d)) {
            // A division may fit both pairs and still not divide e evenly; it then predicts
            // nothing.
            if (const auto y = rule(e)) {
                draft.predicted.insert(*y);
            }
        }
        // The function is kept in the draft after this lambda has returned, so it copies the
        // numbers and words. The request is held by reference and must still exist when the
        // explanation is written.
        draft.explain = [=, &request](const Distractor& tempting) {
            return QStringLiteral(
                       "%1 %2 %3 is %4, and %5 %3 is %6. So %7 %3 is %8. %9 %10, so it does "
                       "not fit. That is answer %11.")
                .arg(m.says)
                .arg(a)
                .arg(m.does)
                .arg(b)
                .arg(c)
                .arg(d)
                .arg(e)
                .arg(answer)
                .arg(tempting.first)
                .arg(tempting.second, letter(request.answerAt));
        };
        return draft;
    });
}

Check NumberAnalogies::check(const Json& item) const {
    const std::optional<QString> text = stemTextOf(item);
    if (!text) {
        return rejected(QStringLiteral("no stem text"));
    }
    // The pairs are the bracketed part: [a → b] [c → d] [e → ?].
    const std::vector<long long> values = numbersIn(text->mid(text->indexOf(u'[')));
    // In "[8 → 4] [10 → 5] [6 → ?]" the numbers are 8, 4, 10, 5 and 6; the question mark adds
    // none. The order matters, as the places below are fixed.
    if (values.size() != 5 || !std::all_of(values.begin(), values.end(), reasonable)) {
        return rejected(QStringLiteral("the stem must show two pairs and one number"));
    }
    const std::vector<NumberRule> rules = rulesFitting(values[0], values[1], values[2], values[3]);
    if (rules.empty()) {
        return rejected(QStringLiteral("no rule of the library turns both pairs"));
    }
    // A set, so rules that agree on the answer count as one value.
    std::set<long long> predicted;
    QStringList names;
    for (const NumberRule& rule : rules) {
        if (const auto y = rule(values[4])) {
            predicted.insert(*y);
        }
        names.append(rule.name);
    }
    // A choice counts as right when any fitting rule gives it, so a second reading of the pairs
    // can make a second choice right.
    return checkNumberChoices(
        item, [&](long long value) { return predicted.contains(value); },
        QStringLiteral("the library rules that turn both pairs (%1) give the answer")
            .arg(names.join(QStringLiteral(", "))));
}

}  // namespace mindwick::generators
