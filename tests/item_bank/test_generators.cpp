/*
 * Tests the rule finders behind the number questions, then the four question generators and their
 * checkers. The first tables feed small hand-made series, expressions, pairs and groups to the
 * finders and compare every rule they report. The generators are then run over many seeds at each
 * difficulty, and each record must be read as an item, be proven by its own checker and come out
 * the same again from the same request. Last, a known good series record is spoiled one field at a
 * time to see the checker turn it down for the expected reason.
 */
#include <QRegularExpression>
#include <QTest>
#include <set>

#include "item.h"
#include "number_analogies.h"
#include "number_puzzles.h"
#include "number_series.h"
#include "numeric_inference.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// The answer's place counts from zero, so the default of 2 puts it at C. It has to stay below the
// number of choices. The fields must be named in the order the struct declares them, as C++
// requires of designated initializers.
Request request(int difficulty, quint64 seed, int answerAt = 2, int choices = 5) {
    return Request{.id = QStringLiteral("ns-%1-%2").arg(difficulty).arg(seed),
                   .level = QStringLiteral("9"),
                   .difficulty = difficulty,
                   .choices = choices,
                   .answerAt = answerAt,
                   .seed = seed};
}

// A bare braced list cannot follow <<, so this gives the table cells their exact column type.
std::vector<long long> numbers(std::initializer_list<long long> values) {
    return values;
}

}  // namespace

class TestGenerators : public QObject {
    Q_OBJECT

  private slots:
    // The two result columns run in parallel: next[i] is what rules[i] predicts. Rows expect all
    // fitting rules, not just the one the series was built from.
    void seriesRules_data() {
        QTest::addColumn<std::vector<long long>>("terms");
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QList<long long>>("next");
        QTest::newRow("adds") << numbers({3, 6, 9, 12, 15}) << QStringList{"adds"}
                              << QList<long long>{18};
        QTest::newRow("subtracts")
            << numbers({40, 33, 26, 19}) << QStringList{"subtracts"} << QList<long long>{12};
        QTest::newRow("doubles") << numbers({3, 6, 12, 24, 48}) << QStringList{"multiplies"}
                                 << QList<long long>{96};
        // The jumps are 1, 2, 3, 4, so the next is 5 and 12 + 5 = 17.
        QTest::newRow("growing jumps")
            << numbers({2, 3, 5, 8, 12}) << QStringList{"growing"} << QList<long long>{17};
        // The steps +5 and −2 take turns; after −2 comes +5, so 11 + 5 = 16.
        QTest::newRow("up and down")
            << numbers({5, 10, 8, 13, 11}) << QStringList{"cycle"} << QList<long long>{16};
        // Every other term belongs to the same series: 4, 7, 10 goes up by 3 and 25, 23 goes down
        // by 2. The next term is the second one's turn, 23 − 2 = 21.
        QTest::newRow("two series")
            << numbers({4, 25, 7, 23, 10}) << QStringList{"interleaved"} << QList<long long>{21};
        // Each term is twice the one before plus 1: 2·63 + 1 = 127.
        QTest::newRow("double and one more")
            << numbers({3, 7, 15, 31, 63}) << QStringList{"times and adds"}
            << QList<long long>{127};
        // Each term is the sum of the two before it: 8 + 13 = 21.
        QTest::newRow("sums") << numbers({2, 3, 5, 8, 13}) << QStringList{"sums"}
                              << QList<long long>{21};
        // Squares also grow by two more each time: both rules agree.
        QTest::newRow("squares") << numbers({4, 9, 16, 25, 36}) << QStringList{"growing", "squares"}
                                 << QList<long long>{49, 49};
        QTest::newRow("no rule") << numbers({1, 7, 2, 9, 4}) << QStringList{} << QList<long long>{};
        // Adding 1 would fit, and so would summing the last two, but three terms are too few to
        // settle on a rule, so none may be reported.
        QTest::newRow("too short to tell")
            << numbers({1, 2, 3}) << QStringList{} << QList<long long>{};
    }
    void seriesRules() {
        QFETCH(std::vector<long long>, terms);
        QFETCH(QStringList, rules);
        QFETCH(QList<long long>, next);
        QStringList names;
        QList<long long> predicted;
        for (const SeriesRule& rule : fittingRules(terms)) {
            names.append(rule.name);
            predicted.append(rule.next);
        }
        // Lists are compared, so the order counts too: for the squares, "growing" has to come
        // before "squares".
        QCOMPARE(names, rules);
        QCOMPARE(predicted, next);
    }

    void expressions_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");  // empty: none
        QTest::newRow("sum") << "4 + 6"
                             << "10";
        // Multiplying first gives 2 + 12 = 14; plain left to right would give 20.
        QTest::newRow("times before plus") << "2 + 3 \u00D7 4"
                                           << "14";
        // Mixes the typographic minus with the plain hyphen, and both must subtract. (10 − 4) − 3
        // is 3, whereas grouping from the right would give 9.
        QTest::newRow("left to right") << "10 \u2212 4 - 3"
                                       << "3";
        QTest::newRow("exact division") << "12 \u00F7 4 + 1"
                                        << "4";
        // A quotient that is not whole has no value here; it must not be rounded to 3.
        QTest::newRow("inexact division") << "7 \u00F7 2"
                                          << "";
        QTest::newRow("division by zero") << "7 \u00F7 0"
                                          << "";
        QTest::newRow("dangling sign") << "7 +"
                                       << "";
        QTest::newRow("letters") << "a + 1"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void expressions() {
        QFETCH(QString, expression);
        QFETCH(QString, value);
        const std::optional<long long> result = evaluate(expression);
        // A missing result turns into an empty string, so one text column can state both numbers
        // and "none".
        QCOMPARE(result ? QString::number(*result) : QString(), value);
    }

    void aQuestionNeedsTwoChoices() {
        // The last argument asks for a single choice, which must be refused with an exception
        // rather than yield a question.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NumberSeries().make(request(1, 1, 0, 1)));
    }

    void pairRules() {
        // Sums fit (3, 4 → 7) and (5, 2 → 7); so does nothing else of the library.
        QStringList names;
        // A rule is reported only if it fits all the groups at once, which is how three groups
        // narrow the list down to one.
        for (const PairRule& rule : pairRulesFitting({{3, 4, 7}, {5, 2, 7}, {6, 1, 7}})) {
            names.append(rule.name);
        }
        QCOMPARE(names, QStringList{"a + b"});
        // One group alone is explained by many rules.
        QVERIFY(pairRulesFitting({{2, 2, 4}}).size() > 2);
        // No rule of the library turns 2 and 3 into 100, and the answer to that is an empty list.
        QVERIFY(pairRulesFitting({{2, 3, 100}}).empty());
    }

    // Each row holds exactly four numbers, read as two pairs: the first turns into the second and
    // the third into the fourth. The test indexes all four, so a shorter row would read past the
    // end.
    void analogyRules_data() {
        QTest::addColumn<QList<long long>>("pairs");
        QTest::addColumn<QStringList>("rules");
        QTest::newRow("adds") << QList<long long>{3, 7, 10, 14} << QStringList{"adds 4"};
        // Adding 4 turns 4 into 8 as well, but it would turn 6 into 10, not 12.
        QTest::newRow("doubles, not adds")
            << QList<long long>{4, 8, 6, 12} << QStringList{"times 2"};
        // 2 and 4 are 2 apart either way: adding 2 and doubling both turn 2 into 4, but only
        // doubling turns 5 into 10.
        QTest::newRow("one pair is not enough")
            << QList<long long>{2, 4, 5, 10} << QStringList{"times 2"};
        QTest::newRow("divides") << QList<long long>{12, 3, 20, 5} << QStringList{"divides by 4"};
        // 2·3 + 1 = 7 and 5·3 + 1 = 16.
        QTest::newRow("two steps")
            << QList<long long>{2, 7, 5, 16} << QStringList{"times 3 then adds 1"};
        // Two pairs always allow a straight line if its factor is whole: (9 − 4) / (3 − 2) = 5 and
        // 4 − 2·5 = −6. So 2, 4, 3, 9 is ambiguous, and both rules must be reported.
        QTest::newRow("squares, and a line through both pairs")
            << QList<long long>{2, 4, 3, 9} << QStringList{"times 5 then adds -6", "squares"};
        // A line through both pairs would need the factor (1 − 3) / (5 − 2) = −2/3, which is not
        // whole.
        QTest::newRow("nothing fits") << QList<long long>{2, 3, 5, 1} << QStringList{};
    }
    void analogyRules() {
        QFETCH(QList<long long>, pairs);
        QFETCH(QStringList, rules);
        QStringList names;
        for (const NumberRule& rule : rulesFitting(pairs[0], pairs[1], pairs[2], pairs[3])) {
            names.append(rule.name);
        }
        QCOMPARE(names, rules);
    }

    // Over many seeds at every difficulty: a valid record, distinct choices, the answer where it
    // was asked for, proven by the checker, and the same record again from the same seed.
    void generatedQuestionsAreProven_data() {
        // Makes one row for each kind at each difficulty from 1 to 5, twenty in all. The kind must
        // equal the generator's key, since the test picks the generator by it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("difficulty");
        for (const char* kind :
             {"number_series", "number_analogies", "number_puzzles", "numeric_inference"}) {
            for (int d = 1; d <= 5; ++d) {
                QTest::newRow(qPrintable(QStringLiteral("%1, difficulty %2").arg(kind).arg(d)))
                    << QString::fromLatin1(kind) << d;
            }
        }
    }
    void generatedQuestionsAreProven() {
        QFETCH(QString, kind);
        QFETCH(int, difficulty);
        const NumberSeries series;
        const NumberAnalogies analogies;
        const NumberPuzzles puzzles;
        const NumericInference inference;
        // The casts give the branches a common type, without which the conditional would not
        // compile. The last branch takes whatever matched no key, so a new kind in the table needs
        // its own branch here.
        const Generator& generator =
            kind == series.key()      ? static_cast<const Generator&>(series)
            : kind == analogies.key() ? static_cast<const Generator&>(analogies)
            : kind == puzzles.key()   ? static_cast<const Generator&>(puzzles)
                                      : static_cast<const Generator&>(inference);
        std::set<std::string> stems;
        for (quint64 seed = 1; seed <= 300; ++seed) {
            // Walks through all five places as the seeds go by: seed 1 asks for B, seed 4 for E,
            // seed 5 for A. The 5 has to match the default number of choices.
            const int answerAt = int(seed % 5);
            const Json record = generator.make(request(difficulty, seed, answerAt));
            const Item item = Item::fromJson(record);
            QCOMPARE(item.difficulty, difficulty);
            QCOMPARE(item.answer, letter(answerAt));
            QCOMPARE(int(item.choices.size()), 5);
            QSet<QString> texts;
            for (const Choice& choice : item.choices) {
                texts.insert(*choice.text);
                QVERIFY2(choice.text->toLongLong() >= 0, qPrintable(*choice.text));
            }
            // Only whole numbers of zero and up are shown.
            QVERIFY2(!item.stem.text->contains(
                         QRegularExpression(QStringLiteral("-\\d|\u2212 ?\\d+ \u2192"))) ||
                         kind == QLatin1String("number_puzzles"),
                     qPrintable(*item.stem.text));
            // A set drops repeats, so five entries mean that all five choices differ.
            QCOMPARE(texts.size(), 5);
            // The checker gets only the finished record and has to reach the keyed answer from it.
            const Check check = generator.check(record);
            QVERIFY2(check.proven, qPrintable(check.problem + u' ' + *item.stem.text));
            QCOMPARE(check.answer, item.answer);
            // The record must already carry its approval and the checker's note when make returns;
            // nothing in this loop adds them.
            QCOMPARE(item.review.status, ReviewStatus::approved);
            QVERIFY(item.review.note->startsWith(QStringLiteral("checker: ")));
            QVERIFY(item.explanation.text->endsWith(
                QStringLiteral("That is answer %1.").arg(item.answer)));
            QCOMPARE(item.generator->id, kind);
            QCOMPARE(item.subtest, kind);
            QCOMPARE(item.generator->seed, qint64(seed));
            QVERIFY(!item.ai.text && !item.ai.images && !item.ai.audio);
            // Comparing the dumped text covers every field and the key order, so make may not
            // depend on the time, on earlier calls or on any other source of chance than the seed.
            QCOMPARE(generator.make(request(difficulty, seed, answerAt)).dump(), record.dump());
            stems.insert(item.stem.text->toStdString());
        }
        // Varied: far more different series than a section needs of one difficulty.
        QVERIFY2(stems.size() > 50, qPrintable(QString::number(stems.size())));
    }

    // Each row replaces one field of the known record and gives a piece of the message expected
    // for it. The values are JSON text, so strings bring their own quotes.
    void theSeriesCheckerRejects_data() {
        QTest::addColumn<QByteArray>("pointer");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no rule fits")
            << QByteArray("/stem/text")
            << QByteArray("\"Which number comes next? 1, 7, 2, 9, 4, ?\"") << "no rule";
        QTest::newRow("the wrong key")
            << QByteArray("/answer") << QByteArray("\"A\"") << "keyed answer";
        // Choice A becomes 18, the same as C.
        QTest::newRow("two equal choices")
            << QByteArray("/choices/0/text") << QByteArray("\"18\"") << "distinct";
        QTest::newRow("a choice that is not a number")
            << QByteArray("/choices/1/text") << QByteArray("\"many\"") << "distinct";
        // C held the only 18; with 99 in its place, the right number is no longer offered.
        QTest::newRow("no right choice")
            << QByteArray("/choices/2/text") << QByteArray("\"99\"") << "no choice";
    }
    void theSeriesCheckerRejects() {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        QFETCH(QString, problem);
        const NumberSeries generator;
        // Generated only for a complete record around the question. Stem, choices and answer are
        // then overwritten, so the rows do not depend on what seed 7 yields.
        Json record = generator.make(request(1, 7, 2));
        // A known series: 3, 6, 9, 12, 15 with the answer 18 at C.
        record["stem"]["text"] = "Which number comes next? 3, 6, 9, 12, 15, ?";
        record["choices"] =
            Json::array({Json{{"id", "A"}, {"text", "17"}}, Json{{"id", "B"}, {"text", "21"}},
                         Json{{"id", "C"}, {"text", "18"}}, Json{{"id", "D"}, {"text", "19"}},
                         Json{{"id", "E"}, {"text", "12"}}});
        record["answer"] = "C";
        // The record has to pass before it is spoiled; otherwise the failure below could have
        // another cause than the row's change.
        QVERIFY(generator.check(record).proven);
        record[Json::json_pointer(pointer.toStdString())] = Json::parse(value.toStdString());
        const Check check = generator.check(record);
        QVERIFY(!check.proven);
        QVERIFY2(check.problem.contains(problem), qPrintable(check.problem));
        // Writes the verdict into the record: a failed check must leave it as a draft, even though
        // the generator had it approved.
        review(record, check);
        QVERIFY(record["review"]["status"] == "draft");
    }
};

QTEST_MAIN(TestGenerators)
#include "test_generators.moc"
