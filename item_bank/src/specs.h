#pragma once

#include <QString>
#include <QStringList>

#include "item.h"

namespace mindwick {

// The grades a child can be in, in order.
const QStringList& grades();

// The test level for a child's grade ("K", "1" ... "8", matched exactly). Throws
// std::invalid_argument with the text `Unknown grade "{grade}"` for any other grade.
QString levelForGrade(TestId test, const QString& grade);

// The content pack's name for a test and level: olsat-a, nnat-f, cogat-l5-6, ccat-l13-14.
QString packSlug(TestId test, const QString& level);

}  // namespace mindwick
