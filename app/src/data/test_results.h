#pragma once

#include <QString>
#include <array>
#include <vector>

#include "json_read.h"
#include "timestamp.h"

namespace mindwick {

// The kinds of practice test; written by name. The array gives declaration order, which is also
// the order in which names are matched.
enum class TestKind { mini, verbal, quantitative, nonverbal };

inline constexpr std::array kTestKinds{TestKind::mini, TestKind::verbal, TestKind::quantitative,
                                       TestKind::nonverbal};

QString nameOf(TestKind value);

// Questions answered right and questions asked in one section of a test.
struct SectionScore {
    QString section;
    int right = 0;
    int total = 0;

    bool operator==(const SectionScore&) const = default;
};

// One finished practice test.
struct TestResult {
    const QString id;
    const QString childId;
    const QString pack;
    const TestKind kind = TestKind::mini;
    const Timestamp at;
    // In the order the sections were taken.
    const std::vector<SectionScore> sections;
    const qint64 ms = 0;
    // Whether the test ran with the real test's time limits.
    const bool timed = false;

    // Sums over the sections; 0 when there are none.
    int right() const;
    int total() const;

    static TestResult fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const TestResult&) const = default;
};

}  // namespace mindwick
