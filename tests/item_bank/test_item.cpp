/*
 * Tests how an Item is read from JSON and written back, along with the lookups of enum names,
 * grade levels and pack slugs. Many tests start from one small valid record, change a field and
 * look at what Item::fromJson makes of it: some faults end in a FormatError, others fall back to a
 * default. Written records are compared by key order or by their full text, so the order of keys
 * is held fixed too. The tests share no state and can run in any order.
 */
#include <QTest>

#include "item.h"
#include "json_edit.h"
#include "specs.h"

using namespace mindwick;
using mindwick::testing::keysOf;
using mindwick::testing::with;
using mindwick::testing::without;

namespace {

// Holds just the five keys that a record cannot do without; badRecordsFail takes each of them out
// in turn and expects an error. An optional key added here would hide its default from
// minimalRecordTakesDefaults.
Json minimal() {
    return Json::parse(R"({"id": "q1", "level": "7", "subtest": "verbal_analogies",
                           "choices": [{"id": "A"}, {"id": "B"}], "answer": "A"})");
}

}  // namespace

// Lets the test tables carry Json values in a column. The macro belongs at global scope, so it
// stands after the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(Json)

class TestItem : public QObject {
    Q_OBJECT

  private slots:
    void minimalRecordTakesDefaults() {
        const Item item = Item::fromJson(minimal());
        QCOMPARE(item.schemaVersion, 1);
        QCOMPARE(item.id, QStringLiteral("q1"));
        QCOMPARE(item.tests, std::vector<TestId>{TestId::cogat});
        QCOMPARE(item.locale, QStringLiteral("en-US"));
        // The battery stays at its default although the subtest is a verbal one, so it is not
        // worked out from the subtest.
        QCOMPARE(item.battery, Battery::nonverbal);
        QCOMPARE(item.difficulty, 3);
        QVERIFY(item.skills.isEmpty());
        QVERIFY(item.assets.isEmpty());
        QVERIFY(item.directions.isEmpty() && item.stem.isEmpty() && item.explanation.isEmpty());
        QVERIFY(!item.generator);
        QVERIFY(item.review == Review::defaults());
        QVERIFY(item.ai == AiFlags{});
        QVERIFY(item.additional.empty());
        QCOMPARE(item.choices.size(), std::size_t(2));
        QCOMPARE(item.answer, QStringLiteral("A"));
    }

    void badRecordsFail_data() {
        QTest::addColumn<Json>("record");
        // The message column holds a fragment that the error text must contain. It names the key
        // at fault where it can, so a row does not pass on an error about some other field.
        QTest::addColumn<QString>("message");
        // base is const and each row gets its own changed copy, so a row made from it has a single
        // fault and the rows do not affect each other.
        const Json base = minimal();
        QTest::newRow("not an object") << Json::array() << "must be a JSON object";
        QTest::newRow("no id") << without(base, "id") << "\"id\" is missing";
        QTest::newRow("id is a number") << with(base, "id", 7) << "\"id\" must be a string";
        QTest::newRow("no level") << without(base, "level") << "\"level\" is missing";
        // A null in a required field counts as a wrong type and not as a missing key. In an
        // optional field such as difficulty, null gives the default instead, as lenientFields
        // shows.
        QTest::newRow("level is null") << with(base, "level", nullptr) << "\"level\" must be";
        QTest::newRow("no subtest") << without(base, "subtest") << "\"subtest\" is missing";
        QTest::newRow("no choices") << without(base, "choices") << "\"choices\" is missing";
        QTest::newRow("choices not array") << with(base, "choices", Json::object()) << "choices";
        // The faults go one level deeper from here: first an entry that is no object, then an
        // object with a missing or wrong field, then the audio object inside a choice.
        QTest::newRow("choice not object")
            << with(base, "choices", Json::array({"A"})) << "must hold only objects";
        QTest::newRow("choice without id")
            << with(base, "choices", Json::array({Json{{"text", "cat"}}})) << "\"id\" is missing";
        QTest::newRow("choice text number")
            << with(base, "choices", Json::array({Json{{"id", "A"}, {"text", 3}}})) << "\"text\"";
        QTest::newRow("choice audio without path")
            << with(base, "choices", Json::array({Json{{"id", "A"}, {"audio", Json::object()}}}))
            << "\"path\" is missing";
        QTest::newRow("no answer") << without(base, "answer") << "\"answer\" is missing";
        QTest::newRow("difficulty as text") << with(base, "difficulty", "3") << "\"difficulty\"";
        QTest::newRow("schemaVersion as text") << with(base, "schemaVersion", "1") << "schemaVer";
        QTest::newRow("locale as number") << with(base, "locale", 1) << "\"locale\"";
        QTest::newRow("tests not an array") << with(base, "tests", "cogat") << "\"tests\"";
        QTest::newRow("directions as array")
            << with(base, "directions", Json::array()) << "\"directions\" must be an object";
        // A prompt has to be an object even when it holds nothing but text; a bare string is not
        // taken as a short form.
        QTest::newRow("stem as text") << with(base, "stem", "What?") << "\"stem\"";
        QTest::newRow("prompt text number")
            << with(base, "stem", Json{{"text", 1}}) << "\"text\" must be a string";
        // One wrong entry makes the whole list fail. The tests list is more lenient and replaces
        // such an entry with cogat.
        QTest::newRow("skills with a number")
            << with(base, "skills", Json::array({"a", 2})) << "\"skills\"";
        QTest::newRow("assets with null")
            << with(base, "assets", Json::array({nullptr})) << "\"assets\"";
        // The generator as a whole may be left out, but once it is there its seed is required.
        QTest::newRow("generator without seed")
            << with(base, "generator", Json{{"id", "g"}, {"version", 1}}) << "\"seed\" is missing";
        QTest::newRow("generator version text")
            << with(base, "generator", Json{{"id", "g"}, {"version", "1"}, {"seed", 1}})
            << "\"version\" must be a number";
        QTest::newRow("review as text") << with(base, "review", "approved") << "\"review\"";
        QTest::newRow("review note number")
            << with(base, "review", Json{{"note", 5}}) << "\"note\" must be a string";
        QTest::newRow("ai as boolean") << with(base, "ai", true) << "\"ai\" must be an object";
    }

    void badRecordsFail() {
        QFETCH(Json, record);
        QFETCH(QString, message);
        // QFAIL records the failure and returns from the function without throwing, so the handler
        // below does not see it. An exception of another type is not caught here and fails the
        // row.
        try {
            Item::fromJson(record);
            QFAIL("read a record that should fail");
        } catch (const FormatError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void lenientFields_data() {
        // The four columns after the record are the full expected outcome, so each row also shows
        // that changing one field leaves the other three alone.
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("tests");
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<int>("schemaVersion");
        QTest::addColumn<QString>("battery");
        const Json base = minimal();
        // An unknown name is replaced where it stands and not dropped: nnat, sat becomes nnat,
        // cogat.
        QTest::newRow("unknown test falls back")
            << with(base, "tests", Json::array({"nnat", "sat"})) << "nnat,cogat" << 3 << 1
            << "nonverbal";
        QTest::newRow("non-string test, duplicates kept")
            << with(base, "tests", Json::array({5, "olsat", "olsat"})) << "cogat,olsat,olsat" << 3
            << 1 << "nonverbal";
        // An empty list is a valid value and stays empty; a null one, in the next row, counts as
        // absent and gives the default.
        QTest::newRow("empty tests")
            << with(base, "tests", Json::array()) << "" << 3 << 1 << "nonverbal";
        QTest::newRow("null tests default")
            << with(base, "tests", nullptr) << "cogat" << 3 << 1 << "nonverbal";
        QTest::newRow("fractional difficulty truncates")
            << with(base, "difficulty", 4.7) << "cogat" << 4 << 1 << "nonverbal";
        // Cutting off the fraction gives -2, where rounding down would give -3. The value is not
        // forced into a range of difficulties either.
        QTest::newRow("negative difficulty truncates toward zero")
            << with(base, "difficulty", -2.5) << "cogat" << -2 << 1 << "nonverbal";
        // 1e300 does not fit an int, and in C++ a plain conversion of such a double is undefined,
        // so the reader has to limit the value first.
        QTest::newRow("huge difficulty is clamped")
            << with(base, "difficulty", 1e300) << "cogat" << std::numeric_limits<int>::max() << 1
            << "nonverbal";
        QTest::newRow("null difficulty")
            << with(base, "difficulty", nullptr) << "cogat" << 3 << 1 << "nonverbal";
        QTest::newRow("schemaVersion 2 changes nothing else")
            << with(base, "schemaVersion", 2) << "cogat" << 3 << 2 << "nonverbal";
        QTest::newRow("known battery")
            << with(base, "battery", "quantitative") << "cogat" << 3 << 1 << "quantitative";
        QTest::newRow("unknown battery")
            << with(base, "battery", "spatial") << "cogat" << 3 << 1 << "nonverbal";
        QTest::newRow("battery as number")
            << with(base, "battery", 1) << "cogat" << 3 << 1 << "nonverbal";
        QTest::newRow("battery name is case sensitive")
            << with(base, "battery", "Verbal") << "cogat" << 3 << 1 << "nonverbal";
    }

    void lenientFields() {
        QFETCH(Json, record);
        QFETCH(QString, tests);
        QFETCH(int, difficulty);
        QFETCH(int, schemaVersion);
        QFETCH(QString, battery);
        const Item item = Item::fromJson(record);
        QStringList names;
        for (TestId t : item.tests) {
            names << nameOf(t);
        }
        // Joining the names puts order, duplicates and number of tests into one comparison. An
        // empty list joins to an empty string.
        QCOMPARE(names.join(u','), tests);
        QCOMPARE(item.difficulty, difficulty);
        QCOMPARE(item.schemaVersion, schemaVersion);
        QCOMPARE(nameOf(item.battery), battery);
    }

    // The text "true" and the number 1 both read as false, so a flag is set by the JSON value true
    // alone. All three flags are written out, false ones included.
    void aiFlagsNeedTheLiteralTrue() {
        const Item item = Item::fromJson(
            with(minimal(), "ai", Json{{"text", "true"}, {"images", 1}, {"audio", true}}));
        QVERIFY(!item.ai.text);
        QVERIFY(!item.ai.images);
        QVERIFY(item.ai.audio);
        QCOMPARE(item.ai.toJson().dump(),
                 std::string(R"({"text":false,"images":false,"audio":true})"));
    }

    void reviewStatus_data() {
        QTest::addColumn<Json>("review");
        QTest::addColumn<QString>("status");
        QTest::newRow("approved") << Json{{"status", "approved"}} << "approved";
        QTest::newRow("rejected with note")
            << Json{{"status", "rejected"}, {"note", "two right answers"}} << "rejected";
        // A status that cannot be read becomes draft, so a misspelt or wrongly typed one does not
        // make a record count as approved.
        QTest::newRow("unknown name") << Json{{"status", "published"}} << "draft";
        QTest::newRow("not text") << Json{{"status", true}} << "draft";
        QTest::newRow("no status") << Json::object() << "draft";
    }

    void reviewStatus() {
        QFETCH(Json, review);
        QFETCH(QString, status);
        QCOMPARE(nameOf(Item::fromJson(with(minimal(), "review", review)).review.status), status);
    }

    void unknownKeysAreKeptFirst() {
        // One unknown key goes in before the known ones and one after them, to show that writing
        // gathers both at the front in the order they were read.
        Json record = Json::object();
        record["layout"] = "matrix2x2";
        const Json base = minimal();
        for (auto it = base.begin(); it != base.end(); ++it) {
            record[it.key()] = it.value();
        }
        record["solution"] = Json{{"folds", Json::array()}, {"keep", 1}};
        const Item item = Item::fromJson(record);
        QCOMPARE(keysOf(item.additional), (std::vector<std::string>{"layout", "solution"}));
        QVERIFY(item.extra("layout") && *item.extra("layout") == Json("matrix2x2"));

        const Json written = item.toJson();
        // The list has keys that the input lacked, such as schemaVersion and locale, because
        // defaults are written out. directions and generator are not in it, since the record has
        // neither.
        QCOMPARE(keysOf(written),
                 (std::vector<std::string>{"layout", "solution", "schemaVersion", "id", "tests",
                                           "level", "locale", "battery", "subtest", "difficulty",
                                           "skills", "stem", "choices", "answer", "explanation",
                                           "assets", "review", "ai"}));
        QVERIFY(written["solution"] == record["solution"]);
    }

    void emptyPromptsAreWrittenByRule() {
        const Json written = Item::fromJson(minimal()).toJson();
        // Empty directions are left out, while an empty stem or explanation is written as an empty
        // object. A reader of the output can count on the last two keys.
        QVERIFY(!written.contains("directions"));
        QVERIFY(written["stem"] == Json::object());
        QVERIFY(written["explanation"] == Json::object());
        QVERIFY(!written.contains("generator"));
        QVERIFY(written["review"] == (Json{{"status", "draft"}}));

        // Directions with audio but no text do not count as empty, so they are written.
        const Json withDirections =
            Item::fromJson(with(minimal(), "directions", Json{{"audio", Json{{"path", "d.mp3"}}}}))
                .toJson();
        QVERIFY(withDirections["directions"] == (Json{{"audio", Json{{"path", "d.mp3"}}}}));
    }

    void fullRecordRoundTrips() {
        // Keys in the written order, so reading and writing gives the same text.
        const Json record = Json::parse(R"({
          "layout": "row",
          "schemaVersion": 1, "id": "q7", "tests": ["olsat", "cogat"], "level": "C",
          "locale": "en-GB", "battery": "verbal", "subtest": "antonyms", "difficulty": 5,
          "skills": ["opposites"],
          "directions": {"text": "Pick the opposite.", "audio": {"path": "a/d.mp3", "timings": "t.json"}},
          "stem": {"text": "hot"},
          "choices": [{"id": "A", "text": "cold", "image": "obj/ice.svg",
                       "audio": {"path": "a/cold.mp3"}}, {"id": "B", "text": "warm"}],
          "answer": "A",
          "explanation": {"text": "Hot and cold are opposites."},
          "assets": ["obj/sun.svg"],
          "generator": {"id": "antonyms", "version": 3, "seed": 9007199254740993},
          "review": {"status": "approved", "note": "checked", "at": "2026-12-01T10:00:00Z"},
          "ai": {"text": true, "images": false, "audio": false}
        })");
        const Item item = Item::fromJson(record);
        // Comparing the dumped text tests the order of keys as well as their values. Spaces and
        // line breaks of the literal play no part, as parsing drops them.
        QCOMPARE(item.toJson().dump(), record.dump());
        // This seed is 2^53 + 1, the first whole number that a double cannot hold. Passed through
        // a double it would come back as 9007199254740992, so it must stay an integer all the way.
        QCOMPARE(item.generator->seed, qint64(9007199254740993LL));
        QVERIFY(Item::fromJson(item.toJson()) == item);
    }

    void enumByNameMatchesInListOrder() {
        // Each fallback differs from the value that a wrong lookup would give, so a match and a
        // fallback cannot be mistaken for each other. VERBAL falls back because case matters.
        QCOMPARE(enumByName<Battery>(kBatteries, QStringLiteral("verbal"), Battery::nonverbal),
                 Battery::verbal);
        QCOMPARE(enumByName<Battery>(kBatteries, QStringLiteral("VERBAL"), Battery::quantitative),
                 Battery::quantitative);
        // Only the values in the list passed in are searched: cogat is a valid name, but this list
        // lacks it, so the fallback comes back.
        const std::array<TestId, 2> some{TestId::nnat, TestId::olsat};
        QCOMPARE(enumByName<TestId>(some, QStringLiteral("cogat"), TestId::ccat), TestId::ccat);
        // A null pointer stands for an absent value and gives the fallback, and so does a JSON
        // value that is not a string, as below.
        QCOMPARE(enumByName<TestId>(kTestIds, nullptr, TestId::olsat), TestId::olsat);
        const Json number = 3;
        QCOMPARE(enumByName<TestId>(kTestIds, &number, TestId::nnat), TestId::nnat);
    }

    // A slug is the test's name, a dash and the level. A numeric level gets an l in front and its
    // slash becomes a dash, so 13/14 gives l13-14; a letter level is put in lower case, so A gives
    // a.
    void levelsAndSlugs_data() {
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("slug");
        QTest::newRow("cogat K") << "cogat"
                                 << "K"
                                 << "5/6"
                                 << "cogat-l5-6";
        QTest::newRow("cogat 1") << "cogat"
                                 << "1"
                                 << "7"
                                 << "cogat-l7";
        QTest::newRow("cogat 3") << "cogat"
                                 << "3"
                                 << "9"
                                 << "cogat-l9";
        QTest::newRow("cogat 7") << "cogat"
                                 << "7"
                                 << "13/14"
                                 << "cogat-l13-14";
        QTest::newRow("ccat 2") << "ccat"
                                << "2"
                                << "8"
                                << "ccat-l8";
        QTest::newRow("ccat 8") << "ccat"
                                << "8"
                                << "13/14"
                                << "ccat-l13-14";
        QTest::newRow("olsat K") << "olsat"
                                 << "K"
                                 << "A"
                                 << "olsat-a";
        QTest::newRow("olsat 4") << "olsat"
                                 << "4"
                                 << "E"
                                 << "olsat-e";
        // Grades 4 and 5 share level E here, so a level cannot be turned back into a single grade.
        QTest::newRow("olsat 5") << "olsat"
                                 << "5"
                                 << "E"
                                 << "olsat-e";
        QTest::newRow("olsat 6") << "olsat"
                                 << "6"
                                 << "F"
                                 << "olsat-f";
        QTest::newRow("nnat K") << "nnat"
                                << "K"
                                << "A"
                                << "nnat-a";
        QTest::newRow("nnat 3") << "nnat"
                                << "3"
                                << "D"
                                << "nnat-d";
        QTest::newRow("nnat 4") << "nnat"
                                << "4"
                                << "D"
                                << "nnat-d";
        QTest::newRow("nnat 6") << "nnat"
                                << "6"
                                << "E"
                                << "nnat-e";
        QTest::newRow("nnat 7") << "nnat"
                                << "7"
                                << "F"
                                << "nnat-f";
    }

    void levelsAndSlugs() {
        QFETCH(QString, test);
        QFETCH(QString, grade);
        QFETCH(QString, level);
        QFETCH(QString, slug);
        // A test name misspelt in the table would quietly run as cogat, the fallback.
        const TestId id = enumByName<TestId>(kTestIds, test, TestId::cogat);
        QCOMPARE(levelForGrade(id, grade), level);
        QCOMPARE(packSlug(id, level), slug);
    }

    void unknownGradesFail_data() {
        QTest::addColumn<QString>("grade");
        // Grades are matched as exact text: k is not K, a leading space is not trimmed, and 0 does
        // not stand for K.
        QTest::newRow("9") << "9";
        QTest::newRow("empty") << "";
        QTest::newRow("lower-case k") << "k";
        QTest::newRow("padded") << " 1";
        QTest::newRow("zero") << "0";
    }

    void unknownGradesFail() {
        QFETCH(QString, grade);
        try {
            levelForGrade(TestId::cogat, grade);
            QFAIL("accepted an unknown grade");
        } catch (const std::invalid_argument& e) {
            // The whole message is compared, with the grade quoted as it was given, so the space
            // in " 1" and an empty grade stay visible.
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Unknown grade \"%1\"").arg(grade));
        }
    }
};

// These tests compare plain values and need no event loop, so the macro runs them without an
// application object.
QTEST_APPLESS_MAIN(TestItem)
#include "test_item.moc"
