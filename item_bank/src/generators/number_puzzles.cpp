/*
 * Draws equations with one missing number at five difficulties, and proves a finished question by
 * working its equation out again. Drawing runs backwards: the answer and the other numbers are
 * chosen first and the equation is written around them, so the sides come out whole. Checking
 * takes nothing from the drawing; it reads the equation back out of the stem, puts a value in
 * place of "?" and compares the two sides. Both sides go through the same small parser, which
 * knows the order of operations. The stem's wording is therefore a format shared by the two
 * halves, and must change in both together.
 */
#include "number_puzzles.h"

#include <set>

namespace mindwick::generators {

namespace {

// Written into the stem when drawing and looked for again when checking, so a stem that uses
// another character no longer passes.
const QString kSymbol = QStringLiteral("\u25A0");  // ■

// A recursive descent parser: sum() asks term() for its operands, and term() asks number(). Each
// leaves `at` just behind what it used. There are no brackets and no leading sign, so "-3 + 5"
// fails at its first character.
struct Parser {
    QString text;
    qsizetype at = 0;

    void skip() {
        while (at < text.size() && text[at].isSpace()) {
            ++at;
        }
    }
    std::optional<long long> number() {
        skip();
        const qsizetype start = at;
        while (at < text.size() && text[at].isDigit()) {
            ++at;
        }
        // No digits at all is none, and so are ten or more. Nine digits reach 999999999 at the
        // highest, which always fits a long long.
        if (at == start || at - start > 9) {
            return std::nullopt;
        }
        return text.mid(start, at - start).toLongLong();
    }
    // Works left to right, so "12 ÷ 4 × 3" is 9. An operator that is not × or ÷ ends the term and
    // stays unread for sum().
    std::optional<long long> term() {
        std::optional<long long> value = number();
        while (value) {
            skip();
            if (at >= text.size() || (text[at] != u'\u00D7' && text[at] != u'\u00F7')) {
                break;
            }
            const bool divide = text[at] == u'\u00F7';
            ++at;
            const std::optional<long long> right = number();
            // Zero has to be tested before the remainder, because % by zero is undefined. The
            // remainder test then lets only exact divisions through: 12 ÷ 4 passes, 7 ÷ 2 gives
            // none.
            if (!right || (divide && (*right == 0 || *value % *right != 0))) {
                return std::nullopt;
            }
            long long product = 0;
            // Two nine-digit factors still fit in 64 bits, but a third can pass the limit, so each
            // step is tested.
            if (!divide && __builtin_mul_overflow(*value, *right, &product)) {
                return std::nullopt;
            }
            value = divide ? *value / *right : product;
        }
        return value;
    }
    // Each operand is a whole term, which is what makes times and divide go first: "2 + 3 × 4" is
    // 2 + 12 = 14. Results on the way may fall below zero, so "2 - 5 + 4" is 1.
    std::optional<long long> sum() {
        std::optional<long long> value = term();
        while (value) {
            skip();
            if (at >= text.size() ||
                (text[at] != u'+' && text[at] != u'-' && text[at] != u'\u2212')) {
                // An unknown character is no error here. Parsing stops in front of it, and
                // evaluate() rejects the text that is left over.
                break;
            }
            const bool minus = text[at] != u'+';
            ++at;
            const std::optional<long long> right = term();
            if (!right) {
                return std::nullopt;
            }
            long long next = 0;
            if (minus ? __builtin_sub_overflow(*value, *right, &next)
                      : __builtin_add_overflow(*value, *right, &next)) {
                return std::nullopt;
            }
            value = next;
        }
        return value;
    }
};

// One drawn puzzle. Each distractor's text is placed right after its number in the explanation, so
// it has to read on from it, as in "15 forgets to divide". The candidates are raw: one may equal
// the answer, as when 2 and 2 are added instead of multiplied.
struct Made {
    QString equation;  // with "?"
    QString given;     // a symbol's equation, or empty
    long long answer = 0;
    QString working;  // the explanation's working
    std::vector<std::pair<long long, QString>> distractors;
};

Made puzzle(int difficulty, Rng& rng) {
    Made m;
    const QString times = QStringLiteral("\u00D7");
    const QString divide = QStringLiteral("\u00F7");
    const QString minus = QStringLiteral("\u2212");
    // Only difficulties 1 and 3 look at this, but it is drawn for all. Adding, dropping or moving
    // a draw changes every later number the same random sequence gives.
    const int kind = rng.between(0, 1);
    if (difficulty == 1) {
        const long long a = rng.between(2, 9);
        // The gap of at least 2 keeps the answer at 2 or more, so the "one too few" choice is
        // still at least 1.
        const long long b = rng.between(int(a) + 2, 20);
        m.answer = b - a;
        m.equation = kind == 0 ? QStringLiteral("? + %1 = %2").arg(a).arg(b)
                               : QStringLiteral("%1 + ? = %2").arg(a).arg(b);
        m.working = QStringLiteral("%1 and %2 make %3, so the missing number is %2.")
                        .arg(a)
                        .arg(m.answer)
                        .arg(b);
        m.distractors = {{a + b, QStringLiteral("adds instead of finding the difference")},
                         {m.answer + 1, QStringLiteral("makes one too many")},
                         {m.answer - 1, QStringLiteral("makes one too few")},
                         {b, QStringLiteral("is the total itself")}};
    } else if (difficulty == 2) {
        const long long b = rng.between(2, 6);
        const long long c = rng.between(2, 6);
        // Stops one short of the product so that the answer is at least 1. With 3 × 4 and a of 5,
        // the puzzle is "? + 5 = 3 × 4" and the answer 7.
        const long long a = rng.between(1, int(b * c) - 1);
        m.answer = b * c - a;
        m.equation = QStringLiteral("? + %1 = %2 %3 %4").arg(a).arg(b).arg(times).arg(c);
        m.working = QStringLiteral(
                        "%1 times %2 is %3. The missing number plus %4 must make %3, "
                        "so it is %5.")
                        .arg(b)
                        .arg(c)
                        .arg(b * c)
                        .arg(a)
                        .arg(m.answer);
        m.distractors = {
            {b + c - a, QStringLiteral("adds %1 and %2 instead of multiplying").arg(b).arg(c)},
            {b * c, QStringLiteral("forgets the %1 on the left").arg(a)},
            {m.answer + 1, QStringLiteral("makes one too many")},
            {b * c + a, QStringLiteral("adds the %1 instead of taking it away").arg(a)}};
    } else if (difficulty == 3) {
        const long long a = rng.between(2, 9);
        const long long b = rng.between(2, 9);
        const long long answer = rng.between(2, 9);
        // Works back from the answer: a of 4, b of 3 and answer 5 give c = 17, so "? × 4 = 17 +
        // 3". With a of 2, b of 9 and answer 2, c would be -5, which the parser cannot read as a
        // first number; such draws take the other form below.
        const long long c = answer * a - b;
        if (kind == 0 && c > 0) {
            m.answer = answer;
            m.equation = QStringLiteral("? %1 %2 = %3 + %4").arg(times).arg(a).arg(c).arg(b);
            m.working = QStringLiteral(
                            "%1 plus %2 is %3. What times %4 makes %3? %5 times %4 "
                            "is %3, so it is %5.")
                            .arg(c)
                            .arg(b)
                            .arg(c + b)
                            .arg(a)
                            .arg(answer);
            m.distractors = {
                {c + b - a, QStringLiteral("takes away %1 instead of dividing").arg(a)},
                {c + b, QStringLiteral("forgets to divide")},
                {answer + 1, QStringLiteral("makes too much")},
                {answer - 1, QStringLiteral("makes too little")}};
        } else {
            const long long x = rng.between(2, 9);
            const long long y = rng.between(2, 9);
            const long long total = rng.between(int(x * y) + 1, int(x * y) + 20);
            m.answer = total - x * y;
            m.equation = QStringLiteral("? + %1 %2 %3 = %4").arg(x).arg(times).arg(y).arg(total);
            m.working = QStringLiteral(
                            "Multiply first: %1 times %2 is %3. The missing number "
                            "plus %3 makes %4, so it is %5.")
                            .arg(x)
                            .arg(y)
                            .arg(x * y)
                            .arg(total)
                            .arg(m.answer);
            // The first candidate undoes (? + x) × y, as if the sum came first. For "? + 3 × 4 =
            // 20" it is 20 / 4 - 3 = 2, while the answer is 8. The division drops any remainder.
            m.distractors = {
                {total / y - x, QStringLiteral("adds before multiplying")},
                {total - x - y,
                 QStringLiteral("adds %1 and %2 instead of multiplying").arg(x).arg(y)},
                {total - x, QStringLiteral("forgets the times %1").arg(y)},
                {m.answer + 1, QStringLiteral("makes one too many")}};
        }
    } else if (difficulty == 4) {
        const long long a = rng.between(2, 6);
        const long long answerQuotient = rng.between(3, 12);
        const long long c = rng.between(1, 9);
        // Multiplying the quotient by a makes the division exact. With a of 4, quotient 5 and c of
        // 3, the puzzle is "? ÷ 4 = 8 − 3" and the answer 20.
        m.answer = answerQuotient * a;
        m.equation = QStringLiteral("? %1 %2 = %3 %4 %5")
                         .arg(divide)
                         .arg(a)
                         .arg(answerQuotient + c)
                         .arg(minus)
                         .arg(c);
        m.working = QStringLiteral(
                        "%1 take away %2 is %3. What number divided by %4 is %3? %5 "
                        "divided by %4 is %3, so it is %5.")
                        .arg(answerQuotient + c)
                        .arg(c)
                        .arg(answerQuotient)
                        .arg(a)
                        .arg(m.answer);
        m.distractors = {
            {answerQuotient, QStringLiteral("forgets to multiply back by %1").arg(a)},
            {(answerQuotient + c) * a, QStringLiteral("forgets the %1 taken away").arg(c)},
            {m.answer + a, QStringLiteral("is %1 too many").arg(a)},
            {m.answer - a, QStringLiteral("is %1 too few").arg(a)}};
    } else {
        // With p of 3, q of 5 and c of 4, the symbol is 15, the equation "? − ■ = 4" and the
        // answer 19. The texts below call the symbol "the square", so they depend on its shape.
        const long long p = rng.between(2, 6);
        const long long q = rng.between(2, 5);
        const long long symbol = p * q;
        const long long c = rng.between(2, 15);
        m.answer = symbol + c;
        m.given = QStringLiteral("%1 = %2 %3 %4").arg(kSymbol).arg(p).arg(times).arg(q);
        m.equation = QStringLiteral("? %1 %2 = %3").arg(minus, kSymbol).arg(c);
        m.working = QStringLiteral(
                        "First, the square is %1 times %2, which is %3. Then the "
                        "missing number take away %3 is %4, so it is %3 plus %4, "
                        "which is %5.")
                        .arg(p)
                        .arg(q)
                        .arg(symbol)
                        .arg(c)
                        .arg(m.answer);
        m.distractors = {
            {symbol, QStringLiteral("is the square's own value")},
            {p + q + c, QStringLiteral("adds %1 and %2 instead of multiplying").arg(p).arg(q)},
            {c, QStringLiteral("forgets the square")},
            {m.answer + 1, QStringLiteral("makes one too many")}};
    }
    return m;
}

// "left = right" true for the value put in place of "?" (and the symbol's value, when given).
bool holds(const QString& equation, long long value, std::optional<long long> symbol) {
    // For example, 6 in "? + 6 = 4 × 3" gives "6 + 6 = 4 × 3", 12 on both sides. A negative value
    // makes the side unreadable, so it never holds.
    QString filled = equation;
    filled.replace(u'?', QString::number(value));
    if (symbol) {
        filled.replace(kSymbol, QString::number(*symbol));
    }
    const QStringList sides = filled.split(u'=');
    if (sides.size() != 2) {
        return false;
    }
    const auto left = evaluate(sides[0]);
    const auto right = evaluate(sides[1]);
    // Both sides must have a value before they are compared; two unreadable sides would otherwise
    // count as equal, since one empty optional equals another.
    return left && right && *left == *right;
}

}  // namespace

std::optional<long long> evaluate(const QString& expression) {
    Parser parser{expression, 0};
    const std::optional<long long> value = parser.sum();
    // Splitting at "=" leaves a space at the end of the left side, so trailing spaces are passed
    // over before testing that the whole text was used.
    parser.skip();
    if (!value || parser.at != expression.size()) {
        return std::nullopt;
    }
    return value;
}

Json NumberPuzzles::make(const Request& request) const {
    return provenNumberQuestion(*this, request, [&](Rng& rng) {
        // A difficulty outside 1 to 5 is treated as the nearest end of the range.
        const Made m = puzzle(std::clamp(request.difficulty, 1, 5), rng);
        NumberDraft draft{
            .stem =
                m.given.isEmpty()
                    ? QStringLiteral("Which number makes both sides the same? %1").arg(m.equation)
                    : QStringLiteral("If %1, which number makes both sides the same? %2")
                          .arg(m.given, m.equation),
            .answer = m.answer,
            .candidates = m.distractors,
            .predicted = {},
            .explain = {}};
        // The working is copied because m is gone once this draw returns. The request is only
        // referred to, so the function must not be called after the request has ended.
        draft.explain = [working = m.working, &request](const Distractor& tempting) {
            return QStringLiteral(
                       "Both sides must come out the same. %1 %2 %3, so it does not "
                       "fit. That is answer %4.")
                .arg(working)
                .arg(tempting.first)
                .arg(tempting.second, letter(request.answerAt));
        };
        return std::optional(draft);
    });
}

Check NumberPuzzles::check(const Json& item) const {
    Check result;
    const std::optional<QString> text = stemTextOf(item);
    if (!text) {
        result.problem = QStringLiteral("no stem text");
        return result;
    }
    // "[If ■ = ..., ]which number makes both sides the same? {equation}"
    const QString& shown = *text;
    const qsizetype mark = shown.indexOf(QStringLiteral("same? "));
    if (mark < 0) {
        result.problem = QStringLiteral("the stem must end in an equation");
        return result;
    }
    // The 6 is the length of "same? ", its space included.
    const QString equation = shown.mid(mark + 6);
    std::optional<long long> symbol;
    if (shown.startsWith(QStringLiteral("If "))) {
        const QString given = shown.mid(3, shown.indexOf(u',') - 3);
        const QStringList sides = given.split(u'=');
        // The order matters: the count of sides is tested before either is read, and the symbol
        // gets its value only in the last test. "If ■ = 3 × 5, which ..." gives 15.
        if (sides.size() != 2 || sides[0].trimmed() != kSymbol || !(symbol = evaluate(sides[1]))) {
            result.problem = QStringLiteral("the symbol's equation cannot be worked out");
            return result;
        }
    }
    // Without an "If" sentence the symbol stays none; a ■ left in the equation then cannot be
    // parsed, and no value holds.
    return checkNumberChoices(
        item, [&](long long value) { return holds(equation, value, symbol); },
        QStringLiteral("put every choice in place of ? and worked out both sides"));
}

}  // namespace mindwick::generators
