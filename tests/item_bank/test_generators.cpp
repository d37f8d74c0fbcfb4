#include <QTest>
#include <set>

#include "item.h"
#include "number_series.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

Request request(int difficulty, quint64 seed, int answerAt = 2, int choices = 5) {
    return Request{.id = QStringLiteral("ns-%1-%2").arg(difficulty).arg(seed),
                   .level = QStringLiteral("9"),
                   .difficulty = difficulty,
                   .choices = choices,
                   .answerAt = answerAt,
                   .seed = seed};
}

std::vector<long long> numbers(std::initializer_list<long long> values) {
    return values;
}

}  // namespace

class TestGenerators : public QObject {
    Q_OBJECT

  private slots:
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
        QTest::newRow("growing jumps")
            << numbers({2, 3, 5, 8, 12}) << QStringList{"growing"} << QList<long long>{17};
        QTest::newRow("up and down")
            << numbers({5, 10, 8, 13, 11}) << QStringList{"cycle"} << QList<long long>{16};
        QTest::newRow("two series")
            << numbers({4, 25, 7, 23, 10}) << QStringList{"interleaved"} << QList<long long>{21};
        QTest::newRow("double and one more")
            << numbers({3, 7, 15, 31, 63}) << QStringList{"times and adds"}
            << QList<long long>{127};
        QTest::newRow("sums") << numbers({2, 3, 5, 8, 13}) << QStringList{"sums"}
                              << QList<long long>{21};
        // Squares also grow by two more each time: both rules agree.
        QTest::newRow("squares") << numbers({4, 9, 16, 25, 36}) << QStringList{"growing", "squares"}
                                 << QList<long long>{49, 49};
        QTest::newRow("no rule") << numbers({1, 7, 2, 9, 4}) << QStringList{} << QList<long long>{};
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
        QCOMPARE(names, rules);
        QCOMPARE(predicted, next);
    }

    // Over many seeds at every difficulty: a valid record, distinct choices, the answer where it
    // was asked for, proven by the checker, and the same record again from the same seed.
    void numberSeriesQuestionsAreProven_data() {
        QTest::addColumn<int>("difficulty");
        for (int d = 1; d <= 5; ++d) {
            QTest::newRow(qPrintable(QStringLiteral("difficulty %1").arg(d))) << d;
        }
    }
    void numberSeriesQuestionsAreProven() {
        QFETCH(int, difficulty);
        const NumberSeries generator;
        std::set<std::string> stems;
        for (quint64 seed = 1; seed <= 300; ++seed) {
            const int answerAt = int(seed % 5);
            const Json record = generator.make(request(difficulty, seed, answerAt));
            const Item item = Item::fromJson(record);
            QCOMPARE(item.difficulty, difficulty);
            QCOMPARE(item.answer, letter(answerAt));
            QCOMPARE(int(item.choices.size()), 5);
            QSet<QString> texts;
            for (const Choice& choice : item.choices) {
                texts.insert(*choice.text);
            }
            QCOMPARE(texts.size(), 5);
            const Check check = generator.check(record);
            QVERIFY2(check.proven, qPrintable(check.problem + u' ' + *item.stem.text));
            QCOMPARE(check.answer, item.answer);
            QCOMPARE(item.review.status, ReviewStatus::approved);
            QVERIFY(item.review.note->startsWith(QStringLiteral("checker: ")));
            QVERIFY(item.explanation.text->endsWith(
                QStringLiteral("That is answer %1.").arg(item.answer)));
            QCOMPARE(item.generator->id, QStringLiteral("number_series"));
            QCOMPARE(item.generator->seed, qint64(seed));
            QVERIFY(!item.ai.text && !item.ai.images && !item.ai.audio);
            QCOMPARE(generator.make(request(difficulty, seed, answerAt)).dump(), record.dump());
            stems.insert(item.stem.text->toStdString());
        }
        // Varied: far more different series than a section needs of one difficulty.
        QVERIFY2(stems.size() > 50, qPrintable(QString::number(stems.size())));
    }

    void theSeriesCheckerRejects_data() {
        QTest::addColumn<QByteArray>("pointer");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no rule fits")
            << QByteArray("/stem/text")
            << QByteArray("\"Which number comes next? 1, 7, 2, 9, 4, ?\"") << "no rule";
        QTest::newRow("the wrong key")
            << QByteArray("/answer") << QByteArray("\"A\"") << "keyed answer";
        QTest::newRow("two equal choices")
            << QByteArray("/choices/0/text") << QByteArray("\"18\"") << "distinct";
        QTest::newRow("a choice that is not a number")
            << QByteArray("/choices/1/text") << QByteArray("\"many\"") << "distinct";
        QTest::newRow("no right choice")
            << QByteArray("/choices/2/text") << QByteArray("\"99\"") << "no choice";
    }
    void theSeriesCheckerRejects() {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        QFETCH(QString, problem);
        const NumberSeries generator;
        Json record = generator.make(request(1, 7, 2));
        // A known series: 3, 6, 9, 12, 15 with the answer 18 at C.
        record["stem"]["text"] = "Which number comes next? 3, 6, 9, 12, 15, ?";
        record["choices"] =
            Json::array({Json{{"id", "A"}, {"text", "17"}}, Json{{"id", "B"}, {"text", "21"}},
                         Json{{"id", "C"}, {"text", "18"}}, Json{{"id", "D"}, {"text", "19"}},
                         Json{{"id", "E"}, {"text", "12"}}});
        record["answer"] = "C";
        QVERIFY(generator.check(record).proven);
        record[Json::json_pointer(pointer.toStdString())] = Json::parse(value.toStdString());
        const Check check = generator.check(record);
        QVERIFY(!check.proven);
        QVERIFY2(check.problem.contains(problem), qPrintable(check.problem));
        review(record, check);
        QVERIFY(record["review"]["status"] == "draft");
    }
};

QTEST_MAIN(TestGenerators)
#include "test_generators.moc"
