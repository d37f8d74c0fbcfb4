#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "item.h"

namespace mindwick::generators {

// One section of a pack as the real test has it: its key, the score it counts toward and how
// many questions the real subtest has (0 when not published).
struct SectionPlan {
    QString key;
    Battery battery = Battery::nonverbal;
    int realCount = 0;
};

// One pack: which test and level, how it is labelled, whether its children read, its timing,
// how many choices its questions have, and its sections in the real test's order.
struct PackPlan {
    TestId test = TestId::cogat;
    QString level;
    QString slug;
    QString title;
    QString grade;
    bool reader = true;
    std::optional<int> minutesPerSection;
    QString locale;
    int choices = 5;
    std::vector<SectionPlan> sections;
};

// All 28 packs: CogAT and CCAT levels 5/6 to 13/14, OLSAT and NNAT levels A to F.
const std::vector<PackPlan>& packPlans();

}  // namespace mindwick::generators
