/*
 * Tests the two generators of read-aloud picture questions, AuralReasoning and
 * SentenceCompletionYoung, against their own checkers. One half makes records over a range of
 * difficulties, seeds and choice counts and requires that check proves the keyed answer, that a
 * request repeats exactly and that stems do not recur within a pack. The other half feeds the
 * checkers hand-made records, a few sound and the others broken, and compares the verdicts. Both
 * generators are built from the same object table, which is read once from the content folder, so
 * the expected verdicts depend on what that table says about each object.
 */
#include <QFile>
#include <QTest>
#include <memory>
#include <set>

#include "listening_generators.h"
#include "pack_builder.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// Reads the table on the first call and hands the same copy to every later caller. If the file
// cannot be opened the result is a null Json, which initTestCase turns into a failure.
// MINDWICK_CONTENT_DIR must expand to a string literal, because it is joined to the path beside it
// when compiling.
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

// A key other than aural_reasoning gives the sentence completion generator; madeQuestionsAreProven
// compares key() with the key it asked for.
std::unique_ptr<Generator> generatorNamed(const QString& key) {
    if (key == QStringLiteral("aural_reasoning")) {
        return std::make_unique<AuralReasoning>(objectsJson());
    }
    return std::make_unique<SentenceCompletionYoung>(objectsJson());
}

// The id is built from difficulty and seed alone, so requests that differ just in their choices
// share one. packHearsNoQuestionTwice puts its own id in place.
Request request(int difficulty, quint64 seed, int choices, int answerAt) {
    return Request{.id = QStringLiteral("listen-%1-%2").arg(difficulty).arg(seed),
                   .level = QStringLiteral("5/6"),
                   .reader = false,
                   .difficulty = difficulty,
                   .choices = choices,
                   .answerAt = answerAt,
                   .seed = seed};
}

// A value that is not a string reads as empty, so comparing it with expected text fails in the
// ordinary way.
QString text(const Json& value) {
    return value.is_string() ? json::toQString(value) : QString();
}

// A hand-made read-aloud record.
Json handMade(const QString& stem, const Json& clue, const QStringList& choices,
              const QString& answer) {
    // Choice i gets letter(i) as its id, and its object goes into the list in the same order, so a
    // record left as built lists every picture it shows. The answer is taken as given, which lets
    // a test key the wrong letter.
    Json choiceJson = Json::array();
    Json objects = Json::array();
    for (int i = 0; i < choices.size(); ++i) {
        choiceJson.push_back(Json{{"id", json::toStd(letter(i))},
                                  {"image", json::toStd(objectPicture(choices[i]))}});
        objects.push_back(json::toStd(choices[i]));
    }
    return Json{{"stem", Json{{"text", json::toStd(stem)}}},
                {"choices", choiceJson},
                {"answer", json::toStd(answer)},
                {"layout", Json{{"type", "listen"}}},
                {"objects", objects},
                {"clue", clue}};
}

}  // namespace

class TestListeningGenerators : public QObject {
    Q_OBJECT

  private slots:
    // QTest runs this first and skips the other tests if it fails, so a missing table gives one
    // clear failure instead of many odd ones.
    void initTestCase() { QVERIFY(objectsJson().is_object()); }

    void madeQuestionsAreProven_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("aural reasoning") << QStringLiteral("aural_reasoning");
        QTest::newRow("sentence completion") << QStringLiteral("sentence_completion");
    }
    // Each key runs through 5 difficulties, 40 seeds and 2 choice counts, 400 records in all. The
    // answer must agree from three sides: the place requested, the letter the record keys and the
    // letter the checker works out for itself.
    void madeQuestionsAreProven() {
        QFETCH(QString, key);
        const std::unique_ptr<Generator> generator = generatorNamed(key);
        QCOMPARE(generator->key(), key);
        for (int difficulty = 1; difficulty <= 5; ++difficulty) {
            for (quint64 seed = 1; seed <= 40; ++seed) {
                for (int choices : {3, 4}) {
                    // Moves the answer as the seed changes: with 3 choices, seeds 1, 2 and 3 give
                    // places 1, 2 and 0. The remainder stays below choices, so the place exists.
                    const int answerAt = int(seed % quint64(choices));
                    const Json item = generator->make(request(difficulty, seed, choices, answerAt));
                    const QString where = QStringLiteral("difficulty %1 seed %2 choices %3: %4")
                                              .arg(difficulty)
                                              .arg(seed)
                                              .arg(choices)
                                              .arg(text(item["stem"]["text"]));
                    const Check check = generator->check(item);
                    QVERIFY2(check.proven, qPrintable(where + u' ' + check.problem));
                    QCOMPARE(text(item["review"]["status"]), QStringLiteral("approved"));
                    QCOMPARE(text(item["answer"]), letter(answerAt));
                    QCOMPARE(check.answer, letter(answerAt));
                    QCOMPARE(text(item["layout"]["type"]), QStringLiteral("listen"));
                    QVERIFY(!item["layout"].contains("cells"));
                    QCOMPARE(int(item["choices"].size()), choices);
                    // Each choice must be found among the listed objects. The list may hold
                    // further names, since only this direction is tested.
                    std::set<std::string> listed;
                    for (const Json& name : item["objects"]) {
                        listed.insert(name.get<std::string>());
                    }
                    std::set<QString> pictures;
                    for (const Json& choice : item["choices"]) {
                        const QString image = text(choice["image"]);
                        QVERIFY2(image.startsWith(QStringLiteral("obj/")) &&
                                     image.endsWith(QStringLiteral(".svg")),
                                 qPrintable(where));
                        // The prefix and the ending are four characters each, so taking 8 off the
                        // length and starting at 4 leaves the name: obj/bird.svg has 12 characters
                        // and gives bird. The check above must come first, as it makes sure both
                        // ends are there.
                        const QString name = image.mid(4, image.size() - 8);
                        QVERIFY2(listed.count(json::toStd(name)), qPrintable(where));
                        pictures.insert(image);
                    }
                    // The set keeps equal pictures once, so it is smaller than choices when two
                    // choices look the same.
                    QCOMPARE(int(pictures.size()), choices);
                    const QString explanation = text(item["explanation"]["text"]);
                    QVERIFY2(explanation.endsWith(
                                 QStringLiteral("That is answer %1.").arg(letter(answerAt))),
                             qPrintable(where + u' ' + explanation));
                    // Words are the pieces between spaces; empty pieces are skipped so that a
                    // double space does not count as a word.
                    QVERIFY2(explanation.split(u' ', Qt::SkipEmptyParts).size() <= 25,
                             qPrintable(where + u' ' + explanation));
                }
            }
        }
    }

    // One generator object answers twice, so a draw not fixed by the request, or state left over
    // from the first call, can show up as a difference in the text.
    void sameRequestSameRecord() {
        const AuralReasoning aural(objectsJson());
        const Request asked = request(4, 77, 4, 1);
        QCOMPARE(aural.make(asked).dump(), aural.make(asked).dump());
    }

    void packHearsNoQuestionTwice_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("slug");
        // The slug is part of the id that is hashed into the seed, so the two packs ask for the
        // same difficulties, choice counts and places but with other seeds.
        for (const char* slug : {"k", "grade1-practice"}) {
            QTest::addRow("aural reasoning, %s", slug) << QStringLiteral("aural_reasoning") << slug;
            QTest::addRow("sentence completion, %s", slug)
                << QStringLiteral("sentence_completion") << slug;
        }
    }
    // Numbers the ids 001 to 040 and requires 40 different stems. Since each seed comes from the
    // id, a change to the id format, to stableHash or to a generator can bring two equal stems.
    void packHearsNoQuestionTwice() {
        QFETCH(QString, key);
        QFETCH(QString, slug);
        const std::unique_ptr<Generator> generator = generatorNamed(key);
        QSet<QString> stems;
        for (int i = 0; i < 40; ++i) {
            const QString id =
                QStringLiteral("%1-%2-%3").arg(slug, key).arg(i + 1, 3, 10, QLatin1Char('0'));
            // The integer division gives eight questions to each difficulty: i from 0 to 7 gives
            // 1, 8 to 15 gives 2, and 32 to 39 gives 5. Choices alternate between 3 and 4, and the
            // place runs through 0 to 2, which exists with either.
            Request asked = request(1 + i * 5 / 40, stableHash(id), 3 + i % 2, i % 3);
            asked.id = id;
            const QString stem = text(generator->make(asked)["stem"]["text"]);
            QVERIFY2(!stems.contains(stem), qPrintable(id + u' ' + stem));
            stems.insert(stem);
        }
    }

    void harderQuestionsAskMore() {
        // Plain one-clue questions at the bottom; two clues or the later kinds of relation
        // (what things turn into or are made from) at the top.
        const AuralReasoning aural(objectsJson());
        for (quint64 seed = 1; seed <= 30; ++seed) {
            const Json easy = aural.make(request(1, seed, 3, 0))["clue"];
            QVERIFY(!easy.contains("colour"));
            QVERIFY(text(easy["kind"]) == QStringLiteral("relation") ||
                    text(easy["kind"]) == QStringLiteral("of") ||
                    text(easy["kind"]) == QStringLiteral("category"));
            const Json hard = aural.make(request(5, seed, 3, 0))["clue"];
            // A clue without a relation reads as empty here, so it can pass only by its kind.
            const QString relation = hard.contains("relation") ? text(hard["relation"]) : QString();
            QVERIFY2(text(hard["kind"]) == QStringLiteral("clues") ||
                         relation == QStringLiteral("made from"),
                     hard.dump().c_str());
        }
    }

    // Many rows take a sound record and spoil one thing, so the refusal can be laid to that fault.
    // The rows marked true show that the checker does not simply turn everything down.
    void auralCheckerRejects_data() {
        QTest::addColumn<Json>("item");
        QTest::addColumn<bool>("proven");
        // Of car, bird and drum only bird lives in a nest, so B is right; putting owl in place of
        // drum makes two choices fit.
        const Json nest{{"kind", "relation"}, {"relation", "lives in"}, {"b", "nest"}};
        const QString nestStem = QStringLiteral("Which one lives in a nest?");
        // Both conditions must hold for one object: banana meets them, apple fails on colour and
        // taxi is yellow but no fruit.
        const Json yellowFruit{{"kind", "category"}, {"category", "fruit"}, {"colour", "yellow"}};
        const QString fruitStem = QStringLiteral("Which one is a fruit and is yellow?");
        QTest::newRow("sound") << handMade(nestStem, nest, {"car", "bird", "drum"}, "B") << true;
        QTest::newRow("answer keyed wrong")
            << handMade(nestStem, nest, {"car", "bird", "drum"}, "A") << false;
        QTest::newRow("a second right answer")
            << handMade(nestStem, nest, {"car", "bird", "owl"}, "B") << false;
        QTest::newRow("colour and group")
            << handMade(fruitStem, yellowFruit, {"apple", "banana", "taxi"}, "B") << true;
        QTest::newRow("yellow, not a fruit")
            << handMade(fruitStem, yellowFruit, {"apple", "taxi", "lion"}, "B") << false;
        // The clue alone would still prove B, but the words the child hears ask about a tree, so
        // stem and clue must be compared.
        QTest::newRow("stem does not match its clue")
            << handMade(QStringLiteral("Which one lives in a tree?"), nest, {"car", "bird", "drum"},
                        "B")
            << false;
        QTest::newRow("clue the table cannot say")
            << handMade(nestStem,
                        Json{{"kind", "relation"}, {"relation", "flies to"}, {"b", "nest"}},
                        {"car", "bird", "drum"}, "B")
            << false;
        QTest::newRow("unknown object")
            << handMade(nestStem, nest, {"car", "bird", "spaceship"}, "B") << false;
        // Drum keeps its picture among the choices but leaves the object list.
        Json unlisted = handMade(nestStem, nest, {"car", "bird", "drum"}, "B");
        unlisted["objects"] = Json::array({"car", "bird"});
        QTest::newRow("picture not listed") << unlisted << false;
        Json noLayout = handMade(nestStem, nest, {"car", "bird", "drum"}, "B");
        noLayout["layout"] = Json{{"type", "row"}};
        QTest::newRow("not read aloud") << noLayout << false;
        // The key is removed altogether, so the checker must cope with a field that is absent.
        Json noClue = handMade(nestStem, nest, {"car", "bird", "drum"}, "B");
        noClue.erase("clue");
        QTest::newRow("no clue") << noClue << false;
        QTest::newRow("clues not a list")
            << handMade(QStringLiteral("Which one is it?"),
                        Json{{"kind", "clues"}, {"clues", "bird"}}, {"car", "bird", "drum"}, "B")
            << false;
        // Every clue in the list must hold for the same object, and owl is the one bird of the
        // three.
        QTest::newRow("two clues")
            << handMade(
                   QStringLiteral("It is a bird. It lives in a nest. Which one is it?"),
                   Json{{"kind", "clues"},
                        {"clues",
                         Json::array({Json{{"kind", "category"}, {"category", "bird"}}, nest})}},
                   {"squirrel", "owl", "bee"}, "B")
            << true;
        // What is said of birds holds for every bird: a swan lives in a nest too.
        QTest::newRow("two clues, another bird")
            << handMade(
                   QStringLiteral("It is a bird. It lives in a nest. Which one is it?"),
                   Json{{"kind", "clues"},
                        {"clues",
                         Json::array({Json{{"kind", "category"}, {"category", "bird"}}, nest})}},
                   {"squirrel", "owl", "swan"}, "B")
            << false;
        // A hen flaps up onto a fence: it is neither clearly a flyer nor clearly not.
        QTest::newRow("a doubtful choice for a group")
            << handMade(QStringLiteral("Which one can fly?"),
                        Json{{"kind", "category"}, {"category", "flying thing"}},
                        {"dog", "kite", "hen"}, "B")
            << false;
        // Many families keep a fish: "not a pet" would be a guess.
        QTest::newRow("a doubtful choice for not in a group")
            << handMade(QStringLiteral("Which one is not a pet?"),
                        Json{{"kind", "not"}, {"category", "pet"}}, {"dog", "fish", "cat"}, "B")
            << false;
        // Cow and car are both no fruit, so two choices answer the question.
        QTest::newRow("odd one out, two outside")
            << handMade(QStringLiteral("Which one is not a fruit?"),
                        Json{{"kind", "not"}, {"category", "fruit"}}, {"apple", "cow", "car"}, "B")
            << false;
        // Records of the wrong shape must come back unproven; an exception leaving check would
        // fail the test.
        QTest::newRow("not an object") << Json::array({1, 2}) << false;
        Json badChoices = handMade(nestStem, nest, {"car", "bird", "drum"}, "B");
        badChoices["choices"] = Json{{"A", 1}};
        QTest::newRow("malformed choices") << badChoices << false;
    }
    void auralCheckerRejects() {
        QFETCH(Json, item);
        QFETCH(bool, proven);
        const Check check = AuralReasoning(objectsJson()).check(item);
        QVERIFY2(check.proven == proven, qPrintable(check.problem + check.note));
        // A proven result must also carry a note with the word fails in it; a refused one is
        // judged by the verdict alone.
        if (proven) {
            QVERIFY(check.note.contains(QStringLiteral("fails")));
        }
    }

    void sentenceCheckerRejects_data() {
        QTest::addColumn<Json>("item");
        QTest::addColumn<bool>("proven");
        // The clue gives the subject and the relation and leaves the other end open for the
        // choices to fill.
        const Json bird{{"kind", "finish"}, {"a", "bird"}, {"relation", "lives in"}};
        const QString stem =
            QStringLiteral("A bird lives in a... what? Which picture finishes it?");
        QTest::newRow("sound") << handMade(stem, bird, {"worm", "nest", "cow"}, "B") << true;
        QTest::newRow("answer keyed wrong")
            << handMade(stem, bird, {"worm", "nest", "cow"}, "C") << false;
        // A bird lives in a tree as well, so nest is no longer the only picture that finishes the
        // sentence.
        QTest::newRow("a second right answer")
            << handMade(stem, bird, {"tree", "nest", "cow"}, "B") << false;
        // The clue still points to nest, but the spoken words now ask what a bird eats.
        QTest::newRow("stem does not match its clue")
            << handMade(QStringLiteral("A bird eats... what? Which picture finishes it?"), bird,
                        {"worm", "nest", "cow"}, "B")
            << false;
        QTest::newRow("unknown object")
            << handMade(stem, bird, {"worm", "nest", "unicorn"}, "B") << false;
        // The subject is a number and the relation is absent, so this tries a wrong type and a
        // missing field together.
        QTest::newRow("malformed clue")
            << handMade(stem, Json{{"kind", "finish"}, {"a", 3}}, {"worm", "nest", "cow"}, "B")
            << false;
    }
    // Works as auralCheckerRejects does, but asks nothing of the note.
    void sentenceCheckerRejects() {
        QFETCH(Json, item);
        QFETCH(bool, proven);
        const Check check = SentenceCompletionYoung(objectsJson()).check(item);
        QVERIFY2(check.proven == proven, qPrintable(check.problem + check.note));
    }
};

QTEST_MAIN(TestListeningGenerators)
#include "test_listening_generators.moc"
