#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "stats.h"

namespace mindwick {

enum class TipKind { focus, start, strength, habit, pace, testDay, confidence };

// One piece of written advice for the grown-up; the kind picks the tip's icon.
struct Tip {
    TipKind kind;
    QString title;
    QString body;
    bool operator==(const Tip&) const = default;
};

// "Verbal", "Quantitative" or "Non-verbal"; none for any other battery.
std::optional<QString> batteryLabel(const QString& battery);

// The advice for a child's report, most pressing first, at most one tip per rule.
// `testDayPictures` is true when the test-day picture style is already chosen.
QList<Tip> tipsFor(const Report& report, const ContentPack& pack, const ChildProfile& profile,
                   bool testDayPictures, std::optional<Timestamp> now = std::nullopt);

}  // namespace mindwick
