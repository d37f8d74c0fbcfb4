#pragma once

#include <optional>

#include "generator.h"

namespace mindwick::generators {

// Evaluates a whole-number expression of digits, "+", "-" (or "−"), "×" and "÷" with the usual
// order (times and divide first, then left to right); none when it is malformed or a division
// is not exact.
std::optional<long long> evaluate(const QString& expression);

// Number puzzles for children who read: an equation with "?" ("? + 6 = 4 × 3"), harder ones
// with both sides worked out, the order of operations, and at 5 a second equation that gives a
// symbol's value. The checker puts every choice in place of "?" and accepts only when exactly
// one makes both sides equal.
class NumberPuzzles : public Generator {
  public:
    QString key() const override { return QStringLiteral("number_puzzles"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

}  // namespace mindwick::generators
