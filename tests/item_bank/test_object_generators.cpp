/*
 * Checks a table of picture objects loaded from JSON, and the two question generators built on it,
 * analogies and classification. One group of tests looks at the table itself: its colours against
 * the rendered drawings, and its categories and relations against what the questions need. Another
 * has the generators make questions over many seeds and inspects the records. The last feeds
 * hand-written records to the generators' checkers and compares the verdicts. The tests all read
 * the same parsed JSON but build their own tables and generators from it, so they can run in any
 * order.
 */
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <map>
#include <set>

#include "object_generators.h"
#include "pack_builder.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// Parses the JSON on the first call and hands out the same object for the rest of the run. If the
// file can't be opened the result is a null value, which tableIsSound catches with its is_object
// check.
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

// Builds a request for a made question. answerAt counts from zero and picks the position of the
// right choice, which the tests compare with letter(answerAt). The id joins difficulty and seed,
// so difficulty 3 with seed 7 gives "obj-3-7".
Request request(int difficulty, quint64 seed, int choices, int answerAt) {
    return Request{.id = QStringLiteral("obj-%1-%2").arg(difficulty).arg(seed),
                   .level = QStringLiteral("5/6"),
                   .reader = false,
                   .difficulty = difficulty,
                   .choices = choices,
                   .answerAt = answerAt,
                   .seed = seed};
}

QString pictureOf(const QString& name) {
    return objectPicture(name);
}

// A hand-made record of either kind, for the checkers.
Json handMade(const QString& layout, const QStringList& cells, const QStringList& choices,
              const QString& answer) {
    // An empty name in cells stands for the empty cell: it becomes a JSON null and adds nothing to
    // objects. With owl, tree, bird and "" as cells and nest, worm, car as choices, the record has
    // four cells, the last null, and six names in objects.
    Json cellJson = Json::array();
    Json objects = Json::array();
    for (const QString& cell : cells) {
        cellJson.push_back(cell.isEmpty() ? Json() : Json(json::toStd(pictureOf(cell))));
        if (!cell.isEmpty()) {
            objects.push_back(json::toStd(cell));
        }
    }
    Json choiceJson = Json::array();
    for (int i = 0; i < choices.size(); ++i) {
        // The id follows from the position alone, so the answer "A" always means the first name in
        // choices.
        choiceJson.push_back(
            Json{{"id", json::toStd(letter(i))}, {"image", json::toStd(pictureOf(choices[i]))}});
        // Repeated names are kept here, so a repeated choice reaches the checker just as the test
        // row gives it.
        objects.push_back(json::toStd(choices[i]));
    }
    return Json{{"stem", Json{{"text", "Which picture goes with these?"}}},
                {"choices", choiceJson},
                {"answer", json::toStd(answer)},
                {"layout", Json{{"type", json::toStd(layout)}, {"cells", cellJson}}},
                {"objects", objects}};
}

// Collects the pictures a question shows, cells first and then choices. The null cell of an
// analogy is skipped because it has no picture to look up.
QStringList picturesIn(const Json& item) {
    QStringList pictures;
    for (const Json& cell : item["layout"]["cells"]) {
        if (!cell.is_null()) {
            pictures.append(json::toQString(cell));
        }
    }
    for (const Json& choice : item["choices"]) {
        pictures.append(json::toQString(choice["image"]));
    }
    return pictures;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. A failing QVERIFY or QCOMPARE returns from the current slot, so the steps
// after it in that slot can rely on what it checked.
class TestObjectGenerators : public QObject {
    Q_OBJECT

    // The colour family a child would name for one pixel.
    static QString colourFamily(QRgb pixel) {
        // The tests below run in order and the first match wins, so moving one changes the result.
        // For example, RGB 255, 204, 77 has value 1.0, saturation about 0.70 and hue about 42: it
        // is too bright and strong for brown, past the orange limit of 38, and so yellow.
        const QColor c = QColor::fromRgba(pixel);
        const double v = c.valueF();
        const double s = c.hsvSaturationF();
        const int h = c.hsvHue();
        // Darkness is settled first, because a nearly black pixel can still have a high saturation
        // and any hue.
        if (v < 0.25) {
            return QStringLiteral("black");
        }
        // Weak colours leave here before hue is used. Qt gives hue -1 to a pixel with no colour at
        // all, which would otherwise pass as reddish through h < 12.
        if (s < 0.18) {
            return v > 0.88 ? QStringLiteral("white") : QStringLiteral("grey");
        }
        // Red lies on both sides of zero on the hue circle, so it needs two ranges joined by "or".
        const bool reddish = h < 12 || h >= 340;
        // Pale reds must be taken before the brown test. A pixel with hue 5, saturation 0.4 and
        // value 0.9 is pink here, but its saturation below 0.55 would make it brown one step
        // later.
        if (reddish && s < 0.45 && v > 0.8) {
            return QStringLiteral("pink");
        }
        // Warm colours that are dull or dark are what a child calls brown.
        if (h < 50 && (v < 0.8 || s < 0.55)) {
            return QStringLiteral("brown");
        }
        if (reddish) {
            return QStringLiteral("red");
        }
        if (h < 38) {
            return QStringLiteral("orange");
        }
        if (h < 68) {
            return QStringLiteral("yellow");
        }
        if (h < 170) {
            return QStringLiteral("green");
        }
        if (h < 255) {
            return QStringLiteral("blue");
        }
        if (h < 290) {
            return QStringLiteral("purple");
        }
        // What is left is hue 290 to 339, since 340 and above counted as reddish.
        return QStringLiteral("pink");
    }

  private slots:
    // A read-aloud question may ask for "the yellow one": the colour the table gives an object
    // must be what its drawing mostly shows.
    void coloursMatchTheDrawings() {
        const ObjectTable table(objectsJson());
        // Mismatches are gathered and reported together at the end, so one run names every object
        // whose colour needs attention.
        QStringList wrong;
        for (const ObjectTable::Object& object : table.objects) {
            if (object.colour.isEmpty()) {
                continue;
            }
            QSvgRenderer svg(QStringLiteral(TWEMOJI_DIR "/%1.svg").arg(object.twemoji));
            QImage image(48, 48, QImage::Format_ARGB32);
            // A new QImage holds undefined pixels. Clearing it to transparent makes sure that only
            // what the drawing paints is counted.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            svg.render(&painter);
            painter.end();
            std::map<QString, int> counts;
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // Faint pixels, such as the blended edges of a shape, are left out of both the
                    // counts and the total, so the shares below refer to the solid part of the
                    // drawing.
                    if (qAlpha(pixel) >= 200) {
                        ++counts[colourFamily(pixel)];
                        ++drawn;
                    }
                }
            }
            // Neighbouring names are both fair for one drawing (a sun is yellow or orange, a
            // worm pink or red); a blue swimsuit drawn purple is not.
            static const std::map<QString, QString> near{
                {"yellow", "orange"}, {"orange", "yellow"}, {"red", "pink"},  {"pink", "red"},
                {"brown", "orange"},  {"white", "grey"},    {"grey", "white"}};
            // The lookup goes one way: an object listed as brown may count orange pixels, but one
            // listed as orange may count only yellow besides its own. Colours without an entry,
            // such as blue, stand alone.
            const auto alike = near.find(object.colour);
            const int shown =
                counts[object.colour] + (alike == near.end() ? 0 : counts[alike->second]);
            // The listed colour and its neighbour together need at least a fifth of the solid
            // pixels. With 1000 drawn, 120 red and 90 pink give 21000 against 20000, which passes
            // for red. When drawn is 0 the comparison is false, so the division below never sees a
            // zero.
            if (shown * 100 < drawn * 20) {
                QStringList seen;
                // Looking up a colour in counts above also created it with 0 if it was absent, so
                // the message can list the expected colour at 0%.
                for (const auto& [family, n] : counts) {
                    seen.append(QStringLiteral("%1 %2%").arg(family).arg(n * 100 / drawn));
                }
                wrong.append(object.name + QStringLiteral(" (") + object.colour +
                             QStringLiteral("): ") + seen.join(QStringLiteral(", ")));
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    void tableIsSound() {
        const Json& json = objectsJson();
        QVERIFY(json.is_object());
        const ObjectTable table(json);
        // Nothing in the file is dropped as malformed.
        QCOMPARE(table.objects.size(), json["objects"].size());
        QCOMPARE(table.relations.size(), json["relations"].size());
        QVERIFY(table.objects.size() >= 150);
        QVERIFY(table.relations.size() >= 60);

        std::set<QString> twemoji;
        for (const ObjectTable::Object& object : table.objects) {
            QVERIFY2(QFileInfo::exists(QStringLiteral(TWEMOJI_DIR "/%1.svg").arg(object.twemoji)),
                     qPrintable(object.name));
            // The insert fails on a value already in the set, so no two objects may share one
            // drawing. This matters because pictures are turned back into objects when questions
            // are checked.
            QVERIFY2(twemoji.insert(object.twemoji).second, qPrintable(object.name));
            // A picture of several colours (a zebra, a police car) names none, so no question
            // asks for its colour.
            static const QStringList colours{"red",  "orange", "yellow", "green", "blue", "purple",
                                             "pink", "brown",  "black",  "white", "grey"};
            QVERIFY2(object.colour.isEmpty() || colours.contains(object.colour),
                     qPrintable(object.name));
            // Each category an object names must be defined in the table, so a misspelt one is
            // reported together with the object.
            for (const QString& category : object.categories) {
                QVERIFY2(table.category(category), qPrintable(object.name + u' ' + category));
            }
        }
        int groups = 0;
        for (const ObjectTable::Category& category : table.categories) {
            if (category.level > 0) {
                ++groups;
                // A classification question shows three members and needs a fourth as the right
                // choice, so a smaller group could not fill one. Categories at level 0 are not
                // held to this and don't count as groups.
                QVERIFY2(table.members(category.name).size() >= 4, qPrintable(category.name));
                for (const QString& neighbour : category.neighbours) {
                    QVERIFY2(table.category(neighbour), qPrintable(neighbour));
                }
            }
        }
        QVERIFY(groups >= 15);
        int usableKinds = 0;
        for (const ObjectTable::Kind& kind : table.kinds) {
            // An analogy shows one pair and asks for the second half of another, so a kind of
            // relation is usable only with at least two pairs.
            const auto pairs = std::count_if(table.relations.begin(), table.relations.end(),
                                             [&](const auto& r) { return r.kind == kind.name; });
            usableKinds += pairs >= 2 ? 1 : 0;
        }
        QVERIFY(usableKinds >= 6);
        for (const ObjectTable::Relation& relation : table.relations) {
            QVERIFY2(relation.say.endsWith(u'.'), qPrintable(relation.say));
        }
    }

    // Supplies the generator names as rows. sectionHasNoRepeats_data calls this too, so a new row
    // here reaches both tests.
    void madeQuestionsHold_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("analogies") << QStringLiteral("analogies");
        QTest::newRow("classification") << QStringLiteral("classification");
    }

    // Makes 400 questions for each kind: five difficulties, two choice counts and 40 seeds. Each
    // record is tested for its key, its pictures, its explanation and a level that suits the
    // difficulty.
    void madeQuestionsHold() {
        QFETCH(QString, kind);
        const ObjectTable table(objectsJson());
        const PictureAnalogies analogies(objectsJson());
        const PictureClassification classification(objectsJson());
        // The two generators have different types, so both sides are cast to the base class to
        // give the conditional a common type. The reference points at a local object, which lives
        // until the test ends.
        const Generator& generator = kind == u"analogies"
                                         ? static_cast<const Generator&>(analogies)
                                         : static_cast<const Generator&>(classification);
        for (int difficulty = 1; difficulty <= 5; ++difficulty) {
            for (int choices : {3, 4}) {
                for (quint64 seed = 0; seed < 40; ++seed) {
                    // Taking the remainder moves the right answer through each position. With
                    // three choices, seeds 0, 1, 2, 3 ask for positions 0, 1, 2, 0.
                    const Request r = request(difficulty, seed, choices, int(seed % choices));
                    const Json item = generator.make(r);
                    const QString where = QStringLiteral("%1 d%2 seed %3: %4")
                                              .arg(kind)
                                              .arg(difficulty)
                                              .arg(seed)
                                              .arg(json::toQString(item["review"]["note"]));
                    QVERIFY2(item["review"]["status"] == "approved", qPrintable(where));
                    QVERIFY(item["answer"] == json::toStd(letter(r.answerAt)));
                    QCOMPARE(int(item["choices"].size()), choices);
                    // The same request must give an equal record again, so a question can be
                    // rebuilt from its request.
                    QVERIFY(generator.make(r) == item);

                    std::set<QString> choicePictures;
                    for (const Json& choice : item["choices"]) {
                        QVERIFY(choicePictures.insert(json::toQString(choice["image"])).second);
                    }
                    std::set<std::string> listed;
                    for (const Json& name : item["objects"]) {
                        listed.insert(name.get<std::string>());
                    }
                    // Every picture shown must belong to a known object whose name is in the
                    // record's objects list. This also proves that the lookups through cell()
                    // below return an object for any cell that isn't null.
                    for (const QString& picture : picturesIn(item)) {
                        const ObjectTable::Object* object = table.pictured(picture);
                        QVERIFY2(object, qPrintable(picture));
                        QVERIFY(listed.contains(json::toStd(object->name)));
                    }
                    QVERIFY(!item.contains("figures"));

                    const QString explanation = json::toQString(item["explanation"]["text"]);
                    QVERIFY2(explanation.endsWith(
                                 QStringLiteral("That is answer %1.").arg(letter(r.answerAt))),
                             qPrintable(explanation));
                    QVERIFY2(explanation.split(u' ', Qt::SkipEmptyParts).size() <= 25,
                             qPrintable(explanation));

                    // Harder questions use harder relations or categories.
                    const auto& cells = item["layout"]["cells"];
                    const auto cell = [&](int i) {
                        return table.pictured(json::toQString(cells[std::size_t(i)]));
                    };
                    if (kind == u"analogies") {
                        QCOMPARE(cells.size(), std::size_t(4));
                        QVERIFY(cells[3].is_null());
                        bool fitting = false;
                        // Two objects can be related in several ways, and one at the right level
                        // is enough. At difficulty 3, that means a kind of level 2 or 3.
                        for (const QString& way :
                             table.kindsBetween(cell(0)->name, cell(1)->name)) {
                            for (const auto& k : table.kinds) {
                                fitting = fitting || (k.name == way && k.level <= difficulty &&
                                                      k.level >= difficulty - 1);
                            }
                        }
                        QVERIFY2(fitting, qPrintable(where));
                    } else {
                        QCOMPARE(cells.size(), std::size_t(3));
                        const auto* group = table.category(cell(0)->categories.front());
                        // Finds the highest level among the categories that all three cells share.
                        // It stays 0 when they share none above level 0, which fails the check at
                        // difficulty 1 and at difficulty 5.
                        int level = 0;
                        for (const auto& category : table.categories) {
                            if (category.level > 0 && table.inCategory(*cell(0), category.name) &&
                                table.inCategory(*cell(1), category.name) &&
                                table.inCategory(*cell(2), category.name)) {
                                level = std::max(level, category.level);
                            }
                        }
                        QVERIFY(group);
                        // Only the ends of the scale are pinned: difficulty 1 allows no shared
                        // category above level 1, and difficulty 5 needs one of level 2 or more.
                        // Difficulties 2 to 4 may have any level.
                        QVERIFY2(difficulty > 1 || level == 1, qPrintable(where));
                        QVERIFY2(difficulty < 5 || level >= 2, qPrintable(where));
                    }
                }
            }
        }
    }

    // A section of 40 questions, made the way a pack is, shows no question twice.
    void sectionHasNoRepeats_data() { madeQuestionsHold_data(); }

    void sectionHasNoRepeats() {
        QFETCH(QString, kind);
        const PictureAnalogies analogies(objectsJson());
        const PictureClassification classification(objectsJson());
        const Generator& generator = kind == u"analogies"
                                         ? static_cast<const Generator&>(analogies)
                                         : static_cast<const Generator&>(classification);
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            // Integer division spreads 40 questions over five difficulties, eight each: i from 0
            // to 7 gives 1, 8 gives 2 and 39 gives 5. The id and the seed of 0 passed here are
            // replaced just below.
            Request r = request(1 + i * 5 / 40, 0, 4, i % 4);
            // The number is padded to three digits, so the first question ends in "-001". The id
            // must be set before the seed, which is hashed from it.
            r.id = QStringLiteral("k-%1-%2").arg(generator.key()).arg(i + 1, 3, 10, QChar(u'0'));
            r.seed = stableHash(r.id);
            const Json item = generator.make(r);
            // A question is identified by its stem and its cells in order. The choices are left
            // out, so the same cells with other choices still count as a repeat.
            const std::string shown =
                item["stem"]["text"].get<std::string>() + item["layout"]["cells"].dump();
            QVERIFY2(seen.insert(shown).second, shown.c_str());
        }
    }

    // Each kind has an approved record that serves as a base, and most of the rejected rows change
    // one part of it: the key, a choice, a cell or the layout. The reason for a rejection can then
    // be read from the difference.
    void checkersReject_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("approved");
        const QString grid = QStringLiteral("matrix2x2");
        const QString row = QStringLiteral("row");
        // The empty last name becomes the null cell that the analogy asks for: owl is to tree as
        // bird is to what?
        const QStringList owlTreeBird{"owl", "tree", "bird", ""};
        QTest::newRow("analogy that holds") << "analogies" << grid << owlTreeBird
                                            << QStringList{"nest", "worm", "car"} << "A" << true;
        QTest::newRow("analogy keyed wrong") << "analogies" << grid << owlTreeBird
                                             << QStringList{"nest", "worm", "car"} << "B" << false;
        // Tree takes the place of car. It relates to the bird as it does to the owl, so both nest
        // and tree would be right.
        QTest::newRow("analogy with a second right answer")
            << "analogies" << grid << owlTreeBird << QStringList{"nest", "worm", "tree"} << "A"
            << false;
        QTest::newRow("analogy with no right answer")
            << "analogies" << grid << owlTreeBird << QStringList{"bone", "worm", "car"} << "A"
            << false;
        // Owl and car have no relation, so there is nothing to carry over to the bird, even though
        // nest is among the choices.
        QTest::newRow("analogy of an unrelated pair")
            << "analogies" << grid << QStringList{"owl", "car", "bird", ""}
            << QStringList{"nest", "worm", "bus"} << "A" << false;
        QTest::newRow("analogy with an unknown object")
            << "analogies" << grid << owlTreeBird << QStringList{"nest", "worm", "unicorn"} << "A"
            << false;
        QTest::newRow("analogy without its empty cell")
            << "analogies" << grid << QStringList{"owl", "tree", "bird", "nest"}
            << QStringList{"nest", "worm", "car"} << "A" << false;
        QTest::newRow("analogy in a row") << "analogies" << row << owlTreeBird
                                          << QStringList{"nest", "worm", "car"} << "A" << false;
        QTest::newRow("analogy with a repeated choice")
            << "analogies" << grid << owlTreeBird << QStringList{"nest", "worm", "nest"} << "A"
            << false;

        const QStringList fruit{"apple", "pear", "banana"};
        QTest::newRow("group that holds") << "classification" << row << fruit
                                          << QStringList{"dog", "peach", "car"} << "B" << true;
        QTest::newRow("group keyed wrong") << "classification" << row << fruit
                                           << QStringList{"dog", "peach", "car"} << "C" << false;
        // Lemon is a fruit like peach, so the key B is no longer the only choice that fits.
        QTest::newRow("group with a second right answer")
            << "classification" << row << fruit << QStringList{"dog", "peach", "lemon"} << "B"
            << false;
        QTest::newRow("group of unrelated pictures")
            << "classification" << row << QStringList{"apple", "car", "dog"}
            << QStringList{"pear", "bus", "cat"} << "A" << false;
        // The three cells are fruit, which leads to banana, but they are also red, which leads to
        // the fire engine. A child could defend either choice.
        QTest::newRow("group whose shared colour picks a wrong choice")
            << "classification" << row << QStringList{"apple", "strawberry", "cherries"}
            << QStringList{"banana", "fire engine", "dog"} << "A" << false;
        // A soccer ball is a ball, yet many would call it a toy: never a wrong choice for toys.
        const QStringList toys{"teddy bear", "yo-yo", "balloon"};
        // This row and the next differ only in the second choice, spoon or soccer ball, so the
        // change of verdict comes from that picture alone.
        QTest::newRow("group with a clear wrong choice")
            << "classification" << row << toys << QStringList{"puzzle", "spoon", "car"} << "A"
            << true;
        QTest::newRow("group with a doubtful wrong choice")
            << "classification" << row << toys << QStringList{"puzzle", "soccer ball", "car"} << "A"
            << false;
        QTest::newRow("group with an unknown object")
            << "classification" << row << fruit << QStringList{"dog", "peach", "dragon"} << "B"
            << false;
        // There are still three cells, but the last is null. Only an analogy may have an empty
        // cell.
        QTest::newRow("group with an empty cell")
            << "classification" << row << QStringList{"apple", "pear", ""}
            << QStringList{"dog", "peach", "car"} << "B" << false;
    }

    void checkersReject() {
        QFETCH(QString, kind);
        QFETCH(QString, layout);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, choices);
        QFETCH(QString, answer);
        QFETCH(bool, approved);
        const PictureAnalogies analogies(objectsJson());
        const PictureClassification classification(objectsJson());
        const Generator& generator = kind == u"analogies"
                                         ? static_cast<const Generator&>(analogies)
                                         : static_cast<const Generator&>(classification);
        // The verdict must match in both directions, so a checker that refuses everything fails on
        // the approved rows. On a mismatch the checker's own problem and note become the message.
        const Check check = generator.check(handMade(layout, cells, choices, answer));
        QVERIFY2(check.proven == approved, qPrintable(check.problem + check.note));
    }

    // Records broken in their structure are rejected, never a crash.
    void malformedRecordsAreRejected_data() {
        // The texts are all valid JSON, so they get through the parser and the broken part is left
        // for the checkers to meet.
        QTest::addColumn<QString>("broken");
        QTest::newRow("not an object") << "[]";
        QTest::newRow("no layout") << R"({"choices": [], "answer": "A"})";
        QTest::newRow("cells not a list")
            << R"({"layout": {"type": "row", "cells": 3}, "choices": [], "answer": "A"})";
        // The key B is a fitting answer for these three fruits, so the right choice is intact and
        // the gap is in the other one, which has no picture to look up.
        QTest::newRow("choice without image")
            << R"({"layout": {"type": "row", "cells": ["obj/apple.svg", "obj/pear.svg",
                  "obj/banana.svg"]}, "objects": ["apple", "pear", "banana", "peach"],
                  "choices": [{"id": "A"}, {"id": "B", "image": "obj/peach.svg"}],
                  "answer": "B"})";
        // The pictures form a proper group with peach as its answer, but the objects list that
        // handMade always writes is absent.
        QTest::newRow("objects not listed")
            << R"({"layout": {"type": "row", "cells": ["obj/apple.svg", "obj/pear.svg",
                  "obj/banana.svg"]}, "choices": [{"id": "A", "image": "obj/dog.svg"},
                  {"id": "B", "image": "obj/peach.svg"}], "answer": "B"})";
    }

    // Each record goes to both checkers, so neither may depend on the other kind's structure. An
    // exception that escapes from a check would fail the test as well.
    void malformedRecordsAreRejected() {
        QFETCH(QString, broken);
        const Json item = Json::parse(broken.toStdString());
        QVERIFY(!PictureAnalogies(objectsJson()).check(item).proven);
        QVERIFY(!PictureClassification(objectsJson()).check(item).proven);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc include has to follow its definition
// here. Without it the class would have no meta-object, which Qt Test needs to find the slots.
QTEST_MAIN(TestObjectGenerators)
#include "test_object_generators.moc"
