/*
 * Maps a grade to a test level through one fixed row per test, and builds pack names from test and
 * level. A grade's position in grades() is its column in the rows, so the list and the rows must
 * keep the same order and length.
 */
#include "specs.h"

#include <array>
#include <stdexcept>

namespace mindwick {

const QStringList& grades() {
    static const QStringList list{QStringLiteral("K"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                  QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
    return list;
}

QString levelForGrade(TestId test, const QString& grade) {
    using Row = std::array<const char*, 9>;
    static constexpr Row olsat{"A", "B", "C", "D", "E", "E", "F", "F", "F"};
    static constexpr Row nnat{"A", "B", "C", "D", "D", "E", "E", "F", "F"};
    static constexpr Row cogat{"5/6", "7", "8", "9", "10", "11", "12", "13/14", "13/14"};

    const qsizetype index = grades().indexOf(grade);
    if (index < 0) {
        throw std::invalid_argument(
            QStringLiteral("Unknown grade \"%1\"").arg(grade).toStdString());
    }
    // Tests other than olsat and nnat use the cogat row: grade "2" has index 2, giving "8".
    const Row& row = test == TestId::olsat ? olsat : test == TestId::nnat ? nnat : cogat;
    return QString::fromLatin1(row[std::size_t(index)]);
}

QString packSlug(TestId test, const QString& level) {
    if (test == TestId::olsat || test == TestId::nnat) {
        return nameOf(test) + u'-' + level.toLower();
    }
    // Copied because replace() edits in place; "13/14" becomes "13-14".
    QString l = level;
    return nameOf(test) + QStringLiteral("-l") + l.replace(u'/', u'-').toLower();
}

}  // namespace mindwick
