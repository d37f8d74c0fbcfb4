#pragma once

#include <functional>
#include <vector>

#include "generator.h"

namespace mindwick::generators {

// A rule that turns a pair of numbers into one, as numeric inference uses.
struct PairRule {
    QString name;  // "a + b", "a × b − 1", ...
    std::function<long long(long long, long long)> apply;
};

// The rules of the library that turn every example pair (a, b) into its result.
std::vector<PairRule> pairRulesFitting(const std::vector<std::array<long long, 3>>& examples);

// Numeric inference for children who read ("(3, 4 → 7) (5, 2 → 7) (6, 1 → 7) (4, 5 → ?)"):
// three finished groups share one rule, from a sum at difficulty 1 to a product plus a number
// or a square plus a number at 5. The checker finds every library rule that fits the finished
// groups and accepts only when they agree on exactly one choice.
class NumericInference : public Generator {
  public:
    QString key() const override { return QStringLiteral("numeric_inference"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

}  // namespace mindwick::generators
