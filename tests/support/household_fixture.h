#pragma once

#include <QString>

#include "models.h"
#include "test_results.h"

namespace mindwick::testing {

// Small records for household tests; ids have the shape the program makes.
ChildProfile child(const QString& nickname, const QString& id = newId());
// The same child with another test date (none: no test date).
ChildProfile withTestDate(const ChildProfile& profile, std::optional<QDate> testDate);
Attempt attempt(const QString& childId, const QString& itemId, bool correct = true,
                const QString& id = newId());
TestResult testResult(const QString& childId, const QString& id = newId());

// Answer number `i` of a long series, every field fixed by the number, so a process that reads
// the series back (after the writer was killed, say) can check each answer whole.
Attempt numberedAttempt(const QString& childId, int i);

}  // namespace mindwick::testing
