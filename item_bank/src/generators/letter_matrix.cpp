/*
 * Makes and checks 3x3 grids of capital letters or short words with one box blank, where the boxes
 * along a row or column move by steps or gain or lose a letter. WordLetterMatrix::make fills a
 * Draft, blanks one box, keeps the wrong answers that fit no rule and records the picture, the
 * grid and the claimed rules. WordLetterMatrix::check reads the grid back from the picture,
 * compares it with the recorded one and tries each choice in the blank. Both judge a filled grid
 * with letterGridFollows over the list from letterRules, so changing a rule changes both sides at
 * once.
 */
#include "letter_matrix.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace mindwick::generators {

namespace {

// The order must match the enumerators of LetterRule::Kind: key() uses the kind as an index into
// this list, and letterRules() casts each index back to a kind.
const QStringList& kindKeys() {
    static const QStringList keys{QStringLiteral("steps"), QStringLiteral("even"),
                                  QStringLiteral("add"), QStringLiteral("remove")};
    return keys;
}

const QString kBlank = QStringLiteral("?");

// Boxes hold at most this many letters: longer words do not fit the picture.
constexpr int kLongest = 6;

// The blank mark and an empty box both fail this test, as do lower-case and accented letters, so a
// grid that still has its blank cannot pass letterGridFollows.
bool capitals(const QString& text) {
    return !text.isEmpty() && text.size() <= kLongest &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

// The lines the rule reads: the rows, or the columns read top to bottom.
LetterGrid linesOf(const LetterGrid& g, bool rows) {
    LetterGrid lines;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            // Line i is row i, or column i when `rows` is false. The rule tests then need one
            // reading direction, with box 0 as the left or the top one.
            lines[i][j] = rows ? g[i][j] : g[j][i];
        }
    }
    return lines;
}

// Whether `longer` is `shorter` with one letter put in somewhere.
bool oneLetterAdded(const QString& shorter, const QString& longer) {
    if (longer.size() != shorter.size() + 1) {
        return false;
    }
    // Skips the common start, leaves out the letter of `longer` at that point and compares what
    // remains. For CAT and CART the walk stops at i = 2, R is left out and T equals T. When
    // `shorter` is the whole start of `longer`, both remainders are empty and the added letter is
    // the last one.
    qsizetype i = 0;
    while (i < shorter.size() && shorter[i] == longer[i]) {
        ++i;
    }
    return QStringView(longer).mid(i + 1) == QStringView(shorter).mid(i);
}

int place(QChar c) {
    return c.unicode() - u'A';
}

// There is no range check here: callers either bound the index beforehand, as rowStarts does, or
// ask inAlphabet first.
QChar letterAt(int i) {
    return QChar(char16_t(u'A' + i));
}

bool inAlphabet(int i) {
    return i >= 0 && i < 26;
}

// "one", "two", ... for the size of a step either way.
QString numberWord(int k) {
    static const QStringList words{
        QStringLiteral("no"),    QStringLiteral("one"),   QStringLiteral("two"),
        QStringLiteral("three"), QStringLiteral("four"),  QStringLiteral("five"),
        QStringLiteral("six"),   QStringLiteral("seven"), QStringLiteral("eight")};
    // The sign is dropped because the sentences name the direction separately. A count of nine or
    // more is written in digits.
    const int n = std::abs(k);
    return n < words.size() ? words[n] : QString::number(n);
}

// "one letter", "two letters".
QString lettersCount(int k) {
    const QString count = numberWord(k);
    return std::abs(k) == 1 ? count + QStringLiteral(" letter")
                            : count + QStringLiteral(" letters");
}

QString capitalized(const QString& text) {
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

// Letters said one by one ("K L"), for an explanation read aloud.
QString spelled(const QString& group) {
    QStringList letters;
    for (QChar c : group) {
        letters.append(QString(c));
    }
    return letters.join(u' ');
}

// ---- Making ----

// A grid as made: every box filled, the blank's place, the rules it claims, what the question
// asks, the sentences of its explanation and the wrong answers to offer, each with why.
struct Draft {
    // The blank's own box in `full` holds the answer; make puts the question mark in a copy. The
    // entries of `wrong` stand in order of preference, because make takes them from the front
    // until it has enough.
    LetterGrid full;
    int br = 2;
    int bc = 2;
    std::vector<LetterRule> claims;
    QString asks;
    QString rule;
    QString working;
    std::vector<std::pair<QString, QString>> wrong;

    const QString& answer() const { return full[std::size_t(br)][std::size_t(bc)]; }
    // The box next to the blank along its row, and the other row's box in its column.
    const QString& beside() const {
        // With the blank in the first column the neighbour is the one on its right, otherwise the
        // one on its left. Code that uses this box must look at `bc` to know which way the step
        // runs.
        return full[std::size_t(br)][std::size_t(bc == 0 ? 1 : bc - 1)];
    }
    const QString& across() const {
        // This is row 1 for a blank in the top row and the row directly above otherwise. The
        // sentences in letterRows and letterPairs say "below" or "above" by the same test on `br`,
        // so the two must stay in step.
        return full[std::size_t(br == 0 ? 1 : br - 1)][std::size_t(bc)];
    }
    // The first full row that is not the blank's.
    int exampleRow() const { return br == 0 ? 1 : 0; }
};

QString rowText(const Draft& d, int r, const std::function<QString(const QString&)>& say) {
    const auto& row = d.full[std::size_t(r)];
    return QStringLiteral("%1, %2, %3").arg(say(row[0]), say(row[1]), say(row[2]));
}

// The working along the blank's row, for rows that move one step at a time: "D, F, and two
// more is H."
QString stepWorking(const Draft& d, int k) {
    const auto& row = d.full[std::size_t(d.br)];
    const QString count = lettersCount(k);
    const QString& answer = d.answer();
    switch (d.bc) {
        case 2:
            // Here section keeps the number word and drops the noun, so the sentence says "two
            // more" and not "two letters more".
            return QStringLiteral("%1, %2, and %3 %4 is %5.")
                .arg(row[0], row[1], lettersCount(k).section(u' ', 0, 0),
                     k > 0 ? QStringLiteral("more") : QStringLiteral("back"), answer);
        case 1:
            return QStringLiteral("%1 %2 %3 is %4.")
                .arg(capitalized(count), k > 0 ? QStringLiteral("after") : QStringLiteral("before"),
                     row[0], answer);
        default:
            // The blank starts the row, so the answer is told from its right neighbour and the
            // direction words swap: with k = 2 and F in the middle box, the sentence is "Two
            // letters before F is D."
            return QStringLiteral("%1 %2 %3 is %4.")
                .arg(capitalized(count), k > 0 ? QStringLiteral("before") : QStringLiteral("after"),
                     row[1], answer);
    }
}

// The working for boxes of several letters: "One step after I J is K L."
QString groupWorking(const Draft& d) {
    const auto& row = d.full[std::size_t(d.br)];
    // The size of the step is not repeated, since the rule sentence from letterPairs already gives
    // it. In the middle column the sentence goes on to the third box, which shows that the answer
    // fits on both sides.
    switch (d.bc) {
        case 2:
            return QStringLiteral("One step after %1 is %2.")
                .arg(spelled(row[1]), spelled(d.answer()));
        case 1:
            return QStringLiteral("One step after %1 is %2, and one more step is %3.")
                .arg(spelled(row[0]), spelled(d.answer()), spelled(row[2]));
        default:
            return QStringLiteral("One step before %1 is %2.")
                .arg(spelled(row[1]), spelled(d.answer()));
    }
}

QString forwardOrBack(int step) {
    return step > 0 ? QStringLiteral("forward") : QStringLiteral("back");
}

// Why a wrong box in the blank breaks the row, told by the step between it and the box beside
// it, read left to right as the rule is read. Told this way it stays true whichever column the
// blank is in: a letter just after the answer is one step too far when the blank ends the row
// but one step short when it starts it. `steps` is how far each letter of a box moves along a
// row.
QString stepClaim(const Draft& d, const QString& wrong, const std::vector<int>& steps) {
    const QString& beside = d.beside();
    const QString& left = d.bc > 0 ? beside : wrong;
    const QString& right = d.bc > 0 ? wrong : beside;
    std::vector<int> moved;
    // Both boxes must have the same number of letters, because `right` is indexed by the length of
    // `left`. The wrong answers passed in from letterRows have one letter and those from
    // letterPairs have two.
    for (qsizetype p = 0; p < left.size(); ++p) {
        moved.push_back(place(right[p]) - place(left[p]));
    }
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    // A wrong box equal to its neighbour moves by zero, which has no direction to name, so this
    // case is settled before the sentences about distance and direction.
    if (std::all_of(moved.begin(), moved.end(), [](int m) { return m == 0; })) {
        return QStringLiteral("%1 is already in the row.").arg(spelled(wrong));
    }
    if (moved.size() == 1) {
        const int t = moved[0];
        const int k = steps[0];
        // With the direction right, the distance must be what is wrong, so both distances are
        // named. With the direction wrong, the distance does not matter and the second sentence
        // names the directions alone.
        if (sign(t) == sign(k)) {
            return QStringLiteral("From %1 to %2 is %3 %4, not %5.")
                .arg(left, right, lettersCount(t), forwardOrBack(t), numberWord(k));
        }
        return QStringLiteral("From %1 to %2 goes %3, not %4.")
            .arg(left, right, forwardOrBack(t), forwardOrBack(k));
    }
    const QString from = spelled(left);
    const QString to = spelled(right);
    bool evenly = true;
    bool backward = true;
    for (std::size_t p = 0; p < moved.size(); ++p) {
        // True when each letter goes its proper way but all go the same wrong distance. With steps
        // of 2 and -2, moves of 3 and -3 count as even and are told as "three, not two"; moves of
        // -2 and 2 fail the sign test and count as backward instead.
        evenly =
            evenly && sign(moved[p]) == sign(steps[p]) && std::abs(moved[p]) == std::abs(moved[0]);
        backward = backward && moved[p] == -steps[p];
    }
    if (moved.size() == 2 && moved[0] == steps[0] && moved[1] == 0) {
        return QStringLiteral("From %1 to %2, only the first letter moves.").arg(from, to);
    }
    if (evenly) {
        return QStringLiteral("From %1 to %2, each letter moves %3, not %4.")
            .arg(from, to, numberWord(moved[0]), numberWord(steps[0]));
    }
    if (backward) {
        return QStringLiteral("From %1 to %2, each letter moves the wrong way.").arg(from, to);
    }
    return QStringLiteral("%1 does not follow the rule.").arg(spelled(wrong));
}

// Single letters: rows that start at `starts` and move k letters at each step.
Draft letterRows(const std::array<int, 3>& starts, int k, int down, Rng& rng, int difficulty) {
    Draft d;
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            d.full[r][c] = QString(letterAt(starts[r] + k * int(c)));
        }
    }
    d.br = rng.between(0, 2);
    // At difficulty 1 the blank ends the row, so the two boxes before it show the step in reading
    // order.
    d.bc = difficulty == 1 ? 2 : rng.between(0, 2);
    d.claims = {{true, LetterRule::Kind::steps}};
    d.asks = QStringLiteral("Which letter goes where the question mark is?");
    const QString direction = k > 0 ? QStringLiteral("forward") : QStringLiteral("back");
    d.rule = QStringLiteral("Each row moves %1 %2: %3.")
                 .arg(lettersCount(k), direction,
                      rowText(d, d.exampleRow(), [](const QString& s) { return s; }));
    // A `down` other than zero means the starts are evenly spaced, so the columns move by one step
    // too and that rule can be claimed as well. Otherwise the claim is left out, because check
    // refuses a claimed rule that does not hold.
    if (down != 0) {
        d.claims.push_back({false, LetterRule::Kind::steps});
        d.rule += QStringLiteral(" Each column moves %1 %2.")
                      .arg(lettersCount(down),
                           down > 0 ? QStringLiteral("forward") : QStringLiteral("back"));
    }
    d.working = stepWorking(d, k);
    const int a = place(d.answer().front());
    // The offsets below are counted in the direction of the rule. For D F H with k = 2 and H
    // missing, a + s is I, a - s is G, and one step the wrong way from F is D.
    const int s = k > 0 ? 1 : -1;
    // Letters a step or two either side of the answer, the letter in the next row and a step
    // the wrong way; those with no sentence of their own are told by their step (stepClaim).
    std::vector<std::pair<int, QString>> named{
        {a + s, QString()},
        {a - s, QString()},
        {place(d.across().front()),
         d.br == 0 ? QStringLiteral("%1 is the letter below the question mark, not the next "
                                    "step along the row.")
                   : QStringLiteral("%1 is the letter above the question mark, not the next "
                                    "step along the row.")},
        {d.bc > 0 ? place(d.beside().front()) - k : place(d.beside().front()) + k, QString()}};
    // Only the four entries so far are shuffled, which varies the wrong answers between questions.
    // Those added afterwards stay behind them as reserves for when some fall outside the alphabet,
    // repeat each other or fit a rule.
    rng.shuffle(named);
    named.push_back({a + 2 * s, QString()});
    named.push_back({a - 2 * s, QString()});
    named.push_back({a + 3 * s, QString()});
    for (const auto& [i, why] : named) {
        // Letters before A or after Z are dropped here. Repeats are left in, for instance when the
        // neighbour is also one letter from the answer, because make removes them.
        if (inAlphabet(i)) {
            const QString wrong(letterAt(i));
            d.wrong.emplace_back(wrong, why.isEmpty() ? stepClaim(d, wrong, {k}) : why.arg(wrong));
        }
    }
    return d;
}

// Starting letters for three rows that move k at each step, in order down the grid, at least
// two letters apart and not evenly spaced (so the columns do not move evenly too: that is a
// harder question). The top row's start comes from the question's number when it is known
// (`serial`), so the questions of a section that share a difficulty never show the same grid.
std::optional<std::array<int, 3>> rowStarts(int k, int serial, Rng& rng) {
    // The bounds keep the third box of a row inside the alphabet: k = 2 allows starts from 0 to
    // 21, and k = -2 allows 4 to 25.
    const int lo = std::max(0, -2 * k);
    const int hi = 25 - std::max(0, 2 * k);
    if (hi - lo < 5) {
        return std::nullopt;
    }
    // The top start goes no higher than hi - 5, which leaves room for two more starts at least two
    // letters apart. With k = 2 the remainder is taken by 17, so serials 0, 1, 2 and 3 give 0, 11,
    // 5 and 16. The factor 11 shares no divisor with the remainders' bases for the steps used here
    // (13, 15, 17 and 19), so starts do not repeat until the base is used up.
    const int first = serial >= 0 ? lo + serial * 11 % (hi - 4 - lo) : rng.between(lo, hi - 5);
    const int second = rng.between(first + 2, hi - 2);
    const int third = rng.between(second + 2, hi);
    // Evenly spaced starts would make the columns follow a steps rule that the question does not
    // claim, so this draw is given up.
    if (third - second == second - first) {
        return std::nullopt;
    }
    return std::array<int, 3>{first, second, third};
}

std::optional<Draft> singleLetters(int difficulty, int serial, Rng& rng) {
    int k = 1;
    int down = 0;
    switch (difficulty) {
        case 1:
            break;
        case 2:
            k = 2;
            break;
        case 3:
            k = rng.between(1, 2);
            // Starting from k + 1 keeps the move down a column larger than the move along a row,
            // so no box is repeated on a diagonal. The range is 2 to 4 for k = 1 and 3 to 4 for k
            // = 2.
            down = rng.between(k + 1, 4);
            break;
        default:
            // Three kinds of harder grid: short steps back, long steps forward, or steps back
            // along the rows with steps forward down the columns. Difficulty 5 does not come here,
            // since make sends it to words or letter pairs.
            switch (rng.between(0, 2)) {
                case 0:
                    k = -rng.between(1, 2);
                    break;
                case 1:
                    k = rng.between(3, 4);
                    break;
                default:
                    k = -rng.between(1, 2);
                    down = rng.between(2, 4);
                    break;
            }
    }
    std::array<int, 3> starts{};
    if (down != 0) {
        // The top left letter must leave room for two moves across and two down, in whichever
        // direction each goes. With k = -2 and down = 3 the range is 4 to 19: the top right box is
        // then at least A and the bottom left at most Z.
        const int lo = -std::min(0, 2 * k) - std::min(0, 2 * down);
        const int hi = 25 - std::max(0, 2 * k) - std::max(0, 2 * down);
        if (hi < lo) {
            return std::nullopt;
        }
        const int x = serial >= 0 ? lo + serial % (hi - lo + 1) : rng.between(lo, hi);
        starts = {x, x + down, x + 2 * down};
    } else if (const auto s = rowStarts(k, serial, rng)) {
        starts = *s;
    } else {
        return std::nullopt;
    }
    return letterRows(starts, k, down, rng, difficulty);
}

// Boxes of two letters: the first moves `a` along a row and `down` down a column; the second
// keeps `gap` letters after the first, or moves the other way. The first letter of the top
// left box comes from the question's number when it is known (`serial`): the letter pairs of a
// section take every other number, and four of them in a row start at different letters.
std::optional<Draft> letterPairs(int serial, Rng& rng) {
    // The integer division gives odd serials 1, 3, 5 and 7 the starts 0, 3, 6 and 9, and serial 9
    // comes round to 0 again. Even serials may go to words in make, which is why they are paired
    // off here.
    const int x = serial >= 0 ? serial / 2 * 3 % 12 : rng.between(0, 11);
    const int a = rng.between(1, 3);
    // With down = 3a the rows follow on from each other: the first box of a row is one step after
    // the last box of the row above. The other half of the draws choose the column step
    // separately.
    const int down = rng.chance(50) ? 3 * a : rng.between(1, 3);
    const bool mirrored = rng.chance(30);
    const int gap = rng.between(1, 2);
    // How far the first letter travels from the top left box to the bottom right one, which is the
    // largest distance in the grid because both steps go forward.
    const int span = 2 * a + 2 * down;
    // The first letter must stay within Z, and so must its partner when it keeps a fixed gap. With
    // x = 9, a = 2 and down = 6 the first letter ends exactly on Z, leaving no room for a gap.
    // Equal steps across and down are refused because boxes would repeat along the diagonals.
    if (x + span + (mirrored ? 0 : gap) > 25 || down == a) {
        return std::nullopt;
    }
    // A mirrored second letter travels back by the whole span, so it must start at least that far
    // from A.
    const int y = mirrored ? rng.between(span, 25) : 0;
    Draft d;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int first = x + a * c + down * r;
            const int second = mirrored ? y - a * c - down * r : first + gap;
            // A mirrored pair moves in opposite directions and can meet on one letter; such a grid
            // is given up whole.
            if (first == second) {
                return std::nullopt;
            }
            d.full[std::size_t(r)][std::size_t(c)] = QString(letterAt(first)) + letterAt(second);
        }
    }
    d.br = rng.between(0, 2);
    d.bc = rng.between(0, 2);
    d.claims = {{true, LetterRule::Kind::steps}, {false, LetterRule::Kind::steps}};
    d.asks = QStringLiteral("Which letters go where the question mark is?");
    const QString example = rowText(d, d.exampleRow(), spelled);
    d.rule = mirrored ? QStringLiteral(
                            "In each row, the first letter moves %1 forward and the "
                            "second moves %1 back: %2.")
                            .arg(lettersCount(a), example)
                      : QStringLiteral("In each row, both letters move %1 forward: %2.")
                            .arg(lettersCount(a), example);
    d.working = groupWorking(d);
    const QString& answer = d.answer();
    const int f = place(answer[0]);
    const int g = place(answer[1]);
    // The direction of the second letter relative to the first. Each wrong pair below that shifts
    // both letters uses it, so that the shift looks like a step of the wrong size and not like a
    // broken pattern.
    const int gs = mirrored ? -1 : 1;
    // Gives an empty text if either letter would leave the alphabet; the loop below skips those.
    const auto pair = [](int p, int q) {
        return inAlphabet(p) && inAlphabet(q) ? QString(letterAt(p)) + letterAt(q) : QString();
    };
    const QString& beside = d.beside();
    // Turning the sign with the blank's side makes the last entry of the list below a step in the
    // wrong direction in reading order for any column, which is what stepClaim reports.
    const int sign = d.bc > 0 ? 1 : -1;  // from the box beside toward the blank
    // As for single letters, the boxes with no sentence of their own are told by their step.
    std::vector<std::pair<QString, QString>> named{
        {pair(f + 1, g + gs), QString()},
        {pair(f - 1, g - gs), QString()},
        {d.across(), d.br == 0 ? QStringLiteral("%1 is the box below the question mark.")
                               : QStringLiteral("%1 is the box above the question mark.")},
        {pair(f, place(beside[1])), QString()},
        {pair(place(beside[0]) - sign * a, place(beside[1]) - sign * gs * a), QString()}};
    rng.shuffle(named);
    // These two come after the shuffle as reserves. The swapped pair needs its own sentence
    // because its letters are compared with the answer and not with the neighbouring box.
    named.push_back({pair(f + 2, g + 2 * gs), QString()});
    named.push_back({pair(g, f), QStringLiteral("%1 has its letters the wrong way round.")});
    for (const auto& [group, why] : named) {
        if (!group.isEmpty()) {
            d.wrong.emplace_back(
                group, why.isEmpty() ? stepClaim(d, group, {a, gs * a}) : why.arg(spelled(group)));
        }
    }
    return d;
}

// A grid of white squares with letters (or "?") in each.
Figure letterGridFigure(const LetterGrid& grid) {
    return textGridFigure(grid);
}

Json letterGridJson(const LetterGrid& grid) {
    Json rows = Json::array();
    for (const auto& row : grid) {
        Json line = Json::array();
        for (const QString& cell : row) {
            line.push_back(json::toStd(cell));
        }
        rows.push_back(std::move(line));
    }
    return rows;
}

// ---- Checking ----

// The grid the picture shows: nine squares in three rows and three columns, each holding one
// text, capital letters or "?".
std::optional<LetterGrid> gridOfFigure(const Figure& figure) {
    std::vector<const Shape*> squares;
    std::vector<const Shape*> texts;
    for (const Shape& s : figure.shapes) {
        if (s.kind == u"square") {
            squares.push_back(&s);
        } else if (s.kind == u"text") {
            texts.push_back(&s);
        } else {
            // A shape of any other kind refuses the whole picture, so nothing can be drawn that
            // the recorded grid does not account for.
            return std::nullopt;
        }
    }
    if (squares.size() != 9 || texts.size() != 9) {
        return std::nullopt;
    }
    // Sorting from top to bottom and then left to right lets index 3 * r + c stand for row r and
    // column c, whatever order the shapes were drawn in.
    std::sort(squares.begin(), squares.end(), [](const Shape* a, const Shape* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            const Shape& s = *squares[3 * r + c];
            // Each square must line up within one unit with the first square of its row and the
            // top square of its column, and x must grow along the row, so two squares on the same
            // spot are refused.
            if (std::abs(s.y - squares[3 * r]->y) > 1 || std::abs(s.x - squares[c]->x) > 1 ||
                (c > 0 && s.x <= squares[3 * r + c - 1]->x)) {
                return std::nullopt;
            }
        }
    }
    LetterGrid grid;
    std::array<int, 9> filled{};
    for (const Shape* t : texts) {
        int found = -1;
        for (std::size_t i = 0; i < squares.size(); ++i) {
            // Here `r` is taken as the distance from the centre to a corner, so half a side is r
            // times the root of one half: r = 10 gives about 7.07. A text belongs to a square when
            // its anchor point lies strictly inside.
            const double half = squares[i]->r * std::sqrt(0.5);
            if (std::abs(t->x - squares[i]->x) < half && std::abs(t->y - squares[i]->y) < half) {
                found = found < 0 ? int(i) : -2;
            }
        }
        // A text outside the squares keeps -1 and is refused, and the count refuses a second text
        // in the same square. With nine texts for nine squares, passing this for each text means
        // that no box is left empty.
        if (found < 0 || filled[std::size_t(found)]++ > 0 ||
            !(t->text == kBlank || capitals(t->text))) {
            return std::nullopt;
        }
        grid[std::size_t(found / 3)][std::size_t(found % 3)] = t->text;
    }
    return grid;
}

// Tests the layout and that the boxes are texts, not what the texts say. That is enough because
// check then requires equality with the grid read from the picture, whose boxes hold capitals or
// the blank mark.
std::optional<LetterGrid> gridOfRecord(const Json& value) {
    if (!value.is_array() || value.size() != 3) {
        return std::nullopt;
    }
    LetterGrid grid;
    for (std::size_t r = 0; r < 3; ++r) {
        if (!value[r].is_array() || value[r].size() != 3) {
            return std::nullopt;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            const Json& cell = value[r][c];
            if (!cell.is_string()) {
                return std::nullopt;
            }
            grid[r][c] = json::toQString(cell);
        }
    }
    return grid;
}

// The grid with `fill` in its blank.
LetterGrid filled(LetterGrid grid, const QString& fill) {
    // Works on its own copy and would fill several blanks alike, which is why check first requires
    // exactly one.
    for (auto& row : grid) {
        for (QString& cell : row) {
            if (cell == kBlank) {
                cell = fill;
            }
        }
    }
    return grid;
}

// The library rules the grid follows with `fill` in its blank.
QStringList rulesHolding(const LetterGrid& grid, const QString& fill) {
    // Fits are gathered under all the rules, not just the claimed ones. A grid with one common
    // step gives both the steps key and the even key, since even asks less than steps.
    QStringList keys;
    const LetterGrid full = filled(grid, fill);
    for (const LetterRule& rule : letterRules()) {
        if (letterGridFollows(full, rule)) {
            keys.append(rule.key());
        }
    }
    return keys;
}

QString gridText(const LetterGrid& grid) {
    QStringList rows;
    for (const auto& row : grid) {
        rows.append(QStringList{row[0], row[1], row[2]}.join(u' '));
    }
    return rows.join(QStringLiteral(" / "));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QString LetterRule::key() const {
    // Gives keys such as "rows-steps" or "columns-add". They are stored in the question's record
    // and looked up again by check, which refuses a key that it does not find.
    return QStringLiteral("%1-%2").arg(rows ? QStringLiteral("rows") : QStringLiteral("columns"),
                                       kindKeys()[qsizetype(kind)]);
}

std::optional<LetterRule> LetterRule::fromKey(const QString& key) {
    for (const LetterRule& rule : letterRules()) {
        if (rule.key() == key) {
            return rule;
        }
    }
    return std::nullopt;
}

const std::vector<LetterRule>& letterRules() {
    static const std::vector<LetterRule> rules = [] {
        std::vector<LetterRule> all;
        // Two directions times four kinds give eight rules, rows first. The same order is used for
        // the keys from rulesHolding and so for the list in the checker's message.
        for (bool rows : {true, false}) {
            for (int k = 0; k < kindKeys().size(); ++k) {
                all.push_back({rows, LetterRule::Kind(k)});
            }
        }
        return all;
    }();
    return rules;
}

bool letterGridFollows(const LetterGrid& grid, const LetterRule& rule) {
    // Rejecting bad boxes first means the letter arithmetic below works on places 0 to 25, and a
    // grid with its blank unfilled follows no rule.
    for (const auto& row : grid) {
        for (const QString& cell : row) {
            if (!capitals(cell)) {
                return false;
            }
        }
    }
    const LetterGrid lines = linesOf(grid, rule.rows);
    switch (rule.kind) {
        case LetterRule::Kind::steps:
        case LetterRule::Kind::even: {
            // `steps` wants the same moves on all three lines, while `even` lets each line have
            // its own. Rows A C E, D F H and K M O follow both; with A B C as the first row they
            // follow just `even`. A move of zero is allowed, so a line of three equal boxes is
            // even.
            std::optional<std::vector<int>> common;
            for (const auto& line : lines) {
                const qsizetype n = line[0].size();
                if (line[1].size() != n || line[2].size() != n) {
                    return false;
                }
                std::vector<int> steps;
                for (qsizetype p = 0; p < n; ++p) {
                    const int first = place(line[1][p]) - place(line[0][p]);
                    if (place(line[2][p]) - place(line[1][p]) != first) {
                        return false;
                    }
                    steps.push_back(first);
                }
                if (rule.kind == LetterRule::Kind::steps) {
                    // Comparing the whole lists also refuses lines whose boxes have different
                    // numbers of letters, because the lists then differ in length.
                    if (common && *common != steps) {
                        return false;
                    }
                    common = steps;
                }
            }
            return true;
        }
        case LetterRule::Kind::add:
        case LetterRule::Kind::remove: {
            const bool adding = rule.kind == LetterRule::Kind::add;
            return std::all_of(lines.begin(), lines.end(), [&](const auto& l) {
                // Removing is the same test with the boxes swapped: the later box must be the
                // shorter one. Both steps of each line are tested, so the middle box counts twice.
                return adding ? oneLetterAdded(l[0], l[1]) && oneLetterAdded(l[1], l[2])
                              : oneLetterAdded(l[1], l[0]) && oneLetterAdded(l[2], l[1]);
            });
        }
    }
    return false;
}

// Builds the rows for word grids once: each chain is three words, each one letter longer than the
// one before. Make later filters these chains by level without changing them.
WordLetterMatrix::WordLetterMatrix(const Json& words) : m_bank(words) {
    // Words of the lists that fit a box, and which shorter words each is one letter more than.
    std::map<QString, int> level;
    for (const QString& w : m_bank.words()) {
        const QString upper = w.toUpper();
        // A word that is not wholly lower case in its list, such as a name, is left out. The
        // length limits keep out single letters and words too long for a box.
        if (w == w.toLower() && capitals(upper) && upper.size() >= 2) {
            level.emplace(upper, m_bank.levelOf(w));
        }
    }
    std::map<QString, std::vector<QString>> shorter;
    for (const auto& [w, l] : level) {
        // Taking out either of two equal letters gives the same word, as with the two E's of BEET,
        // and the set keeps BET from being listed twice and doubling the chains.
        std::set<QString> seen;
        for (qsizetype i = 0; i < w.size(); ++i) {
            const QString less = QString(w).remove(i, 1);
            if (level.contains(less) && seen.insert(less).second) {
                shorter[w].push_back(less);
            }
        }
    }
    for (const auto& [top, middles] : shorter) {
        for (const QString& middle : middles) {
            const auto found = shorter.find(middle);
            // A middle word with no shorter word of its own yields an empty list and so no chain.
            // The chain takes the highest level of its three words, because it can be used only
            // where all of them are allowed.
            for (const QString& bottom :
                 found == shorter.end() ? std::vector<QString>{} : found->second) {
                m_chains.push_back(
                    {{bottom, middle, top}, std::max({level[bottom], level[middle], level[top]})});
            }
        }
    }
    // The map gives the chains in alphabetical order, and a stable sort keeps that order within a
    // level. Starting places worked out from a question's number therefore pick the same chain
    // each time for the same word lists.
    std::stable_sort(m_chains.begin(), m_chains.end(),
                     [](const Chain& x, const Chain& y) { return x.level < y.level; });
}

Json WordLetterMatrix::make(const Request& request) const {
    requireChoices(request);
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    const int level = WordBank::levelIndex(request.level);
    // The level is required at any difficulty, even where the grid ends up holding single letters.
    if (level < 0) {
        throw std::invalid_argument("unknown level for word questions");
    }
    const int serial = serialOf(request);
    std::vector<const Chain*> chains;
    for (const Chain& c : m_chains) {
        // The pointers stay valid because make is const and m_chains is not changed after
        // construction.
        if (c.level <= level) {
            chains.push_back(&c);
        }
    }
    const auto within = [&](const QString& upper) {
        const int l = m_bank.levelOf(upper.toLower());
        return l >= 0 && l <= level;
    };
    // Kept outside the function below so that it counts word drafts over repeated calls for one
    // question. The first four move on one chain at a time and later ones start at random, so a
    // poor starting place does not block the question.
    int drawn = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        // The hardest questions take turns between letter pairs and words, by their number in
        // the section; successive word questions start at successive places in the chains.
        const bool words = difficulty == 5 && chains.size() >= 3 &&
                           (serial >= 0 ? serial % 2 == 0 : rng.chance(50));
        std::optional<Draft> draft;
        if (words) {
            const std::size_t m = chains.size();
            // Word questions have even serials, so serial / 2 numbers them, and three places are
            // allowed for each: serial 4 starts at chain 6 and its second draft at chain 7,
            // counted round the list.
            const std::size_t start = serial >= 0 && drawn < 4
                                          ? std::size_t(serial / 2 * 3 + drawn) % m
                                          : std::size_t(rng.between(0, int(m) - 1));
            ++drawn;
            std::vector<const Chain*> rows;
            std::set<QString> used;
            // Walks once round the chains and takes each one that shares no word with those
            // already taken, so the nine boxes hold nine different words. If three such chains are
            // not found, the draft is given up.
            for (std::size_t i = 0; i < m && rows.size() < 3; ++i) {
                const Chain* c = chains[(start + i) % m];
                if (std::none_of(c->words.begin(), c->words.end(),
                                 [&](const QString& w) { return used.contains(w); })) {
                    rows.push_back(c);
                    used.insert(c->words.begin(), c->words.end());
                }
            }
            if (rows.size() < 3) {
                return std::nullopt;
            }
            rng.shuffle(rows);
            const bool adding = rng.chance(60);
            Draft d;
            for (std::size_t r = 0; r < 3; ++r) {
                for (std::size_t c = 0; c < 3; ++c) {
                    // The chains run from short to long, so a grid that takes letters away reads
                    // them backwards.
                    d.full[r][c] = rows[r]->words[adding ? c : 2 - c];
                }
            }
            d.br = rng.between(0, 2);
            d.bc = rng.between(0, 2);
            d.claims = {{true, adding ? LetterRule::Kind::add : LetterRule::Kind::remove}};
            d.asks = QStringLiteral("Which word goes where the question mark is?");
            d.rule = QStringLiteral("Each row %1 one letter: %2.")
                         .arg(adding ? QStringLiteral("adds") : QStringLiteral("takes away"),
                              rowText(d, d.exampleRow(), [](const QString& s) { return s; }));
            // The letter that differs between two words one letter apart.
            const auto extra = [](const QString& shorter, const QString& longer) {
                // Stops at the first difference, which is the added letter, or at the end of
                // `shorter` when the letter was added last: CAT and CART give R. `longer` must be
                // exactly one letter longer, or the index may not fit.
                qsizetype i = 0;
                while (i < shorter.size() && shorter[i] == longer[i]) {
                    ++i;
                }
                return QString(longer[i]);
            };
            const auto& row = d.full[std::size_t(d.br)];
            // The wording follows the lengths and not the grid's rule, because a blank in the
            // first column is explained from right to left. In the row AT, CAT, CART with AT
            // missing, step(1, 0) gives "take C out of CAT to get AT" although the row adds
            // letters.
            const auto step = [&](int from, int to) {
                const QString& x = row[std::size_t(from)];
                const QString& y = row[std::size_t(to)];
                return x.size() < y.size()
                           ? QStringLiteral("add %1 to %2 to make %3").arg(extra(x, y), x, y)
                           : QStringLiteral("take %1 out of %2 to get %3").arg(extra(y, x), x, y);
            };
            d.working = d.bc == 2   ? capitalized(step(1, 2)) + u'.'
                        : d.bc == 1 ? capitalized(step(0, 1)) + QStringLiteral(", then ") +
                                          step(1, 2) + u'.'
                                    : capitalized(step(1, 0)) + u'.';
            const QString& answer = d.answer();
            const QString verb = adding ? QStringLiteral("adding") : QStringLiteral("taking away");
            std::vector<std::pair<QString, QString>> named{
                {d.across(), QStringLiteral("%1 belongs to another row.").arg(d.across())},
                {d.beside(), QStringLiteral("%1 is already in the row.").arg(d.beside())}};
            for (std::size_t r = 0; r < 3; ++r) {
                const QString& mate = d.full[r][std::size_t(d.bc)];
                // Offers the remaining box of the blank's column too, so both other rows can
                // supply a wrong answer; the box that across() gives is already in the list.
                if (int(r) != d.br && mate != d.across()) {
                    named.push_back({mate, QStringLiteral("%1 belongs to another row.").arg(mate)});
                }
            }
            rng.shuffle(named);
            std::vector<QString> changed;
            std::vector<QString> others;
            for (const QString& w : m_bank.words()) {
                const QString upper = w.toUpper();
                if (w != w.toLower() || !capitals(upper) || !within(upper) || upper == answer) {
                    continue;
                }
                // Only words as long as the answer are gathered, so length alone does not give a
                // wrong answer away. One differing letter makes it a near miss; more puts it with
                // the others.
                if (upper.size() == answer.size()) {
                    int differ = 0;
                    for (qsizetype i = 0; i < upper.size(); ++i) {
                        differ += upper[i] != answer[i] ? 1 : 0;
                    }
                    (differ == 1 ? changed : others).push_back(upper);
                }
            }
            rng.shuffle(changed);
            // Shuffling before the stable sort keeps a random order among words with equal scores.
            rng.shuffle(others);
            // Of the other words, those sharing the most letters with the answer tempt most.
            const auto shared = [&](const QString& w) {
                // Counts the letters of the word that occur anywhere in the answer, whatever their
                // place, and a repeated letter counts each time. Against CART, STAR scores 3.
                return std::count_if(w.begin(), w.end(),
                                     [&](QChar c) { return answer.contains(c); });
            };
            std::stable_sort(others.begin(), others.end(), [&](const QString& x, const QString& y) {
                return shared(x) > shared(y);
            });
            // These follow the words from the grid, and near misses go before the rest, so the
            // less tempting words are used when the others run out.
            for (const QString& w : changed) {
                named.push_back(
                    {w, QStringLiteral("%1 changes a letter instead of %2 one.").arg(w, verb)});
            }
            for (const QString& w : others) {
                named.push_back(
                    {w, QStringLiteral("%1 does not come from the row by %2 one letter.")
                            .arg(w, verb)});
            }
            d.wrong = named;
            draft = d;
        } else if (difficulty == 5) {
            draft = letterPairs(serial, rng);
        } else {
            draft = singleLetters(difficulty, serial, rng);
        }
        if (!draft) {
            return std::nullopt;
        }
        const Draft& d = *draft;
        const QString& answer = d.answer();
        std::vector<std::pair<QString, QString>> wrong;
        std::set<QString> used{answer};
        LetterGrid shown = d.full;
        shown[std::size_t(d.br)][std::size_t(d.bc)] = kBlank;
        for (const auto& w : d.wrong) {
            // A wrong answer that some rule of the library allows would be a second answer.
            if (int(wrong.size()) < request.choices - 1 && capitals(w.first) &&
                rulesHolding(shown, w.first).isEmpty() && used.insert(w.first).second) {
                // With AT, CAT and a blank where CART was, CHAT also adds one letter, so it is not
                // kept. The set starts with the answer in it and also drops repeats; the first
                // reason given for a word is the one that stays.
                wrong.push_back(w);
            }
        }
        // With too few wrong answers this draft is given up instead of offering fewer choices than
        // asked for.
        if (int(wrong.size()) != request.choices - 1) {
            return std::nullopt;
        }
        // Copied before the shuffle, so the explanation speaks about the most preferred wrong
        // answer that was kept and not about whichever lands first.
        const QString why = wrong.front().second;
        rng.shuffle(wrong);
        std::vector<QString> order;
        for (const auto& w : wrong) {
            order.push_back(w.first);
        }
        const Json choices = textChoices(request, answer, order);
        Json claims = Json::array();
        for (const LetterRule& rule : d.claims) {
            claims.push_back(json::toStd(rule.key()));
        }
        const QString explanation = QStringLiteral("%1 %2 %3 That is answer %4.")
                                        .arg(d.rule, d.working, why, letter(request.answerAt));
        Json item = itemRecord(*this, request, d.asks, choices, explanation);
        const QString stemName = QStringLiteral("fig/%1-stem.svg").arg(request.id);
        item["assets"] = Json::array({json::toStd(stemName)});
        // The picture and the recorded grid are both made from `shown`, because check refuses the
        // question if they differ in a single box.
        item["figures"] = Json{{json::toStd(stemName), letterGridFigure(shown).toJson()}};
        item["grid"] = letterGridJson(shown);
        item["solution"] = Json{{"rules", claims}};
        return item;
    });
}

Check WordLetterMatrix::check(const Json& item) const {
    const Json* assets = item.is_object() ? json::find(item, "assets") : nullptr;
    if (!assets || !assets->is_array() || assets->size() != 1 || !(*assets)[0].is_string()) {
        return rejected(QStringLiteral("no stem picture"));
    }
    const std::optional<Figure> figure = figureNamed(item, json::toQString((*assets)[0]));
    if (!figure) {
        return rejected(QStringLiteral("the stem picture has no drawn figure"));
    }
    const std::optional<LetterGrid> shown = gridOfFigure(*figure);
    if (!shown) {
        return rejected(QStringLiteral("the picture does not show a 3x3 grid of letters"));
    }
    const Json* recorded = json::find(item, "grid");
    const std::optional<LetterGrid> grid = recorded ? gridOfRecord(*recorded) : std::nullopt;
    if (!grid) {
        return rejected(QStringLiteral("no grid of letters in the record"));
    }
    // From here on the recorded grid can stand for the picture, so the rules are tested on what
    // the reader sees.
    if (*grid != *shown) {
        return rejected(QStringLiteral("the grid does not match the picture"));
    }
    int blanks = 0;
    for (const auto& row : *grid) {
        blanks += int(std::count(row.begin(), row.end(), kBlank));
    }
    if (blanks != 1) {
        return rejected(QStringLiteral("the grid must have exactly one blank"));
    }
    const Json* solution = json::find(item, "solution");
    const Json* claimed =
        solution && solution->is_object() ? json::find(*solution, "rules") : nullptr;
    if (!claimed || !claimed->is_array() || claimed->empty()) {
        return rejected(QStringLiteral("the question claims no rule"));
    }
    std::vector<LetterRule> claims;
    bool words = false;
    for (const Json& key : *claimed) {
        const std::optional<LetterRule> rule =
            key.is_string() ? LetterRule::fromKey(json::toQString(key)) : std::nullopt;
        if (!rule) {
            return rejected(QStringLiteral("a claimed rule is not in the library"));
        }
        claims.push_back(*rule);
        // One claim of adding or removing a letter is enough to treat the grid as words and turn
        // on the test against the lists further down.
        words =
            words || rule->kind == LetterRule::Kind::add || rule->kind == LetterRule::Kind::remove;
    }
    const Json* choices = json::find(item, "choices");
    if (!choices || !choices->is_array() || choices->size() < 2) {
        return rejected(QStringLiteral("no choices"));
    }
    std::vector<std::pair<QString, QString>> offered;  // id, letters
    std::set<QString> seen;
    for (const Json& choice : *choices) {
        const Json* id = choice.is_object() ? json::find(choice, "id") : nullptr;
        const Json* label = choice.is_object() ? json::find(choice, "text") : nullptr;
        const QString text = label && label->is_string() ? json::toQString(*label) : QString();
        // A missing or non-text label becomes an empty text, which capitals refuses, so one test
        // covers absent, empty, too long and lower-case labels.
        if (!id || !id->is_string() || !capitals(text)) {
            return rejected(QStringLiteral("a choice is not capital letters"));
        }
        // The same text under two ids would give two fitting choices or two equal wrong ones.
        if (!seen.insert(text).second) {
            return rejected(QStringLiteral("two choices are the same"));
        }
        offered.emplace_back(json::toQString(*id), text);
    }
    // A grid of words asks about words of the lists, up to the level.
    if (words) {
        const Json* levelValue = json::find(item, "level");
        const int level = levelValue && levelValue->is_string()
                              ? WordBank::levelIndex(json::toQString(*levelValue))
                              : -1;
        if (level < 0) {
            return rejected(QStringLiteral("unknown level"));
        }
        QStringList all;
        for (const auto& row : *grid) {
            for (const QString& cell : row) {
                if (cell != kBlank) {
                    all.append(cell);
                }
            }
        }
        // The choices are tested along with the grid, so a wrong answer must also be a listed word
        // within the level.
        for (const auto& [id, text] : offered) {
            all.append(text);
        }
        for (const QString& w : all) {
            const int l = m_bank.levelOf(w.toLower());
            if (l < 0 || l > level) {
                return rejected(
                    QStringLiteral("%1 is not a word of the lists up to the level").arg(w));
            }
        }
    }
    QStringList matching;
    QString right;
    QStringList holding;
    for (const auto& [id, text] : offered) {
        const QStringList keys = rulesHolding(*grid, text);
        if (!keys.isEmpty()) {
            // `right` and `holding` keep the last fitting choice and are meaningful when there is
            // exactly one, as the test after the loop requires before using them.
            matching.append(id);
            right = text;
            holding = keys;
        }
    }
    if (matching.size() == 1) {
        for (const LetterRule& rule : claims) {
            // Each claim must hold, but further rules may hold unclaimed: a claim of rows-steps is
            // always joined by rows-even.
            if (!holding.contains(rule.key())) {
                return rejected(QStringLiteral("the claimed rule %1 does not hold on every line")
                                    .arg(rule.key()));
            }
        }
    }
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral(
                   "checker: the grid %1 with %2 in the blank follows %3 on every line; every "
                   "choice was tried against every rule of the library, and only choice %4 "
                   "fits")
            .arg(gridText(*grid), right, holding.join(QStringLiteral(", ")), chosen);
    });
}

}  // namespace mindwick::generators
