/*
 * Turns lists of answers into figures: tallies, a report on one pack, its open mistakes and counts
 * per section. Report::of passes over the answers once and adds each one of the pack to several
 * tallies; trend and practiseNext then work from those tallies alone. Days are counted in local
 * time through LocalDays, which remembers the current offset between calls.
 */
#include "stats.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace mindwick {

void Tally::add(const Attempt& attempt) {
    ++(attempt.correct ? right : wrong);
    // A time of 300000 ms counts as 120000 and a negative one as 0, so one question left open
    // cannot swamp the average.
    ms += std::clamp<qint64>(attempt.ms, 0, kMaxAnswerMs);
}

double Tally::percent() const {
    return answers() == 0 ? 0.0 : double(right) * 100.0 / double(answers());
}

int Tally::roundedPercent() const {
    // One right answer of eight is 12.5 and becomes 13.
    return int(std::round(percent()));
}

std::chrono::milliseconds Tally::average() const {
    // Whole-number division drops the fraction: 10000 ms over 3 answers gives 3333.
    return std::chrono::milliseconds(answers() == 0 ? 0 : ms / answers());
}

QString labelOf(Band band) {
    switch (band) {
        case Band::easier:
            return QStringLiteral("Easier");
        case Band::medium:
            return QStringLiteral("Medium");
        case Band::harder:
            return QStringLiteral("Harder");
    }
    return {};
}

Band bandOf(int difficulty) {
    // Values beyond the usual ones fall to the nearest end: 0 is easier, 9 is harder.
    return difficulty <= 2 ? Band::easier : difficulty == 3 ? Band::medium : Band::harder;
}

// Searches linearly and adds an empty tally for an unknown key. The reference holds only until the
// next new key, because appending may move the entries.
Tally& TallyMap::operator[](const QString& key) {
    for (auto& [k, tally] : m_entries) {
        if (k == key) {
            return tally;
        }
    }
    m_entries.append({key, Tally{}});
    return m_entries.last().second;
}

const Tally* TallyMap::find(const QString& key) const {
    for (const auto& [k, tally] : m_entries) {
        if (k == key) {
            return &tally;
        }
    }
    return nullptr;
}

std::vector<const Item*> mistakesOf(const std::vector<Attempt>& attempts, const ContentPack& pack) {
    // Each item's latest answer; of two at the same time the later one in the list wins.
    std::vector<const Attempt*> latest;
    // Maps an item id to its position in `latest`, so a newer answer replaces the older one in
    // place.
    QHash<QString, std::size_t> index;
    for (const Attempt& attempt : attempts) {
        if (attempt.pack != pack.slug()) {
            continue;
        }
        const auto it = index.constFind(attempt.itemId);
        if (it == index.cend()) {
            index.insert(attempt.itemId, latest.size());
            latest.push_back(&attempt);
        } else if (attempt.answeredAt >= latest[*it]->answeredAt) {
            latest[*it] = &attempt;
        }
    }
    // Right answers go only after each item's latest is known: wrong then right clears a question,
    // right then wrong lists it. The positions in `index` no longer hold after this.
    std::erase_if(latest, [](const Attempt* a) { return a->correct; });
    std::stable_sort(latest.begin(), latest.end(), [](const Attempt* a, const Attempt* b) {
        return a->answeredAt > b->answeredAt;
    });
    std::vector<const Item*> out;
    for (const Attempt* attempt : latest) {
        if (const Item* item = pack.item(attempt->itemId)) {
            out.push_back(item);
        }
    }
    return out;
}

QDate localDate(const Timestamp& at) {
    // Division rounds towards zero, so times before 1970 need the correction: -1500 microseconds
    // gives -1 with a negative remainder, hence -2 ms.
    return QDateTime::fromMSecsSinceEpoch(at.micros() / 1000 - (at.micros() % 1000 < 0 ? 1 : 0))
        .toLocalTime()
        .date();
}

QDate LocalDays::dateOf(const Timestamp& at) {
    const qint64 micros = at.micros();
    const qint64 ms = micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
    // The span starts out empty, so the first call always gets here. The zone is read once per
    // object, and a later change of the system's zone goes unnoticed by it.
    if (ms < m_from || ms >= m_until) {
        if (!m_zone) {
            m_zone = QTimeZone::systemTimeZone();
        }
        if (!learn(ms)) {
            // A failed attempt may have left a partial span; emptying it makes the next call ask
            // again.
            m_from = m_until = 0;
            return localDate(at);
        }
    }
    constexpr qint64 kDayMs = 86'400'000;
    const qint64 local = ms + m_offsetMs;
    // Rounds down to whole days. At five hours behind UTC, instant 0 is -18000000 ms local, which
    // divides to 0 with a negative remainder, so day -1: 31 December 1969.
    return QDate(1970, 1, 1).addDays(local / kDayMs - (local % kDayMs < 0 ? 1 : 0));
}

bool LocalDays::learn(qint64 ms) {
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    if (!m_zone->isValid() || !instant.isValid()) {
        return false;
    }
    m_offsetMs = qint64(m_zone->offsetFromUtc(instant)) * 1000;
    // The transition at or before the instant, and the first one after it.
    const QTimeZone::OffsetData before = m_zone->previousTransition(instant.addMSecs(1));
    const QTimeZone::OffsetData after = m_zone->nextTransition(instant);
    // Without a transition on one side the offset holds without limit that way, so a zone that has
    // no clock changes is asked only once.
    m_from = before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch()
                                    : std::numeric_limits<qint64>::min();
    m_until = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch()
                                    : std::numeric_limits<qint64>::max();
    // Refuses a span that does not contain the instant, which sends dateOf to its fallback.
    return m_from <= ms && ms < m_until;
}

Report Report::of(const std::vector<Attempt>& attempts, const ContentPack& pack,
                  std::optional<Timestamp> now) {
    QHash<QString, QString> batteryOf;
    for (const PackSection& section : pack.sections()) {
        batteryOf.insert(section.key(), section.battery());
    }
    constexpr qint64 kWeekMicros = 7LL * 24 * 3600 * 1'000'000;
    // The week is the last 168 hours, not a calendar week. An answer exactly on the boundary
    // counts as earlier, and one dated after `now` as last week.
    const qint64 weekBoundary = now.value_or(Timestamp::now()).micros() - kWeekMicros;

    Report report;
    LocalDays days;
    for (const Attempt& attempt : attempts) {
        if (attempt.pack != pack.slug()) {
            continue;
        }
        report.all.add(attempt);
        report.bySection[attempt.section].add(attempt);
        // A section the pack does not list is counted under "other".
        report.byBattery[batteryOf.value(attempt.section, QStringLiteral("other"))].add(attempt);
        // An answer whose item the pack lacks still counts everywhere else, so the bands can add
        // up to less than `all`.
        if (const Item* item = pack.item(attempt.itemId)) {
            report.byBand[bandOf(item->difficulty)].add(attempt);
        }
        (attempt.answeredAt.micros() > weekBoundary ? report.lastWeek : report.earlier)
            .add(attempt);
        report.days.insert(days.dateOf(attempt.answeredAt));
    }
    return report;
}

std::optional<double> Report::trend() const {
    if (lastWeek.answers() > 4 && earlier.answers() > 4) {
        // 8 of 10 right last week against 6 of 10 before gives 20; a negative result means a
        // decline.
        return lastWeek.percent() - earlier.percent();
    }
    return std::nullopt;
}

std::optional<QString> Report::practiseNext() const {
    QList<std::pair<QString, Tally>> qualifying;
    for (const auto& entry : bySection.entries()) {
        if (entry.second.answers() > 4) {
            qualifying.append(entry);
        }
    }
    if (qualifying.size() < 2) {
        return std::nullopt;
    }
    // The sort is stable, so of equally weak sections the one that appeared first is chosen.
    std::stable_sort(qualifying.begin(), qualifying.end(), [](const auto& a, const auto& b) {
        return a.second.percent() < b.second.percent();
    });
    // The first is the lowest, so if it stands at 100 every qualifying section does and there is
    // nothing to suggest.
    if (qualifying.first().second.percent() < 100.0) {
        return qualifying.first().first;
    }
    return std::nullopt;
}

namespace {

// A null `pack` counts the answers of all packs. The index holds positions, not pointers, because
// appending to the list may move its entries.
QList<std::pair<QString, SectionStats>> sectionStats(const std::vector<Attempt>& attempts,
                                                     const QString* pack) {
    QList<std::pair<QString, SectionStats>> out;
    QHash<QString, qsizetype> index;
    for (const Attempt& attempt : attempts) {
        if (pack && attempt.pack != *pack) {
            continue;
        }
        auto it = index.constFind(attempt.section);
        if (it == index.cend()) {
            it = index.insert(attempt.section, out.size());
            out.append({attempt.section, SectionStats{}});
        }
        SectionStats& stats = out[*it].second;
        ++stats.answered;
        if (attempt.correct) {
            ++stats.right;
        }
    }
    return out;
}

}  // namespace

QList<std::pair<QString, SectionStats>> SectionStats::of(const std::vector<Attempt>& attempts) {
    return sectionStats(attempts, nullptr);
}

QList<std::pair<QString, SectionStats>> SectionStats::of(const std::vector<Attempt>& attempts,
                                                         const QString& pack) {
    return sectionStats(attempts, &pack);
}

QString shortDuration(std::chrono::milliseconds duration) {
    // Each unit is cut off, not rounded: 59999 ms is "59s", 119999 ms is "1 min", and 7260000 ms
    // is 121 minutes, shown as "2 h 1 min".
    const qint64 seconds = duration.count() / 1000;
    if (seconds < 60) {
        return QStringLiteral("%1s").arg(seconds);
    }
    const qint64 minutes = seconds / 60;
    if (minutes < 60) {
        return QStringLiteral("%1 min").arg(minutes);
    }
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes - hours * 60;
    return rest == 0 ? QStringLiteral("%1 h").arg(hours)
                     : QStringLiteral("%1 h %2 min").arg(hours).arg(rest);
}

}  // namespace mindwick
