/*
 * Turns a child's practice report into a list of short tips for the parent. tipsFor runs its
 * checks in a fixed order and appends a tip for each that applies, so list order is check order
 * and nothing is ranked afterwards. With no answers at all it stops early, because the later
 * checks compare results. Most of those checks also ask for a minimum number of answers before
 * they trust a percentage. The small helpers above it supply display names and the sorting by
 * percent.
 */
#include "tips.h"

#include <algorithm>
#include <cmath>

#include "streak.h"

namespace mindwick {

// Keys are matched exactly, case included. An unknown key gives nullopt, which leaves the choice
// of a fallback to the caller.
std::optional<QString> batteryLabel(const QString& battery) {
    if (battery == QLatin1String("verbal")) {
        return QStringLiteral("Verbal");
    }
    if (battery == QLatin1String("quantitative")) {
        return QStringLiteral("Quantitative");
    }
    if (battery == QLatin1String("nonverbal")) {
        return QStringLiteral("Non-verbal");
    }
    return std::nullopt;
}

namespace {

// The tips name the three batteries only.
QString tipBattery(const QString& battery) {
    // tipsFor keeps only the three known keys before calling this, so each battery there gets its
    // own label.
    return batteryLabel(battery).value_or(QStringLiteral("Non-verbal"));
}

QString sectionName(const ContentPack& pack, const QString& key) {
    // A report can hold a key that this pack has no section for; the key itself is then shown, so
    // the tip still has a name.
    const PackSection* section = pack.section(key);
    return section ? section->name() : key;
}

// Entries sorted by percent (lowest first unless `highestFirst`), ties in their order.
QList<std::pair<QString, Tally>> sortedByPercent(QList<std::pair<QString, Tally>> entries,
                                                 bool highestFirst) {
    // Both directions use a strict comparison with the operands in place, because the sort needs
    // equal entries to compare false both ways. The list was taken by value, so the caller's order
    // is untouched.
    std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        return highestFirst ? a.second.percent() > b.second.percent()
                            : a.second.percent() < b.second.percent();
    });
    return entries;
}

}  // namespace

QList<Tip> tipsFor(const Report& report, const ContentPack& pack, const ChildProfile& profile,
                   bool testDayPictures, std::optional<Timestamp> now) {
    // Fixed once, so the test-day countdown and the weekly count below agree on what today is,
    // even if midnight passes meanwhile.
    const Timestamp at = now.value_or(Timestamp::now());
    const QString& nickname = profile.nickname;
    QList<Tip> tips;

    // daysToTest gives nothing without a test date or once it has passed, so the range here is 0
    // to 21 days. A test 21 days away gets the tip; one 22 days away does not.
    if (const std::optional<int> days = daysToTest(profile, at); days && *days <= 21) {
        const QString title = *days == 0   ? QStringLiteral("Test day is today")
                              : *days == 1 ? QStringLiteral("Test day is in 1 day")
                                           : QStringLiteral("Test day is in %1 days").arg(*days);
        QString body = QStringLiteral(
            "Short daily rounds in the weakest sections help most now; the night before, keep "
            "it light and get a good sleep.");
        // Put in front of the general advice, so the sentence has to end with a space.
        if (!testDayPictures) {
            body.prepend(QStringLiteral(
                "Choose Test-day pictures (black and white) in the parent area so practice looks "
                "like the real test. "));
        }
        tips.append({TipKind::testDay, title, body});
    }

    // Returns here with at most the test-day tip and this one, which keeps the comparisons below
    // from running on an empty report.
    if (report.all.answers() == 0) {
        tips.append({TipKind::start, QStringLiteral("Start with one round in each section"),
                     QStringLiteral("A round takes about 5 minutes. After a round in every "
                                    "section, this page shows where %1 is strong and what to "
                                    "practise.")
                         .arg(nickname)});
        return tips;
    }

    // The key returned must have an entry in bySection, because its tally is dereferenced below
    // without a check.
    if (const std::optional<QString> next = report.practiseNext()) {
        tips.append({TipKind::focus,
                     QStringLiteral("Practise %1 next").arg(sectionName(pack, *next)),
                     QStringLiteral("%1% right so far, the lowest of %2's sections. Do a round "
                                    "together and listen to \"Listen to why\" after each wrong "
                                    "answer: understanding the rule matters more than the "
                                    "score.")
                         .arg(report.bySection.find(*next)->roundedPercent())
                         .arg(nickname)});
    }

    QStringList untried;
    // Walks the pack and not the report, since a section without answers shows up only as a
    // missing entry. Names are listed in pack order.
    for (const PackSection& section : pack.sections()) {
        if (!report.bySection.find(section.key())) {
            untried.append(section.name());
        }
    }
    if (!untried.isEmpty()) {
        const QString what = untried.size() == 1
                                 ? QStringLiteral("the last section")
                                 : QStringLiteral("%1 new sections").arg(untried.size());
        // Both values go into a single arg call, which replaces them in one pass, so a section
        // name containing "%2" would not be filled with the nickname.
        tips.append({TipKind::start, QStringLiteral("Try %1").arg(what),
                     QStringLiteral("Not tried yet: %1. One round of each shows where %2 needs "
                                    "practice.")
                         .arg(untried.join(QStringLiteral(", ")), nickname)});
    }

    QList<std::pair<QString, Tally>> batteries;
    for (const auto& entry : report.byBattery.entries()) {
        // Other keys are left out because the labels and the help text below cover just these
        // three.
        const bool known = entry.first == QLatin1String("verbal") ||
                           entry.first == QLatin1String("quantitative") ||
                           entry.first == QLatin1String("nonverbal");
        if (known && entry.second.answers() >= 10) {
            batteries.append(entry);
        }
    }
    batteries = sortedByPercent(batteries, false);
    // The size test must come first, as first and last need a non-empty list. After the ascending
    // sort they are the weakest and strongest batteries; 55% against 70% is a gap of exactly 15
    // and qualifies.
    if (batteries.size() >= 2 &&
        batteries.last().second.percent() - batteries.first().second.percent() >= 15.0) {
        const auto& [low, lowTally] = batteries.first();
        const auto& [high, highTally] = batteries.last();
        // The last branch can only mean nonverbal, since the filter above let no other key
        // through.
        const QString help =
            low == QLatin1String("verbal")
                ? QStringLiteral(
                      "Talking about how things are alike and different, and reading "
                      "together, help here too.")
            : low == QLatin1String("quantitative")
                ? QStringLiteral(
                      "Everyday number games (counting, patterns, \"what comes "
                      "next?\") help here too.")
                : QStringLiteral("Puzzles, shape-sorting and spotting patterns help here too.");
        tips.append({TipKind::focus, QStringLiteral("More %1 practice").arg(tipBattery(low)),
                     QStringLiteral("%1 questions: %2% right, against %3% for %4. ")
                             .arg(tipBattery(low))
                             .arg(lowTally.roundedPercent())
                             .arg(highTally.roundedPercent())
                             .arg(tipBattery(high)) +
                         help});
    }

    if (report.all.answers() >= 10) {
        // Whole seconds, rounded down: an average of 7,999 ms counts as 7 and can still get the
        // slow-down tip, while the speed tip starts at 61,000 ms, not just above 60,000.
        const qint64 seconds = report.all.average().count() / 1000;
        // Quick answers alone are no reason for a tip; a fast child with 60% or more right gets
        // neither pace tip.
        if (seconds <= 7 && report.all.percent() < 60.0) {
            tips.append({TipKind::pace, QStringLiteral("Slow down and check every answer"),
                         QStringLiteral("%1 answers in about %2s, with %3% right. Encourage "
                                        "looking at every picture before choosing; quick "
                                        "guesses lose points on the real test.")
                             .arg(nickname)
                             .arg(seconds)
                             .arg(report.all.roundedPercent())});
        } else if (seconds > 60) {
            tips.append({TipKind::pace, QStringLiteral("Build speed gently"),
                         QStringLiteral("Questions take about %1 each. Short rounds every day "
                                        "build pace without pressure.")
                             .arg(shortDuration(report.all.average()))});
        }
    }

    const auto easier = report.byBand.find(Band::easier);
    const auto harder = report.byBand.find(Band::harder);
    // Both bands must be present before their tallies are read, and each needs at least 5 answers.
    // For example, 80% on easier and 55% on harder questions just reaches the gap of 25.
    if (easier != report.byBand.end() && harder != report.byBand.end() &&
        easier->second.answers() > 4 && harder->second.answers() > 4 &&
        easier->second.percent() - harder->second.percent() >= 25.0) {
        tips.append({TipKind::focus, QStringLiteral("Harder questions need patience"),
                     QStringLiteral("%1% right on easier questions, %2% on harder ones. On a "
                                    "hard question, try ruling out the answers that can't be "
                                    "right first.")
                         .arg(easier->second.roundedPercent())
                         .arg(harder->second.roundedPercent())});
    }

    // A missing trend gives no tip. The text already says "lower", so the sign is dropped: -12.4
    // is shown as 12 points.
    if (const std::optional<double> trend = report.trend(); trend && *trend <= -10.0) {
        tips.append({TipKind::confidence, QStringLiteral("A dip this week"),
                     QStringLiteral("Accuracy is %1 points lower than before. A round in a "
                                    "favourite section rebuilds confidence; tired days happen.")
                         .arg(qint64(std::round(std::abs(*trend))))});
    }

    // Today and the six calendar days before it.
    const QDate firstDay = localDate(at).addDays(-6);
    // Counts entries, so the result is a number of days only as long as report.days holds each
    // date once.
    const qsizetype practised = std::count_if(report.days.begin(), report.days.end(),
                                              [&](const QDate& d) { return d >= firstDay; });
    // No practice at all also lands here and reads "0 days"; three or more days give no tip.
    if (practised < 3) {
        tips.append({TipKind::habit, QStringLiteral("Little and often"),
                     QStringLiteral("%1 practised on %2 %3 in the last week. One round on 4–5 "
                                    "days a week works better than a long session.")
                         .arg(nickname)
                         .arg(practised)
                         .arg(practised == 1 ? QStringLiteral("day") : QStringLiteral("days"))});
    }

    QList<std::pair<QString, Tally>> strong;
    for (const auto& entry : report.bySection.entries()) {
        // At least 5 answers are needed, so four right out of four is not yet called a strength.
        if (entry.second.answers() > 4 && entry.second.percent() >= 80.0) {
            strong.append(entry);
        }
    }
    if (!strong.isEmpty()) {
        // Only the best section is praised, and a tie goes to the one that comes first in
        // bySection. The sorted list is kept in a variable because key and tally refer into it.
        const QList<std::pair<QString, Tally>> sorted = sortedByPercent(strong, true);
        const auto& [key, tally] = sorted.first();
        tips.append({TipKind::strength, QStringLiteral("Strong in %1").arg(sectionName(pack, key)),
                     QStringLiteral("%1% right. Praise the thinking, not the score: ask %2 to "
                                    "explain how they chose.")
                         .arg(tally.roundedPercent())
                         .arg(nickname)});
    }
    return tips;
}

}  // namespace mindwick
