#include "generator.h"

#include <stdexcept>

namespace mindwick::generators {

int Rng::between(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    // Rejection sampling on the raw 64-bit output: the same numbers on every platform.
    const quint64 span = quint64(qint64(hi) - qint64(lo)) + 1;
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

QString letter(int i) {
    return QString(QChar(u'A' + i));
}

Json itemRecord(const Generator& generator, const Request& request, const QString& stem,
                const Json& choices, const QString& explanation) {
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

}  // namespace mindwick::generators
