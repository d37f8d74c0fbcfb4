/*
 * Tests the generators of picture grids and tile patterns, from the rule finders up to whole
 * records. Two table-driven tests feed bare numbers and letters to gridRules and repeatRules and
 * compare the rules that come back. Others build a Request, let a generator make a record from it
 * and read the pictures back, so that data, drawings and text are held against each other. The
 * last one damages a sound record in one way per run and expects the generator's own check to
 * refuse it.
 */
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "grid_figures.h"
#include "motif.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

std::unique_ptr<Generator> generatorFor(const QString& key) {
    if (key == u"pattern_completion") {
        return std::make_unique<PatternCompletion>();
    }
    return std::make_unique<GridMatrix>(key);
}

// The seed also sets the place of the answer: seed 42 with 5 choices gives 42 % 5 = 2, the third
// choice, keyed C. This keeps answerAt between 0 and choices - 1. choices is the divisor, so it
// must be above zero.
Request request(const QString& key, int difficulty, quint64 seed, int choices, bool reader) {
    Request r;
    r.id = QStringLiteral("%1-%2-%3").arg(key).arg(difficulty).arg(seed);
    r.level = reader ? QStringLiteral("D") : QStringLiteral("B");
    r.reader = reader;
    r.difficulty = difficulty;
    r.choices = choices;
    r.answerAt = int(seed % quint64(choices));
    r.seed = seed;
    return r;
}

QString imageOf(const Json& item, int choice) {
    return json::toQString(item["choices"][std::size_t(choice)]["image"]);
}

// The names of all pictures a record shows: its stem picture and its choices.
QStringList picturesNamed(const Json& item) {
    QStringList names;
    for (const Json& asset : item["assets"]) {
        names << json::toQString(asset);
    }
    for (int i = 0; i < int(item["choices"].size()); ++i) {
        names << imageOf(item, i);
    }
    return names;
}

// The nine cells of a grid record, the missing one read from the keyed choice.
std::vector<Motif> gridCells(const Json& item) {
    // Rows are read left to right and top to bottom, so the eight shown cells take indexes 0 to 7
    // and the answer's cell, added last, takes 8. This fits a gap at the bottom right; a gap
    // elsewhere would shift the later cells and make oneWay compare the wrong ones.
    std::vector<Motif> cells;
    for (const Json& row : item["grid"]) {
        for (const Json& cell : row) {
            if (!cell.is_null()) {
                cells.push_back(*readMotif(*Figure::fromJson(cell)));
            }
        }
    }
    const int answer = json::toQString(item["answer"]).at(0).unicode() - u'A';
    cells.push_back(*motifNamed(item, imageOf(item, answer)));
    return cells;
}

// Whether an attribute of the cells takes one value in every row, or in every column.
bool oneWay(const std::vector<Motif>& cells, const std::function<int(const Motif&)>& of) {
    // Row cells are neighbours, such as 3, 4, 5, and column cells lie three apart, such as 1, 4,
    // 7. Values 1 2 3 in every row fail by rows but pass by columns, while 0 1 2, 1 2 0, 2 0 1
    // fails both ways. Nine equal values pass too, so the caller tests for change first.
    const auto constant = [&](int a, int b, int c) {
        return of(cells[std::size_t(a)]) == of(cells[std::size_t(b)]) &&
               of(cells[std::size_t(b)]) == of(cells[std::size_t(c)]);
    };
    return (constant(0, 1, 2) && constant(3, 4, 5) && constant(6, 7, 8)) ||
           (constant(0, 3, 6) && constant(1, 4, 7) && constant(2, 5, 8));
}

int sentencesIn(const QString& text) {
    // A mark counts when white space or the end of the text follows, so the point in 3.5 is passed
    // over and "?!" counts once. A shortening with a point and a space after it would count as a
    // sentence.
    return int(text.count(QRegularExpression(QStringLiteral("[.?!](\\s|$)"))));
}

}  // namespace

class TestGridFigures : public QObject {
    Q_OBJECT

  private slots:
    // The columns are the eight visible cells in reading order, whether their values can be
    // stepped through, the value at which they wrap (0 for no wrapping), the expected rules in the
    // order they are returned, and the ninth cell that all those rules must agree on.
    void gridRules_data() {
        QTest::addColumn<std::vector<double>>("shown");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<double>("period");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<double>("value");
        QTest::newRow("nothing changes")
            << std::vector<double>{2, 2, 2, 2, 2, 2, 2, 2} << true << 0.0
            << QStringList{"same everywhere", "same across each row", "same down each column"}
            << 2.0;
        QTest::newRow("one shape in each row")
            << std::vector<double>{1, 1, 1, 4, 4, 4, 0, 0} << false << 0.0
            << QStringList{"same across each row"} << 0.0;
        QTest::newRow("a count growing across also steps")
            << std::vector<double>{1, 2, 3, 1, 2, 3, 1, 2} << true << 0.0
            << QStringList{"same down each column", "steps across and down"} << 3.0;
        // The last row shows 2 and 0, and so does the last column, which leaves 1 as the one value
        // missing from both.
        QTest::newRow("a Latin square")
            << std::vector<double>{0, 1, 2, 1, 2, 0, 2, 0} << false << 0.0
            << QStringList{"each once in every row and column"} << 1.0;
        QTest::newRow("counts step across and down")
            << std::vector<double>{1, 2, 3, 2, 3, 4, 3, 4} << true << 0.0
            << QStringList{"steps across and down"} << 5.0;
        QTest::newRow("steps of unordered values are not tried")
            << std::vector<double>{1, 2, 3, 2, 3, 4, 3, 4} << false << 0.0 << QStringList{} << 0.0;
        // 270 + 90 = 360 wraps to 0, and the last cell is 180 + 90 = 270. Without the period the
        // first row would step by -270 and then by 90, and no even step would fit.
        QTest::newRow("turns wrap round")
            << std::vector<double>{270, 0, 90, 0, 90, 180, 90, 180} << true << 360.0
            << QStringList{"steps across and down"} << 270.0;
        // The third row begins like the second, so the first column holds 0, 1, 1 and no value in
        // the last cell can complete a Latin square.
        QTest::newRow("a row missing from the Latin square")
            << std::vector<double>{0, 1, 2, 1, 2, 0, 1, 2} << false << 0.0 << QStringList{} << 0.0;
        QTest::newRow("no rule") << std::vector<double>{1, 2, 3, 3, 1, 2, 1, 1} << true << 0.0
                                 << QStringList{} << 0.0;
        QTest::newRow("too few cells")
            << std::vector<double>{1, 1, 1, 1, 1, 1, 1} << true << 0.0 << QStringList{} << 0.0;
    }
    void gridRules() {
        QFETCH(std::vector<double>, shown);
        QFETCH(bool, ordered);
        QFETCH(double, period);
        QFETCH(QStringList, names);
        QFETCH(double, value);
        QStringList found;
        // Rules that fit the same cells must also give the same ninth cell, or the item would have
        // two answers. Rows that expect no rule carry a filler value.
        for (const CellRule& rule : generators::gridRules(shown, ordered, period)) {
            found << rule.name;
            QCOMPARE(rule.value, value);
        }
        QCOMPARE(found, names);
    }

    void repeatRules_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("first");  // across, down, shift; empty: none fits
        QTest::addColumn<QStringList>("hidden");
        // A block 2 wide and 1 high, moved by 1 from row to row, turns abab into baba, so the
        // hidden third tile of the second row is b. A plain block of 2 by 2 fits these tiles as
        // well, but the smaller one is expected in front.
        QTest::newRow("checkerboard")
            << QStringList{"abab", "ba.a", "abab"} << QList<int>{2, 1, 1} << QStringList{"b"};
        // Hidden tiles are listed row by row: a and b for the second row, then a and b for the
        // third.
        QTest::newRow("stripes down") << QStringList{"abcabc", "abc..c", "abc..c"}
                                      << QList<int>{3, 1, 0} << QStringList{"a", "b", "a", "b"};
        QTest::newRow("alternating rows") << QStringList{"aaaa", "bb.b", "aaaa", "bbbb"}
                                          << QList<int>{1, 2, 0} << QStringList{"b"};
        QTest::newRow("a hidden tile nothing visible settles")
            << QStringList{"ab", "c."} << QList<int>{} << QStringList{};
        // abc and cab look like one row moved along by a tile, which would call for bca next, but
        // bb contradicts it.
        QTest::newRow("no repeat")
            << QStringList{"abc", "cab", "bb."} << QList<int>{} << QStringList{};
    }
    void repeatRules() {
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, first);
        QFETCH(QStringList, hidden);
        std::vector<std::vector<QString>> tiles;
        for (const QString& row : rows) {
            std::vector<QString> ids;
            for (QChar c : row) {
                // A null string stands for a hidden tile, and each other letter is the id of its
                // tile.
                ids.push_back(c == u'.' ? QString() : QString(c));
            }
            tiles.push_back(ids);
        }
        const std::vector<RepeatRule> rules = generators::repeatRules(tiles);
        // Returning here also keeps front() below from being called on an empty vector.
        if (first.isEmpty()) {
            QVERIFY(rules.empty());
            return;
        }
        QVERIFY(!rules.empty());
        QCOMPARE((QList<int>{rules.front().across, rules.front().down, rules.front().shift}),
                 first);
        QCOMPARE(QStringList(rules.front().hidden.begin(), rules.front().hidden.end()), hidden);
        // Larger repeats that fit the same tiles give the same hidden tiles here.
        for (const RepeatRule& rule : rules) {
            QCOMPARE(QStringList(rule.hidden.begin(), rule.hidden.end()), hidden);
        }
    }

    void onlyItsKeys() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 GridMatrix(QStringLiteral("figure_series")));
        QCOMPARE(GridMatrix(QStringLiteral("serial_reasoning")).key(),
                 QStringLiteral("serial_reasoning"));
    }

    void madeItems_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("pattern matrix") << "pattern_matrix";
        QTest::newRow("serial reasoning") << "serial_reasoning";
        QTest::newRow("pattern completion") << "pattern_completion";
    }
    void madeItems() {
        QFETCH(QString, key);
        const std::unique_ptr<Generator> generator = generatorFor(key);
        const bool grid = key != u"pattern_completion";
        const bool nonverbal = key != u"pattern_matrix";
        // This makes 5 * 60 = 300 records for each key. The loop's seed also picks 3 to 5 choices
        // and sets the reader flag on even seeds, so each of the six pairings comes up ten times
        // at each difficulty.
        for (int difficulty = 1; difficulty <= 5; ++difficulty) {
            for (quint64 seed = 1; seed <= 60; ++seed) {
                // Loop seed 2 at difficulty 3 passes on 2 * 7919 + 3 = 15841, and with 5 choices
                // the answer stands at 15841 % 5 = 1. Difficulty stays far below 7919, so no two
                // runs of a key share a seed.
                const Request r = request(key, difficulty, seed * 7919 + quint64(difficulty),
                                          3 + int(seed % 3), seed % 2 == 0);
                const Json item = generator->make(r);
                const QString where =
                    QStringLiteral("%1 difficulty %2 seed %3").arg(key).arg(difficulty).arg(seed);
                // The status is tested first because gridCells and the other readers below expect
                // a well-formed record. On failure the review note gives the reason.
                QVERIFY2(item["review"]["status"] == "approved",
                         qPrintable(where + QStringLiteral(": ") +
                                    json::toQString(item["review"]["note"])));
                QCOMPARE(int(item["choices"].size()), r.choices);
                QCOMPARE(json::toQString(item["answer"]), letter(r.answerAt));

                // Every named picture is drawn; the choices are different pictures.
                std::vector<Figure> choices;
                for (const QString& name : picturesNamed(item)) {
                    const std::optional<Figure> figure = figureNamed(item, name);
                    QVERIFY2(figure, qPrintable(where + QStringLiteral(": ") + name));
                    if (name.endsWith(QStringLiteral("-stem.svg"))) {
                        QCOMPARE(figure->size, grid ? QSizeF(372, 372) : QSizeF(360, 240));
                    } else {
                        QCOMPARE(figure->size, QSizeF(120, 120));
                        choices.push_back(*figure);
                    }
                }
                for (std::size_t i = 0; i < choices.size(); ++i) {
                    for (std::size_t j = i + 1; j < choices.size(); ++j) {
                        QVERIFY2(!samePicture(choices[i], choices[j]), qPrintable(where));
                    }
                }

                const QString explanation = json::toQString(item["explanation"]["text"]);
                QVERIFY2(explanation.endsWith(
                             QStringLiteral("That is answer %1.").arg(letter(r.answerAt))),
                         qPrintable(explanation));
                QVERIFY2(sentencesIn(explanation) >= 3 && sentencesIn(explanation) <= 5,
                         qPrintable(explanation));
                // Requests without the reader flag get a word limit too. Splitting at single
                // spaces keeps empty parts, so a double space would count as one more word.
                if (!r.reader) {
                    QVERIFY2(explanation.split(u' ').size() <= 25, qPrintable(explanation));
                }

                if (grid) {
                    const std::vector<Motif> cells = gridCells(item);
                    const auto varies = [&](const std::function<int(const Motif&)>& of) {
                        return std::any_of(cells.begin(), cells.end(), [&](const Motif& m) {
                            return of(m) != of(cells.front());
                        });
                    };
                    // Each attribute becomes an int so that one test serves them all. Names turn
                    // into their place in a list, and a name outside the list gives -1, so two
                    // unlisted names would look alike.
                    std::vector<std::function<int(const Motif&)>> attributes{
                        [](const Motif& m) { return int(motifKinds().indexOf(m.kind)); },
                        [](const Motif& m) { return m.size; },
                        [](const Motif& m) { return m.count; },
                        [](const Motif& m) { return m.turn; }};
                    // For the other grid key the fill follows the shape, and counting it would
                    // make one change of shape look like two changes.
                    if (!nonverbal) {
                        attributes.push_back([](const Motif& m) {
                            return int(
                                QStringList{"white", "grey", "black", "striped"}.indexOf(m.fill));
                        });
                    }
                    int changing = 0;
                    for (const auto& of : attributes) {
                        if (varies(of)) {
                            ++changing;
                            // At this level the change must be readable along rows or columns
                            // alone, so a Latin square or a step in both directions is not
                            // accepted.
                            if (difficulty == 1) {
                                QVERIFY2(oneWay(cells, of), qPrintable(where));
                            }
                        }
                    }
                    QVERIFY2(difficulty <= 3   ? changing == 1
                             : difficulty == 4 ? changing == 2
                                               : changing >= 2,
                             qPrintable(where));
                    if (nonverbal) {
                        // Colour never changes on its own: each shape keeps its colour.
                        for (const Motif& a : cells) {
                            QVERIFY(QStringList({"blue", "yellow", "white"}).contains(a.fill));
                            for (const Motif& b : cells) {
                                QVERIFY2(a.kind != b.kind || a.fill == b.fill, qPrintable(where));
                            }
                        }
                    }
                } else {
                    const Json& patch = item["design"]["patch"];
                    // The area is compared, not the form: a patch of 2 passes as 2 by 1 or as 1 by
                    // 2.
                    const int area = patch["w"].get<int>() * patch["h"].get<int>();
                    QCOMPARE(area, difficulty == 1 ? 1 : difficulty <= 3 ? 2 : 4);
                    if (difficulty >= 4) {
                        bool lines = false;
                        for (const auto& [id, kind] : item["design"]["kinds"].items()) {
                            for (const Json& shape : kind["shapes"]) {
                                lines = lines || shape["kind"] == "arc" || shape["kind"] == "line";
                            }
                        }
                        QVERIFY2(lines, qPrintable(where));
                    }
                }
                // Making the same request again must give an equal record. Seeds 15, 30, 45 and 60
                // are tried at each difficulty.
                if (seed % 15 == 0) {
                    QVERIFY(generator->make(r) == item);
                }
            }
        }
    }

    void brokenRecordsRejected_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("breakage");
        // Three keys with eight kinds of damage give 24 rows, and the colour rows below add two.
        // The damage text selects the branch in the test, so a new text needs a branch there, or
        // the record stays whole and the row fails.
        for (const char* key : {"pattern_matrix", "serial_reasoning", "pattern_completion"}) {
            for (const char* breakage :
                 {"answer keyed wrong", "a distractor like the answer", "a missing picture",
                  "a malformed picture", "no stem picture", "the stem shows other data",
                  "the data has no gap", "not a record"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(key, breakage)))
                    << key << breakage;
            }
        }
        QTest::newRow("serial_reasoning: a choice told apart only by colour") << "serial_reasoning"
                                                                              << "colour only";
        QTest::newRow("pattern_completion: a choice told apart only by colour")
            << "pattern_completion"
            << "colour only";
    }
    void brokenRecordsRejected() {
        QFETCH(QString, key);
        QFETCH(QString, breakage);
        const std::unique_ptr<Generator> generator = generatorFor(key);
        const bool grid = key != u"pattern_completion";
        Request r = request(key, 4, 42, 5, true);
        Json item = generator->make(r);
        // For a change of colour only, an item whose answer has blue or yellow in it.
        const auto coloured = [&] {
            const std::string answer =
                item["figures"][json::toStd(imageOf(item, r.answerAt))].dump();
            return answer.find("blue") != std::string::npos ||
                   answer.find("yellow") != std::string::npos;
        };
        // For other damage the condition is false at once and the item of seed 42 stays. The
        // lambda captures by reference, so it looks at the new r and item after each round.
        for (quint64 seed = 43; breakage == u"colour only" && !coloured(); ++seed) {
            r = request(key, 4, seed, 5, true);
            item = generator->make(r);
        }
        // The untouched record has to pass, or a refusal below would say nothing about the damage.
        QVERIFY(generator->check(item).proven);
        const std::string right = json::toStd(imageOf(item, r.answerAt));
        const std::string other = json::toStd(imageOf(item, (r.answerAt + 1) % r.choices));
        if (breakage == u"answer keyed wrong") {
            item["answer"] = json::toStd(letter((r.answerAt + 1) % r.choices));
        } else if (breakage == u"a distractor like the answer") {
            item["figures"][other] = item["figures"][right];
        } else if (breakage == u"a missing picture") {
            item["figures"].erase(other);
        } else if (breakage == u"a malformed picture") {
            item["figures"][other]["shapes"][0]["kind"] = "blob";
        } else if (breakage == u"no stem picture") {
            item.erase("assets");
        } else if (breakage == u"the stem shows other data") {
            if (grid) {
                // The data changes while the stem picture stays as drawn. A choice equal to the
                // cell would change nothing, so the loop goes on to one that differs.
                for (int i = 0; i < r.choices; ++i) {
                    const Json& figure = item["figures"][json::toStd(imageOf(item, i))];
                    if (figure != item["grid"][0][0]) {
                        item["grid"][0][0] = figure;
                        break;
                    }
                }
            } else {
                // One tile changed into another kind.
                std::vector<std::string> kinds;
                for (const auto& [id, figure] : item["design"]["kinds"].items()) {
                    kinds.push_back(id);
                }
                // The first visible tile of the top row becomes kinds[0], or kinds[1] if it was
                // kinds[0] already, so it surely changes. The design must have at least two kinds.
                for (Json& id : item["design"]["tiles"][0]) {
                    if (!id.is_null()) {
                        id = id == kinds[0] ? kinds[1] : kinds[0];
                        break;
                    }
                }
            }
        } else if (breakage == u"the data has no gap") {
            // A grid loses its gap when the null cell takes a copy of its left neighbour. In a
            // tile pattern the hidden places are spread instead, reaching from row 0, column 0 to
            // row 3, column 5.
            if (grid) {
                item["grid"][2][2] = item["grid"][2][1];
            } else {
                item["design"]["tiles"][0][0] = nullptr;
                item["design"]["tiles"][3][5] = nullptr;
            }
        } else if (breakage == u"not a record") {
            item = Json::array({item});
        } else if (breakage == u"colour only") {
            std::string swapped = item["figures"][right].dump();
            // One pass swaps both colours; replacing one and then the other over the whole text
            // would leave a single colour. The quotes limit matches to whole strings. The skip of
            // 7 or 5, plus the loop's own step, lands just past the 8 or 6 characters written.
            for (std::size_t at = 0; at < swapped.size(); ++at) {
                if (swapped.compare(at, 6, "\"blue\"") == 0) {
                    swapped.replace(at, 6, "\"yellow\"");
                    at += 7;
                } else if (swapped.compare(at, 8, "\"yellow\"") == 0) {
                    swapped.replace(at, 8, "\"blue\"");
                    at += 5;
                }
            }
            item["figures"][other] = Json::parse(swapped);
        }
        const Check check = generator->check(item);
        QVERIFY(!check.proven);
        QVERIFY(!check.problem.isEmpty());
        // Any refusal would satisfy the tests above, so the message must show that the mix-up of
        // these two colours was the reason.
        if (breakage == u"colour only") {
            QVERIFY2(check.problem.contains(QStringLiteral("blue and yellow")),
                     qPrintable(check.problem));
        }
    }
};

// The macro starts an application object before the tests run. The moc output is included after
// the class because it needs the full definition.
QTEST_MAIN(TestGridFigures)
#include "test_grid_figures.moc"
