#include "streak.h"

#include <QSet>

#include "stats.h"

namespace mindwick {

int practiceStreak(const std::vector<Attempt>& attempts, const Timestamp& now) {
    QSet<QDate> days;
    LocalDays dates;
    for (const Attempt& attempt : attempts) {
        days.insert(dates.dateOf(attempt.answeredAt));
    }
    // Calendar stepping, never 24-hour steps, so a daylight-saving change cannot skip a day.
    QDate day = localDate(now);
    if (!days.contains(day)) {
        day = day.addDays(-1);
    }
    int streak = 0;
    while (days.contains(day)) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

int countToday(const std::vector<Attempt>& attempts, const Timestamp& now) {
    // Today's bounds as instants, so each answer is a comparison, not a time-zone lookup.
    const QDate today = localDate(now);
    const QDateTime start = today.startOfDay();
    const QDateTime end = today.addDays(1).startOfDay();
    if (!start.isValid() || !end.isValid()) {
        return int(std::count_if(attempts.begin(), attempts.end(), [&](const Attempt& attempt) {
            return localDate(attempt.answeredAt) == today;
        }));
    }
    const Timestamp from = Timestamp::fromDateTime(start);
    const Timestamp to = Timestamp::fromDateTime(end);
    return int(std::count_if(attempts.begin(), attempts.end(), [&](const Attempt& attempt) {
        return attempt.answeredAt >= from && attempt.answeredAt < to;
    }));
}

std::optional<int> daysToTest(const ChildProfile& profile, const Timestamp& now) {
    if (!profile.testDate) {
        return std::nullopt;
    }
    // Counted in calendar days, so a daylight-saving change never shifts the count.
    const qint64 days = localDate(now).daysTo(*profile.testDate);
    if (days < 0) {
        return std::nullopt;
    }
    return int(days);
}

}  // namespace mindwick
