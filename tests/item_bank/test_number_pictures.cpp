/*
 * Tests the number questions, both those drawn as pictures for young children and those for
 * readers, in two layers. The rule finders and readStory first run on hand-written input with
 * known results. Then generatorFor picks a generator by key, and its make and check are set
 * against each other: records as made must be proven, and records spoiled in one named way must be
 * refused with the expected message. The helpers at the top read finished records, so they rely on
 * where a record keeps its assets, figures, grid, layout cells and choices.
 */
#include <QRegularExpression>
#include <QTest>
#include <set>

#include "arithmetic_reasoning.h"
#include "item.h"
#include "number_matrix.h"
#include "young_numbers.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// One const object of each kind serves all the tests, so a record must depend on the request and
// not on what was made before.
const YoungNumberSeries youngSeries;
const YoungNumberPuzzles youngPuzzles;
const YoungNumberAnalogies youngAnalogies;
const NumberMatrix matrix;
const ArithmeticReasoning arithmetic;

// An unknown key ends the program in qFatal, which does not return, so the caller always gets a
// real generator. The key arithmetic_reasoning covers both young children and readers; the request
// tells them apart.
const Generator& generatorFor(const QString& key) {
    for (const Generator* g : std::initializer_list<const Generator*>{
             &youngSeries, &youngPuzzles, &youngAnalogies, &matrix, &arithmetic}) {
        if (g->key() == key) {
            return *g;
        }
    }
    qFatal("no generator %s", qPrintable(key));
}

// The level follows from reader, so the two cannot disagree. answerAt comes before choices and
// both are ints, so the compiler will not notice if a caller swaps them.
Request request(int difficulty, quint64 seed, int answerAt, int choices, bool reader) {
    return Request{.id = QStringLiteral("np-%1-%2").arg(difficulty).arg(seed),
                   .level = reader ? QStringLiteral("E") : QStringLiteral("A"),
                   .reader = reader,
                   .difficulty = difficulty,
                   .choices = choices,
                   .answerAt = answerAt,
                   .seed = seed};
}

// Every picture a record shows: its stem pictures, its grid cells and its choices.
QStringList picturesUsed(const Json& record) {
    // Missing assets, layout or cells count as empty, because not every record need have them.
    // Cells that are not strings and choices without an image are passed over, but choices itself
    // must be there.
    QStringList names;
    for (const Json& name : record.value("assets", Json::array())) {
        names.append(json::toQString(name));
    }
    for (const Json& cell : record.value("layout", Json::object()).value("cells", Json::array())) {
        if (cell.is_string()) {
            names.append(json::toQString(cell));
        }
    }
    for (const Json& choice : record["choices"]) {
        if (choice.contains("image")) {
            names.append(json::toQString(choice["image"]));
        }
    }
    return names;
}

// Takes each run of digits in reading order, so "Ana had 12 shells. She gave away all but 3" gives
// 12 and 3. Numbers written as words, such as "One third", are not found.
std::vector<long long> numbersIn(const QString& text) {
    std::vector<long long> values;
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (const auto& match : number.globalMatch(text)) {
        values.push_back(match.captured().toLongLong());
    }
    return values;
}

int shapesOfKind(const Figure& figure, const QString& kind) {
    return int(std::count_if(figure.shapes.begin(), figure.shapes.end(),
                             [&](const Shape& s) { return s.kind == kind; }));
}

// How much a question asks of a child, by section: more beads, cars, things, larger numbers or
// more numbers to combine.
double load(const QString& key, bool reader, const Json& record) {
    // The unit changes from key to key, so a load means something only beside another load with
    // the same key and the same reader value, which is how harderQuestionsAskMore compares them.
    if (key == u"number_matrix") {
        long long largest = 0;
        for (const Json& row : record["grid"]) {
            for (const Json& cell : row) {
                // The blank is null and counts as 0, so it cannot raise the maximum.
                largest = std::max(largest, cell.is_null() ? 0LL : cell.get<long long>());
            }
        }
        return double(largest);
    }
    if (key == u"arithmetic_reasoning") {
        // The stem must have text, and for a young child it must hold at least one number in
        // digits: on an empty list max_element gives the end, which must not be read. Readers are
        // measured by how many numbers they combine, young children by the largest one.
        const std::vector<long long> numbers = numbersIn(*stemTextOf(record));
        return reader ? double(numbers.size())
                      : double(*std::max_element(numbers.begin(), numbers.end()));
    }
    // Analogies keep their pictures in the layout cells, so the first cell is measured; the other
    // young sections are measured by their first asset.
    const QString cell = key == u"number_analogies" ? json::toQString(record["layout"]["cells"][0])
                                                    : json::toQString(record["assets"][0]);
    const Figure figure = *figureNamed(record, cell);
    if (key == u"number_puzzles") {
        return shapesOfKind(figure, QStringLiteral("car"));
    }
    if (key == u"number_series") {
        return shapesOfKind(figure, QStringLiteral("bead"));
    }
    return double(figure.shapes.size());
}

// The largest count a young question's choices show.
int largestChoice(const Json& record) {
    int largest = 0;
    for (const Json& choice : record["choices"]) {
        const Figure figure = *figureNamed(record, json::toQString(choice["image"]));
        // Each picture is counted as beads, as dots and as things, and the largest result wins, so
        // one function serves all the young sections. A picture that countThings gives no number
        // for adds 0.
        largest = std::max({largest, shapesOfKind(figure, QStringLiteral("bead")),
                            shapesOfKind(figure, QStringLiteral("dot")),
                            countThings(figure).value_or(0)});
    }
    return largest;
}

// Writes each rule as its name and the number it predicts, in the order found, so that one list
// comparison covers rules, predictions and order.
QStringList rulesOf(const std::vector<CountRule>& rules) {
    QStringList out;
    for (const CountRule& r : rules) {
        out.append(QStringLiteral("%1: %2").arg(r.name).arg(r.next));
    }
    return out;
}

// Fills the grid row by row, with i / 3 as the row and i % 3 as the column: index 5 lands in row
// 1, column 2. A negative number leaves its cell empty, which keeps 0 free as a real value. The
// list must have nine entries.
NumberGrid gridOf(const QList<int>& cells) {
    NumberGrid grid;
    for (int i = 0; i < 9; ++i) {
        if (cells[i] >= 0) {
            grid[std::size_t(i / 3)][std::size_t(i % 3)] = cells[i];
        }
    }
    return grid;
}

// The picture of choice i.
QString choiceImage(const Json& record, int i) {
    return json::toQString(record["choices"][std::size_t(i)]["image"]);
}

// Counts from A, so B gives 1. The answer must not be empty, since its first character is read.
int keyedIndex(const Json& record) {
    return json::toQString(record["answer"]).front().unicode() - u'A';
}

}  // namespace

class TestNumberPictures : public QObject {
    Q_OBJECT

  private slots:
    void beadRules_data() {
        QTest::addColumn<QList<long long>>("counts");
        QTest::addColumn<QStringList>("rules");
        QTest::newRow("one more") << QList<long long>{2, 3, 4, 5} << QStringList{"adds 1: 6"};
        QTest::newRow("two fewer")
            << QList<long long>{9, 7, 5, 3} << QStringList{"takes away 2: 1"};
        // The pair 2, 5 has been shown twice, so the next count starts it again with 2.
        QTest::newRow("two taking turns")
            << QList<long long>{2, 5, 2, 5} << QStringList{"repeats two: 2"};
        // The jumps are 1, 2 and 3, so the next one is 4 and 7 becomes 11.
        QTest::newRow("growing jumps")
            << QList<long long>{1, 2, 4, 7} << QStringList{"jumps grow by one: 11"};
        // Equal counts would also fit adding 0 or repeating a pair, yet only this one rule may be
        // reported.
        QTest::newRow("the same") << QList<long long>{3, 3, 3, 3}
                                  << QStringList{"stays the same: 3"};
        QTest::newRow("no rule") << QList<long long>{1, 4, 2, 6} << QStringList{};
        // These counts would fit adding 1, but three are not enough to settle a rule, so the list
        // must be empty.
        QTest::newRow("too few to tell") << QList<long long>{1, 2, 3} << QStringList{};
    }
    void beadRules() {
        QFETCH(QList<long long>, counts);
        QFETCH(QStringList, rules);
        QCOMPARE(rulesOf(beadRulesFitting({counts.begin(), counts.end()})), rules);
    }

    // The rule is found from a to b and then applied to c: from 2 to 5 adds 3, so 4 becomes 7.
    void setRules_data() {
        QTest::addColumn<QList<long long>>("sets");  // a, b, c
        QTest::addColumn<QStringList>("rules");
        QTest::newRow("adds") << QList<long long>{2, 5, 4} << QStringList{"adds 3: 7"};
        QTest::newRow("takes away") << QList<long long>{6, 4, 5} << QStringList{"takes away 2: 3"};
        // Three becoming six is adding three and also doubling: they disagree about four.
        QTest::newRow("doubling is also adding")
            << QList<long long>{3, 6, 4} << QStringList{"adds 3: 7", "doubles: 8"};
    }
    void setRules() {
        QFETCH(QList<long long>, sets);
        QFETCH(QStringList, rules);
        QCOMPARE(rulesOf(setRulesFitting(sets[0], sets[1], sets[2])), rules);
    }

    // Each expected entry holds a rule's key and the number it gives the blank. In the grid with
    // zeros the two full columns total 6, as 3 + 3 + 0 and 0 + 6 + 0, so the first column, with 2
    // and 0, needs 4.
    void gridRules_data() {
        QTest::addColumn<QList<int>>("cells");  // row by row, -1 for the blank
        QTest::addColumn<QStringList>("rules");
        // Numbers grow by 1 along a row and by 3 down a column, so 8 + 1 and 6 + 3 both give 9.
        QTest::newRow("steps both ways") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, -1}
                                         << QStringList{"rows-steps: 9", "columns-steps: 9"};
        // 2 + 3 = 5 and 4 + 2 = 6, so the last row ends in 3 + 6 = 9.
        QTest::newRow("first plus second")
            << QList<int>{2, 3, 5, 4, 2, 6, 3, 6, -1} << QStringList{"rows-sum: 9"};
        // The full rows both total 15, and the last row already has 4 + 8 = 12, which leaves 3.
        QTest::newRow("same totals, blank first")
            << QList<int>{3, 5, 7, 6, 2, 7, -1, 4, 8} << QStringList{"rows-total: 3"};
        // 2 times 3 is 6 and 4 times 2 is 8, so the blank is worked out backwards as 15 / 3 = 5.
        QTest::newRow("products, blank in the middle")
            << QList<int>{2, 3, 6, 4, 2, 8, 3, -1, 15} << QStringList{"rows-product: 5"};
        // The full columns run 1, 2, 4 and 3, 6, 12, so 2, 4 goes on to 8.
        QTest::newRow("doubling down the columns")
            << QList<int>{1, 3, 2, 2, 6, 4, 4, 12, -1} << QStringList{"columns-times: 8"};
        // Two rules fit the complete rows and give the blank different numbers.
        QTest::newRow("two rules disagree") << QList<int>{1, 2, 3, 2, 4, 6, 4, 5, -1}
                                            << QStringList{"rows-steps: 6", "rows-sum: 9"};
        // Zero times anything is zero: the products do not decide the blank.
        QTest::newRow("a zero decides nothing")
            << QList<int>{0, 3, 0, 2, 3, 6, -1, 0, 0} << QStringList{"columns-total: 4"};
        // The steps hold here too, but with no blank there is nothing to give a number to.
        QTest::newRow("no blank") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << QStringList{};
    }
    void gridRules() {
        QFETCH(QList<int>, cells);
        QFETCH(QStringList, rules);
        QStringList found;
        for (const auto& [rule, value] : gridRulesFitting(gridOf(cells))) {
            found.append(QStringLiteral("%1: %2").arg(rule.key()).arg(value));
        }
        QCOMPARE(found, rules);
    }

    // Each row gives a problem and the exact wording and answer it must lead to. Where the text is
    // empty, readStory must return nothing and the answer column is not looked at.
    void stories_data() {
        QTest::addColumn<QByteArray>("problem");
        QTest::addColumn<QString>("text");  // empty: unreadable
        QTest::addColumn<long long>("answer");
        QTest::newRow("all but") << QByteArray(R"({"kind":"all_but","name":"Ana","pronoun":"she",
            "thing":"shell","total":12,"kept":3,"ask":"left"})")
                                 << "Ana had 12 shells. She gave away all but 3 of them. How many "
                                    "shells does Ana have now?"
                                 << 3LL;
        // Prices are in cents but paid is in dollars: 100 - 2 * 35 = 30.
        QTest::newRow("change in cents")
            << QByteArray(R"({"kind":"money","name":"Kofi","pronoun":"he","unit":"cents",
                "items":[{"item":"eraser","price":35,"count":2}],"paid":1})")
            << "An eraser costs 35 cents. Kofi buys 2 erasers. He pays with 1 dollar. How many "
               "cents of change does he get?"
            << 30LL;
        // The goal is given in minutes even when the text speaks of an hour: 60 - 20 - 15 = 25.
        QTest::newRow("an hour in minutes")
            << QByteArray(R"({"kind":"time","name":"Yuki","pronoun":"she","activity":"read",
                "parts":[20,15],"goal":60,"hours":true})")
            << "Yuki wants to read for 1 hour today. She read for 20 minutes in the morning and "
               "15 minutes in the afternoon. How many more minutes does she need to read?"
            << 25LL;
        // A third of 12 is 4 red marbles; the other 8 shared between 2 friends gives 4 each.
        QTest::newRow("the rest shared")
            << QByteArray(R"({"kind":"fraction","name":"Omar","pronoun":"he","thing":"marble",
                "total":12,"num":1,"den":3,"colour":"red","ask":"rest","share":2})")
            << "Omar has a box of 12 marbles. One third of them are red. He shares the marbles "
               "that are not red equally between 2 friends. How many marbles does each friend "
               "get?"
            << 4LL;
        // 14 - 2 = 12, and 12 shared among 3 gives 4. The row on uneven sharing has the same
        // numbers without kept.
        QTest::newRow("kept, then shared")
            << QByteArray(R"({"kind":"sharing","name":"Nia","pronoun":"she","thing":"star",
                "total":14,"kept":2,"groups":3})")
            << "Nia has 14 stars. She keeps 2 and shares the rest equally among 3 friends. How "
               "many stars does each friend get?"
            << 4LL;
        // 1 + 3 - 2 = 2. Starting from 1 also tries the singular, "1 ball", beside the plural in
        // the question.
        QTest::newRow("more, then fewer")
            << QByteArray(R"({"kind":"add_take","name":"Ben","pronoun":"he","thing":"ball",
                "start":1,"more":3,"less":2})")
            << "Ben has 1 ball. He gets 3 more, then gives 2 to a friend. How many balls does "
               "Ben have now?"
            << 2LL;
        // 14 does not divide by 3, so there is no whole answer and no story is told.
        QTest::newRow("uneven sharing")
            << QByteArray(R"({"kind":"sharing","name":"Nia","pronoun":"she","thing":"star",
                "total":14,"groups":3})")
            << "" << 0LL;
        // Two erasers cost 150 cents and 1 dollar is 100, so there would be no change to give.
        QTest::newRow("not enough money")
            << QByteArray(R"({"kind":"money","name":"Kofi","pronoun":"he","unit":"cents",
                "items":[{"item":"eraser","price":75,"count":2}],"paid":1})")
            << "" << 0LL;
        QTest::newRow("no such fraction")
            << QByteArray(R"({"kind":"fraction","name":"Omar","pronoun":"he","thing":"marble",
                "total":12,"num":1,"den":0,"colour":"red","ask":"part"})")
            << "" << 0LL;
        // The total is the text 12 and not a number, and it must not be quietly converted.
        QTest::newRow("a number as text")
            << QByteArray(R"({"kind":"all_but","name":"Ana","pronoun":"she","thing":"shell",
                "total":"12","kept":3,"ask":"left"})")
            << "" << 0LL;
        QTest::newRow("unknown kind") << QByteArray(R"({"kind":"riddle","name":"Ana",
            "pronoun":"she"})") << "" << 0LL;
        // The name becomes part of the stem, so one with a small first letter and markup signs is
        // refused.
        QTest::newRow("not a name") << QByteArray(R"({"kind":"add","name":"ana <b>",
            "pronoun":"she","thing":"star","start":1,"more":2})")
                                    << "" << 0LL;
    }
    void stories() {
        QFETCH(QByteArray, problem);
        QFETCH(QString, text);
        QFETCH(long long, answer);
        const std::optional<Story> story = readStory(Json::parse(problem.toStdString()));
        // A refused problem reads as empty text, so this one comparison covers told and refused
        // stories alike.
        QCOMPARE(story ? story->text : QString(), text);
        if (story) {
            QCOMPARE(story->answer, answer);
        }
    }

    // Many seeds at every difficulty and choice count: the record reads as an item, the checker
    // proves the keyed answer, every picture it uses is drawn, picture choices look different,
    // the explanation ends with the letter, and the same request gives the same record.
    void madeQuestionsAreProven_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("reader");
        QTest::addColumn<int>("choices");
        QTest::addColumn<int>("difficulty");
        // Adds five rows, one for each difficulty, and names them so that a failure shows section,
        // choice count and difficulty. With the twelve calls below that makes 60 rows, each run
        // over 40 seeds.
        const auto add = [](const char* key, bool reader, int choices) {
            for (int d = 1; d <= 5; ++d) {
                QTest::newRow(qPrintable(QStringLiteral("%1%2, %3 choices, difficulty %4")
                                             .arg(QLatin1String(key))
                                             .arg(reader ? "" : " young")
                                             .arg(choices)
                                             .arg(d)))
                    << QString::fromLatin1(key) << reader << choices << d;
            }
        };
        for (const char* key :
             {"number_series", "number_puzzles", "number_analogies", "arithmetic_reasoning"}) {
            add(key, false, 3);
            add(key, false, 4);
        }
        add("number_matrix", true, 4);
        add("number_matrix", true, 5);
        add("arithmetic_reasoning", true, 4);
        add("arithmetic_reasoning", true, 5);
    }
    void madeQuestionsAreProven() {
        QFETCH(QString, key);
        QFETCH(bool, reader);
        QFETCH(int, choices);
        QFETCH(int, difficulty);
        const Generator& generator = generatorFor(key);
        // Gathers what the 40 questions look like. At least 10 must differ, so a generator that
        // paid no heed to its seed would fail.
        std::set<std::string> seen;
        for (quint64 seed = 1; seed <= 40; ++seed) {
            // With 4 choices, seeds 1 to 4 put the answer at 1, 2, 3 and 0, so every place is
            // tried.
            const int answerAt = int(seed % quint64(choices));
            const Request asked = request(difficulty, seed, answerAt, choices, reader);
            const Json record = generator.make(asked);
            const Item item = Item::fromJson(record);
            QCOMPARE(item.subtest, key);
            QCOMPARE(item.difficulty, difficulty);
            QCOMPARE(item.answer, letter(answerAt));
            QCOMPARE(int(item.choices.size()), choices);
            const Check check = generator.check(record);
            QVERIFY2(check.proven, qPrintable(check.problem + u' ' + *item.stem.text));
            QCOMPARE(check.answer, item.answer);
            QCOMPARE(item.review.status, ReviewStatus::approved);
            QVERIFY(item.review.note->startsWith(QStringLiteral("checker: ")));
            const QString closing = QStringLiteral("That is answer %1.").arg(item.answer);
            QVERIFY2(item.explanation.text->endsWith(closing), qPrintable(*item.explanation.text));
            QVERIFY(!item.ai.text && !item.ai.images && !item.ai.audio);
            // figureNamed gives nothing when a name has no drawn picture. This has to pass before
            // the comparisons below, which read through its result without asking.
            for (const QString& name : picturesUsed(record)) {
                QVERIFY2(figureNamed(record, name), qPrintable(name));
            }
            if (!reader) {
                // Spoken to a young child: short, and every choice a picture.
                const int words = int(item.explanation.text->split(u' ').size());
                QVERIFY2(words <= 25, qPrintable(*item.explanation.text));
                // Compares each pair of choices once, as j starts above i: 4 choices make 6 pairs.
                for (int i = 0; i < choices; ++i) {
                    for (int j = i + 1; j < choices; ++j) {
                        QVERIFY(!samePicture(*figureNamed(record, choiceImage(record, i)),
                                             *figureNamed(record, choiceImage(record, j))));
                    }
                }
                // Numbers up to about ten at first, never past twenty.
                QVERIFY(largestChoice(record) <= (difficulty <= 2 ? 10 : 20));
            } else {
                // The set keeps equal texts once, so a size below choices means that two choices
                // read the same.
                QSet<QString> texts;
                for (const Choice& choice : item.choices) {
                    QVERIFY(choice.text && choice.text->toLongLong() >= 0);
                    texts.insert(*choice.text);
                }
                QCOMPARE(int(texts.size()), choices);
            }
            // Five of the 40 seeds are made a second time, after the generator has already been
            // used, and must give the same text.
            if (seed % 8 == 0) {
                QCOMPARE(generator.make(asked).dump(), record.dump());
            }
            // What the child sees, without the names that carry the item's id.
            std::string shown = record["stem"].dump();
            // Walking an object yields its values and not its keys, which is what leaves the
            // figure names out. A record without figures adds nothing.
            for (const Json& figure : record.value("figures", Json::object())) {
                shown += figure.dump();
            }
            // Cuts long text to 4000 bytes; the min keeps resize from padding shorter text with
            // zero bytes. Questions alike that far count as the same one.
            shown.resize(std::min<std::size_t>(shown.size(), 4000));
            seen.insert(shown);
        }
        QVERIFY2(seen.size() >= 10, qPrintable(QString::number(seen.size())));
    }

    // Harder questions have more to count or combine.
    void harderQuestionsAskMore_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("reader");
        for (const char* key :
             {"number_series", "number_puzzles", "number_analogies", "arithmetic_reasoning"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 young").arg(QLatin1String(key))))
                << QString::fromLatin1(key) << false;
        }
        QTest::newRow("number_matrix") << QStringLiteral("number_matrix") << true;
        QTest::newRow("arithmetic_reasoning") << QStringLiteral("arithmetic_reasoning") << true;
    }
    void harderQuestionsAskMore() {
        QFETCH(QString, key);
        QFETCH(bool, reader);
        const Generator& generator = generatorFor(key);
        // Averages the load over 30 seeds, so that a single light question among the hard ones
        // does not decide the result.
        const auto average = [&](int difficulty) {
            double total = 0;
            for (quint64 seed = 1; seed <= 30; ++seed) {
                total += load(key, reader,
                              generator.make(request(difficulty, seed, 0, reader ? 5 : 3, reader)));
            }
            return total / 30;
        };
        // Only the two ends are compared; this test does not put the difficulties between them in
        // order.
        const double easy = average(1);
        const double hard = average(5);
        QVERIFY2(hard > easy, qPrintable(QStringLiteral("%1 vs %2").arg(easy).arg(hard)));
    }

    // Every checker gets a null, a list and two records that use real field names with the wrong
    // kinds of value, such as a number for figures or text for layout. Each must come back
    // unproven, and none may throw.
    void checkersRejectWhatIsNoRecord() {
        for (const Generator* g : std::initializer_list<const Generator*>{
                 &youngSeries, &youngPuzzles, &youngAnalogies, &matrix, &arithmetic}) {
            for (const Json& junk :
                 {Json(), Json::array({1, 2}), Json{{"figures", 5}, {"assets", {"x"}}},
                  Json{{"stem", {{"text", 3}}}, {"problem", "many"}, {"layout", "listen"}}}) {
                QVERIFY(!g->check(junk).proven);
            }
        }
    }

    // Broken records are turned down, each for its own reason.
    void checkersReject_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("reader");
        // The fault names the change that checkersReject makes, so a new name here needs a branch
        // there, or QFAIL ends the row. The problem is a regular expression found anywhere in the
        // message; a bar in it accepts either wording.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("problem");  // a pattern
        const auto add = [](const char* key, bool reader, const char* fault, const char* problem) {
            QTest::newRow(qPrintable(QStringLiteral("%1%2: %3")
                                         .arg(QLatin1String(key))
                                         .arg(reader ? "" : " young")
                                         .arg(QLatin1String(fault))))
                << QString::fromLatin1(key) << reader << QString::fromLatin1(fault)
                << QString::fromLatin1(problem);
        };
        for (const char* key :
             {"number_series", "number_puzzles", "number_analogies", "arithmetic_reasoning"}) {
            add(key, false, "keyed wrong", "keyed answer");
            add(key, false, "a choice copies the answer", "same number");
            add(key, false, "a choice's figure is missing", "no drawn picture");
            add(key, false, "malformed figure", "malformed");
        }
        add("number_series", false, "a bead fewer on the fourth frame", "no rule|empty");
        add("number_series", false, "the empty frame gets a bead", "last frame");
        add("number_series", false, "beads overlap", "bead frames");
        add("number_series", false, "no stem picture", "stem picture");
        // The extra dot changes the number asked for, and the new number may be on no choice or on
        // a choice that is not keyed, so either message will do.
        add("number_puzzles", false, "a dot more on the top train", "no choice|keyed answer");
        add("number_puzzles", false, "a dot off the cars", "two trains");
        add("number_analogies", false, "the fourth cell is shown", "layout");
        add("number_analogies", false, "things overlap", "cell 1");
        add("arithmetic_reasoning", false, "the story is told differently", "does not tell");
        add("arithmetic_reasoning", false, "choices show other things", "cannot be counted");
        add("arithmetic_reasoning", false, "choices show another object", "cannot be counted");
        add("number_matrix", true, "keyed wrong", "keyed answer");
        add("number_matrix", true, "a choice copies the answer", "distinct");
        add("number_matrix", true, "the stem figure is missing", "no drawn figure");
        add("number_matrix", true, "malformed figure", "no drawn figure");
        add("number_matrix", true, "a cell shows a word", "3x3 grid");
        add("number_matrix", true, "the grid differs from the picture", "does not match");
        add("number_matrix", true, "a claimed rule does not hold", "does not hold");
        add("number_matrix", true, "two rules disagree", "different numbers");
        add("arithmetic_reasoning", true, "keyed wrong", "keyed answer");
        add("arithmetic_reasoning", true, "a choice copies the answer", "distinct");
        add("arithmetic_reasoning", true, "the story is told differently", "does not tell");
        add("arithmetic_reasoning", true, "the problem is malformed", "malformed");
    }
    // Makes a record, has it proven, spoils it in the one way named by fault and checks it again.
    // The first check is needed: without it, a record refused for another cause could pass for one
    // caught by its fault.
    void checkersReject() {
        QFETCH(QString, key);
        QFETCH(bool, reader);
        QFETCH(QString, fault);
        QFETCH(QString, problem);
        const Generator& generator = generatorFor(key);
        const int difficulty = key == u"number_matrix" ? 1 : 3;
        Json record = generator.make(request(difficulty, 11, 1, reader ? 5 : 4, reader));
        // A story about things drawn as object pictures (apples, balloons).
        for (quint64 seed = 12; fault == u"choices show another object" &&
                                record["figures"].begin().value()["shapes"][0]["kind"] != "object";
             ++seed) {
            QVERIFY(seed < 200);
            record = generator.make(request(difficulty, seed, 1, 4, false));
        }
        QVERIFY(generator.check(record).proven);
        const int keyed = keyedIndex(record);
        // A choice that is surely not the keyed one. The requests above ask for place 1, so this
        // gives 0.
        const int other = keyed == 0 ? 1 : 0;
        // A reference into the record, so every change made through it below changes the record
        // that is checked.
        Json& figures = record["figures"];
        const auto stemName = [&] { return record["assets"][0].get<std::string>(); };
        // Returns a reference, so a branch can rewrite the shape in place. Branches that add a
        // shape copy it into a Json of their own first, or they would move the original instead.
        const auto firstShape = [&](const std::string& name, const char* kind) -> Json& {
            for (Json& s : figures[name]["shapes"]) {
                if (s["kind"] == kind) {
                    return s;
                }
            }
            qFatal("no %s shape", kind);
        };
        if (fault == u"keyed wrong") {
            record["answer"] = json::toStd(letter(other));
        } else if (fault == u"a choice copies the answer") {
            // Readers' choices hold their text directly, while young children's choices name a
            // figure. For the latter the drawing is copied and both names stay, so two choices
            // show the same number.
            if (reader) {
                record["choices"][std::size_t(other)]["text"] =
                    record["choices"][std::size_t(keyed)]["text"];
            } else {
                figures[choiceImage(record, other).toStdString()] =
                    figures[choiceImage(record, keyed).toStdString()];
            }
        } else if (fault == u"a choice's figure is missing") {
            // The choice goes on naming its figure, but nothing is drawn under that name any more.
            figures.erase(choiceImage(record, other).toStdString());
        } else if (fault == u"malformed figure") {
            // Readers have no pictures in their choices, so their stem figure is spoiled instead.
            // A place on the page must be a number, not a word.
            const std::string name = reader ? stemName() : choiceImage(record, other).toStdString();
            figures[name]["shapes"][0]["x"] = "left";
        } else if (fault == u"a bead fewer on the fourth frame") {
            // The fourth frame stands at x = 280; its beads are drawn in order.
            Json& shapes = figures[stemName()]["shapes"];
            // Frames stand 80 apart, so reaching 36 to either side of 280 stays inside the fourth
            // one. Each match overwrites the one before, which leaves the index of the frame's
            // last bead.
            std::size_t last = 0;
            for (std::size_t i = 0; i < shapes.size(); ++i) {
                if (shapes[i]["kind"] == "bead" &&
                    std::abs(shapes[i]["x"].get<double>() - 280) < 36) {
                    last = i;
                }
            }
            // An index of 0 means no bead was found there, and erasing shape 0 would then be some
            // other change than the one the row is about.
            QVERIFY(last > 0);
            shapes.erase(last);
        } else if (fault == u"the empty frame gets a bead") {
            // Puts a copy of the first bead four frames further right, in the fifth: from x = 40
            // it would land at 360.
            Json bead = firstShape(stemName(), "bead");
            bead["x"] = bead["x"].get<double>() + 4 * 80;
            figures[stemName()]["shapes"].push_back(bead);
        } else if (fault == u"beads overlap") {
            // A shift of 3 leaves the copy lying almost wholly on the bead it came from.
            Json bead = firstShape(stemName(), "bead");
            bead["x"] = bead["x"].get<double>() + 3;
            figures[stemName()]["shapes"].push_back(bead);
        } else if (fault == u"no stem picture") {
            figures.erase(stemName());
        } else if (fault == u"a dot more on the top train") {
            // The first dot is on the top train's first car; its lower left corner is free.
            Json dot = firstShape(stemName(), "dot");
            // Finds the car that carries the dot, the first one within 28 of it both across and
            // down. The null test keeps a later match from replacing the first.
            Json car;
            for (const Json& s : figures[stemName()]["shapes"]) {
                if (s["kind"] == "car" && car.is_null() &&
                    std::abs(s["x"].get<double>() - dot["x"].get<double>()) < 28 &&
                    std::abs(s["y"].get<double>() - dot["y"].get<double>()) < 28) {
                    car = s;
                }
            }
            QVERIFY(!car.is_null());
            // These offsets of 23 and 8 stay within the 28 used above, so the new dot still
            // belongs to the same car and raises the top train's count by one.
            dot["x"] = car["x"].get<double>() - 23;
            dot["y"] = car["y"].get<double>() + 8;
            figures[stemName()]["shapes"].push_back(dot);
        } else if (fault == u"a dot off the cars") {
            Json dot = firstShape(stemName(), "dot");
            // Keeps the dot's x and moves it to a height that must lie off the cars of both
            // trains; if a row of cars stood there, this would only change a count.
            dot["y"] = 110;
            figures[stemName()]["shapes"].push_back(dot);
        } else if (fault == u"the fourth cell is shown") {
            // The fourth cell is the one asked for, so it must stay blank. Any picture there will
            // do, and the third cell's is at hand.
            record["layout"]["cells"][3] = record["layout"]["cells"][2];
        } else if (fault == u"things overlap") {
            const std::string cell = record["layout"]["cells"][0].get<std::string>();
            // Lays a copy 2 to the right of the first thing. The message expected for this row
            // counts cells from one, so cell 1 is index 0 here.
            Json thing = figures[cell]["shapes"][0];
            thing["x"] = thing["x"].get<double>() + 2;
            figures[cell]["shapes"].push_back(thing);
        } else if (fault == u"the story is told differently") {
            // The added word changes no number, so this shows that the whole wording is compared
            // and not only the answer.
            record["stem"]["text"] = record["stem"]["text"].get<std::string>() + " Quickly!";
        } else if (fault == u"choices show other things") {
            for (Json& s : figures[choiceImage(record, other).toStdString()]["shapes"]) {
                // The number of shapes stays the same and only their kind changes. Stars turn into
                // hearts and all else into stars, so every shape is sure to differ from before.
                s["kind"] = s["kind"] == "star" ? "heart" : "star";
            }
        } else if (fault == u"choices show another object") {
            for (Json& s : figures[choiceImage(record, other).toStdString()]["shapes"]) {
                // For object pictures the thing shown is named in text, not in kind, which is why
                // the search above looked for a record with objects. Balloons become apples so
                // that the name changes in any case.
                s["text"] = s["text"] == "balloon" ? "apple" : "balloon";
            }
        } else if (fault == u"the problem is malformed") {
            // The stem keeps its proper wording, so the refusal has to come from reading the
            // problem itself.
            record["problem"]["name"] = 7;
        } else if (fault == u"a cell shows a word") {
            // Rewrites the drawn text in place and leaves the grid numbers as they were.
            firstShape(stemName(), "text")["text"] = "ten";
        } else if (fault == u"the stem figure is missing") {
            figures.erase(stemName());
        } else if (fault == u"the grid differs from the picture") {
            // The first cell may be the blank, which has no number to add to, and then the next
            // one is used. The picture is left alone, so the two no longer agree.
            Json& cell =
                record["grid"][0][0].is_null() ? record["grid"][0][1] : record["grid"][0][0];
            cell = cell.get<long long>() + 1;
        } else if (fault == u"a claimed rule does not hold") {
            // Relies on the grid made with seed 11 at difficulty 1 not being built on products; if
            // a change to the generator made it so, this claim would be true.
            record["solution"]["rules"] = Json::array({"rows-product"});
        } else if (fault == u"two rules disagree") {
            // Rows that both go by equal steps and add up; the last row gives two answers.
            const NumberGrid grid = gridOf({1, 2, 3, 2, 4, 6, 4, 5, -1});
            Json rows = Json::array();
            for (const auto& row : grid) {
                Json line = Json::array();
                for (const auto& v : row) {
                    // The blank is written as null, which is how a record's grid marks it.
                    line.push_back(v ? Json(*v) : Json(nullptr));
                }
                rows.push_back(line);
            }
            record["grid"] = rows;
            Json& shapes = figures[stemName()]["shapes"];
            for (std::size_t i = 0; i < 9; ++i) {
                const auto& v = grid[i / 3][i % 3];
                // The cell texts are the odd shapes, 1 to 17, so cell 4 is shape 9. The picture
                // must be rewritten together with the grid, or the checker could refuse the record
                // because the two do not match.
                shapes[2 * i + 1]["text"] = v ? std::to_string(*v) : "?";
            }
            // The claimed rule is true of this grid, so the refusal must come from the second rule
            // and its other number.
            record["solution"]["rules"] = Json::array({"rows-steps"});
        } else {
            QFAIL(qPrintable(fault));
        }
        const Check check = generator.check(record);
        QVERIFY(!check.proven);
        // The verdict alone would not show which fault was noticed, so the message has to fit as
        // well.
        QVERIFY2(check.problem.contains(QRegularExpression(problem)), qPrintable(check.problem));
    }
};

QTEST_MAIN(TestNumberPictures)
#include "test_number_pictures.moc"
