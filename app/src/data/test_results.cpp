/*
 * Reads and writes one test result as JSON and adds up its section scores. In fromJson each field
 * passes through a helper that checks its shape and hands a bad value to fail, while toJson writes
 * the same keys so that its output can be read back. The sections are stored as an object of name
 * to [right, total], and the totals are summed from them on each call, not kept as fields.
 */
#include "test_results.h"

#include <algorithm>
#include <limits>

#include "item.h"
#include "models.h"

namespace mindwick {

using namespace json;

namespace {

const QString kTestResult = QStringLiteral("test result");

std::vector<SectionScore> readSections(const Json& object) {
    auto it = object.find("sections");
    if (it == object.end()) {
        // The iterator is dereferenced right after this check, so the code relies on fail not
        // returning.
        fail(kTestResult, "sections", "is missing");
    }
    if (!it->is_object()) {
        fail(kTestResult, "sections", "must be an object");
    }
    std::vector<SectionScore> sections;
    sections.reserve(it->size());
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
        const Json& pair = entry.value();
        // The array and size tests come first because the indexing depends on them. Elements after
        // the second are ignored, so [7, 10, 3] reads as 7 of 10, while 7.0 is refused as not an
        // integer.
        if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number_integer() ||
            !pair[1].is_number_integer()) {
            fail(kTestResult, "sections", "must map each section to [right, total] integers");
        }
        sections.push_back(SectionScore{QString::fromStdString(entry.key()), truncateToInt(pair[0]),
                                        truncateToInt(pair[1])});
    }
    return sections;
}

qint64 readMs(const Json& object) {
    const Json* v = find(object, "ms");
    if (!v) {
        return 0;
    }
    if (!v->is_number_integer()) {
        fail(kTestResult, "ms", "must be a whole number");
    }
    return truncate(*v);
}

bool readTimed(const Json& object) {
    const Json* v = find(object, "timed");
    if (!v) {
        return false;
    }
    if (!v->is_boolean()) {
        fail(kTestResult, "timed", "must be true or false");
    }
    return v->get<bool>();
}

// Sections come from files, so their counts may be anything an int holds; the sum must not
// overflow.
template <typename Member>
int sumOf(const std::vector<SectionScore>& sections, Member member) {
    // Two sections of 2,000,000,000 add up to 4,000,000,000 here, which is then clamped to
    // 2,147,483,647.
    qint64 sum = 0;
    for (const SectionScore& s : sections) {
        sum += s.*member;
    }
    return int(
        std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

QString nameOf(TestKind value) {
    switch (value) {
        case TestKind::mini:
            return QStringLiteral("mini");
        case TestKind::verbal:
            return QStringLiteral("verbal");
        case TestKind::quantitative:
            return QStringLiteral("quantitative");
        case TestKind::nonverbal:
            return QStringLiteral("nonverbal");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

int TestResult::right() const {
    return sumOf(sections, &SectionScore::right);
}

int TestResult::total() const {
    return sumOf(sections, &SectionScore::total);
}

TestResult TestResult::fromJson(const Json& object) {
    requireRecordObject(object, kTestResult);
    // The members are const, so every value is set here. Initializers run in declaration order, so
    // the first bad field in that order is the one reported.
    return TestResult{
        .id = requireString(object, "id", kTestResult),
        .childId = requireString(object, "child_id", kTestResult),
        .pack = requireString(object, "pack", kTestResult),
        .kind = enumByName<TestKind>(kTestKinds, find(object, "kind"), TestKind::mini),
        .at = requireTimestamp(object, "at", kTestResult),
        .sections = readSections(object),
        .ms = readMs(object),
        .timed = readTimed(object),
    };
}

Json TestResult::toJson() const {
    Json out = Json::object();
    out["id"] = toStd(id);
    out["child_id"] = toStd(childId);
    out["pack"] = toStd(pack);
    out["kind"] = toStd(nameOf(kind));
    out["at"] = toStd(at.toIso());
    // Starts as an object, not null, so a result without sections writes {} and still passes the
    // object check in readSections.
    Json scores = Json::object();
    for (const SectionScore& s : sections) {
        // Right comes before total, as readSections expects. Sections are keyed by name, so a
        // repeated name would keep only its last score.
        scores[toStd(s.section)] = Json::array({s.right, s.total});
    }
    out["sections"] = std::move(scores);
    out["ms"] = ms;
    out["timed"] = timed;
    return out;
}

}  // namespace mindwick
