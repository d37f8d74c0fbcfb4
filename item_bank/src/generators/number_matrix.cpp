/*
 * Makes and checks 3 by 3 grids of numbers with one blank. The maker builds a full grid whose rule
 * runs along the rows, writes the explanation from it, and turns grid and blank over when the rule
 * is to run down the columns; only then is the answer left out. The checker reads the numbers back
 * from the picture, compares them with the record, and tries every rule of the library in both
 * directions. A rule counts when the blank's own line gives a value and all three lines then
 * follow the rule. The question stands when the claimed rules are among these and all of them give
 * the same number.
 */
#include "number_matrix.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace mindwick::generators {

namespace {

using Full = std::array<std::array<long long, 3>, 3>;

// Numbers a grid may show; larger ones are not a question for children, and refusing them keeps
// the products far from overflow.
constexpr long long kLargest = 10000;

// The order must be that of GridRule::Kind: a key is looked up by the number of the kind, and
// gridRules turns the positions back into kinds.
const QStringList& kindKeys() {
    static const QStringList keys{QStringLiteral("steps"), QStringLiteral("times"),
                                  QStringLiteral("sum"), QStringLiteral("product"),
                                  QStringLiteral("total")};
    return keys;
}

// The lines the rule reads: the rows, or the columns read top to bottom.
Full linesOf(const Full& g, bool rows) {
    Full lines{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            lines[std::size_t(i)][std::size_t(j)] =
                rows ? g[std::size_t(i)][std::size_t(j)] : g[std::size_t(j)][std::size_t(i)];
        }
    }
    return lines;
}

bool follows(const Full& g, const GridRule& rule) {
    // Empty until the first line has set it; the later lines are compared with it.
    std::optional<long long> total;
    for (const auto& line : linesOf(g, rule.rows)) {
        const long long x = line[0];
        const long long y = line[1];
        const long long z = line[2];
        switch (rule.kind) {
            case GridRule::Kind::steps:
                // The step is compared within a line and not between lines, so 2 4 6 above 1 4 7
                // passes.
                if (y - x != z - y) {
                    return false;
                }
                break;
            case GridRule::Kind::times:
                // The factor must be a whole number of at least 2: 3 6 12 passes with factor 2,
                // while 5 5 5 fails. The test for zero comes first because the remainder would
                // otherwise divide by it. Lines may have different factors.
                if (x == 0 || y % x != 0 || y / x < 2 || z != y * (y / x)) {
                    return false;
                }
                break;
            case GridRule::Kind::sum:
                if (z != x + y) {
                    return false;
                }
                break;
            case GridRule::Kind::product:
                if (z != x * y) {
                    return false;
                }
                break;
            case GridRule::Kind::total:
                if (total && *total != x + y + z) {
                    return false;
                }
                total = x + y + z;
                break;
        }
    }
    return true;
}

// The value the rule gives the unknown place `at` of one line from the line's other two numbers
// (and, for totals, another line's total); none when the line does not decide it.
std::optional<long long> solveLine(GridRule::Kind kind, const std::array<long long, 3>& l, int at,
                                   long long total) {
    const long long x = l[0];
    const long long y = l[1];
    const long long z = l[2];
    switch (kind) {
        case GridRule::Kind::steps:
            // The middle number is the mean of its neighbours, so their sum must be even: 3 _ 9
            // gives 6, but 3 _ 8 gives nothing.
            if (at == 1) {
                return (x + z) % 2 == 0 ? std::optional((x + z) / 2) : std::nullopt;
            }
            // An end lies as far from the middle as the other end does: _ 5 8 gives 2 * 5 - 8 = 2.
            return at == 0 ? 2 * y - z : 2 * y - x;
        case GridRule::Kind::times:
            if (at == 0) {
                // The factor comes from the two known numbers: _ 6 12 has factor 2 and gives 3.
                // Asking for a factor of at least 2 before the last remainder also keeps a z of 0
                // from becoming a division by zero.
                if (y == 0 || z % y != 0 || z / y < 2 || y % (z / y) != 0) {
                    return std::nullopt;
                }
                return y / (z / y);
            }
            if (at == 1) {
                // The middle number is the square root of the product of the ends, so a negative
                // product has none.
                if (x * z < 0) {
                    return std::nullopt;
                }
                const auto root = (long long)std::llround(std::sqrt(double(x * z)));
                // Multiplying the rounded root back shows whether it was exact: 3 _ 12 gives 36
                // and so 6, while 3 _ 10 gives 30, whose rounded root 5 fails. 4 _ 9 gives 6 here
                // although 6 is no whole multiple of 4; follows turns that down later.
                return root * root == x * z ? std::optional(root) : std::nullopt;
            }
            // A factor of 1 gets through here, as 5 5 _ gives 5, and is refused by follows.
            return x != 0 && y % x == 0 ? std::optional(y * (y / x)) : std::nullopt;
        case GridRule::Kind::sum:
            return at == 0 ? z - y : at == 1 ? z - x : x + y;
        case GridRule::Kind::product: {
            if (at == 2) {
                return x * y;
            }
            // A zero beside the blank allows any number: the rule then decides nothing.
            const long long other = at == 0 ? y : x;
            // The known factor must divide the product evenly: 4 _ 20 gives 5, and 4 _ 18 gives
            // nothing.
            return other != 0 && z % other == 0 ? std::optional(z / other) : std::nullopt;
        }
        case GridRule::Kind::total:
            return total - (x + y + z);  // the unknown place holds 0 here
    }
    return std::nullopt;
}

// ---- Making ----

// How the explanation names the lines a rule reads.
struct Words {
    QString line;
    QString first;
    QString second;
    QString third;
    QString along;  // "Across each row"
    QString other;  // "down each column"
    QString before;
};

// Both sets live as long as the program, so the builders can pass the reference along freely.
const Words& wordsFor(bool rows) {
    static const Words rowWords{QStringLiteral("row"),
                                QStringLiteral("first"),
                                QStringLiteral("second"),
                                QStringLiteral("third"),
                                QStringLiteral("Across each row"),
                                QStringLiteral("down each column"),
                                QStringLiteral("the one before it")};
    static const Words columnWords{
        QStringLiteral("column"),           QStringLiteral("top"),
        QStringLiteral("middle"),           QStringLiteral("bottom"),
        QStringLiteral("Down each column"), QStringLiteral("across each row"),
        QStringLiteral("the one above it")};
    return rows ? rowWords : columnWords;
}

QString ordinal(int i) {
    return i == 0   ? QStringLiteral("first")
           : i == 1 ? QStringLiteral("second")
                    : QStringLiteral("third");
}

// "go up by 3", "go down by 2".
QString going(long long step) {
    return QStringLiteral("go %1 by %2")
        .arg(step >= 0 ? QStringLiteral("up") : QStringLiteral("down"))
        .arg(std::abs(step));
}

// "7 plus 3", "7 take away 3".
QString stepping(long long from, long long step) {
    return QStringLiteral("%1 %2 %3")
        .arg(from)
        .arg(step >= 0 ? QStringLiteral("plus") : QStringLiteral("take away"))
        .arg(std::abs(step));
}

// A grid drawn in "row form": its rule reads rows; a column question is the transpose.
struct Draft {
    Full g{};
    // Difficulty 1 leaves these as they are, so its blank is in the bottom right corner.
    int br = 2;  // the blank's row and column in row form
    int bc = 2;
    std::vector<GridRule::Kind> rowKinds;  // rules every row follows
    bool columnSteps = false;              // and every column goes by equal steps
    std::vector<GridRule> claims;          // the same, as the grid is shown
    QString rule;
    QString example;
    QString working;
    std::vector<Distractor> wrong;
};

// Fills the grid from its top left number x, with step a along the rows and b down the columns. x
// = 4, a = 2, b = 5 gives 4 6 8 / 9 11 13 / 14 16 18. The rule's words name rows and columns
// outright, so this builder is for grids that are not turned over. The blank's place must be set
// before the call.
void steps(Draft& d, long long x, long long a, long long b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            d.g[std::size_t(r)][std::size_t(c)] = x + a * c + b * r;
        }
    }
    d.rowKinds = {GridRule::Kind::steps};
    d.columnSteps = true;
    d.rule = QStringLiteral("Across each row the numbers %1, and down each column they %2.")
                 .arg(going(a), going(b));
    const auto& line = d.g[std::size_t(d.br)];
    const long long answer = line[std::size_t(d.bc)];
    // The working starts from the number before the blank. In the first column there is none, so
    // it goes back from the second number with the step reversed.
    d.working =
        d.bc > 0
            ? QStringLiteral("%1 is %2.").arg(stepping(line[std::size_t(d.bc - 1)], a)).arg(answer)
            : QStringLiteral("%1 is %2.").arg(stepping(line[1], -a)).arg(answer);
    // The neighbour in the row moved by the column step. In the grid 4 6 8 / 9 11 13 / 14 16 18
    // with the last place blank, this is 16 + 5 = 21 instead of 18. With equal steps it would be
    // the answer itself, which is why draft keeps a and b apart.
    const long long crossed = d.bc > 0 ? line[std::size_t(d.bc - 1)] + b : line[1] - b;
    d.wrong = {{crossed, QStringLiteral("uses the step of the columns")},
               {answer + 1, QStringLiteral("is one too many")},
               {answer - 1, QStringLiteral("is one too few")},
               {answer + a, QStringLiteral("takes one step too many")}};
}

// Rows whose third number comes from the first two by adding or multiplying.
void combined(Draft& d, bool times, const Words& w) {
    // The caller must have filled the grid and placed the blank: the row is read whole, with the
    // answer still in it.
    const auto& line = d.g[std::size_t(d.br)];
    const long long x = line[0];
    const long long y = line[1];
    const long long z = line[2];
    const long long answer = line[std::size_t(d.bc)];
    const QString op = times ? QStringLiteral("times") : QStringLiteral("plus");
    const QString undo = times ? QStringLiteral("divided by") : QStringLiteral("take away");
    d.rowKinds = {times ? GridRule::Kind::product : GridRule::Kind::sum};
    d.rule = QStringLiteral("In each %1, the %2 number %3 the %4 number makes the %5.")
                 .arg(w.line, w.first, op, w.second, w.third);
    // A blank third number is worked out forwards. A blank first or second one is worked out
    // backwards from the third, as in "20 divided by 5 is 4".
    d.working = d.bc == 2   ? QStringLiteral("%1 %2 %3 is %4.").arg(x).arg(op).arg(y).arg(answer)
                : d.bc == 0 ? QStringLiteral("%1 %2 %3 is %4.").arg(z).arg(undo).arg(y).arg(answer)
                            : QStringLiteral("%1 %2 %3 is %4.").arg(z).arg(undo).arg(x).arg(answer);
    // The known one of the first two numbers when the blank is the other; it is not used when the
    // third is blank.
    const long long other = d.bc == 0 ? y : x;
    if (times) {
        // The wrong operation on the numbers in view. For 4 5 20 with the last place blank it is 4
        // + 5 = 9, and with the first place blank it is 20 - 5 = 15.
        d.wrong = {{d.bc == 2 ? x + y : z - other,
                    d.bc == 2 ? QStringLiteral("adds instead of multiplying")
                              : QStringLiteral("takes away instead of dividing")}};
    } else {
        d.wrong = {{d.bc == 2 ? x * y : z + other,
                    d.bc == 2 ? QStringLiteral("multiplies instead of adding")
                              : QStringLiteral("adds instead of taking away")}};
    }
    d.wrong.push_back({answer + 1, QStringLiteral("is one too many")});
    d.wrong.push_back({answer - 1, QStringLiteral("is one too few")});
    // The next place in the row, going round to the start, so the number copied is one that the
    // child can see.
    d.wrong.push_back({line[std::size_t((d.bc + 1) % 3)],
                       QStringLiteral("copies a number of its %1").arg(w.line)});
}

void totals(Draft& d, long long total, Rng& rng, const Words& w) {
    for (auto& line : d.g) {
        // The upper bounds leave at least 1 for each number still to come. With a total of 12 and
        // a first number of 10, the second can only be 1 and the third is 1. The total must be at
        // least 3.
        line[0] = rng.between(1, int(total) - 2);
        line[1] = rng.between(1, int(total - line[0]) - 1);
        line[2] = total - line[0] - line[1];
    }
    d.rowKinds = {GridRule::Kind::total};
    d.rule = QStringLiteral("Every %1 adds up to %2.").arg(w.line).arg(total);
    const auto& line = d.g[std::size_t(d.br)];
    const long long answer = line[std::size_t(d.bc)];
    // The two places after the blank, going round, which are the two numbers in view.
    const long long p = line[std::size_t((d.bc + 1) % 3)];
    const long long q = line[std::size_t((d.bc + 2) % 3)];
    d.working = QStringLiteral("%1 take away %2 and %3 leaves %4.")
                    .arg(total)
                    .arg(std::min(p, q))
                    .arg(std::max(p, q))
                    .arg(answer);
    d.wrong = {{p + q, QStringLiteral("adds the other two numbers")},
               {total, QStringLiteral("is the total itself")},
               {answer + 1, QStringLiteral("is one too many")},
               {answer - 1, QStringLiteral("is one too few")}};
}

// Each row starts at its own number and is multiplied by the shared factor k from place to place:
// a start of 3 with k = 2 gives 3 6 12. The factor may also be other than 2, in spite of the name.
void doubling(Draft& d, long long k, const std::array<long long, 3>& starts, const Words& w) {
    for (int r = 0; r < 3; ++r) {
        long long value = starts[std::size_t(r)];
        for (int c = 0; c < 3; ++c) {
            d.g[std::size_t(r)][std::size_t(c)] = value;
            value *= k;
        }
    }
    d.rowKinds = {GridRule::Kind::times};
    d.rule = QStringLiteral("%1, each number is %2 times %3.").arg(w.along).arg(k).arg(w.before);
    const auto& line = d.g[std::size_t(d.br)];
    const long long answer = line[std::size_t(d.bc)];
    // With 3 6 12 and the last place blank, the working is 6 times 2 and the first wrong choice is
    // 6 + 2 = 8. With the first place blank it runs backwards: 6 divided by 2, and the wrong
    // choice is 6 - 2 = 4.
    if (d.bc > 0) {
        const long long before = line[std::size_t(d.bc - 1)];
        d.working = QStringLiteral("%1 times %2 is %3.").arg(before).arg(k).arg(answer);
        d.wrong = {{before + k, QStringLiteral("adds %1 instead of multiplying").arg(k)}};
    } else {
        d.working = QStringLiteral("%1 divided by %2 is %3.").arg(line[1]).arg(k).arg(answer);
        d.wrong = {{line[1] - k, QStringLiteral("takes away %1 instead of dividing").arg(k)}};
    }
    d.wrong.push_back({answer + 1, QStringLiteral("is one too many")});
    d.wrong.push_back({answer - 1, QStringLiteral("is one too few")});
    d.wrong.push_back({answer * k, QStringLiteral("multiplies once too often")});
}

QString example(const Draft& d, const Words& w) {
    // The example line must not be the one with the blank, or it would give the answer away: the
    // first line serves unless the blank is in it, and then the second does.
    const int li = d.br == 0 ? 1 : 0;
    const auto& l = d.g[std::size_t(li)];
    const QString where = QStringLiteral("In the %1 %2,").arg(ordinal(li), w.line);
    // The builder must have set the row rule by now, since the front of an empty list is
    // undefined. Each builder puts exactly one there.
    switch (d.rowKinds.front()) {
        case GridRule::Kind::sum:
            return QStringLiteral("%1 %2 plus %3 is %4.").arg(where).arg(l[0]).arg(l[1]).arg(l[2]);
        case GridRule::Kind::product:
            return QStringLiteral("%1 %2 times %3 is %4.").arg(where).arg(l[0]).arg(l[1]).arg(l[2]);
        case GridRule::Kind::total:
            return QStringLiteral("%1 %2 plus %3 plus %4 is %5.")
                .arg(where)
                .arg(l[0])
                .arg(l[1])
                .arg(l[2])
                .arg(l[0] + l[1] + l[2]);
        case GridRule::Kind::times:
            return QStringLiteral("%1 %2 becomes %3, and %3 becomes %4.")
                .arg(where)
                .arg(l[0])
                .arg(l[1])
                .arg(l[2]);
        // Equal steps have no sum or product to show, so the numbers are just listed below.
        case GridRule::Kind::steps:
            break;
    }
    return QStringLiteral("%1 the numbers are %2, %3 and %4.")
        .arg(where)
        .arg(l[0])
        .arg(l[1])
        .arg(l[2]);
}

Draft draft(int difficulty, Rng& rng) {
    Draft d;
    // Rules that read rows are turned into rules that read columns half of the time.
    const bool rows = difficulty <= 2 || rng.chance(50);
    const Words& w = wordsFor(rows);
    // The blank is placed before a builder runs, because the working and the wrong choices are
    // written around it.
    if (difficulty >= 2) {
        d.br = rng.between(0, 2);
        d.bc = rng.between(0, 2);
    }
    const int kind = rng.between(0, 2);
    switch (difficulty) {
        case 1: {
            const int a = rng.between(1, 3);
            int b = rng.between(2, 5);
            // The steps must differ, or using the column step by mistake would give the right
            // answer: 3 and 3 become 3 and 4.
            b = b == a ? b + 1 : b;
            steps(d, rng.between(1, 9), a, b);
            break;
        }
        case 2: {
            long long a = rng.between(2, 6);
            long long b = rng.between(2, 10);
            if (a == b) {
                ++b;
            }
            // At most one of the two steps is made negative, so the numbers never go down both
            // ways. The signs then differ, and so the steps still do.
            if (rng.chance(50)) {
                (rng.chance(50) ? a : b) *= -1;
            }
            // The furthest that any cell can lie below the top left one. For a = -4 and b = 3 it
            // is -8, so the start is at least 9 and the first row at its smallest is 9 5 1; no
            // cell falls below 1.
            const long long lowest = std::min(0LL, 2 * a) + std::min(0LL, 2 * b);
            steps(d, 1 - lowest + rng.between(0, 8), a, b);
            break;
        }
        case 3:
            if (kind < 2) {
                // The rows are independent here, so nothing is claimed about the columns. They are
                // filled first because combined reads the finished row.
                for (auto& line : d.g) {
                    line[0] = rng.between(1, 15);
                    line[1] = rng.between(1, 15);
                    line[2] = line[0] + line[1];
                }
                combined(d, false, w);
            } else {
                totals(d, rng.between(12, 30), rng, w);
            }
            break;
        case 4:
            if (kind == 0) {
                for (auto& line : d.g) {
                    line[0] = rng.between(2, 7);
                    line[1] = rng.between(2, 7);
                    line[2] = line[0] * line[1];
                }
                combined(d, true, w);
            } else if (kind == 1) {
                doubling(d, rng.between(2, 3),
                         {rng.between(1, 6), rng.between(1, 6), rng.between(1, 6)}, w);
            } else {
                totals(d, rng.between(30, 60), rng, w);
            }
            break;
        default: {
            // Two rules at once: the rows' rule, and equal steps down the columns.
            const long long p = rng.between(1, 5);
            if (kind < 2) {
                const long long x0 = rng.between(1, 9);
                const long long y0 = rng.between(1, 9);
                const long long q = rng.between(1, 5);
                // The first numbers rise by p and the second by q, so the sums rise by p + q and
                // all three columns have equal steps. x0 = 2, y0 = 5, p = 3, q = 1 gives 2 5 7 / 5
                // 6 11 / 8 7 15, whose last column rises by 4.
                for (int r = 0; r < 3; ++r) {
                    d.g[std::size_t(r)][0] = x0 + p * r;
                    d.g[std::size_t(r)][1] = y0 + q * r;
                    d.g[std::size_t(r)][2] = d.g[std::size_t(r)][0] + d.g[std::size_t(r)][1];
                }
                combined(d, false, w);
            } else {
                const long long x0 = rng.between(1, 5);
                // Evenly spaced starts keep every column evenly spaced, as a column is the starts
                // times one number. Starts 1, 3, 5 with factor 3 give 1 3 9 / 3 9 27 / 5 15 45,
                // with column steps of 2, 6 and 18.
                doubling(d, rng.between(2, 3), {x0, x0 + p, x0 + 2 * p}, w);
            }
            d.columnSteps = true;
            d.rule += QStringLiteral(" And %1 the numbers go up by equal steps.").arg(w.other);
            break;
        }
    }
    // This must come before the grid is turned over below, since the example reads lines as rows.
    d.example = example(d, w);
    for (GridRule::Kind kind : d.rowKinds) {
        d.claims.push_back({rows, kind});
    }
    if (d.columnSteps) {
        // The second rule runs across the first, so its direction is the opposite one: a grid with
        // sums down its columns claims "columns-sum" and "rows-steps".
        d.claims.push_back({!rows, GridRule::Kind::steps});
    }
    // The words already speak of columns, so only the numbers and the blank are turned. Both must
    // be swapped together: a blank in row 0, column 2 moves to row 2, column 0 along with its
    // answer.
    if (!rows) {
        Full t{};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                t[std::size_t(i)][std::size_t(j)] = d.g[std::size_t(j)][std::size_t(i)];
            }
        }
        d.g = t;
        std::swap(d.br, d.bc);
    }
    return d;
}

// A grid of white squares with a number (or "?") in each.
Figure gridFigure(const NumberGrid& grid) {
    std::array<std::array<QString, 3>, 3> cells;
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            const auto& value = grid[r][c];
            // gridOfFigure takes this same mark for the blank when it reads the picture back.
            cells[r][c] = value ? QString::number(*value) : QStringLiteral("?");
        }
    }
    return textGridFigure(cells);
}

Json gridJson(const NumberGrid& grid) {
    Json rows = Json::array();
    for (const auto& row : grid) {
        Json line = Json::array();
        for (const auto& value : row) {
            // The blank is written as null, which gridOfRecord reads back as an empty cell.
            line.push_back(value ? Json(*value) : Json(nullptr));
        }
        rows.push_back(std::move(line));
    }
    return rows;
}

// ---- Checking ----

// The grid the picture shows: nine squares in three rows and three columns, each holding one
// text, a whole number or "?".
std::optional<NumberGrid> gridOfFigure(const Figure& figure) {
    std::vector<const Shape*> squares;
    std::vector<const Shape*> texts;
    for (const Shape& s : figure.shapes) {
        if (s.kind == u"square") {
            squares.push_back(&s);
        } else if (s.kind == u"text") {
            texts.push_back(&s);
        } else {
            return std::nullopt;
        }
    }
    if (squares.size() != 9 || texts.size() != 9) {
        return std::nullopt;
    }
    // Orders the squares row by row from the top and left to right, so that square 3 * r + c is
    // the one in row r and column c.
    std::sort(squares.begin(), squares.end(), [](const Shape* a, const Shape* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const Shape& s = *squares[std::size_t(3 * r + c)];
            const Shape& rowStart = *squares[std::size_t(3 * r)];
            const Shape& columnTop = *squares[std::size_t(c)];
            // A square may be off by at most 1 from the height of its row's first square and from
            // the x of the top square in its column. Within a row, x must strictly grow, so two
            // squares on the same spot are refused.
            if (std::abs(s.y - rowStart.y) > 1 || std::abs(s.x - columnTop.x) > 1 ||
                (c > 0 && s.x <= squares[std::size_t(3 * r + c - 1)]->x)) {
                return std::nullopt;
            }
        }
    }
    NumberGrid grid;
    std::array<int, 9> filled{};
    for (const Shape* t : texts) {
        int found = -1;
        for (std::size_t i = 0; i < squares.size(); ++i) {
            // Half the side of the square, with r taken as the distance from its centre to a
            // corner: r = 10 gives about 7.07.
            const double half = squares[i]->r * std::sqrt(0.5);
            if (std::abs(t->x - squares[i]->x) < half && std::abs(t->y - squares[i]->y) < half) {
                // Stays -1 when no square holds the text, and a second match turns the index into
                // -2, so a text in two overlapping squares belongs to neither.
                found = found < 0 ? int(i) : -2;
            }
        }
        // The count goes up as it is tested, so a second text in the same square is refused. With
        // nine texts and nine squares, each square ends up with exactly one. The test for a
        // negative index must come first, as it guards the array.
        if (found < 0 || filled[std::size_t(found)]++ > 0) {
            return std::nullopt;
        }
        auto& cell = grid[std::size_t(found / 3)][std::size_t(found % 3)];
        // A question mark leaves its cell empty. Several of them pass here; blankValue is what
        // insists on a single blank.
        if (t->text != u"?") {
            // One to six digits without a sign or a decimal point, so the conversion below cannot
            // overflow.
            static const QRegularExpression whole(QStringLiteral("^\\d{1,6}$"));
            if (!whole.match(t->text).hasMatch()) {
                return std::nullopt;
            }
            cell = t->text.toLongLong();
        }
    }
    return grid;
}

std::optional<NumberGrid> gridOfRecord(const Json& value) {
    if (!value.is_array() || value.size() != 3) {
        return std::nullopt;
    }
    NumberGrid grid;
    for (std::size_t r = 0; r < 3; ++r) {
        if (!value[r].is_array() || value[r].size() != 3) {
            return std::nullopt;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            const Json& cell = value[r][c];
            // A number stored as a decimal, such as 7.0, is not an integer to the JSON library and
            // makes the whole grid unreadable.
            if (cell.is_number_integer()) {
                grid[r][c] = cell.get<long long>();
            } else if (!cell.is_null()) {
                return std::nullopt;
            }
        }
    }
    return grid;
}

// Gives the grid on one line for the checker's message, as in "1 2 3 / 4 5 6 / 7 8 ?".
QString gridText(const NumberGrid& grid) {
    QStringList rows;
    for (const auto& row : grid) {
        QStringList cells;
        for (const auto& value : row) {
            cells.append(value ? QString::number(*value) : QStringLiteral("?"));
        }
        rows.append(cells.join(QStringLiteral(" ")));
    }
    return rows.join(QStringLiteral(" / "));
}

}  // namespace

// Joins direction and kind, as in "rows-steps" or "columns-total". These keys are stored in the
// record as the claims, so changing one makes the claims of existing records unknown.
QString GridRule::key() const {
    return QStringLiteral("%1-%2").arg(rows ? QStringLiteral("rows") : QStringLiteral("columns"),
                                       kindKeys()[qsizetype(kind)]);
}

std::optional<GridRule> GridRule::fromKey(const QString& key) {
    // Searches the library instead of taking the key apart, so a key that no rule writes gives
    // none.
    for (const GridRule& rule : gridRules()) {
        if (rule.key() == key) {
            return rule;
        }
    }
    return std::nullopt;
}

const std::vector<GridRule>& gridRules() {
    static const std::vector<GridRule> rules = [] {
        std::vector<GridRule> all;
        // Five kinds in two directions make ten rules, the row rules first. The list is built on
        // the first call and shared from then on.
        for (bool rows : {true, false}) {
            for (int k = 0; k < kindKeys().size(); ++k) {
                all.push_back({rows, GridRule::Kind(k)});
            }
        }
        return all;
    }();
    return rules;
}

// Solves the blank from its own line, then tests the whole grid with that value in place. None
// means that the rule does not fit, that the grid has no blank or more than one, or that a number
// is outside 0 to kLargest.
std::optional<long long> blankValue(const NumberGrid& grid, const GridRule& rule) {
    Full full{};
    int br = -1;
    int bc = -1;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const auto& cell = grid[std::size_t(r)][std::size_t(c)];
            if (!cell) {
                if (br >= 0) {
                    return std::nullopt;
                }
                br = r;
                bc = c;
            } else if (*cell < 0 || *cell > kLargest) {
                return std::nullopt;
            } else {
                full[std::size_t(r)][std::size_t(c)] = *cell;
            }
        }
    }
    if (br < 0) {
        return std::nullopt;
    }
    // In the lines the rule reads: which line holds the blank, and where in it.
    const int line = rule.rows ? br : bc;
    const int at = rule.rows ? bc : br;
    const Full lines = linesOf(full, rule.rows);
    // Some line without the blank, whose sum serves as the total; the other kinds ignore it. If
    // the full lines do not share one total, follows finds out below.
    const auto& other = lines[std::size_t(line == 0 ? 1 : 0)];
    const std::optional<long long> value =
        solveLine(rule.kind, lines[std::size_t(line)], at, other[0] + other[1] + other[2]);
    // A line can lead below zero, as _ 1 5 with equal steps gives -3; that is not an answer here.
    if (!value || *value < 0 || *value > kLargest) {
        return std::nullopt;
    }
    full[std::size_t(br)][std::size_t(bc)] = *value;
    // The value comes from one line, so the others must still be tested. In 1 2 3 / 4 5 6 / 7 8 ?
    // the sum rule gives 15 for the last row, but 4 + 5 is not 6, so it is refused.
    if (!follows(full, rule)) {
        return std::nullopt;
    }
    return value;
}

// Pairs each fitting rule with the number it gives. For 1 2 3 / 4 5 6 / 7 8 ? these are
// "rows-steps" and "columns-steps", both with 9. Rules that give different numbers are all kept,
// so the caller can see the conflict.
std::vector<std::pair<GridRule, long long>> gridRulesFitting(const NumberGrid& grid) {
    std::vector<std::pair<GridRule, long long>> fitting;
    for (const GridRule& rule : gridRules()) {
        if (const auto value = blankValue(grid, rule)) {
            fitting.emplace_back(rule, *value);
        }
    }
    return fitting;
}

Json NumberMatrix::make(const Request& request) const {
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const Draft d = draft(difficulty, rng);
        NumberGrid grid;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const long long v = d.g[std::size_t(r)][std::size_t(c)];
                // Gives up the draw if a number is negative or has more than three digits. The
                // answer is tested as well, since it becomes a choice.
                if (v < 0 || v > 999) {
                    return std::nullopt;
                }
                // The blank's cell stays empty in the grid that is drawn and recorded; its number
                // is still in the draft, where the answer is read from.
                if (r != d.br || c != d.bc) {
                    grid[std::size_t(r)][std::size_t(c)] = v;
                }
            }
        }
        const long long answer = d.g[std::size_t(d.br)][std::size_t(d.bc)];
        const NumberChoices offered = numberChoices(request, answer, d.wrong, {}, rng);
        if (!offered.complete) {
            return std::nullopt;
        }
        Json claims = Json::array();
        // The claims name the directions of the grid as shown, after any turning, which is how the
        // checker will read it.
        for (const GridRule& rule : d.claims) {
            claims.push_back(json::toStd(rule.key()));
        }
        // All the parts go in by one call, so text that has been filled in is not searched for
        // placeholders again.
        const QString explanation =
            QStringLiteral("%1 %2 %3 %4 %5, so it does not fit. That is answer %6.")
                .arg(d.rule, d.example, d.working, QString::number(offered.tempting.first),
                     offered.tempting.second, letter(request.answerAt));
        Json item = itemRecord(*this, request,
                               QStringLiteral("Which number goes where the question mark is?"),
                               offered.choices, explanation);
        const QString stemName = QStringLiteral("fig/%1-stem.svg").arg(request.id);
        // The picture is listed under the same name as its drawing, by which the checker finds it.
        // The picture and the recorded grid come from the same numbers and must stay equal, blank
        // included.
        item["assets"] = Json::array({json::toStd(stemName)});
        item["figures"] = Json{{json::toStd(stemName), gridFigure(grid).toJson()}};
        item["grid"] = gridJson(grid);
        item["solution"] = Json{{"rules", claims}};
        return item;
    });
}

Check NumberMatrix::check(const Json& item) const {
    const Json* assets = item.is_object() ? json::find(item, "assets") : nullptr;
    if (!assets || !assets->is_array() || assets->size() != 1 || !(*assets)[0].is_string()) {
        return rejected(QStringLiteral("no stem picture"));
    }
    const std::optional<Figure> figure = figureNamed(item, json::toQString((*assets)[0]));
    if (!figure) {
        return rejected(QStringLiteral("the stem picture has no drawn figure"));
    }
    const std::optional<NumberGrid> shown = gridOfFigure(*figure);
    if (!shown) {
        return rejected(QStringLiteral("the picture does not show a 3x3 grid of numbers"));
    }
    const Json* recorded = json::find(item, "grid");
    const std::optional<NumberGrid> grid = recorded ? gridOfRecord(*recorded) : std::nullopt;
    if (!grid) {
        return rejected(QStringLiteral("no grid of numbers in the record"));
    }
    // Empty cells are compared too, so the blank must be in the same place in both.
    if (*grid != *shown) {
        return rejected(QStringLiteral("the grid does not match the picture"));
    }
    const Json* solution = json::find(item, "solution");
    const Json* claimed =
        solution && solution->is_object() ? json::find(*solution, "rules") : nullptr;
    if (!claimed || !claimed->is_array() || claimed->empty()) {
        return rejected(QStringLiteral("the question claims no rule"));
    }
    const auto fitting = gridRulesFitting(*grid);
    if (fitting.empty()) {
        return rejected(QStringLiteral("no rule of the library fits the grid"));
    }
    // Rules that agree fall together into one value, while the names keep every rule for the
    // message.
    std::set<long long> values;
    QStringList names;
    for (const auto& [rule, value] : fitting) {
        values.insert(value);
        names.append(QStringLiteral("%1 gives %2").arg(rule.key()).arg(value));
    }
    // Every claimed rule must be in the library and fit the grid. The reverse is not asked: a
    // fitting rule may go unclaimed, as long as it gives the same number.
    for (const Json& key : *claimed) {
        const std::optional<GridRule> rule =
            key.is_string() ? GridRule::fromKey(json::toQString(key)) : std::nullopt;
        if (!rule) {
            return rejected(QStringLiteral("a claimed rule is not in the library"));
        }
        if (std::none_of(fitting.begin(), fitting.end(),
                         [&](const auto& f) { return f.first == *rule; })) {
            return rejected(
                QStringLiteral("the claimed rule %1 does not hold on every line").arg(rule->key()));
        }
    }
    // The list of fitting rules is not empty at this point, so any size but 1 means that two rules
    // disagree about the blank.
    if (values.size() != 1) {
        return rejected(QStringLiteral("rules of the library that fit give different numbers: %1")
                            .arg(names.join(QStringLiteral(", "))));
    }
    const long long expected = *values.begin();
    // The choices are judged by the value worked out from the grid, not by an answer taken from
    // the record's claims.
    return checkNumberChoices(
        item, [&](long long n) { return n == expected; },
        QStringLiteral("the grid %1 follows %2")
            .arg(gridText(*grid), names.join(QStringLiteral(", "))));
}

}  // namespace mindwick::generators
