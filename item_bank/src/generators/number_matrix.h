#pragma once

#include <array>
#include <optional>
#include <vector>

#include "generator.h"

namespace mindwick::generators {

// A 3x3 grid of whole numbers, row by row; the blank cell is none.
using NumberGrid = std::array<std::array<std::optional<long long>, 3>, 3>;

// A rule every row (or every column) of a number grid follows, read first to third:
//   steps:   equal steps (2, 5, 8);
//   times:   each number a whole number of times (two or more) the one before (3, 6, 12);
//   sum:     the first plus the second makes the third;
//   product: the first times the second makes the third;
//   total:   every line adds up to the same total.
struct GridRule {
    enum class Kind { steps, times, sum, product, total };
    bool rows = true;
    Kind kind = Kind::steps;

    // "rows-steps", "columns-total", ...
    QString key() const;
    static std::optional<GridRule> fromKey(const QString& key);
    bool operator==(const GridRule&) const = default;
};

// Every rule of the library, rows first.
const std::vector<GridRule>& gridRules();

// The one value of the blank that makes every line of the grid follow `rule`; none when no
// value does, or when more than one does (the rule then does not decide the blank).
std::optional<long long> blankValue(const NumberGrid& grid, const GridRule& rule);

// The library rules the grid can follow, each with the value it gives the blank.
std::vector<std::pair<GridRule, long long>> gridRulesFitting(const NumberGrid& grid);

// Number grids for children who read: a 3x3 grid drawn as a picture with one cell showing "?".
// At difficulty 1 and 2 the numbers go up (or down) by equal steps across and down; then each
// row adds up (the third is the sum, or every row has the same total), products and doubling
// rows, and at 5 two rules hold at once. The record keeps the grid under "grid" and the rules
// it claims under "solution"; the checker reads the grid off the picture, requires it to match,
// verifies every claimed rule on every line, and rejects the question when any rule of the
// library that fits gives the blank another value.
class NumberMatrix : public Generator {
  public:
    QString key() const override { return QStringLiteral("number_matrix"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

}  // namespace mindwick::generators
