/*
 * Draws random numbers from a seed, builds question records and proves or rejects them. The two
 * drawing loops, provenNumberQuestion and provenQuestion, make one Rng from the request's seed,
 * ask the caller for drafts, hand the finished record to the generator's own checker and store the
 * verdict with review. The two choice checkers collect the letters that fit and leave the last
 * decision to onlyChoice. The Rng is the state shared within one call, so an added, removed or
 * reordered draw changes what a given seed produces from there on.
 */
#include "generator.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace mindwick::generators {

// An empty or one-value range returns lo without touching the engine, so such a call does not move
// the sequence on.
int Rng::between(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    // Rejection sampling on the raw 64-bit output: the same numbers on every platform.
    const quint64 span = quint64(qint64(hi) - qint64(lo)) + 1;
    // The limit is a multiple of span, so below it each remainder is equally likely. For 1 to 100
    // the span is 100, the largest 64-bit value leaves 15, and the sixteen values from the limit
    // up are drawn again; keeping them would favour the low numbers.
    const quint64 limit =
        std::numeric_limits<quint64>::max() - std::numeric_limits<quint64>::max() % span;
    quint64 value = m_engine();
    while (value >= limit) {
        value = m_engine();
    }
    return int(qint64(lo) + qint64(value % span));
}

void requireChoices(const Request& request) {
    if (request.choices < 2 || request.choices > 26) {
        throw std::invalid_argument("a question needs two to twenty-six choices");
    }
}

NumberChoices numberChoices(const Request& request, long long answer,
                            const std::vector<Distractor>& candidates,
                            const std::set<long long>& predicted, Rng& rng) {
    std::vector<Distractor> wrong;
    std::set<long long> used{answer};
    // Refuses silently once the list is full, so candidates can be offered in order of preference
    // and the rest fall away. A value that another fitting rule predicts is refused because it
    // would be a second defensible answer.
    const auto offer = [&](long long value, const QString& why) {
        if (int(wrong.size()) < request.choices - 1 && value >= 0 && !used.contains(value) &&
            !predicted.contains(value)) {
            used.insert(value);
            wrong.emplace_back(value, why);
        }
    };
    for (const auto& [value, why] : candidates) {
        offer(value, why);
    }
    // For an answer of 5 these are 7, 3, 8, 15 and -5. The last is refused as negative, which
    // still leaves four, enough for five choices when none of them is predicted.
    for (long long near : {answer + 2, answer - 2, answer + 3, answer + 10, answer - 10}) {
        offer(near, QStringLiteral("does not follow the rule"));
    }
    NumberChoices result;
    result.complete = int(wrong.size()) == request.choices - 1;
    // Taken before the shuffle, so it is the best wrong answer by the candidates' order, wherever
    // it is shown.
    result.tempting = wrong.empty() ? Distractor{answer, QString()} : wrong.front();
    std::vector<Distractor> order = wrong;
    rng.shuffle(order);
    // An incomplete list can be shorter than the asked position; the answer then goes at the end,
    // since inserting past the end is undefined.
    order.insert(
        order.begin() + std::min<std::ptrdiff_t>(request.answerAt, std::ptrdiff_t(order.size())),
        {answer, QString()});
    for (std::size_t i = 0; i < order.size(); ++i) {
        result.choices.push_back(
            Json{{"id", json::toStd(letter(int(i)))}, {"text", std::to_string(order[i].first)}});
    }
    return result;
}

Json provenNumberQuestion(const Generator& generator, const Request& request,
                          const std::function<std::optional<NumberDraft>(Rng&)>& draw) {
    requireChoices(request);
    Rng rng(request.seed);
    // Each pass raises draws, while attempt counts usable drafts that failed. Both live across the
    // whole loop, so it ends by a proof, by the try limit or by the exception.
    for (int attempt = 0, draws = 0;; ++draws) {
        const std::optional<NumberDraft> draft = draw(rng);
        if (!draft) {
            if (draws > 10000) {
                throw std::runtime_error("no usable question could be drawn");
            }
            continue;
        }
        const NumberChoices offered =
            numberChoices(request, draft->answer, draft->candidates, draft->predicted, rng);
        // The test short-circuits, so attempt rises here only for an incomplete set. Once the
        // tries are used up, an incomplete set goes on to be recorded and checked, and the exit
        // below keeps it whatever the verdict.
        if (!offered.complete && attempt++ < 50) {
            continue;
        }
        Json item = itemRecord(generator, request, draft->stem, offered.choices,
                               draft->explain(offered.tempting));
        review(item, generator.check(item));
        if (item["review"]["status"] == "approved" || attempt++ >= 50) {
            return item;
        }
    }
}

Json provenQuestion(const Generator& generator, const Request& request,
                    const std::function<std::optional<Json>(Rng&)>& draw) {
    requireChoices(request);
    Rng rng(request.seed);
    // This loop has no test for missing choices, so draw itself has to return none when it cannot
    // fill the request.
    for (int attempt = 0, draws = 0;; ++draws) {
        std::optional<Json> item = draw(rng);
        if (!item) {
            if (draws > 10000) {
                throw std::runtime_error("no usable question could be drawn");
            }
            continue;
        }
        review(*item, generator.check(*item));
        if ((*item)["review"]["status"] == "approved" || attempt++ >= 50) {
            return std::move(*item);
        }
    }
}

Check checkPictureChoices(const Json& item, const Figure& expected, const QString& how) {
    const Json* choices = item.is_object() ? json::find(item, "choices") : nullptr;
    if (!choices || !choices->is_array() || choices->size() < 2) {
        return rejected(QStringLiteral("no choices"));
    }
    std::vector<std::pair<QString, Figure>> shown;
    for (const Json& choice : *choices) {
        const Json* image = choice.is_object() ? json::find(choice, "image") : nullptr;
        const Json* id = choice.is_object() ? json::find(choice, "id") : nullptr;
        std::optional<Figure> figure =
            image && image->is_string() ? figureNamed(item, json::toQString(*image)) : std::nullopt;
        if (!figure || !id || !id->is_string()) {
            return rejected(QStringLiteral("a choice has no drawn picture"));
        }
        shown.emplace_back(json::toQString(*id), std::move(*figure));
    }
    // Look-alikes are sought before the expected picture, so a repeated right choice is reported
    // as a pair of equal pictures.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (samePicture(shown[i].second, shown[j].second)) {
                return rejected(QStringLiteral("choices %1 and %2 look the same")
                                    .arg(shown[i].first, shown[j].first));
            }
        }
    }
    QStringList matching;
    for (const auto& [id, figure] : shown) {
        if (samePicture(figure, expected)) {
            matching.append(id);
        }
    }
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral(
                   "checker: %1; the choices were drawn and compared, and only choice %2 looks "
                   "like it")
            .arg(how, chosen);
    });
}

std::optional<QString> stemTextOf(const Json& item) {
    const Json* stem = item.is_object() ? json::find(item, "stem") : nullptr;
    const Json* text = stem && stem->is_object() ? json::find(*stem, "text") : nullptr;
    if (!text || !text->is_string()) {
        return std::nullopt;
    }
    return json::toQString(*text);
}

Check checkNumberChoices(const Json& item, const std::function<bool(long long)>& right,
                         const QString& how) {
    const Json* choices = item.is_object() ? json::find(item, "choices") : nullptr;
    if (!choices || !choices->is_array()) {
        return rejected(QStringLiteral("no choices"));
    }
    std::set<long long> seen;
    QStringList matching;
    for (const Json& choice : *choices) {
        bool ok = false;
        // A missing or non-text label leaves ok false and is rejected below. Trimming makes " 7"
        // and "7" the same number, so they count as a repeat.
        const Json label = choice.is_object() ? choice.value("text", Json()) : Json();
        const long long value =
            label.is_string() ? json::toQString(label).trimmed().toLongLong(&ok) : 0;
        if (!ok || !reasonable(value) || !seen.insert(value).second) {
            return rejected(QStringLiteral("choices must be distinct whole numbers"));
        }
        if (right(value)) {
            matching.append(json::toQString(choice.value("id", Json(""))));
        }
    }
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral("checker: %1; only choice %2 is right").arg(how, chosen);
    });
}

Check onlyChoice(const Json& item, const QStringList& matching,
                 const std::function<QString(const QString& right)>& note) {
    if (matching.size() != 1) {
        return rejected(matching.isEmpty() ? QStringLiteral("no choice fits the rule")
                                           : QStringLiteral("several choices fit the rule: %1")
                                                 .arg(matching.join(QStringLiteral(", "))));
    }
    const Json* answer = json::find(item, "answer");
    if (!answer || !answer->is_string() || json::toQString(*answer) != matching.front()) {
        return rejected(
            QStringLiteral("the keyed answer is not the right one (%1)").arg(matching.front()));
    }
    Check result;
    result.proven = true;
    result.answer = matching.front();
    result.note = note(result.answer);
    return result;
}

QString letter(int i) {
    return QString(QChar(u'A' + i));
}

Json itemRecord(const Generator& generator, const Request& request, const QString& stem,
                const Json& choices, const QString& explanation) {
    // The answer letter comes from answerAt alone, so the caller must have put the right choice at
    // that position.
    return Json{{"schemaVersion", 1},
                {"id", json::toStd(request.id)},
                {"level", json::toStd(request.level)},
                {"subtest", json::toStd(generator.key())},
                {"difficulty", request.difficulty},
                {"stem", Json{{"text", json::toStd(stem)}}},
                {"choices", choices},
                {"answer", json::toStd(letter(request.answerAt))},
                {"explanation", Json{{"text", json::toStd(explanation)}}},
                {"generator", Json{{"id", json::toStd(generator.key())},
                                   {"version", generator.version()},
                                   {"seed", qint64(request.seed)}}},
                {"review", Json{{"status", "draft"}}},
                {"ai", Json{{"text", false}, {"images", false}, {"audio", false}}}};
}

void review(Json& item, const Check& check) {
    item["review"] = check.proven ? Json{{"status", "approved"}, {"note", json::toStd(check.note)}}
                                  : Json{{"status", "draft"}, {"note", json::toStd(check.problem)}};
}

int serialOf(const Request& request) {
    static const QRegularExpression digits(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = digits.match(request.id);
    bool ok = false;
    // Six digits at most are read, so the number fits an int: an id ending in -007 gives 7, and
    // one without final digits gives -1.
    const int serial = match.hasMatch() ? match.captured(1).right(6).toInt(&ok) : 0;
    return ok ? serial : -1;
}

std::optional<int> spreadPick(const Request& request, int count, quint64 salt) {
    qsizetype digits = 0;
    while (digits < request.id.size() && digits < 6 &&
           request.id[request.id.size() - 1 - digits].isDigit()) {
        ++digits;
    }
    if (digits == 0 || count <= 0) {
        return std::nullopt;
    }
    const int number = request.id.right(digits).toInt();
    // The start depends on the id without its number, so questions of one section share it. The
    // unsigned product wraps by definition.
    quint64 hash = 14695981039346656037ULL ^ salt;
    for (const QChar c : request.id.left(request.id.size() - digits)) {
        hash = (hash ^ c.unicode()) * 1099511628211ULL;
    }
    // For a count of 10 the step starts at 6, shares the factor 2 and becomes 7; numbers 0, 1 and
    // 2 then add 0, 7 and 4 to the start. A shared factor would reach only part of the choices.
    int step = std::max(1, int(count * 0.618));
    while (std::gcd(step, count) != 1) {
        ++step;
    }
    return int((hash % quint64(count) + quint64(number) * quint64(step)) % quint64(count));
}

Json textChoices(const Request& request, const QString& answer, const std::vector<QString>& wrong) {
    std::vector<QString> order = wrong;
    order.insert(
        order.begin() + std::min<std::ptrdiff_t>(request.answerAt, std::ptrdiff_t(order.size())),
        answer);
    Json choices = Json::array();
    for (std::size_t i = 0; i < order.size(); ++i) {
        choices.push_back(
            Json{{"id", json::toStd(letter(int(i)))}, {"text", json::toStd(order[i])}});
    }
    return choices;
}

int editDistance(const QString& a, const QString& b) {
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j) {
        row[j] = int(j);
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // One row of the table is kept. diagonal holds the value up and to the left, which the row
        // has already lost when it is needed. "cat" to "cart" gives 1, and an empty word gives the
        // other's length.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

}  // namespace mindwick::generators
