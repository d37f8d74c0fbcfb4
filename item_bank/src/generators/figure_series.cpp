/*
 * Builds and checks series questions in which a row of four pictures follows one to three rules
 * and the fifth must be found. make draws rules, applies them to a random start picture for five
 * terms, keeps the last as the answer, and drops the draw unless next derives the same picture
 * from the other four. check reads the row back from a record and runs the same next, so a rule
 * added to make has to be one that next can continue. next works attribute by attribute through
 * predictions and gives up when one has no single continuation.
 */
#include "figure_series.h"

namespace mindwick::generators {

namespace {

// Four shown terms let a cycle of three be tested: predictions needs more values than the period,
// so with three pictures the sizes 0, 1, 2 would read as a step leading to 3, while 0, 1, 2, 0
// fits the cycle and gives 1.
constexpr int kShown = 4;

// Brings a value into 0 to modulo - 1. % keeps the sign of a negative value, so modulo is added
// before the second %: wrap(-90, 360) goes -90, 270, 270. A modulo of 0 would divide by zero.
int wrap(int value, int modulo) {
    return ((value % modulo) + modulo) % modulo;
}

// The next of a sequence by every library rule that fits it: a constant step (for numbers;
// `modulo` wraps turns and corners), or a repeating cycle of two or three. The predictions of
// the fitting rules, without repeats.
std::set<int> predictions(const std::vector<int>& values, bool stepping, int modulo) {
    // Stepping needs at least two values. Turns must come in as 0 to 359 and corners as 0 to 3,
    // since the step rule returns a wrapped value and the cycle rule the raw one.
    std::set<int> out;
    const std::size_t n = values.size();
    if (stepping) {
        // Wrapping the difference makes a step across the end equal to the others: for corners 2,
        // 3, 0 the last step is wrap(-3, 4) = 1.
        const int step = modulo ? wrap(values[1] - values[0], modulo) : values[1] - values[0];
        bool fits = true;
        for (std::size_t i = 2; fits && i < n; ++i) {
            const int d =
                modulo ? wrap(values[i] - values[i - 1], modulo) : values[i] - values[i - 1];
            fits = d == step;
        }
        if (fits) {
            out.insert(modulo ? wrap(values.back() + step, modulo) : values.back() + step);
        }
    }
    // A period of one is an attribute that stays the same. The next value stands one period before
    // the end: for 0, 1, 2, 0 and period 3 that is values[4 - 3] = 1. A constant row fits several
    // rules, but the set keeps their common answer once.
    for (std::size_t period : {1u, 2u, 3u}) {
        bool fits = n > period;
        for (std::size_t i = period; fits && i < n; ++i) {
            fits = values[i] == values[i - period];
        }
        if (fits) {
            out.insert(values[n - period]);
        }
    }
    return out;
}

enum class Rule { count, turn90, turn45, dot, shading2, shading3, size3 };

const QStringList kCycle3{QStringLiteral("white"), QStringLiteral("grey"), QStringLiteral("black")};

// Words the shading and size rules from the terms themselves, so terms needs two entries for
// shading2 and three for the cycles of three.
QString ruleWords(Rule rule, const std::vector<Motif>& terms) {
    switch (rule) {
        case Rule::count:
            return QStringLiteral("one more shape is added");
        case Rule::turn90:
            return QStringLiteral("the shape turns a quarter to the right");
        case Rule::turn45:
            return QStringLiteral("the shape turns an eighth to the right");
        case Rule::dot:
            return QStringLiteral("the dot moves one corner clockwise");
        case Rule::shading2:
            return QStringLiteral("the shading switches between %1 and %2")
                .arg(fillWord(terms[0].fill), fillWord(terms[1].fill));
        case Rule::shading3:
            return QStringLiteral("the shading goes %1, %2, %3, and again")
                .arg(fillWord(terms[0].fill), fillWord(terms[1].fill), fillWord(terms[2].fill));
        case Rule::size3:
            return QStringLiteral("the size goes %1, %2, %3, and again")
                .arg(sizeWord(terms[0].size).isEmpty() ? QStringLiteral("middle")
                                                       : sizeWord(terms[0].size),
                     sizeWord(terms[1].size).isEmpty() ? QStringLiteral("middle")
                                                       : sizeWord(terms[1].size),
                     sizeWord(terms[2].size).isEmpty() ? QStringLiteral("middle")
                                                       : sizeWord(terms[2].size));
    }
    return {};
}

}  // namespace

// Starts from a copy of the last figure and overwrites each attribute with its one continuation,
// so whatever is not examined, such as a turn that does not show, stays as in the last picture.
// The checks stop at the first attribute that fails, and problem, when given, then holds that
// reason.
std::optional<Motif> FigureSeries::next(const std::vector<Motif>& shown, QString* problem) {
    const auto fail = [&](const QString& why) -> std::optional<Motif> {
        if (problem) {
            *problem = why;
        }
        return std::nullopt;
    };
    if (shown.size() < 3) {
        return fail(QStringLiteral("too few pictures to see a rule"));
    }
    // Shapes and shadings are names: numbered by first appearance, they repeat or cycle only.
    const auto numbered = [&](auto field) {
        // White, grey, white becomes 0, 1, 0 with the names white and grey. A cycle predicts a
        // value it has already seen, so the number that comes back is a valid index into the
        // names.
        QStringList seen;
        std::vector<int> out;
        for (const Motif& m : shown) {
            const QString v = field(m);
            if (!seen.contains(v)) {
                seen.append(v);
            }
            out.push_back(int(seen.indexOf(v)));
        }
        return std::make_pair(out, seen);
    };
    const auto one = [&](const std::set<int>& options, const char* what) -> std::optional<int> {
        if (options.size() != 1) {
            if (problem) {
                *problem = options.empty()
                               ? QStringLiteral("no rule fits the %1").arg(QLatin1String(what))
                               : QStringLiteral("two rules fit the %1 and disagree")
                                     .arg(QLatin1String(what));
            }
            return std::nullopt;
        }
        return *options.begin();
    };
    Motif m = shown.back();
    const auto [kinds, kindNames] = numbered([](const Motif& x) { return x.kind; });
    const std::optional<int> kind = one(predictions(kinds, false, 0), "shapes");
    if (!kind) {
        return std::nullopt;
    }
    m.kind = kindNames.at(*kind);
    const auto [fills, fillNames] = numbered([](const Motif& x) { return x.fill; });
    const std::optional<int> fill = one(predictions(fills, false, 0), "shading");
    if (!fill) {
        return std::nullopt;
    }
    m.fill = fillNames.at(*fill);
    std::vector<int> sizes, counts, turns, dots;
    for (const Motif& x : shown) {
        sizes.push_back(x.size);
        counts.push_back(x.count);
        turns.push_back(x.turn);
        dots.push_back(x.dot);
    }
    const std::optional<int> size = one(predictions(sizes, true, 0), "size");
    const std::optional<int> count = one(predictions(counts, true, 0), "number of shapes");
    if (!size || !count) {
        return std::nullopt;
    }
    m.size = *size;
    m.count = *count;
    // A step has no upper end of its own: sizes 0, 1, 2 in a row of three would lead to size 3.
    // Such a result is refused here before it can become a figure.
    if (m.size < 0 || m.size > 2 || m.count < 1 || m.count > kMaxCount) {
        return fail(QStringLiteral("the rule leads past what a picture can show"));
    }
    // The shape is set before the turn is looked at, because turnShows is asked about the
    // predicted shape.
    if (turnShows(m.kind)) {
        const std::optional<int> turn = one(predictions(turns, true, 360), "turn");
        if (!turn) {
            return std::nullopt;
        }
        m.turn = *turn;
    }
    // -1 stands for no dot. Corners are stepped modulo 4 only when every picture has one, as -1
    // would otherwise be treated as a corner. With no dot anywhere neither branch runs and the
    // last picture's -1 stays.
    if (std::find(dots.begin(), dots.end(), -1) == dots.end()) {
        const std::optional<int> dot = one(predictions(dots, true, 4), "dot");
        if (!dot) {
            return std::nullopt;
        }
        m.dot = *dot;
    } else if (std::any_of(dots.begin(), dots.end(), [](int d) { return d >= 0; })) {
        // A dot that comes and goes: a cycle of having one.
        const std::optional<int> dot = one(predictions(dots, false, 0), "dot");
        if (!dot) {
            return std::nullopt;
        }
        m.dot = *dot;
    }
    return m;
}

Json FigureSeries::make(const Request& request) const {
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const int difficulty = std::clamp(request.difficulty, 1, 5);
        std::vector<Rule> pool;
        if (difficulty == 1) {
            pool = {Rule::count, Rule::shading2};
        } else if (difficulty == 2) {
            pool = {Rule::turn90, Rule::dot};
        } else if (difficulty == 3) {
            pool = {Rule::turn45, Rule::shading3, Rule::size3};
        } else {
            pool = {Rule::count,    Rule::turn90,   Rule::dot,
                    Rule::shading2, Rule::shading3, Rule::size3};
        }
        rng.shuffle(pool);
        const int n = difficulty <= 3 ? 1 : difficulty == 4 ? 2 : 3;
        std::vector<Rule> rules(pool.begin(), pool.begin() + n);
        const auto has = [&](Rule r) {
            return std::find(rules.begin(), rules.end(), r) != rules.end();
        };
        // Two shading rules would write the same fill and the later would win, so ruleWords would
        // describe a change that the row does not show. An empty result gives up this draw.
        if ((has(Rule::shading2) && has(Rule::shading3)) ||
            (has(Rule::turn90) && has(Rule::turn45)) || (has(Rule::count) && has(Rule::size3))) {
            return std::nullopt;
        }
        Motif start;
        const bool turning = has(Rule::turn90) || has(Rule::turn45);
        // next continues a turn only for shapes whose turn shows; for another shape it would keep
        // the last turn and the proof below would fail, so turning rules draw from two shapes.
        start.kind = turning ? (rng.chance(50) ? QStringLiteral("arrow") : QStringLiteral("heart"))
                             : motifKinds().at(rng.between(0, int(motifKinds().size()) - 1));
        start.fill = kCycle3.at(rng.between(0, 2));
        start.size = has(Rule::count) ? 1 : rng.between(0, 2);
        start.count = 1;
        start.turn = turning ? 90 * rng.between(0, 3) : 0;
        start.dot = has(Rule::dot) ? rng.between(0, 3) : -1;
        // Moves one or two places on in the cycle, so the second shading never equals the first:
        // from grey, index 1, it is 2 % 3 = black or 3 % 3 = white.
        QString second = kCycle3.at((kCycle3.indexOf(start.fill) + 1 + rng.between(0, 1)) % 3);
        std::vector<Motif> terms;
        // Runs once more than the row is long; the extra term is the answer. Each term is computed
        // from start and i, not from the term before.
        for (int i = 0; i <= kShown; ++i) {
            Motif m = start;
            if (has(Rule::count)) {
                m.count = 1 + i;
            }
            if (has(Rule::turn90)) {
                m.turn = wrap(start.turn + 90 * i, 360);
            }
            if (has(Rule::turn45)) {
                m.turn = wrap(start.turn + 45 * i, 360);
            }
            if (has(Rule::dot)) {
                m.dot = wrap(start.dot + i, 4);
            }
            if (has(Rule::shading2)) {
                m.fill = i % 2 == 0 ? start.fill : second;
            }
            if (has(Rule::shading3)) {
                m.fill = kCycle3.at((kCycle3.indexOf(start.fill) + i) % 3);
            }
            if (has(Rule::size3)) {
                m.size = (start.size + i) % 3;
            }
            terms.push_back(m);
        }
        const Motif answer = terms.back();
        terms.pop_back();
        // The proof uses the same function as check, and the whole figure must match. A draw that
        // next reads differently is dropped.
        const std::optional<Motif> proven = next(terms);
        if (!proven || !(*proven == answer)) {
            return std::nullopt;
        }
        // Wrong answers, each wrong in one way.
        std::vector<std::pair<Motif, QString>> wrong;
        const Motif& last = terms.back();
        wrong.emplace_back(last, QStringLiteral("repeats the last picture"));
        const auto variant = [&](auto edit, const QString& why) {
            Motif m = answer;
            edit(m);
            wrong.emplace_back(m, why);
        };
        if (answer.count != last.count) {
            variant([&](Motif& m) { m.count = last.count; }, QStringLiteral("has no shape added"));
        }
        if (answer.turn != last.turn) {
            variant([&](Motif& m) { m.turn = last.turn; }, QStringLiteral("is not turned"));
            // Steps back from the last picture by the same amount: last 270 and answer 0 give
            // wrap(540, 360) = 180, which is 270 - 90.
            variant([&](Motif& m) { m.turn = wrap(2 * last.turn - answer.turn, 360); },
                    QStringLiteral("turns the wrong way"));
        }
        if (answer.dot != last.dot) {
            variant([&](Motif& m) { m.dot = last.dot; }, QStringLiteral("keeps the dot in place"));
            variant([&](Motif& m) { m.dot = wrap(2 * last.dot - answer.dot, 4); },
                    QStringLiteral("moves the dot the wrong way"));
        }
        if (answer.fill != last.fill) {
            variant([&](Motif& m) { m.fill = last.fill; },
                    QStringLiteral("keeps the last shading"));
        }
        if (answer.size != last.size) {
            variant([&](Motif& m) { m.size = last.size; }, QStringLiteral("keeps the last size"));
        }
        std::vector<std::pair<Motif, QString>> more;
        more.emplace_back(terms.front(), QStringLiteral("is the first picture again"));
        {
            Motif m = answer;
            m.fill = kCycle3.at((std::max<qsizetype>(0, kCycle3.indexOf(answer.fill)) + 1) % 3);
            more.emplace_back(m, QStringLiteral("has the wrong shading"));
        }
        {
            Motif m = answer;
            m.size = (answer.size + 1) % 3;
            more.emplace_back(m, QStringLiteral("is the wrong size"));
        }
        {
            Motif m = answer;
            m.count = answer.count == kMaxCount ? answer.count - 1 : answer.count + 1;
            more.emplace_back(m, QStringLiteral("has the wrong number of shapes"));
        }
        // The two lists are shuffled apart and then joined, so wrong answers that come from the
        // rules stay ahead of the general ones.
        rng.shuffle(wrong);
        rng.shuffle(more);
        wrong.insert(wrong.end(), more.begin(), more.end());
        Json figures = Json::object();
        const std::optional<MotifChoices> offered =
            offerMotifs(request, answer, wrong, rng, figures);
        if (!offered) {
            return std::nullopt;
        }
        Json cells = Json::array();
        for (int i = 0; i < kShown; ++i) {
            const QString cell = pictureName(request, QStringLiteral("c%1").arg(i + 1));
            figures[cell.toStdString()] = motifFigure(terms[std::size_t(i)]).toJson();
            cells.push_back(json::toStd(cell));
        }
        cells.push_back(nullptr);
        const QString& tempting = offered->tempting;
        const QString& temptingLetter = offered->temptingLetter;
        QStringList said;
        for (Rule r : rules) {
            said << ruleWords(r, terms);
        }
        const QString rulesText = said.size() == 1
                                      ? said.front()
                                      : said.mid(0, said.size() - 1).join(QStringLiteral(", ")) +
                                            QStringLiteral(" and ") + said.back();
        const QString explanation =
            request.reader ? QStringLiteral(
                                 "At each step, %1. So the next picture is %2. Choice %3 %4. That "
                                 "is answer %5.")
                                 .arg(rulesText, describe(answer), temptingLetter, tempting,
                                      letter(request.answerAt))
                           : QStringLiteral("At each step, %1. That is answer %2.")
                                 .arg(rulesText, letter(request.answerAt));
        Json item = itemRecord(*this, request, QStringLiteral("Which picture comes next?"),
                               offered->choices, explanation);
        item["layout"] = Json{{"type", "row"}, {"cells", std::move(cells)}};
        item["figures"] = std::move(figures);
        return item;
    });
}

Check FigureSeries::check(const Json& item) const {
    const std::optional<QStringList> cells = layoutCells(item);
    // Four cells are the least: three pictures, which next needs, and the empty one.
    if (!cells || cells->size() < 4 || !cells->back().isEmpty()) {
        return rejected(QStringLiteral("not a row ending in the missing picture"));
    }
    std::vector<Motif> shown;
    for (int i = 0; i + 1 < int(cells->size()); ++i) {
        const std::optional<Motif> m = motifNamed(item, cells->at(i));
        if (!m) {
            return rejected(QStringLiteral("a cell's picture is not a figure of the section"));
        }
        shown.push_back(*m);
    }
    QString problem;
    const std::optional<Motif> expected = next(shown, &problem);
    if (!expected) {
        return rejected(problem);
    }
    return checkPictureChoices(
        item, motifFigure(*expected),
        QStringLiteral("read the row's pictures and continued every rule of the series library "
                       "that fits them"));
}

}  // namespace mindwick::generators
