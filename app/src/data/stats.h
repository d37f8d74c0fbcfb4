#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <chrono>
#include <optional>
#include <vector>

#include "content_pack.h"
#include "models.h"

namespace mindwick {

// Right and wrong answers and their time; each answer counts at most two minutes.
struct Tally {
    static constexpr qint64 kMaxAnswerMs = 120000;

    int right = 0;
    int wrong = 0;
    qint64 ms = 0;

    void add(const Attempt& attempt);
    int answers() const { return right + wrong; }
    // 0 when there are no answers.
    double percent() const;
    // Whole-number percentage, halves away from zero.
    int roundedPercent() const;
    std::chrono::milliseconds average() const;
    std::chrono::milliseconds time() const { return std::chrono::milliseconds(ms); }
    bool operator==(const Tally&) const = default;
};

enum class Band { easier, medium, harder };
inline constexpr std::array kBands{Band::easier, Band::medium, Band::harder};
QString labelOf(Band band);
Band bandOf(int difficulty);

// An insertion-ordered map from key to tally.
class TallyMap {
  public:
    Tally& operator[](const QString& key);
    const Tally* find(const QString& key) const;
    const QList<std::pair<QString, Tally>>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

  private:
    QList<std::pair<QString, Tally>> m_entries;
};

// One child's statistics for one pack.
struct Report {
    Tally all;
    TallyMap bySection;
    TallyMap byBattery;
    std::map<Band, Tally> byBand;
    Tally lastWeek;
    Tally earlier;
    QSet<QDate> days;

    // Attempts of other packs are ignored; `now` defaults to the current time.
    static Report of(const std::vector<Attempt>& attempts, const ContentPack& pack,
                     std::optional<Timestamp> now = std::nullopt);
    // Percentage points of last week over earlier weeks, when both have at least 5 answers.
    std::optional<double> trend() const;
    // The weakest section among those with at least 5 answers, when at least two qualify and
    // it is below 100 %.
    std::optional<QString> practiseNext() const;
};

struct SectionStats {
    int answered = 0;
    int right = 0;
    bool operator==(const SectionStats&) const = default;

    // Per section in order of first appearance.
    static QList<std::pair<QString, SectionStats>> of(const std::vector<Attempt>& attempts);
    // Only the answers recorded under the pack's slug.
    static QList<std::pair<QString, SectionStats>> of(const std::vector<Attempt>& attempts,
                                                      const QString& pack);
};

// The pack's questions whose latest answer (of those recorded under the pack's slug) was wrong,
// the latest first; of two answers at the same time the later one in the list counts. Questions
// the pack lacks are left out. The items live as long as the pack.
std::vector<const Item*> mistakesOf(const std::vector<Attempt>& attempts, const ContentPack& pack);

// The local calendar date of an instant.
QDate localDate(const Timestamp& at);

// Local calendar dates of many instants. Asking the time-zone rules for each instant is slow,
// so the offset from UTC is remembered together with the span between the zone's transitions
// (clock changes) in which it holds; inside it a date is plain arithmetic. Falls back to
// localDate when the system's zone is unknown.
class LocalDays {
  public:
    QDate dateOf(const Timestamp& at);

  private:
    bool learn(qint64 ms);

    std::optional<QTimeZone> m_zone;
    qint64 m_from = 0;   // milliseconds since the epoch, inclusive
    qint64 m_until = 0;  // exclusive; empty until the first date
    qint64 m_offsetMs = 0;
};

// "8s", "59 min", "1 h", "1 h 30 min".
QString shortDuration(std::chrono::milliseconds duration);

}  // namespace mindwick
