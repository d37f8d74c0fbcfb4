/*
 * Runs figure generators under Qt Test at two levels: single rules with hand-picked motifs, then
 * whole generated items over many seeds. The rule tests turn motifs into pictures and back, or ask
 * for a completed analogy, a shared likeness or the next motif in a row, and compare the result as
 * words. The property tests build a request, call make(), and read the motifs back out of the JSON
 * record to count what really changed or matched. A last test damages a proven record in several
 * ways and expects the checker to refuse it. Functions ending in _data fill the table for the test
 * of the same name. The object painter is shared by the whole process, so the test that sets it
 * also clears it.
 */
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "figure_analogies.h"
#include "figure_classification.h"
#include "figure_series.h"
#include "motif.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// Builds a request whose id joins the three inputs, such as "fm-3-42". The remainder keeps
// answerAt between 0 and choices - 1, so seed 42 with five choices puts the answer at index 2.
// choices must not be zero.
Request request(const QString& key, int difficulty, quint64 seed, int choices, bool reader) {
    return Request{.id = QStringLiteral("%1-%2-%3").arg(key).arg(difficulty).arg(seed),
                   .level = reader ? QStringLiteral("9") : QStringLiteral("7"),
                   .reader = reader,
                   .difficulty = difficulty,
                   .choices = choices,
                   .answerAt = int(seed % quint64(choices)),
                   .seed = seed};
}

// Every picture a record names has a figure.
bool picturesPresent(const Json& item) {
    // Names come from two places: the choices, which the item must have, and the layout cells,
    // which it may lack.
    QStringList names;
    for (const Json& choice : item["choices"]) {
        names.append(json::toQString(choice["image"]));
    }
    if (const std::optional<QStringList> cells = layoutCells(item)) {
        for (const QString& cell : *cells) {
            // An empty cell is the place the child has to fill, so it names no figure and is not
            // looked up.
            if (!cell.isEmpty()) {
                names.append(cell);
            }
        }
    }
    for (const QString& name : names) {
        if (!figureNamed(item, name)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, so helpers such as objectAt have
// to stay outside that section.
class TestFigureGenerators : public QObject {
    Q_OBJECT

    static Figure objectAt(const QString& name, double x) {
        // Only the fields that matter here are set; y keeps its default, which the expected square
        // in objectShapes depends on.
        Shape s;
        s.kind = QStringLiteral("object");
        s.text = name;
        s.x = x;
        s.r = 20;
        Figure f;
        f.shapes = {s};
        return f;
    }

  private slots:
    // Scenes place object pictures by name; without the drawings (as in these tests) each name
    // still gets a look of its own, and with them the drawing fills the shape's square.
    void objectShapes() {
        const Figure apple = objectAt(QStringLiteral("apple"), 40);
        const std::optional<Figure> back = Figure::fromJson(apple.toJson());
        QVERIFY(back);
        QCOMPARE(back->shapes.at(0).kind, QStringLiteral("object"));
        QCOMPARE(back->shapes.at(0).text, QStringLiteral("apple"));
        QVERIFY(samePicture(apple, *back));
        QVERIFY(!samePicture(apple, objectAt(QStringLiteral("cat"), 40)));
        // The same object in another place counts as a different picture, so position is part of
        // the comparison as well as the name.
        QVERIFY(!samePicture(apple, objectAt(QStringLiteral("apple"), 80)));

        QStringList asked;
        QRectF drawnIn;
        setObjectPainter([&](QPainter& painter, const QString& name, const QRectF& box) {
            asked.append(name);
            drawnIn = painter.transform().mapRect(box);
            return name == u"apple";
        });
        const QImage known = paintFigure(apple, 2);
        const QImage unknown = paintFigure(objectAt(QStringLiteral("cat"), 40), 2);
        // Cleared before the first comparison, because a failed QCOMPARE leaves the function at
        // once. The painter holds references to asked and drawnIn, which would dangle, and later
        // tests would still be calling it.
        setObjectPainter({});
        QCOMPARE(asked, QStringList({QStringLiteral("apple"), QStringLiteral("cat")}));
        // At scale 2, a centre x of 40 and a radius of 20 give a left edge of (40 - 20) * 2 = 40
        // and a side of 40 * 2 = 80. The top edge of 80 puts the centre at y = 60, so pixel (80,
        // 120) below is the middle of the square.
        QCOMPARE(drawnIn, QRectF(40, 80, 80, 80));
        // The painter drew nothing for the apple; an unknown name falls back to its box.
        QCOMPARE(known.pixel(80, 120), QColor(Qt::white).rgb());
        QVERIFY(unknown.pixel(80, 120) != QColor(Qt::white).rgb());
    }

    void motifsReadBack_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("turn");
        // A dot of -1 means there is none; 0 to 3 are its places. Sizes run from 0, small, to 2,
        // big.
        QTest::addColumn<int>("dot");
        QTest::newRow("one big star") << "star"
                                      << "black" << 2 << 1 << 0 << -1;
        QTest::newRow("five small arrows, turned") << "arrow"
                                                   << "striped" << 0 << 5 << 270 << 2;
        QTest::newRow("two hearts with a dot") << "heart"
                                               << "blue" << 1 << 2 << 90 << 0;
    }
    void motifsReadBack() {
        QFETCH(QString, kind);
        QFETCH(QString, fill);
        QFETCH(int, size);
        QFETCH(int, count);
        QFETCH(int, turn);
        QFETCH(int, dot);
        const Motif m{kind, fill, size, count, turn, dot};
        // The motif goes through JSON and not straight to readMotif, so a field lost in writing or
        // parsing the figure fails here too.
        const std::optional<Figure> figure = Figure::fromJson(motifFigure(m).toJson());
        QVERIFY(figure);
        const std::optional<Motif> back = readMotif(*figure);
        QVERIFY(back);
        QVERIFY(*back == m);
    }

    // samePicture judges what is seen, not the motif's fields. Two motifs may differ in turn and
    // still count as one picture, which matters when choices have to be distinct.
    void lookAlikes_data() {
        QTest::addColumn<Motif>("a");
        QTest::addColumn<Motif>("b");
        QTest::addColumn<bool>("same");
        const Motif square{QStringLiteral("square"), QStringLiteral("grey"), 1, 1, 0, -1};
        // A quarter turn brings a square back onto itself, so turns of 0 and 90 look the same. The
        // arrow in the next row does not have that symmetry.
        QTest::newRow("a square turned a quarter")
            << square << Motif{square.kind, square.fill, 1, 1, 90, -1} << true;
        QTest::newRow("an arrow turned a quarter")
            << Motif{QStringLiteral("arrow"), QStringLiteral("grey"), 1, 1, 0, -1}
            << Motif{QStringLiteral("arrow"), QStringLiteral("grey"), 1, 1, 90, -1} << false;
        QTest::newRow("grey and striped")
            << square << Motif{square.kind, QStringLiteral("striped"), 1, 1, 0, -1} << false;
        QTest::newRow("a dot more")
            << square << Motif{square.kind, square.fill, 1, 1, 0, 3} << false;
        QTest::newRow("one size up")
            << square << Motif{square.kind, square.fill, 2, 1, 0, -1} << false;
    }
    void lookAlikes() {
        QFETCH(Motif, a);
        QFETCH(Motif, b);
        QFETCH(bool, same);
        QCOMPARE(samePicture(motifFigure(a), motifFigure(b)), same);
    }

    // Each row reads "a is to b as c is to what?". The change from a to b is applied to c, and
    // there is no fourth motif when that change does not fit c or can be read in two ways.
    void completedGrid_data() {
        QTest::addColumn<Motif>("a");
        QTest::addColumn<Motif>("b");
        QTest::addColumn<Motif>("c");
        QTest::addColumn<QString>("expected");  // describe() of the fourth, or "" for none
        const auto m = [](const char* kind, const char* fill, int size, int count, int turn = 0,
                          int dot = -1) {
            return Motif{QLatin1String(kind), QLatin1String(fill), size, count, turn, dot};
        };
        // Only the shading changes in the pair, so the star keeps its own shape and size 2 and
        // turns from white to black.
        QTest::newRow("shading carries over")
            << m("circle", "white", 1, 1) << m("circle", "black", 1, 1) << m("star", "white", 2, 1)
            << "a big black star";
        // The pair shows what happens to white. The third motif is grey, so the pair says nothing
        // about it.
        QTest::newRow("shading of another colour does not carry over")
            << m("circle", "white", 1, 1) << m("circle", "black", 1, 1) << m("star", "grey", 2, 1)
            << "";
        // Three sides become four, so five become six. The white shading comes from the third
        // motif, not from the pair.
        QTest::newRow("one more side") << m("triangle", "grey", 1, 1) << m("square", "grey", 1, 1)
                                       << m("pentagon", "white", 1, 1) << "a white hexagon";
        // One side more than a hexagon would need seven, and the shapes end at six.
        QTest::newRow("no polygon after a hexagon")
            << m("triangle", "grey", 1, 1) << m("square", "grey", 1, 1)
            << m("hexagon", "white", 1, 1) << "";
        // Going from 1 to 2 may mean one more or twice as many. From 2 these give 3 and 4, so
        // there is no single answer.
        QTest::newRow("adding and doubling disagree")
            << m("heart", "grey", 1, 1) << m("heart", "grey", 1, 2) << m("star", "grey", 1, 2)
            << "";
        // From 1 both readings give 2, so the answer is clear even though the rule is not.
        QTest::newRow("adding and doubling agree")
            << m("heart", "grey", 1, 1) << m("heart", "grey", 1, 2) << m("star", "grey", 1, 1)
            << "two grey stars";
        // The step is one size up, and the third motif already has the biggest size, 2.
        QTest::newRow("too big") << m("circle", "grey", 1, 1) << m("circle", "grey", 2, 1)
                                 << m("star", "grey", 2, 1) << "";
        // A circle looks alike at any turn, so a quarter turn would give a picture that cannot be
        // told from the third one.
        QTest::newRow("a turn that cannot show")
            << m("arrow", "grey", 1, 1, 0) << m("arrow", "grey", 1, 1, 90)
            << m("circle", "grey", 1, 1) << "";
        // The dot moves one place in the pair, and the third motif has it in the last place, 3.
        // The expected words mention a dot but not its corner.
        QTest::newRow("the dot moves on")
            << m("square", "white", 1, 1, 0, 0) << m("square", "white", 1, 1, 0, 1)
            << m("circle", "black", 1, 2, 0, 3) << "two black circles with a dot";
    }
    void completedGrid() {
        QFETCH(Motif, a);
        QFETCH(Motif, b);
        QFETCH(Motif, c);
        QFETCH(QString, expected);
        const std::optional<Motif> d = FigureAnalogies::completed(a, b, c);
        // A missing fourth motif becomes a null string, so rows with and without an answer share
        // one comparison.
        QCOMPARE(d ? describe(*d) : QString(), expected);
    }

    // Over many seeds: proven by the checker, distinct pictures, every picture present, the
    // explanation ends with the keyed letter, more changes at higher difficulty.
    void analogiesProperties_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("choices");
        QTest::addColumn<bool>("reader");
        QTest::newRow("figure matrices, young") << "figure_matrices" << 3 << false;
        QTest::newRow("figure matrices, readers") << "figure_matrices" << 5 << true;
        QTest::newRow("figural analogies, four choices") << "figural_analogies" << 4 << false;
        QTest::newRow("nonverbal look") << "reasoning_by_analogy" << 5 << true;
    }
    void analogiesProperties() {
        QFETCH(QString, key);
        QFETCH(int, choices);
        QFETCH(bool, reader);
        const FigureAnalogies generator(key);
        for (int difficulty = 1; difficulty <= 5; ++difficulty) {
            for (quint64 seed = 1; seed <= 12; ++seed) {
                // Multiplying spreads the seeds out, and adding the difficulty, which stays far
                // below 7919, keeps them different between difficulties. Difficulty 2 with seed 3
                // gives 23759, which puts the answer at index 4 of five.
                const Request r =
                    request(key, difficulty, seed * 7919 + quint64(difficulty), choices, reader);
                const Json item = generator.make(r);
                const QString where =
                    QStringLiteral("%1 difficulty %2 seed %3").arg(key).arg(difficulty).arg(seed);
                // The record carries its own review. The note goes into the failure message
                // together with the key, difficulty and seed needed to repeat the case.
                QVERIFY2(item["review"]["status"] == "approved",
                         qPrintable(where + QStringLiteral(": ") +
                                    json::toQString(item["review"]["note"])));
                QCOMPARE(int(item["choices"].size()), choices);
                QVERIFY2(picturesPresent(item), qPrintable(where));
                const QString explanation = json::toQString(item["explanation"]["text"]);
                QVERIFY2(explanation.endsWith(
                             QStringLiteral("That is answer %1.").arg(letter(r.answerAt))),
                         qPrintable(explanation));
                // For children who do not read yet, the explanation is limited to 30 words,
                // counted by splitting at spaces.
                if (!reader) {
                    QVERIFY2(explanation.split(u' ').size() <= 30, qPrintable(explanation));
                }
                const std::optional<QStringList> cells = layoutCells(item);
                // Cells 0 and 1 are the complete first pair. The motifs are read back from the
                // finished pictures, so the count below rests on what the record shows and not on
                // what the generator meant to change.
                const Motif a = *motifNamed(item, cells->at(0));
                const Motif b = *motifNamed(item, cells->at(1));
                const int changes = int(a.kind != b.kind) + int(a.fill != b.fill) +
                                    int(a.size != b.size) + int(a.count != b.count) +
                                    int(a.turn != b.turn) + int(a.dot != b.dot);
                // One attribute changes at difficulties 1 and 2, two at 3 and 4, and three at 5.
                // Exactly that many must differ, so an unplanned extra change fails as well.
                QCOMPARE(changes, difficulty <= 2 ? 1 : difficulty <= 4 ? 2 : 3);
                // For this key the first pair may not go from blue to yellow or from yellow to
                // blue.
                if (key == u"reasoning_by_analogy") {
                    QVERIFY(!(a.fill == u"blue" && b.fill == u"yellow") &&
                            !(a.fill == u"yellow" && b.fill == u"blue"));
                }
                // Deterministic.
                QVERIFY(generator.make(r) == item);
            }
        }
    }

    void sharedLikenesses_data() {
        QTest::addColumn<std::vector<Motif>>("motifs");
        QTest::addColumn<QStringList>("shared");
        const auto m = [](const char* kind, const char* fill, int size, int count, int turn = 0,
                          int dot = -1) {
            return Motif{QLatin1String(kind), QLatin1String(fill), size, count, turn, dot};
        };
        // The lists are compared in order, so the shape has to come before the sides.
        // classificationProperties relies on that order too.
        QTest::newRow("squares bring their sides")
            << std::vector<Motif>{m("square", "grey", 0, 1), m("square", "black", 2, 2)}
            << QStringList{"are squares", "have four sides"};
        // Both have four sides but they are different kinds, so only the weaker likeness is left.
        QTest::newRow("a square and a diamond share only sides")
            << std::vector<Motif>{m("square", "grey", 0, 1), m("diamond", "black", 2, 2)}
            << QStringList{"have four sides"};
        // Size, count and turn differ, so they add nothing. Dot place 2 is the bottom right
        // corner.
        QTest::newRow("shading and a dot")
            << std::vector<Motif>{m("star", "striped", 0, 1, 0, 2),
                                  m("heart", "striped", 2, 3, 90, 2)}
            << QStringList{"are striped", "have a dot in the bottom right corner"};
        // Both are turned by 90, which reads as pointing right. Shading, size and count are all
        // different.
        QTest::newRow("pointing needs shapes whose turn shows")
            << std::vector<Motif>{m("arrow", "white", 1, 1, 90), m("heart", "grey", 0, 2, 90)}
            << QStringList{"point right"};
        QTest::newRow("nothing") << std::vector<Motif>{m("arrow", "white", 1, 1, 90),
                                                       m("circle", "grey", 0, 2)}
                                 << QStringList{};
    }
    void sharedLikenesses() {
        QFETCH(std::vector<Motif>, motifs);
        QFETCH(QStringList, shared);
        QStringList words;
        for (const Likeness& l : sharedBy(motifs)) {
            words << l.words();
        }
        QCOMPARE(words, shared);
    }

    void classificationProperties_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("choices");
        QTest::addColumn<bool>("reader");
        QTest::newRow("goes with the row, young") << "figure_classification" << 3 << false;
        QTest::newRow("goes with the row, readers") << "figure_classification" << 5 << true;
        QTest::newRow("odd one out, four") << "figural_classification" << 4 << false;
        QTest::newRow("odd one out, five") << "figural_classification" << 5 << true;
    }
    void classificationProperties() {
        QFETCH(QString, key);
        QFETCH(int, choices);
        QFETCH(bool, reader);
        const FigureClassification generator(key);
        for (int difficulty = 1; difficulty <= 5; ++difficulty) {
            for (quint64 seed = 1; seed <= 12; ++seed) {
                // Built like the request in analogiesProperties, with another multiplier, so these
                // items use other seeds.
                const Request r =
                    request(key, difficulty, seed * 104729 + quint64(difficulty), choices, reader);
                const Json item = generator.make(r);
                const QString where =
                    QStringLiteral("%1 difficulty %2 seed %3").arg(key).arg(difficulty).arg(seed);
                QVERIFY2(item["review"]["status"] == "approved",
                         qPrintable(where + QStringLiteral(": ") +
                                    json::toQString(item["review"]["note"])));
                QCOMPARE(int(item["choices"].size()), choices);
                QVERIFY2(picturesPresent(item), qPrintable(where));
                const QString explanation = json::toQString(item["explanation"]["text"]);
                QVERIFY2(explanation.endsWith(
                             QStringLiteral("That is answer %1.").arg(letter(r.answerAt))),
                         qPrintable(explanation));
                // "a arrow" is a slip a child would hear.
                static const QRegularExpression article(QStringLiteral("\\ba [aeiou]"));
                QVERIFY2(!explanation.contains(article), qPrintable(explanation));
                // Two likenesses at once only at the top difficulty.
                std::vector<Motif> alike;
                // The figures that belong together are found in different places: in the row above
                // the choices for one key, and among the choices other than the answer for the
                // other, where the answer is the odd one out.
                if (key == u"figure_classification") {
                    const QStringList cells = layoutCells(item).value_or(QStringList());
                    for (const QString& cell : cells) {
                        alike.push_back(*motifNamed(item, cell));
                    }
                } else {
                    for (int i = 0; i < choices; ++i) {
                        if (i != r.answerAt) {
                            alike.push_back(*motifNamed(
                                item, json::toQString(item["choices"][std::size_t(i)]["image"])));
                        }
                    }
                }
                int likenesses = 0;
                bool shape = false;
                for (const Likeness& l : sharedBy(alike)) {
                    shape = shape || l.kind == Likeness::shape;
                    // Sides that follow from a shared shape are not counted again. Two grey
                    // squares share shape, sides and shading, which counts as 2. This works only
                    // because sharedBy lists the shape before the sides.
                    likenesses += l.kind == Likeness::sides && shape ? 0 : 1;
                }
                // A row must share exactly the planned number of likenesses. For the odd one out,
                // further likenesses among the others are accepted, so only the lower limit is
                // tested.
                if (key == u"figure_classification") {
                    QVERIFY2(likenesses == (difficulty == 5 ? 2 : 1), qPrintable(where));
                } else {
                    QVERIFY2(likenesses >= (difficulty == 5 ? 2 : 1), qPrintable(where));
                }
                QVERIFY(generator.make(r) == item);
            }
        }
    }

    void seriesNext_data() {
        QTest::addColumn<std::vector<Motif>>("shown");
        QTest::addColumn<QString>("expected");  // describe() of the next, or "" for none
        const auto m = [](const char* kind, const char* fill, int size, int count, int turn = 0,
                          int dot = -1) {
            return Motif{QLatin1String(kind), QLatin1String(fill), size, count, turn, dot};
        };
        QTest::newRow("one more each time")
            << std::vector<Motif>{m("star", "grey", 1, 1), m("star", "grey", 1, 2),
                                  m("star", "grey", 1, 3), m("star", "grey", 1, 4)}
            << "five grey stars";
        // White and black alternate, so the fifth place has the same shading as the first and
        // third. The size stays at 2.
        QTest::newRow("shading switches")
            << std::vector<Motif>{m("circle", "white", 2, 1), m("circle", "black", 2, 1),
                                  m("circle", "white", 2, 1), m("circle", "black", 2, 1)}
            << "a big white circle";
        // The places run 1, 2, 3, 0: after 3 the dot starts again at 0, and the next place is 1.
        QTest::newRow("a dot goes round") << std::vector<Motif>{m("square", "white", 1, 1, 0, 1),
                                                                m("square", "white", 1, 1, 0, 2),
                                                                m("square", "white", 1, 1, 0, 3),
                                                                m("square", "white", 1, 1, 0, 0)}
                                          << "a white square with a dot";
        // The sizes run 0, 1, 2, 0, so the next is 1. describe() has no word for the middle size,
        // hence plain "a grey heart".
        QTest::newRow("sizes in a cycle of three")
            << std::vector<Motif>{m("heart", "grey", 0, 1), m("heart", "grey", 1, 1),
                                  m("heart", "grey", 2, 1), m("heart", "grey", 0, 1)}
            << "a grey heart";
        // 1, 3, 2, 4 neither rises by a fixed step nor repeats, so nothing can be said about the
        // fifth.
        QTest::newRow("no rule for the numbers")
            << std::vector<Motif>{m("star", "grey", 1, 1), m("star", "grey", 1, 3),
                                  m("star", "grey", 1, 2), m("star", "grey", 1, 4)}
            << "";
        // The rule itself is clear, but the next number would be 6 and a motif shows at most five
        // shapes.
        QTest::newRow("past five shapes")
            << std::vector<Motif>{m("star", "grey", 1, 2), m("star", "grey", 1, 3),
                                  m("star", "grey", 1, 4), m("star", "grey", 1, 5)}
            << "";
    }
    void seriesNext() {
        QFETCH(std::vector<Motif>, shown);
        QFETCH(QString, expected);
        const std::optional<Motif> next = FigureSeries::next(shown);
        QCOMPARE(next ? describe(*next) : QString(), expected);
    }

    void seriesProperties_data() {
        QTest::addColumn<int>("choices");
        QTest::addColumn<bool>("reader");
        QTest::newRow("young, three") << 3 << false;
        QTest::newRow("readers, five") << 5 << true;
    }
    void seriesProperties() {
        QFETCH(int, choices);
        QFETCH(bool, reader);
        const FigureSeries generator;
        for (int difficulty = 1; difficulty <= 5; ++difficulty) {
            for (quint64 seed = 1; seed <= 12; ++seed) {
                const Request r = request(QStringLiteral("fs"), difficulty,
                                          seed * 31337 + quint64(difficulty), choices, reader);
                const Json item = generator.make(r);
                const QString where =
                    QStringLiteral("difficulty %1 seed %2").arg(difficulty).arg(seed);
                QVERIFY2(item["review"]["status"] == "approved",
                         qPrintable(where + QStringLiteral(": ") +
                                    json::toQString(item["review"]["note"])));
                QCOMPARE(int(item["choices"].size()), choices);
                QVERIFY2(picturesPresent(item), qPrintable(where));
                const QString explanation = json::toQString(item["explanation"]["text"]);
                QVERIFY2(explanation.endsWith(
                             QStringLiteral("That is answer %1.").arg(letter(r.answerAt))),
                         qPrintable(explanation));
                // How many attributes change along the row.
                const QStringList cells = layoutCells(item).value_or(QStringList());
                // The first two cells are enough to count the changing attributes. The kind is
                // left out of this sum, unlike the one for analogies.
                const Motif first = *motifNamed(item, cells[0]);
                const Motif second = *motifNamed(item, cells[1]);
                const int changing = int(first.fill != second.fill) +
                                     int(first.size != second.size) +
                                     int(first.count != second.count) +
                                     int(first.turn != second.turn) + int(first.dot != second.dot);
                // The steps differ from those for analogies: one attribute changes up to
                // difficulty 3, two at 4 and three at 5.
                QCOMPARE(changing, difficulty <= 3 ? 1 : difficulty == 4 ? 2 : 3);
                QVERIFY(generator.make(r) == item);
            }
        }
    }

    void analogiesRejectBrokenRecords_data() {
        // Each word selects a branch in the test below. A word without a branch would leave the
        // record whole, and the test would then fail because the record is still proven.
        QTest::addColumn<QString>("breakage");
        QTest::newRow("answer keyed wrong") << "answer";
        QTest::newRow("a distractor like the answer") << "copy";
        QTest::newRow("a missing picture") << "missing";
        QTest::newRow("a malformed picture") << "malformed";
        QTest::newRow("no missing cell") << "cells";
        QTest::newRow("no change in the first pair") << "same";
    }
    void analogiesRejectBrokenRecords() {
        QFETCH(QString, breakage);
        const FigureAnalogies generator(QStringLiteral("figure_matrices"));
        // Seed 42 with five choices puts the answer at index 2, so the neighbour used as the wrong
        // choice is index 3.
        const Request r = request(QStringLiteral("fm"), 3, 42, 5, true);
        Json item = generator.make(r);
        // The untouched record has to be proven first; otherwise a refusal later would not show
        // that the damage caused it.
        QVERIFY(generator.check(item).proven);
        // Both names are copied out as strings, so they stay usable while the record is being
        // changed.
        const std::string right = item["choices"][std::size_t(r.answerAt)]["image"];
        const std::string other = item["choices"][std::size_t((r.answerAt + 1) % 5)]["image"];
        if (breakage == u"answer") {
            item["answer"] = json::toStd(letter((r.answerAt + 1) % 5));
        } else if (breakage == u"copy") {
            // The two choices keep different names but now show the same picture, so comparing
            // names alone would not notice it.
            item["figures"][other] = item["figures"][right];
        } else if (breakage == u"missing") {
            // The choice still names this picture, but the record no longer holds it.
            item["figures"].erase(other);
        } else if (breakage == u"malformed") {
            item["figures"][other]["shapes"][0]["kind"] = "blob";
        } else if (breakage == u"cells") {
            // Cell 3 is the one left empty for the answer. Filling it with the third picture
            // leaves no question to solve.
            item["layout"]["cells"][3] = item["layout"]["cells"][2];
        } else if (breakage == u"same") {
            // Both cells of the first pair keep their names, but the second picture becomes a copy
            // of the first, so there is no change to carry over.
            item["figures"][item["layout"]["cells"][1].get<std::string>()] =
                item["figures"][item["layout"]["cells"][0].get<std::string>()];
        }
        const Check check = generator.check(item);
        QVERIFY(!check.proven);
        // A refusal has to give its reason as well, not just a false result.
        QVERIFY(!check.problem.isEmpty());
    }
};

// Supplies main() for this test class. The class is declared in a source file, so the moc output
// for its Q_OBJECT has to be included after it.
QTEST_MAIN(TestFigureGenerators)
#include "test_figure_generators.moc"
