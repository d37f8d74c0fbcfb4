#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace mindwick {

// How to think about one kind of question: a one-sentence hint and three steps.
struct Lesson {
    QString hint;
    QStringList steps;
    bool operator==(const Lesson&) const = default;
};

// The lesson for a subtest key (compared exactly), or none for a key the table lacks.
std::optional<Lesson> lessonFor(const QString& key);
// The keys that have a lesson, in the table's order.
QStringList lessonKeys();

}  // namespace mindwick
