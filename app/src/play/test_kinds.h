#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "content_pack.h"
#include "test_results.h"

namespace mindwick {

// What the practice tests (TestKind) are called and which sections of a pack they take.

// "Mini test", "Verbal test", …
QString titleOf(TestKind kind);
// "A few questions from every section", "The verbal sections, like the real test", …
QString descriptionOf(TestKind kind);
// The battery whose sections the kind takes; none for the mini test, which takes every section.
std::optional<QString> batteryOf(TestKind kind);
bool belongsTo(const PackSection& section, TestKind kind);

// The kinds a pack offers, each when at least one section that belongs to it holds a question:
// the mini test whenever the pack has any question, a battery's test when one of its sections
// does.
std::vector<TestKind> testKindsOf(const ContentPack& pack);
// Questions per section: 2 (young pack) or 3 for the mini test, 6 (young) or 8 for the others.
// Without a pack, as for readers.
int perSection(TestKind kind, const ContentPack* pack);
// How many questions a test of this kind asks in this pack.
int questionsIn(TestKind kind, const ContentPack& pack);

}  // namespace mindwick
