#pragma once

#include <optional>
#include <vector>

#include "models.h"

namespace mindwick {

// Consecutive local calendar days with practice, counting back from today, or from yesterday
// when there was no practice yet today.
int practiceStreak(const std::vector<Attempt>& attempts, const Timestamp& now);

// Answers given on today's local calendar date.
int countToday(const std::vector<Attempt>& attempts, const Timestamp& now);

// Whole days from today to the child's test day; none without a test date or after it.
std::optional<int> daysToTest(const ChildProfile& profile, const Timestamp& now);

}  // namespace mindwick
