#pragma once

#include <optional>
#include <vector>

#include "generator.h"

namespace mindwick::generators {

// A rule that turns one number into another, as number analogies use.
struct NumberRule {
    QString name;  // "adds 3", "times 2", "times 3 then adds 1", "squares", ...
    long long (*apply)(long long, long long, long long) = nullptr;
    long long k = 0;
    long long c = 0;
    std::optional<long long> operator()(long long x) const;
};

// The rules of the library that turn a into b and c into d.
std::vector<NumberRule> rulesFitting(long long a, long long b, long long c, long long d);

// Number analogies for children who read ("[8 → 4] [10 → 5] [6 → ?]"): adding at difficulty 1,
// then taking away and doubling, multiplying and dividing, two steps, and squares at 5. The
// checker reads the pairs back and accepts only when the rules that fit both pairs agree on
// exactly one choice.
class NumberAnalogies : public Generator {
  public:
    QString key() const override { return QStringLiteral("number_analogies"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

}  // namespace mindwick::generators
