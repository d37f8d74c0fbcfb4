/*
 * Builds picture questions for young children with two generators, read-aloud directions and
 * picture rows, and has each generator's own checker prove them. A request takes its seed from its
 * id, so the same questions are made on each run. Hand-made scenes and rows pin down how positions
 * and row rules are read, and records spoilt in one place show what the checkers turn down. The
 * tests share two generators built on first use and a coded object painter, which is installed
 * before the first test and stays for the whole run.
 */
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <map>
#include <set>

#include "following_directions.h"
#include "pack_builder.h"
#include "picture_series.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// Parsed once, on the first call. If the file can't be opened the result is a null value rather
// than an object, which initTestCase() checks before the other tests run.
const Json& objectsJson() {
    static const Json json = [] {
        QFile file(QStringLiteral(MINDWICK_CONTENT_DIR "/objects.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            return Json();
        }
        return Json::parse(file.readAll().toStdString());
    }();
    return json;
}

// Built on first use. objectsJson() finishes its own static first, so at exit the generator is
// destroyed before the data it was built from.
const FollowingDirections& directions() {
    static const FollowingDirections generator(objectsJson());
    return generator;
}

const PictureSeries& series() {
    static const PictureSeries generator(objectsJson());
    return generator;
}

// Gives an empty string for a null or a value of another type, so a caller can compare a field
// without checking its type first.
QString text(const Json& value) {
    return value.is_string() ? json::toQString(value) : QString();
}

// answerAt counts from 0, so 2 asks for the right answer at C. The seed comes from the id alone:
// two requests with one id and different difficulties share a seed.
Request request(const QString& id, int difficulty, int choices, int answerAt,
                const QString& level = QStringLiteral("A")) {
    return Request{.id = id,
                   .level = level,
                   .reader = false,
                   .difficulty = difficulty,
                   .choices = choices,
                   .answerAt = answerAt,
                   .seed = stableHash(id)};
}

// A pack's ids: "olsat-a-following_directions-007".
QString packId(const QString& slug, const QString& key, int number) {
    return QStringLiteral("%1-%2-%3").arg(slug, key).arg(number, 3, 10, QLatin1Char('0'));
}

// x and y are the centre and r is half the width, with y growing downwards.
Shape thing(const QString& name, double x, double y, double r) {
    Shape s;
    s.kind = QStringLiteral("object");
    s.text = name;
    s.x = x;
    s.y = y;
    s.r = r;
    return s;
}

// The box (half its side) or circle outline scenes put things in.
Shape outline(const QString& kind, double x, double y, double half) {
    Shape s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    // A square's r reaches to its corners, so half a side is multiplied by the square root of 2: a
    // half of 32 gives an r of about 45.25. A circle keeps its radius. placeOf() undoes this.
    s.r = kind == u"square" ? half * std::sqrt(2.0) : half;
    s.fill = QStringLiteral("none");
    return s;
}

Figure scene(std::vector<Shape> shapes) {
    Figure f;
    // The width matters to the distance rules: half of it, 80, is the gap from which
    // plainlyNotNextTo() counts two things side by side as far apart.
    f.size = QSizeF(160, 120);
    f.shapes = std::move(shapes);
    return f;
}

// Every picture name a record uses: the row's cells and the choices' images.
QStringList picturesUsed(const Json& item) {
    QStringList names;
    if (item.contains("layout") && item["layout"].contains("cells")) {
        for (const Json& cell : item["layout"]["cells"]) {
            // The gap in a row is a null cell and has no picture, so it is passed over.
            if (cell.is_string()) {
                names.append(text(cell));
            }
        }
    }
    for (const Json& choice : item["choices"]) {
        names.append(text(choice["image"]));
    }
    return names;
}

// The checks every made picture question passes, for `where` in failure messages.
void verifyMade(const Generator& generator, const Json& item, const Request& asked,
                const QString& where) {
    // The test macros return from this function alone, so a caller in a loop has to ask
    // QTest::currentTestFailed() afterwards or it carries on with a record that failed.
    const Check check = generator.check(item);
    QVERIFY2(check.proven, qPrintable(where + u' ' + check.problem));
    QCOMPARE(text(item["review"]["status"]), QStringLiteral("approved"));
    // The key stored in the record and the answer the checker finds are each compared with the
    // requested place, so an error in one can't hide behind the other.
    QCOMPARE(text(item["answer"]), letter(asked.answerAt));
    QCOMPARE(check.answer, letter(asked.answerAt));
    QCOMPARE(int(item["choices"].size()), asked.choices);
    std::vector<Figure> choices;
    // Finds each figure first, because the next loop dereferences the results without a test. The
    // row's cells are included here, though just the choices are compared with one another.
    for (const QString& name : picturesUsed(item)) {
        const std::optional<Figure> figure = figureNamed(item, name);
        QVERIFY2(figure, qPrintable(where + QStringLiteral(": no figure for ") + name));
    }
    for (const Json& choice : item["choices"]) {
        choices.push_back(*figureNamed(item, text(choice["image"])));
        QCOMPARE(choices.back().size, choices.front().size);
    }
    // Each pair is compared once: four choices give six comparisons. Starting j at i + 1 also
    // keeps a picture from being compared with itself.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        for (std::size_t j = i + 1; j < choices.size(); ++j) {
            QVERIFY2(!samePicture(choices[i], choices[j]), qPrintable(where));
        }
    }
    const QString explanation = text(item["explanation"]["text"]);
    // An answerAt of 1 must end the text with "That is answer B."
    QVERIFY2(explanation.endsWith(QStringLiteral("That is answer %1.").arg(letter(asked.answerAt))),
             qPrintable(where + u' ' + explanation));
    QVERIFY2(wordCount(explanation) <= kMostWords, qPrintable(where + u' ' + explanation));
}

// A sound read-aloud record made by hand: the cat above the dog in choice B only.
Json catAboveDog() {
    const Json clue{
        {"kind", "all"},
        {"clauses", Json::array({Json{{"relation", "above"}, {"a", "cat"}, {"b", "dog"}}})}};
    // The cat's y is 90, 30 and 60 against the dog's 30, 90 and 60. A smaller y is higher, so A
    // has the cat below, B has it above, and C has the two side by side with a gap of 8.
    const std::vector<Figure> scenes{scene({thing("dog", 80, 30, 18), thing("cat", 80, 90, 18)}),
                                     scene({thing("cat", 80, 30, 18), thing("dog", 80, 90, 18)}),
                                     scene({thing("cat", 58, 60, 18), thing("dog", 102, 60, 18)})};
    Json choices = Json::array();
    Json figures = Json::object();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // The choice's image and the key under "figures" must be the same string, since
        // figureNamed() finds a picture by that name: fig/hand-A.svg for the first.
        const std::string name = "fig/hand-" + letter(int(i)).toStdString() + ".svg";
        choices.push_back(Json{{"id", letter(int(i)).toStdString()}, {"image", name}});
        figures[name] = scenes[i].toJson();
    }
    // The stem has to be word for word how the clue is spoken, or the checker turns the record
    // down.
    return Json{{"stem", Json{{"text", "Find the picture where the cat is above the dog."}}},
                {"choices", choices},
                {"answer", "B"},
                {"layout", Json{{"type", "listen"}}},
                {"clue", clue},
                {"figures", figures}};
}

// The name of the figure of the choice with the keyed answer, and of another choice.
std::string keyedImage(const Json& item) {
    // Gives an empty name when no choice has the keyed id. Callers use the result without testing
    // it, so the answer has to be one of the choices.
    for (const Json& choice : item["choices"]) {
        if (choice["id"] == item["answer"]) {
            return choice["image"].get<std::string>();
        }
    }
    return {};
}

// Takes the first choice that isn't the answer, which is A unless A is keyed.
std::string otherImage(const Json& item) {
    for (const Json& choice : item["choices"]) {
        if (choice["id"] != item["answer"]) {
            return choice["image"].get<std::string>();
        }
    }
    return {};
}

// Unlike scene(), this keeps the figure's default size.
Figure cell(std::vector<Shape> shapes) {
    Figure f;
    f.shapes = std::move(shapes);
    return f;
}

// Object pictures for these tests in place of the drawings: each name gets its own code as it
// is first drawn, shown as two halves on the diagonal in different colours and a dot off to one
// side, so different names, turns and flips look different, as they do in the drawings. (The
// plain stand-in box looks the same after a quarter turn.)
bool paintCoded(QPainter& painter, const QString& name, const QRectF& box) {
    // Codes last for the whole run and follow the order in which names are first drawn. A name
    // therefore looks the same throughout one run, but its colours can differ in a run that draws
    // in another order.
    static QHash<QString, int> codes;
    static const QColor colours[9] = {Qt::black,   Qt::white,  Qt::red,
                                      Qt::green,   Qt::blue,   Qt::cyan,
                                      Qt::magenta, Qt::yellow, QColor(128, 128, 128)};
    if (!codes.contains(name)) {
        // The size is read before the insert, so codes run 0, 1, 2 without gaps.
        const int next = int(codes.size());
        codes.insert(name, next);
    }
    const int code = codes.value(name);
    // Nine colours give 72 ordered pairs of two different ones. The code's quotient by 8 picks a,
    // and its remainder picks b from the eight others by stepping over a. Code 10 gives a = 1, and
    // its remainder 2 moves up to b = 3: white and green. The dot's colour changes after 72 names.
    const int a = (code % 72) / 8;
    const int b = code % 8 >= a ? code % 8 + 1 : code % 8;
    const int c = (code / 72 + 3) % 9;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours[a]);
    painter.drawPolygon(QPolygonF{box.topLeft(), box.topRight(), box.bottomLeft()});
    painter.setBrush(colours[b]);
    painter.drawPolygon(QPolygonF{box.topRight(), box.bottomRight(), box.bottomLeft()});
    painter.setBrush(colours[c]);
    // The two halves alone look the same when flipped over the line from top left to bottom right.
    // A dot 0.3 across and 0.2 down is off that line, which breaks the symmetry where its colour
    // differs from the half beneath.
    painter.drawEllipse(QPointF(box.left() + 0.3 * box.width(), box.top() + 0.2 * box.height()),
                        0.15 * box.width(), 0.15 * box.height());
    painter.restore();
    return true;
}

// The level's lift: later levels ask each difficulty's directions in the forms of a harder one.
int stageOf(const QString& level, int difficulty) {
    // Level B at difficulty 3 is stage 4, and level C is held at 5 from difficulty 3 on. Another
    // level adds nothing.
    return std::min(5, difficulty + (level == u"B" ? 1 : level == u"C" ? 2 : 0));
}

// The centre and half width of a named thing of a scene's figure ("box" and "circle" for the
// outlines).
std::optional<std::pair<QPointF, double>> placeOf(const Figure& f, const QString& name) {
    for (const Shape& s : f.shapes) {
        // A shape that is neither an object nor a square is called a circle, so this relies on
        // figures made of those three kinds.
        const QString said = s.kind == u"object"   ? s.text
                             : s.kind == u"square" ? QStringLiteral("box")
                                                   : QStringLiteral("circle");
        if (said == name) {
            // Turns the corner distance back into half a side, so a box can be measured by the
            // same half width as a circle or an object. The first shape with the name is taken.
            return std::pair{QPointF(s.x, s.y), s.kind == u"square" ? s.r / std::sqrt(2.0) : s.r};
        }
    }
    return std::nullopt;
}

// Whether two things of a scene are plainly not next to each other, as a young child sees it:
// one within the other's outline, on other rows, something on their line between them, or at
// least half the picture's width apart.
bool plainlyNotNextTo(const Figure& f, const QString& a, const QString& b) {
    const auto p = placeOf(f, a);
    const auto q = placeOf(f, b);
    // With a name absent there is no gap to judge, so nothing is unclear.
    if (!p || !q) {
        return true;
    }
    const QPointF d = p->first - q->first;
    // The larger of the two is the one that could hold the other, so its half width decides on
    // both axes whether the other's centre lies within it.
    if (std::abs(d.x()) < std::max(p->second, q->second) &&
        std::abs(d.y()) < std::max(p->second, q->second)) {
        return true;  // one drawn within the other
    }
    // The smaller half width is the limit for one row: with halves of 18, centres 40 apart in y
    // are on different rows, while centres 10 apart go on to the tests below.
    if (std::abs(d.y()) > std::min(p->second, q->second)) {
        return true;
    }
    const double lo = std::min(p->first.x(), q->first.x());
    const double hi = std::max(p->first.x(), q->first.x());
    for (const Shape& s : f.shapes) {
        // The strict bounds leave out the two things themselves, whose centres are the ends of the
        // span.
        if (s.x > lo && s.x < hi && std::abs(s.y - p->first.y()) < p->second) {
            return true;
        }
    }
    // Measured from edge to edge. In a scene 160 wide, halves of 16 with centres 72 apart leave
    // 40, which is not plain; centres 120 apart leave 88, past the limit of 80.
    return std::abs(d.x()) - p->second - q->second >= f.size.width() / 2;
}

// The numbers a row can change in a figure, shape by shape: place, size and turn, and the
// corners of lines and polygons, each with whether it is a turn.
std::vector<std::pair<double, bool>> numbersOf(const Figure& f) {
    // The order is fixed, four numbers for a shape and then two for each of its points. Index k is
    // therefore the same number in two figures whose namesOf() agree, and callers compare the
    // names before they line up the numbers.
    std::vector<std::pair<double, bool>> out;
    for (const Shape& s : f.shapes) {
        out.insert(out.end(), {{s.x, false}, {s.y, false}, {s.r, false}, {s.rot, true}});
        for (QPointF p : s.points) {
            out.insert(out.end(), {{p.x(), false}, {p.y(), false}});
        }
    }
    return out;
}

// Gathers what can't be measured as a step: kind, text, fill, mirroring and the number of points.
// A shape added, removed or swapped for a different one changes the string too.
QString namesOf(const Figure& f) {
    QString out;
    for (const Shape& s : f.shapes) {
        out += QStringLiteral("%1 %2 %3 %4 %5;")
                   .arg(s.kind, s.text, s.fill)
                   .arg(s.mirror)
                   .arg(s.points.size());
    }
    return out;
}

// A change in a number, turns the shorter way round.
double change(double from, double to, bool turn) {
    if (!turn) {
        return to - from;
    }
    // Adding 540 keeps the remainder from going negative for angles within one turn, and taking
    // off 180 centres it on zero. From 270 to 0 is -270 + 540 = 270, less 180 is 90: a quarter
    // turn on, not three quarters back.
    const double d = std::fmod(to - from + 540.0, 360.0) - 180.0;
    // A half turn is as far one way as the other. Counting it as +180 makes 0 to 180 and 180 to 0
    // the same step.
    return d == -180.0 ? 180.0 : d;
}

}  // namespace

// Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once for
// each row. initTestCase() comes before them, the _data slots included, which matters because one
// of those makes and checks records itself.
class TestSceneGenerators : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // A failure here makes Qt Test skip the other tests, so the generators are not tried on a
        // null value.
        QVERIFY(objectsJson().is_object());
        setObjectPainter(paintCoded);
    }
    // The painter is set for the whole process, so it is taken away again at the end.
    void cleanupTestCase() { setObjectPainter({}); }

    // ---- following directions

    void directionsAreProven_data() {
        QTest::addColumn<QString>("level");
        QTest::newRow("A") << QStringLiteral("A");
        QTest::newRow("B") << QStringLiteral("B");
        QTest::newRow("C") << QStringLiteral("C");
    }
    void directionsAreProven() {
        QFETCH(QString, level);
        const FollowingDirections& generator = directions();
        QCOMPARE(generator.key(), QStringLiteral("following_directions"));
        for (int difficulty = 1; difficulty <= 5; ++difficulty) {
            // The 24 seeds at each of five difficulties make 120 records for a level. A seed that
            // divides by 3 asks for three choices and the others for four.
            for (int seed = 1; seed <= 24; ++seed) {
                const int choices = seed % 3 == 0 ? 3 : 4;
                const Request asked =
                    request(QStringLiteral("fd-%1-%2-%3").arg(level).arg(difficulty).arg(seed),
                            difficulty, choices, seed % choices, level);
                const Json item = generator.make(asked);
                const QString where =
                    QStringLiteral("%1: %2").arg(asked.id, text(item["stem"]["text"]));
                verifyMade(generator, item, asked, where);
                // verifyMade() comes back here even after a failure. Stopping keeps the lines
                // below from dereferencing a figure that was not found.
                if (QTest::currentTestFailed()) {
                    return;
                }
                QCOMPARE(text(item["layout"]["type"]), QStringLiteral("listen"));
                // The stem must be what spoken() builds from the clue, so the words a child hears
                // and the rule that is checked can't drift apart.
                QCOMPARE(text(item["stem"]["text"]), generator.spoken(item["clue"]));
                // Harder directions ask for more: one object with a box or circle, then two
                // objects, a place among three, two clauses, a "not" or "neither"; later levels
                // start further along.
                const Json& clue = item["clue"];
                // A "neither" clue has no list of clauses and keeps its relation at the top level,
                // so the clue itself is read as the clause.
                const Json& clause = clue.contains("clauses") ? clue["clauses"][0] : clue;
                const QString relation = text(clause["relation"]);
                // The first choice speaks for the whole question: the number of objects in the
                // others is not counted.
                const Figure first = *figureNamed(item, text(item["choices"][0]["image"]));
                const auto objects = std::count_if(
                    first.shapes.begin(), first.shapes.end(),
                    [](const Shape& s) { return s.kind == QStringLiteral("object"); });
                // The level is already folded in, so difficulty 1 at level C is held to case 3.
                switch (stageOf(level, difficulty)) {
                    case 1:
                        QCOMPARE(objects, 1);
                        break;
                    case 2:
                        QVERIFY2(objects >= 2 && relation != QStringLiteral("between"),
                                 qPrintable(where));
                        break;
                    case 3:
                        QVERIFY2(objects == 3, qPrintable(where));
                        break;
                    case 4:
                        QCOMPARE(int(clue["clauses"].size()), 2);
                        break;
                    // Just the first clause is asked for "not", so in a clue made of clauses a
                    // negated one has to come first.
                    default:
                        QVERIFY2(text(clue["kind"]) == QStringLiteral("neither") ||
                                     clause.value("not", false),
                                 qPrintable(where));
                }
                // Two things a direction says are next to each other are, in every scene where
                // they are not, plainly apart: a child never has to judge a gap.
                for (const Json& choice : item["choices"]) {
                    const Figure figure = *figureNamed(item, text(choice["image"]));
                    const std::optional<Scene> seen = Scene::read(figure);
                    QVERIFY(seen);
                    // A clue without clauses gives an empty list here and skips the check.
                    for (const Json& c : clue.value("clauses", Json::array())) {
                        const QString a = text(c.value("a", Json()));
                        const QString b = text(c.value("b", Json()));
                        // The clause's own "not" is not looked at. When a direction asks for two
                        // things that are not next to each other, its right picture is held to
                        // being plain as well.
                        if (text(c.value("relation", Json())) == QStringLiteral("next to") &&
                            !seen->holds(QStringLiteral("next to"), a, b)) {
                            QVERIFY2(plainlyNotNextTo(figure, a, b),
                                     qPrintable(where + QStringLiteral(", choice ") +
                                                text(choice["id"])));
                        }
                    }
                }
            }
        }
    }

    void sameRequestSameRecord() {
        // Comparing the dumped text covers the whole record. Both calls go to the same long-lived
        // generator, so this also shows that making one record leaves nothing behind that alters
        // the next.
        const Request asked = request(QStringLiteral("olsat-b-x-017"), 4, 4, 2);
        QCOMPARE(directions().make(asked).dump(), directions().make(asked).dump());
        const Request row = request(QStringLiteral("olsat-a-y-031"), 5, 4, 1);
        QCOMPARE(series().make(row).dump(), series().make(row).dump());
    }

    void packAsksNoDirectionTwice_data() {
        QTest::addColumn<QString>("slug");
        QTest::newRow("A") << QStringLiteral("olsat-a");
        QTest::newRow("B") << QStringLiteral("olsat-b");
        QTest::newRow("C") << QStringLiteral("olsat-c");
    }
    void packAsksNoDirectionTwice() {
        QFETCH(QString, slug);
        QSet<QString> stems;
        for (int i = 0; i < 40; ++i) {
            const QString id = packId(slug, directions().key(), i + 1);
            // The 40 questions spread over five difficulties, eight to each: i = 7 gives 1 and i =
            // 8 gives 2. The level is the slug's last letter in upper case.
            const Json item =
                directions().make(request(id, 1 + i * 5 / 40, 4, i % 4, slug.right(1).toUpper()));
            const QString stem = text(item["stem"]["text"]);
            QCOMPARE(text(item["review"]["status"]), QStringLiteral("approved"));
            // The words alone decide: the same direction with new pictures still counts as a
            // repeat.
            QVERIFY2(!stems.contains(stem), qPrintable(id + u' ' + stem));
            stems.insert(stem);
        }
    }

    // Where things are, read from hand-drawn scenes.
    void positionsReadFromScenes_data() {
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("holds");
        // The box reaches from 48 to 112 across and from 28 to 92 down. The ring has a radius of
        // 36 round the same centre.
        const Shape box = outline(QStringLiteral("square"), 80, 60, 32);
        const Shape ring = outline(QStringLiteral("circle"), 80, 60, 36);
        QTest::newRow("in the box") << scene({box, thing("cat", 80, 60, 15)}) << "inside"
                                    << QStringList{"cat", "box"} << true;
        // The cat reaches to 104 + 15 = 119, past the box's right side at 112. Having its centre
        // inside is not enough.
        QTest::newRow("over the box's edge") << scene({box, thing("cat", 104, 60, 15)}) << "inside"
                                             << QStringList{"cat", "box"} << false;
        QTest::newRow("in the circle") << scene({ring, thing("cat", 80, 60, 15)}) << "inside"
                                       << QStringList{"cat", "circle"} << true;
        // The cat's centre is 23 off each way, about 32.5 from the middle. Its own 9 brings that
        // to 41.5, beyond the radius of 36, though it would fit in the square round the ring.
        QTest::newRow("in the circle's square but out of the circle")
            << scene({ring, thing("cat", 103, 37, 9)}) << "inside" << QStringList{"cat", "circle"}
            << false;
        // The cat lies wholly within the cup's extent, yet "inside" is for the box and the circle.
        QTest::newRow("an object holds nothing")
            << scene({thing("cup", 80, 60, 40), thing("cat", 80, 60, 10)}) << "inside"
            << QStringList{"cat", "cup"} << false;
        // The centres differ by 4 across, so "above" allows a small shift. The 90 across in
        // "higher but off to the side" is too much.
        const Figure stacked = scene({thing("cat", 80, 30, 18), thing("dog", 84, 90, 18)});
        QTest::newRow("above") << stacked << "above" << QStringList{"cat", "dog"} << true;
        QTest::newRow("above, asked below")
            << stacked << "below" << QStringList{"cat", "dog"} << false;
        QTest::newRow("below") << stacked << "below" << QStringList{"dog", "cat"} << true;
        QTest::newRow("higher but off to the side")
            << scene({thing("cat", 30, 30, 18), thing("dog", 120, 90, 18)}) << "above"
            << QStringList{"cat", "dog"} << false;
        // The cat ends at 68 and the dog starts at 52, so a higher centre alone does not count.
        QTest::newRow("overlapping is not above")
            << scene({thing("cat", 80, 50, 18), thing("dog", 80, 70, 18)}) << "above"
            << QStringList{"cat", "dog"} << false;
        QTest::newRow("above the box")
            << scene({outline(QStringLiteral("square"), 80, 86, 22), thing("cat", 80, 34, 16)})
            << "above" << QStringList{"cat", "box"} << true;
        QTest::newRow("next to") << scene({thing("cat", 58, 60, 18), thing("dog", 102, 60, 18)})
                                 << "next to" << QStringList{"cat", "dog"} << true;
        // The gap from 36 to 124 is 88, over half the picture's width. With a middling gap
        // Scene::read() would refuse the figure, and this table needs figures that can be read.
        QTest::newRow("far apart") << scene({thing("cat", 20, 60, 16), thing("dog", 140, 60, 16)})
                                   << "next to" << QStringList{"cat", "dog"} << false;
        QTest::newRow("side by side at other heights")
            << scene({thing("cat", 58, 40, 18), thing("dog", 102, 80, 18)}) << "next to"
            << QStringList{"cat", "dog"} << false;
        QTest::newRow("something between")
            << scene(
                   {thing("cat", 32, 60, 18), thing("ball", 80, 60, 18), thing("dog", 128, 60, 18)})
            << "next to" << QStringList{"cat", "dog"} << false;
        // The gap of 30 between the cat and the dog has the box's side in it, so the two do not
        // count as next to each other, although the dog is just 14 from the box.
        QTest::newRow("one in the box, one beside it")
            << scene({outline(QStringLiteral("square"), 46, 60, 30), thing("cat", 46, 60, 14),
                      thing("dog", 104, 60, 14)})
            << "next to" << QStringList{"cat", "dog"} << false;
        QTest::newRow("next to the box")
            << scene({outline(QStringLiteral("square"), 56, 60, 24), thing("cat", 104, 60, 16)})
            << "next to" << QStringList{"cat", "box"} << true;
        // From left to right: dog, cat, ball, with gaps of 12. "First", "second" and "last" take
        // one name and count from the left.
        const Figure row =
            scene({thing("dog", 32, 60, 18), thing("cat", 80, 60, 18), thing("ball", 128, 60, 18)});
        QTest::newRow("between") << row << "between" << QStringList{"cat", "dog", "ball"} << true;
        QTest::newRow("between, the other way")
            << row << "between" << QStringList{"cat", "ball", "dog"} << true;
        QTest::newRow("at the end is not between")
            << row << "between" << QStringList{"dog", "cat", "ball"} << false;
        QTest::newRow("first") << row << "first" << QStringList{"dog"} << true;
        QTest::newRow("second") << row << "second" << QStringList{"cat"} << true;
        QTest::newRow("last") << row << "last" << QStringList{"ball"} << true;
        QTest::newRow("middle is not last") << row << "last" << QStringList{"cat"} << false;
        QTest::newRow("two are no row")
            << scene({thing("dog", 58, 60, 18), thing("cat", 102, 60, 18)}) << "first"
            << QStringList{"dog"} << false;
        // The dog is 84 from the cat and the cat is 8 from the ball. A gap of 84 is wide enough
        // for the scene to be read, but three things spread like this are not a row.
        QTest::newRow("a gap breaks the row")
            << scene({thing("dog", 14, 60, 10), thing("cat", 118, 60, 10),
                      thing("ball", 146, 60, 10)})
            << "first" << QStringList{"dog"} << false;
        // A name that is not in the scene makes the relation false; the scene can still be read.
        QTest::newRow("a missing thing") << row << "next to" << QStringList{"cat", "bird"} << false;
    }
    void positionsReadFromScenes() {
        QFETCH(Figure, figure);
        QFETCH(QString, relation);
        QFETCH(QStringList, names);
        QFETCH(bool, holds);
        const std::optional<Scene> read = Scene::read(figure);
        QVERIFY(read);
        // Pads the list with empty names, so relations that take one or two names can go through
        // the same call as "between".
        names.resize(3);
        QCOMPARE(read->holds(relation, names[0], names[1], names[2]), holds);
    }

    void scenesOnlyOfThingsAndOutlines_data() {
        QTest::addColumn<Figure>("figure");
        // An object in everything but its kind, so the kind is what gets it refused.
        Shape star = thing("cat", 40, 60, 10);
        star.kind = QStringLiteral("star");
        QTest::newRow("a star") << scene({thing("dog", 100, 60, 10), star});
        // Things are found by name, so with two cats "the cat" would not say which.
        QTest::newRow("two cats") << scene({thing("cat", 40, 60, 10), thing("cat", 100, 60, 10)});
        Shape turned = outline(QStringLiteral("square"), 80, 60, 30);
        turned.rot = 45;
        QTest::newRow("a turned box") << scene({turned, thing("cat", 80, 60, 10)});
        Shape filled = outline(QStringLiteral("circle"), 80, 60, 30);
        filled.fill = QStringLiteral("grey");
        QTest::newRow("a filled circle") << scene({filled});
        QTest::newRow("an object of no size") << scene({thing("cat", 80, 60, 0)});
        // Side by side with nothing between, neither close nor half the picture's width apart:
        // a young child could call them next to each other or not.
        QTest::newRow("a gap either way")
            << scene({thing("cat", 58, 60, 16), thing("dog", 130, 60, 16)});
        // The gap on the bottom row is 126 - 74 = 52. The kite is over the cat and not between the
        // two, so it does not settle the question.
        QTest::newRow("farther along the bottom row") << scene(
            {thing("kite", 58, 32, 16), thing("cat", 58, 88, 16), thing("dog", 140, 88, 14)});
        // The box counts as a neighbour too: from its side at 76 to the dog at 124 is 48, which is
        // unclear.
        QTest::newRow("a gap either way from the box")
            << scene({outline(QStringLiteral("square"), 46, 60, 30), thing("cat", 46, 60, 14),
                      thing("dog", 138, 60, 14)});
    }
    void scenesOnlyOfThingsAndOutlines() {
        QFETCH(Figure, figure);
        QString problem;
        // A refusal must also fill in the problem, which is passed by pointer and may be left out,
        // as the other calls here do.
        QVERIFY(!Scene::read(figure, &problem));
        QVERIFY(!problem.isEmpty());
    }

    void directionCheckerRejects_data() {
        QTest::addColumn<Json>("item");
        QTest::addColumn<bool>("proven");
        // The first row shows that the record passes as it stands. Without it, the refusals of its
        // altered copies would prove nothing.
        const Json sound = catAboveDog();
        QTest::newRow("sound, by hand") << sound << true;
        Json keyed = sound;
        keyed["answer"] = "A";
        QTest::newRow("answer keyed wrong") << keyed << false;
        Json second = sound;
        // C now has the cat at a y of 28 over the dog at 92, just 6 to the side. Both B and C
        // follow the direction, so there is no single answer.
        second["figures"]["fig/hand-C.svg"] =
            scene({thing("cat", 60, 28, 18), thing("dog", 66, 92, 18)}).toJson();
        QTest::newRow("a wrong scene that follows it too") << second << false;
        Json copied = sound;
        copied["figures"]["fig/hand-C.svg"] = copied["figures"]["fig/hand-B.svg"];
        QTest::newRow("two scenes alike") << copied << false;
        Json unclear = sound;
        // This is the gap of 40 that Scene::read() refuses. One unclear picture is enough to turn
        // the record down, even as a wrong choice.
        unclear["figures"]["fig/hand-C.svg"] =
            scene({thing("cat", 58, 60, 16), thing("dog", 130, 60, 16)}).toJson();
        QTest::newRow("a scene with a gap either way") << unclear << false;
        Json edited = sound;
        // The clue still says "above", so the words and the clue disagree.
        edited["stem"]["text"] = "Find the picture where the cat is below the dog.";
        QTest::newRow("stem edited") << edited << false;
        Json missing = sound;
        missing["figures"].erase("fig/hand-A.svg");
        QTest::newRow("a missing figure") << missing << false;
        Json badFigure = sound;
        // A list of shapes replaced by a string has to end as an unproven check.
        badFigure["figures"]["fig/hand-A.svg"]["shapes"] = "cat";
        QTest::newRow("malformed figure") << badFigure << false;
        // Puts a clue and a stem that go together on a copy of the sound record, so a refusal
        // can't be put down to words left over from the old clue.
        const auto withClue = [&](const Json& clue, const char* stem) {
            Json item = sound;
            item["clue"] = clue;
            item["stem"]["text"] = stem;
            return item;
        };
        QTest::newRow("unknown place")
            << withClue(
                   Json{{"kind", "all"},
                        {"clauses", Json::array({Json{
                                        {"relation", "on top of"}, {"a", "cat"}, {"b", "dog"}}})}},
                   "Find the picture where the cat is on top of the dog.")
            << false;
        QTest::newRow("unknown thing")
            << withClue(
                   Json{{"kind", "all"},
                        {"clauses", Json::array({Json{
                                        {"relation", "above"}, {"a", "dragon"}, {"b", "dog"}}})}},
                   "Find the picture where the dragon is above the dog.")
            << false;
        QTest::newRow("inside an object")
            << withClue(
                   Json{{"kind", "all"},
                        {"clauses",
                         Json::array({Json{{"relation", "inside"}, {"a", "cat"}, {"b", "dog"}}})}},
                   "Find the picture where the cat is inside the dog.")
            << false;
        QTest::newRow("clauses not a list")
            << withClue(Json{{"kind", "all"}, {"clauses", "cat above dog"}},
                        "Find the picture where the cat is above the dog.")
            << false;
        QTest::newRow("neither with one name")
            << withClue(Json{{"kind", "neither"},
                             {"names", Json::array({"cat"})},
                             {"relation", "above"},
                             {"b", "dog"}},
                        "Find the picture where neither the cat nor the cat is above the dog.")
            << false;
        // A string in place of true or false is refused, not taken for either.
        QTest::newRow("not is not yes or no")
            << withClue(Json{{"kind", "all"},
                             {"clauses", Json::array({Json{{"relation", "above"},
                                                           {"a", "cat"},
                                                           {"b", "dog"},
                                                           {"not", "maybe"}}})}},
                        "Find the picture where the cat is not above the dog.")
            << false;
        QTest::newRow("negated, by hand")
            << withClue(
                   Json{
                       {"kind", "all"},
                       {"clauses",
                        Json::array({Json{
                            {"relation", "next to"}, {"a", "cat"}, {"b", "dog"}, {"not", true}}})}},
                   "Find the picture where the cat is not next to the dog.")
            << false;  // A and B both have the cat not next to the dog
        Json notListen = sound;
        notListen["layout"]["type"] = "row";
        QTest::newRow("not read aloud") << notListen << false;
        // Even a value with no fields to look up has to come back as a Check that is not proven.
        QTest::newRow("not an object") << Json::array({1, 2}) << false;
    }
    void directionCheckerRejects() {
        QFETCH(Json, item);
        QFETCH(bool, proven);
        const Check check = directions().check(item);
        // Both texts are printed because the verdict can be wrong either way: the problem goes
        // with a refusal and the note with a proof.
        QVERIFY2(check.proven == proven, qPrintable(check.problem + check.note));
        if (proven) {
            // The proof names what each other scene fails.
            QVERIFY2(check.note.contains(QStringLiteral("A: the cat is not above the dog")),
                     qPrintable(check.note));
        }
    }

    // Breaking a made record: the same faults as by hand, on the generator's own scenes.
    void madeDirectionBroken_data() {
        QTest::addColumn<int>("difficulty");
        for (int d = 1; d <= 5; ++d) {
            QTest::addRow("difficulty %d", d) << d;
        }
    }
    void madeDirectionBroken() {
        QFETCH(int, difficulty);
        // The answer is asked for at 2, which is C. Keying A further down is then sure to be
        // wrong, and otherImage() picks A.
        const Json item = directions().make(
            request(QStringLiteral("olsat-a-following_directions-0%1").arg(difficulty * 8),
                    difficulty, 4, 2));
        QVERIFY(directions().check(item).proven);
        // A wrong scene redrawn as the right one, moved a little: it follows the direction too.
        Json twice = item;
        Figure moved = *figureNamed(item, QString::fromStdString(keyedImage(item)));
        // Moving the whole scene by the same amount keeps how its things stand to each other but
        // changes the drawing. The record then has two right answers without having two identical
        // pictures.
        for (Shape& s : moved.shapes) {
            s.x += 3;
            s.y -= 2;
        }
        twice["figures"][otherImage(item)] = moved.toJson();
        QVERIFY(!directions().check(twice).proven);
        Json keyed = item;
        keyed["answer"] = "A";
        QVERIFY(!directions().check(keyed).proven);
        Json edited = item;
        // Changing just the end mark is enough, since the stem has to match the spoken clue
        // exactly.
        edited["stem"]["text"] = text(item["stem"]["text"]).replace(u'.', u'?').toStdString();
        QVERIFY(!directions().check(edited).proven);
        Json noClue = item;
        noClue["clue"]["kind"] = "some";
        QVERIFY(!directions().check(noClue).proven);
    }

    // ---- picture series

    void seriesAreProven() {
        const PictureSeries& generator = series();
        QCOMPARE(generator.key(), QStringLiteral("picture_series"));
        for (int difficulty = 1; difficulty <= 5; ++difficulty) {
            for (int seed = 1; seed <= 40; ++seed) {
                // For three choices, seeds 5, 10 and 15 put the answer at 2, 1 and 0, so it falls
                // on each place in turn.
                const int choices = seed % 5 == 0 ? 3 : 4;
                const Request asked = request(QStringLiteral("ps-%1-%2").arg(difficulty).arg(seed),
                                              difficulty, choices, seed % choices);
                const Json item = generator.make(asked);
                const QString where = asked.id + u' ' + text(item["explanation"]["text"]);
                verifyMade(generator, item, asked, where);
                if (QTest::currentTestFailed()) {
                    return;
                }
                QCOMPARE(text(item["layout"]["type"]), QStringLiteral("row"));
                const Json& cells = item["layout"]["cells"];
                // The missing picture is a null in the last cell, so the row shows one picture
                // fewer than it has cells.
                QVERIFY(cells.back().is_null());
                // Three pictures shown at the easiest, four (and so longer rules) after.
                QCOMPARE(int(cells.size()) - 1, difficulty <= 2 ? 3 : 4);
            }
        }
    }

    // A repeat of two is told in the order the pictures show it, and the next picture it names
    // is the answer.
    void seriesCyclesToldAsShown() {
        // Four words parted by commas and closed by a full stop, one for each picture shown.
        static const QRegularExpression told(QStringLiteral("(\\w+), (\\w+), (\\w+), (\\w+)\\."));
        static const QRegularExpression next(
            QStringLiteral("So next (?:it is|comes the) (\\w+)\\."));
        std::set<QString> orders;
        for (int i = 1; i <= 60; ++i) {
            const Request asked =
                request(packId(QStringLiteral("olsat-a"), series().key(), i), 5, 4, i % 4);
            const Json item = series().make(asked);
            const QString explanation = text(item["explanation"]["text"]);
            const QRegularExpressionMatch m = told.match(explanation);
            QVERIFY2(m.hasMatch(), qPrintable(asked.id + u' ' + explanation));
            // The row's pictures and then the answer, each by its one object.
            std::vector<Shape> row;
            // Collects the shown shapes here and the answer after them, five in all. Each is
            // copied out before the figure that figureNamed() returned goes away.
            for (const Json& cell : item["layout"]["cells"]) {
                if (cell.is_string()) {
                    row.push_back(figureNamed(item, text(cell))->shapes.back());
                }
            }
            row.push_back(
                figureNamed(item, QString::fromStdString(keyedImage(item)))->shapes.back());
            double y = 0;
            double r = 0;
            // The mean of the four shown is the dividing line. A repeat of two shows each state
            // twice, so heights of 30, 90, 30, 90 give 60, with 30 up and 90 down. The answer is
            // left out because a fifth picture would pull the mean to one side.
            for (std::size_t k = 0; k < 4; ++k) {
                y += row[k].y / 4;
                r += row[k].r / 4;
            }
            // Up is the smaller y. A word that is none of these four is taken as an object's name
            // and must match it exactly.
            const auto shows = [&](const Shape& s, const QString& word) {
                return word == u"up"      ? s.y < y
                       : word == u"down"  ? s.y > y
                       : word == u"big"   ? s.r > r
                       : word == u"small" ? s.r < r
                                          : s.text == word;
            };
            const QString where = asked.id + u' ' + explanation;
            for (int k = 0; k < 4; ++k) {
                QVERIFY2(shows(row[std::size_t(k)], m.captured(k + 1)), qPrintable(where));
            }
            // Not each explanation has to name the next picture in this form, so the check applies
            // where the words are found.
            if (const QRegularExpressionMatch n = next.match(explanation); n.hasMatch()) {
                QVERIFY2(shows(row.back(), n.captured(1)), qPrintable(where));
            }
            orders.insert(m.captured(1) + u' ' + m.captured(2));
        }
        // Each pair must turn up both ways round among the 60 rows. Otherwise an explanation told
        // in one fixed order could pass because no row started at the other end.
        for (const char* order : {"up down", "down up", "big small", "small big"}) {
            QVERIFY2(orders.contains(QString::fromLatin1(order)), order);
        }
    }

    // No wrong picture carries the row's change on past the answer by less than two steps
    // (bigger still, a little fuller, a little farther): a child could fairly take it for the
    // next one. Rows that grow, shrink or fill still offer one that goes two steps too far.
    void seriesWrongPicturesNotNearlyNext() {
        int twoPast = 0;
        // Difficulty 5 is left out. seriesCyclesToldAsShown() reads its rows as repeats of two,
        // which have no steady step to overshoot.
        for (int difficulty = 1; difficulty <= 4; ++difficulty) {
            for (int i = 1; i <= 70; ++i) {
                const Request asked = request(packId(QStringLiteral("olsat-a"), series().key(), i),
                                              difficulty, 4, i % 4);
                const Json item = series().make(asked);
                QCOMPARE(text(item["review"]["status"]), QStringLiteral("approved"));
                const Figure answer = *figureNamed(item, QString::fromStdString(keyedImage(item)));
                std::vector<std::vector<std::pair<double, bool>>> row;
                bool alike = true;
                for (const Json& cell : item["layout"]["cells"]) {
                    if (cell.is_string()) {
                        const Figure f = *figureNamed(item, text(cell));
                        alike = alike && namesOf(f) == namesOf(answer);
                        row.push_back(numbersOf(f));
                    }
                }
                if (!alike) {
                    continue;  // things come and go: counted, not measured
                }
                const auto wanted = numbersOf(answer);
                for (const Json& choice : item["choices"]) {
                    const Figure f = *figureNamed(item, text(choice["image"]));
                    // Without the same shapes in the same order, the numbers of the two figures
                    // can't be lined up.
                    if (choice["id"] == item["answer"] || namesOf(f) != namesOf(answer)) {
                        continue;
                    }
                    const auto got = numbersOf(f);
                    // Stays huge when the wrong picture goes past the answer in nothing, and then
                    // passes the check below.
                    double least = 1e9;
                    for (std::size_t k = 0; k < wanted.size(); ++k) {
                        const bool turn = wanted[k].second;
                        // The first two pictures set the step and the rest must keep to it. A
                        // number that stands still or changes by uneven amounts is not part of the
                        // rule.
                        const double step = change(row[0][k].first, row[1][k].first, turn);
                        bool steady = std::abs(step) > 1e-6;
                        for (std::size_t c = 2; c < row.size(); ++c) {
                            steady = steady &&
                                     std::abs(change(row[c - 1][k].first, row[c][k].first, turn) -
                                              step) < 1e-6;
                        }
                        // Counts how many steps the wrong picture is beyond the answer. Sizes 8,
                        // 11, 14 lead to 17, so 20 is 1 past and fails, 23 is 2 past and is
                        // allowed, and 14 is -1 and ignored. A step of 0 makes this infinite or
                        // not a number, which steady keeps out.
                        const double past = change(wanted[k].first, got[k].first, turn) / step;
                        if (steady && past > 1e-6) {
                            least = std::min(least, past);
                        }
                    }
                    QVERIFY2(least > 2 - 1e-6,
                             qPrintable(QStringLiteral("%1 choice %2 is %3 step(s) past the answer")
                                            .arg(asked.id, text(choice["id"]))
                                            .arg(least)));
                    twoPast += std::abs(least - 2) < 1e-6 ? 1 : 0;
                }
            }
        }
        // Without this the test would also pass if no wrong picture ever went two steps too far.
        QVERIFY(twoPast > 0);
    }

    void packShowsNoRowTwice() {
        // Keyed by the contents of the shown figures and not by their names, with the gap and the
        // choices left out: the same row with other choices is still a repeat.
        std::map<std::string, QString> rows;
        for (int i = 0; i < 40; ++i) {
            const QString id = packId(QStringLiteral("olsat-a"), series().key(), i + 1);
            const Json item = series().make(request(id, 1 + i * 5 / 40, 4, i % 4));
            std::string row;
            for (const Json& cell : item["layout"]["cells"]) {
                if (cell.is_string()) {
                    row += item["figures"][cell.get<std::string>()].dump();
                }
            }
            // emplace() leaves an entry that is already there alone and returns it, so on a repeat
            // seen->second is the id that showed the row first.
            const auto [seen, fresh] = rows.emplace(row, id);
            QVERIFY2(fresh, qPrintable(id + QStringLiteral(" shows the row of ") + seen->second));
        }
    }

    // The rule read from a row alone.
    void seriesRuleFromPictures_data() {
        QTest::addColumn<std::vector<Figure>>("row");
        // An empty optional means that no rule can be read. That differs from a figure without
        // shapes, which "one fewer each time" expects as its answer.
        QTest::addColumn<std::optional<Figure>>("expected");
        const auto at = [](double x, double y, double r, double rot = 0,
                           const QString& name = QStringLiteral("ball")) {
            Shape s = thing(name, x, y, r);
            s.rot = rot;
            return s;
        };
        QTest::newRow("moving across")
            << std::vector<Figure>{cell({at(20, 60, 10)}), cell({at(40, 60, 10)}),
                                   cell({at(60, 60, 10)})}
            << std::optional<Figure>(cell({at(80, 60, 10)}));
        // Two numbers change at once, each by its own step: y goes down by 10 to 50 while r grows
        // by 3 to 20.
        QTest::newRow("growing and rising")
            << std::vector<Figure>{cell({at(60, 90, 8)}), cell({at(60, 80, 11)}),
                                   cell({at(60, 70, 14)}), cell({at(60, 60, 17)})}
            << std::optional<Figure>(cell({at(60, 50, 20)}));
        // From 270 to 0 is a step of +90 over the whole turn, so the next is 90.
        QTest::newRow("turning past a whole turn")
            << std::vector<Figure>{cell({at(60, 60, 30, 180)}), cell({at(60, 60, 30, 270)}),
                                   cell({at(60, 60, 30, 0)})}
            << std::optional<Figure>(cell({at(60, 60, 30, 90)}));
        // The sizes change by -15, +15, -15, which is no steady step, so the row is read as a
        // repeat of two.
        QTest::newRow("big, small, big, small")
            << std::vector<Figure>{cell({at(60, 60, 30)}), cell({at(60, 60, 15)}),
                                   cell({at(60, 60, 30)}), cell({at(60, 60, 15)})}
            << std::optional<Figure>(cell({at(60, 60, 30)}));
        QTest::newRow("apple, banana, apple")
            << std::vector<Figure>{cell({at(60, 60, 30, 0, "apple")}),
                                   cell({at(60, 60, 30, 0, "banana")}),
                                   cell({at(60, 60, 30, 0, "apple")})}
            << std::optional<Figure>(cell({at(60, 60, 30, 0, "banana")}));
        // The new ball goes 22 on from the last one, at 86, and the earlier balls stay where they
        // are.
        QTest::newRow("one more each time")
            << std::vector<Figure>{cell({at(20, 60, 10)}), cell({at(20, 60, 10), at(42, 60, 10)}),
                                   cell({at(20, 60, 10), at(42, 60, 10), at(64, 60, 10)})}
            << std::optional<Figure>(
                   cell({at(20, 60, 10), at(42, 60, 10), at(64, 60, 10), at(86, 60, 10)}));
        QTest::newRow("one fewer each time")
            << std::vector<Figure>{cell({at(20, 60, 10), at(42, 60, 10), at(64, 60, 10)}),
                                   cell({at(20, 60, 10), at(42, 60, 10)}), cell({at(20, 60, 10)})}
            << std::optional<Figure>(cell({}));
        QTest::newRow("uneven steps")
            << std::vector<Figure>{cell({at(20, 60, 10)}), cell({at(30, 60, 10)}),
                                   cell({at(50, 60, 10)})}
            << std::optional<Figure>();
        // Three different things show no repeat yet, so the fourth can't be told.
        QTest::newRow("a cycle of three") << std::vector<Figure>{cell({at(60, 60, 10, 0, "apple")}),
                                                                 cell({at(60, 60, 10, 0, "pear")}),
                                                                 cell({at(60, 60, 10, 0, "plum")})}
                                          << std::optional<Figure>();
        QTest::newRow("the count grows unevenly")
            << std::vector<Figure>{cell({at(20, 60, 10)}), cell({at(20, 60, 10), at(42, 60, 10)}),
                                   cell({at(20, 60, 10), at(42, 60, 10), at(64, 60, 10),
                                         at(86, 60, 10)})}
            << std::optional<Figure>();
        // The first ball moves by 4 while others are added. A row that changes in number has to
        // keep its earlier shapes as they were.
        QTest::newRow("an added picture changes the old shapes")
            << std::vector<Figure>{cell({at(20, 60, 10)}), cell({at(24, 60, 10), at(42, 60, 10)}),
                                   cell({at(28, 60, 10), at(42, 60, 10), at(64, 60, 10)})}
            << std::optional<Figure>();
        // Two pictures give one step and nothing to confirm it, so at least three are needed.
        QTest::newRow("only two pictures")
            << std::vector<Figure>{cell({at(20, 60, 10)}), cell({at(40, 60, 10)})}
            << std::optional<Figure>();
    }
    void seriesRuleFromPictures() {
        QFETCH(std::vector<Figure>, row);
        QFETCH(std::optional<Figure>, expected);
        QString problem;
        const std::optional<Figure> next = PictureSeries::next(row, &problem);
        // Settles whether both are present before either is dereferenced. A mismatch ends the test
        // here.
        QCOMPARE(bool(next), bool(expected));
        if (expected) {
            QCOMPARE(next->toJson().dump(), expected->toJson().dump());
        } else {
            QVERIFY(!problem.isEmpty());
        }
    }

    void seriesCheckerRejects_data() {
        QTest::addColumn<Json>("item");
        // The answer is asked for at 1, which is B, so keying C is sure to be wrong.
        const Json item =
            series().make(request(QStringLiteral("olsat-a-picture_series-012"), 2, 4, 1));
        // The record has to pass before it is altered, or the copies could be refused for a fault
        // they already shared.
        QVERIFY(series().check(item).proven);
        Json keyed = item;
        keyed["answer"] = "C";
        QTest::newRow("answer keyed wrong") << keyed;
        Json copied = item;
        copied["figures"][otherImage(item)] = copied["figures"][keyedImage(item)];
        QTest::newRow("a wrong picture made the answer") << copied;
        Json noChoice = item;
        noChoice["figures"].erase(otherImage(item));
        QTest::newRow("a choice's figure missing") << noChoice;
        Json noCell = item;
        noCell["figures"].erase(item["layout"]["cells"][0].get<std::string>());
        QTest::newRow("a cell's figure missing") << noCell;
        Json badFigure = item;
        badFigure["figures"][item["layout"]["cells"][1].get<std::string>()]["size"] = "big";
        QTest::newRow("malformed figure") << badFigure;
        Json broken = item;
        // This refers into the copy, so adding the cat changes the record itself and the second
        // picture no longer fits the row.
        Json& middle = broken["figures"][item["layout"]["cells"][1].get<std::string>()];
        middle["shapes"].push_back(thing("cat", 60, 60, 10).toJson());
        QTest::newRow("a shown picture off the rule") << broken;
        Json noGap = item;
        // With the null cell filled there is no place left for an answer.
        noGap["layout"]["cells"].back() = item["layout"]["cells"][0];
        QTest::newRow("no missing picture") << noGap;
        Json notRow = item;
        notRow["layout"]["type"] = "matrix2x2";
        QTest::newRow("not a row") << notRow;
        // A growing row with a wrong picture one step past the answer: bigger still, so it
        // could pass for the next one too.
        Json grown;
        // Walks through pack ids and stops at the first whose explanation says "bigger than". If
        // 48 ids give none, the check after the loop fails, so this case can't drop out unnoticed.
        for (int i = 1; i <= 48 && grown.is_null(); ++i) {
            const Json made = series().make(
                request(packId(QStringLiteral("olsat-a"), series().key(), i), 1, 4, 1));
            if (text(made["explanation"]["text"]).contains(QStringLiteral("bigger than"))) {
                grown = made;
            }
        }
        QVERIFY(!grown.is_null() && series().check(grown).proven);
        std::vector<Figure> row;
        for (const Json& cell : grown["layout"]["cells"]) {
            if (cell.is_string()) {
                row.push_back(*figureNamed(grown, text(cell)));
            }
        }
        // With the answer added to the row, the next call to next() gives the picture one step
        // beyond it: sizes 8, 11, 14 give 17 and then 20.
        row.push_back(*PictureSeries::next(row));
        // In place of the wrong picture that goes too far, when there is one (so no two
        // choices look alike), else of any wrong one.
        std::string replaced = otherImage(grown);
        for (const Json& choice : grown["choices"]) {
            const std::string image = choice["image"].get<std::string>();
            // The row's last figure is the answer by now, so a larger r marks a wrong picture that
            // grows past it.
            if (choice["id"] != grown["answer"] &&
                figureNamed(grown, QString::fromStdString(image))->shapes.back().r >
                    row.back().shapes.back().r) {
                replaced = image;
            }
        }
        grown["figures"][replaced] = PictureSeries::next(row)->toJson();
        QTest::newRow("a wrong picture one step past the answer") << grown;
        QTest::newRow("not an object") << Json("row");
    }
    void seriesCheckerRejects() {
        QFETCH(Json, item);
        const Check check = series().check(item);
        QVERIFY2(!check.proven, qPrintable(check.note));
        // A refusal has to say why, for malformed input as well as for a wrong answer.
        QVERIFY(!check.problem.isEmpty());
    }
};

// Makes the application object and runs the class. The .moc include is needed because a class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSceneGenerators)
#include "test_scene_generators.moc"
