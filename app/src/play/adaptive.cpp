/*
 * Chooses the questions of a practice round so that their difficulty follows the child's answers.
 * The constructor works out what scoring needs and shuffles the pool; next() then scores what is
 * left against the current level and takes the lowest, and answered() moves the level for the
 * following draw. The calls therefore alternate: next(), then answered() with its outcome. The
 * pictures shown grow with each draw, while the answered questions and the pairs met before are
 * settled at construction.
 */
#include "adaptive.h"

#include <algorithm>
#include <cmath>

namespace mindwick {

namespace {

// Gives nullptr when no choice carries the answer's id; callers then treat the question as having
// no right picture.
const Choice* rightChoice(const Item& item) {
    for (const Choice& choice : item.choices) {
        if (choice.id == item.answer) {
            return &choice;
        }
    }
    return nullptr;
}

}  // namespace

std::mt19937 AdaptiveRound::unseeded() {
    std::random_device device;
    return std::mt19937(device());
}

AdaptiveRound::AdaptiveRound(std::vector<const Item*> items, Prefer prefer, QSet<QString> answered,
                             double start, std::mt19937 random)
    : m_answered(std::move(answered)) {
    m_pool.reserve(items.size());
    for (const Item* item : items) {
        // Without a preference function each question counts as preferred, so the penalty of 5
        // does not arise.
        m_pool.push_back({item, picturesOf(*item), pairsOf(*item), !prefer || prefer(*item)});
        // Reads m_answered because the parameter `answered` has been moved from. Pairs are learnt
        // only from answered questions that are in this pool.
        if (m_answered.contains(item->id)) {
            for (const QString& pair : m_pool.back().pairs) {
                m_seenPairs.insert(pair);
            }
        }
    }
    // On an empty list both iterators would be the end and could not be read, hence the
    // precondition that there are items.
    const auto [low, high] = std::minmax_element(
        items.begin(), items.end(),
        [](const Item* a, const Item* b) { return a->difficulty < b->difficulty; });
    m_lowest = (*low)->difficulty;
    m_highest = (*high)->difficulty;
    m_level = std::clamp(start, double(m_lowest), double(m_highest));
    // next() settles equal scores by position, so the shuffle is what varies the choice among
    // equals.
    std::shuffle(m_pool.begin(), m_pool.end(), random);
}

double AdaptiveRound::startFor(const std::vector<const Item*>& items,
                               std::optional<double> accuracy) {
    std::vector<int> difficulties;
    difficulties.reserve(items.size());
    for (const Item* item : items) {
        difficulties.push_back(item->difficulty);
    }
    std::sort(difficulties.begin(), difficulties.end());
    // With an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3. The list
    // must not be empty.
    const double median = difficulties[difficulties.size() / 2];
    if (!accuracy) {
        return median;
    }
    // The result may leave the range of difficulties, as when all are 5 and 90 percent gives 6;
    // the constructor clamps it.
    if (*accuracy >= 85) {
        return median + 1;
    }
    if (*accuracy < 50) {
        return median - 1;
    }
    return median;
}

std::vector<std::optional<QString>> AdaptiveRound::cells(const Item& item) {
    std::vector<std::optional<QString>> out;
    const Json* layout = item.extra("layout");
    if (!layout || !layout->is_object()) {
        return out;
    }
    const Json* list = json::find(*layout, "cells");
    if (!list || !list->is_array()) {
        return out;
    }
    for (const Json& cell : *list) {
        out.push_back(cell.is_string() ? std::optional<QString>(json::toQString(cell))
                                       : std::nullopt);
    }
    return out;
}

QSet<QString> AdaptiveRound::picturesOf(const Item& item) {
    QSet<QString> pictures;
    for (const std::optional<QString>& cell : cells(item)) {
        if (cell && cell->startsWith(QStringLiteral("obj/"))) {
            pictures.insert(*cell);
        }
    }
    if (const Choice* right = rightChoice(item);
        right && right->image && right->image->startsWith(QStringLiteral("obj/"))) {
        pictures.insert(*right->image);
    }
    return pictures;
}

QStringList AdaptiveRound::pairsOf(const Item& item) {
    const std::vector<std::optional<QString>> all = cells(item);
    const Choice* right = rightChoice(item);
    // The fourth cell is not read, since the right choice's picture takes its place. Sorting
    // inside key() makes cat with dog and dog with cat the same pair.
    if (all.size() != 4 || !all[0] || !all[1] || !all[2] || !right || !right->image) {
        return {};
    }
    auto key = [](QString a, QString b) {
        if (b < a) {
            std::swap(a, b);
        }
        return a + u'|' + b;
    };
    return {key(*all[0], *all[1]), key(*all[2], *right->image)};
}

// For example, at level 2.5 an answered question of difficulty 4 with one known pair scores 1 +
// 100 + 1.5 = 102.5, so fresh questions far from the level still come first.
double AdaptiveRound::score(const Entry& entry) const {
    double total = 0;
    for (const QString& pair : entry.pairs) {
        if (m_seenPairs.contains(pair)) {
            total += 1;
        }
    }
    if (entry.pictures.size() > 1) {
        for (const QSet<QString>& shown : m_shown) {
            qsizetype common = 0;
            for (const QString& picture : entry.pictures) {
                common += shown.contains(picture) ? 1 : 0;
            }
            if (common > 1) {
                total += 50;
                // The 50 counts once, however many shown questions overlap.
                break;
            }
        }
    }
    if (m_answered.contains(entry.item->id)) {
        total += 100;
    }
    if (!entry.preferred) {
        total += 5;
    }
    return total + std::abs(entry.item->difficulty - m_level);
}

const Item* AdaptiveRound::next() {
    std::size_t best = 0;
    double bestScore = score(m_pool[0]);
    for (std::size_t i = 1; i < m_pool.size(); ++i) {
        const double s = score(m_pool[i]);
        if (s < bestScore) {
            best = i;
            bestScore = s;
        }
    }
    // A copy, because erasing moves the pool's entries and would change what a reference sees.
    const Entry chosen = m_pool[best];
    m_pool.erase(m_pool.begin() + std::ptrdiff_t(best));
    m_shown.push_back(chosen.pictures);
    return chosen.item;
}

void AdaptiveRound::answered(bool correct) {
    // Two wrong answers undo three right ones, so the level settles where about 60 percent are
    // right. Clamping keeps a long streak from building up distance that later answers would have
    // to work off.
    m_level = std::clamp(m_level + (correct ? 0.5 : -0.75), double(m_lowest), double(m_highest));
}

}  // namespace mindwick
