#pragma once

#include <optional>
#include <vector>

#include "generator.h"

namespace mindwick::generators {

// The rules a number series may follow, simplest first. A rule fits terms when it explains
// every step shown; it then predicts the next term.
struct SeriesRule {
    QString name;  // "adds", "subtracts", "multiplies", "times and adds", "growing", "cycle",
                   // "interleaved", "sums", "squares"
    long long next = 0;
};
std::vector<SeriesRule> fittingRules(const std::vector<long long>& terms);

// Number series for children who read ("Which number comes next? 3, 6, 9, 12, ?"): at
// difficulty 1 a small constant step, then larger or falling steps, growing steps and repeating
// cycles, doubling and two series woven together, and at 5 sums of the two previous terms,
// squares, and doubling with a step. The checker reads the terms and the choices back from the
// record and accepts only when the rules that fit agree on exactly one choice.
class NumberSeries : public Generator {
  public:
    QString key() const override { return QStringLiteral("number_series"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

}  // namespace mindwick::generators
