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

}  // namespace mindwick::testing
