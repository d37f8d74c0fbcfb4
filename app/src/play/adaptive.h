#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "item.h"

namespace mindwick {

// Picks the questions of one practice round, one at a time. It keeps a target difficulty that
// rises after a right answer and falls further after a wrong one, and always draws the question
// whose score is lowest: the distance from the target, plus penalties for questions answered
// before (100), for ones sharing two or more pictures with a question already shown (50), for
// analogy pairs met before (1 each) and for ones that cannot be shown with photographs when
// photographs are wanted (5).
class AdaptiveRound {
  public:
    using Prefer = std::function<bool(const Item&)>;

    // `items` must not be empty; they must outlive the round. The pool is shuffled once with
    // `random` (unseeded unless a test gives one).
    AdaptiveRound(std::vector<const Item*> items, Prefer prefer, QSet<QString> answered,
                  double start, std::mt19937 random = unseeded());

    // The starting level from the questions' difficulties and the child's accuracy in the
    // section so far (a percentage; none without answers).
    static double startFor(const std::vector<const Item*>& items, std::optional<double> accuracy);

    // Removes and returns the best question; the pool must not be empty.
    const Item* next();
    void answered(bool correct);
    bool isEmpty() const { return m_pool.empty(); }
    double level() const { return m_level; }
    std::size_t remaining() const { return m_pool.size(); }

    // The item's layout cells, each text or none; empty without a "cells" list.
    static std::vector<std::optional<QString>> cells(const Item& item);
    // Its object pictures: text cells starting "obj/", and the right choice's "obj/" image.
    static QSet<QString> picturesOf(const Item& item);
    // The two analogy pairs of a four-cell picture analogy ("a|b" with the names sorted).
    static QStringList pairsOf(const Item& item);

    static std::mt19937 unseeded();

  private:
    // A pool question with what its score needs, worked out once.
    struct Entry {
        const Item* item;
        QSet<QString> pictures;
        QStringList pairs;
        bool preferred;
    };
    double score(const Entry& entry) const;

    std::vector<Entry> m_pool;
    QSet<QString> m_answered;
    int m_lowest = 0;
    int m_highest = 0;
    double m_level = 0;
    QSet<QString> m_seenPairs;
    std::vector<QSet<QString>> m_shown;
};

}  // namespace mindwick
