/*
 * Ties each kind of practice test to its texts, its battery and its number of questions per
 * section, and works out which kinds a pack can offer. belongsTo is the shared filter: testKindsOf
 * and questionsIn both choose a kind's sections through it, and it rests on batteryOf.
 */
#include "test_kinds.h"

#include <algorithm>

#include "format_error.h"

namespace mindwick {

QString titleOf(TestKind kind) {
    switch (kind) {
        case TestKind::mini:
            return QStringLiteral("Mini test");
        case TestKind::verbal:
            return QStringLiteral("Verbal test");
        case TestKind::quantitative:
            return QStringLiteral("Quantitative test");
        case TestKind::nonverbal:
            return QStringLiteral("Non-verbal test");
    }
    // Reached only by a value outside the cases above. Leaving out a default lets the compiler
    // warn when a new kind is not handled.
    return {};
}

QString descriptionOf(TestKind kind) {
    switch (kind) {
        case TestKind::mini:
            return QStringLiteral("A few questions from every section");
        case TestKind::verbal:
            return QStringLiteral("The verbal sections, like the real test");
        case TestKind::quantitative:
            return QStringLiteral("The quantitative sections, like the real test");
        case TestKind::nonverbal:
            return QStringLiteral("The non-verbal sections, like the real test");
    }
    return {};
}

std::optional<QString> batteryOf(TestKind kind) {
    if (kind == TestKind::mini) {
        return std::nullopt;
    }
    // The kind's name doubles as the battery's name, so it has to equal what PackSection::battery
    // gives for the sections to be found.
    return nameOf(kind);
}

bool belongsTo(const PackSection& section, TestKind kind) {
    const std::optional<QString> battery = batteryOf(kind);
    // No battery means no restriction, so the mini test accepts the section before the empty
    // optional could be read.
    return !battery || section.battery() == *battery;
}

namespace {

// Whether the section asks anything: at least one of its ids names an item of the pack. A
// section whose item list is damaged asks nothing, as on the home screen.
bool hasQuestions(const ContentPack& pack, const PackSection& section) {
    // The try sits around one section, so a FormatError here rules out that section and the search
    // goes on with the others.
    try {
        const QStringList& ids = section.items();
        return std::any_of(ids.begin(), ids.end(),
                           [&pack](const QString& id) { return pack.item(id) != nullptr; });
    } catch (const FormatError&) {
        return false;
    }
}

}  // namespace

std::vector<TestKind> testKindsOf(const ContentPack& pack) {
    // A kind whose sections are all empty would open a test with nothing to ask.
    std::vector<TestKind> kinds;
    const auto& sections = pack.sections();
    for (const TestKind kind : kTestKinds) {
        // belongsTo comes first, so the item lists of sections outside the kind are not read for
        // it.
        if (std::any_of(sections.begin(), sections.end(), [&pack, kind](const PackSection& s) {
                return belongsTo(s, kind) && hasQuestions(pack, s);
            })) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

int perSection(TestKind kind, const ContentPack* pack) {
    const bool young = pack && !pack->reader();
    if (kind == TestKind::mini) {
        return young ? 2 : 3;
    }
    return young ? 6 : 8;
}

int questionsIn(TestKind kind, const ContentPack& pack) {
    const auto& sections = pack.sections();
    const auto taken = std::count_if(sections.begin(), sections.end(),
                                     [kind](const PackSection& s) { return belongsTo(s, kind); });
    // For example, a mini test on a pack for readers with nine sections gives 3 x 9 = 27.
    return perSection(kind, &pack) * int(taken);
}

}  // namespace mindwick
