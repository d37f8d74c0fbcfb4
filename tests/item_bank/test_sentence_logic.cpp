/*
 * Data-driven Qt tests that put three question generators through the same cycle: build one from
 * the lists in reasoning.json, make a record from a seeded request, and hand the record to the
 * generator's own check. Good records must be proven and carry the requested key; records broken
 * on purpose must be turned down with a problem text. A shorthand for claims feeds the judging
 * function directly, so its verdicts are tested apart from the question texts. The loaded lists
 * are the only state the tests share, and a test that wants them different changes its own copy.
 */
#include <QFile>
#include <QTest>
#include <memory>
#include <set>

#include "logic_generators.h"
#include "sentence_arrangement.h"
#include "speakable.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// The lambda runs on the first call only, so the file is read and parsed once for the whole run.
// The reference is const because every test sees the same object.
const Json& reasoning() {
    static const Json loaded = [] {
        QFile file(QStringLiteral(MINDWICK_CONTENT_DIR "/reasoning.json"));
        // qFatal ends the whole run rather than failing one test, since all the tests but the one
        // for bare logic build generators from these lists.
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("reasoning.json is missing");
        }
        return json::parse(file.readAll().toStdString(), QStringLiteral("reasoning.json"));
    }();
    return loaded;
}

// A test can pass its own lists to see the constructor refuse them; otherwise the shared ones are
// used.
std::unique_ptr<Generator> generatorNamed(const QString& key, const Json& lists = reasoning()) {
    if (key == "sentence_arrangement") {
        return std::make_unique<SentenceArrangement>(lists);
    }
    if (key == "logical_selection") {
        return std::make_unique<LogicalSelection>(lists);
    }
    // Every key other than the two above ends here, so a misspelt key gives an Inference and no
    // error.
    return std::make_unique<Inference>(lists);
}

// answerAt counts from zero, so the default 1 asks for the key at B. It must stay below the number
// of choices, which is 4 at level D and 5 at any other level.
Request request(const QString& level, int difficulty, quint64 seed, int answerAt = 1) {
    return Request{.id = QStringLiteral("r-%1-%2").arg(difficulty).arg(seed),
                   .level = level,
                   .reader = true,
                   .difficulty = difficulty,
                   .choices = level == "D" ? 4 : 5,
                   .answerAt = answerAt,
                   .seed = seed};
}

QStringList texts(const Json& list) {
    QStringList out;
    for (const Json& t : list) {
        out.append(json::toQString(t));
    }
    return out;
}

// "all a b", "is Mia a", "more Mia Jon", "most Mia": a claim in a few words.
Claim claim(const QString& words) {
    // The fields of a Claim are filled in the order form, a, b, x, y: a and b hold groups, x and y
    // hold people. The words are not counted, so a claim that is too short would index past the
    // end of w.
    const QStringList w = words.split(u' ');
    const QString& form = w[0];
    // The person is written before the group but stored after it: "is Mia art" becomes form "is",
    // a = "art", x = "Mia", with b and y empty.
    if (form == "is" || form == "isNot") {
        return {form, w[2], {}, w[1], {}};
    }
    if (form == "more") {
        return {form, {}, {}, w[1], w[2]};
    }
    if (form == "most" || form == "least") {
        return {form, {}, {}, w[1], {}};
    }
    // Any other form is read as a claim about two groups, which covers all, none, some and
    // someNot: "all art chess" gives a = "art" and b = "chess".
    return {form, w[1], w[2], {}, {}};
}

// Claims are parted by a comma and one space. The list must hold at least one claim, because
// splitting an empty string still gives one empty piece, and claim() would then look for a second
// word that is not there.
std::vector<Claim> claims(const QString& list) {
    std::vector<Claim> out;
    for (const QString& c : list.split(QStringLiteral(", "))) {
        out.push_back(claim(c));
    }
    return out;
}

const QStringList kKeys{"sentence_arrangement", "logical_selection", "inference"};
const QStringList kLevels{"D", "E", "F"};

}  // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table of rows. The helper at the end sits under plain private, so it is not
// run as a test.
class TestSentenceLogic : public QObject {
    Q_OBJECT

  private slots:
    // The hand-made lists: no thing says a part is both always and only often there, every
    // kind a verb or adjective asks for is a kind some noun has, and scenes and orderings are
    // told apart by their ids.
    void reasoningListsHoldTogether() {
        const Json& r = reasoning();
        const QStringList names = texts(r["names"]);
        // A set drops repeats, so the two sizes agree only when no name is listed twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        std::set<std::string> things;
        for (const Json& t : r["things"]) {
            // insert reports false in second when the name is already in the set, which is how a
            // repeated thing is caught and named in the failure.
            QVERIFY2(things.insert(t["name"].get<std::string>()).second,
                     t["name"].get<std::string>().c_str());
            const QStringList always = texts(t["always"]), often = texts(t["often"]);
            QVERIFY(!always.isEmpty());
            QVERIFY2(often.size() >= 4, t["name"].get<std::string>().c_str());
            for (const QString& part : often) {
                // An always part is a right answer to a parts question, so a part in both lists
                // would be right and wrong for the same thing.
                QVERIFY2(!always.contains(part), qPrintable(part));
            }
            // The leading space makes sure something stands before the name: for a thing named
            // "kite", "a kite" passes and a bare "kite" fails.
            QVERIFY(json::toQString(t["a"]).endsWith(u' ' + json::toQString(t["name"])));
        }
        // Gathers every kind a noun can offer. It has to be complete, with the noun words
        // themselves and "person" added, before the verbs and adjectives are compared with it.
        std::set<QString> nounKinds;
        for (const Json& n : r["sentences"]["nouns"]) {
            for (const QString& k : texts(n["kinds"])) {
                nounKinds.insert(k);
            }
            nounKinds.insert(json::toQString(n["word"]));  // an adjective may name a noun
        }
        nounKinds.insert(QStringLiteral("person"));  // the names
        for (const QString& k : texts(r["sentences"]["people eat"])) {
            QVERIFY2(nounKinds.contains(k), qPrintable(k));
        }
        for (const char* part : {"adjectives", "verbs", "nouns"}) {
            for (const Json& w : r["sentences"][part]) {
                for (const char* key :
                     {"fits", "could", "subject", "object", "to", "thing", "eats"}) {
                    // Each word carries only some of the seven keys. The empty array given as
                    // default lets a missing key pass as a list with nothing to test.
                    for (const QString& k : texts(w.value(key, Json::array()))) {
                        QVERIFY2(nounKinds.contains(k),
                                 qPrintable(k + " in " + json::toQString(w["word"])));
                    }
                }
            }
        }
        for (const char* list : {"scenes", "orderings"}) {
            // The set is made anew for each list, so ids must differ among the scenes and among
            // the orderings, while a scene and an ordering may share one.
            std::set<std::string> ids;
            for (const Json& entry : r[list]) {
                QVERIFY(ids.insert(entry["id"].get<std::string>()).second);
            }
        }
        // make_unique does not return null, so the real test is that no constructor throws on the
        // shipped lists. The malformed lists below rely on this: what they are refused for is the
        // one change made to them.
        for (const QString& key : kKeys) {
            QVERIFY(generatorNamed(key) != nullptr);
        }
    }

    void malformedListsAreRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fault");
        // Every generator must refuse lists of the wrong type altogether. The three rows after the
        // loop each damage a part that one generator depends on.
        for (const QString& key : kKeys) {
            QTest::newRow(qPrintable(key + ": not an object")) << key << "not an object";
        }
        QTest::newRow("sentence word twice") << "sentence_arrangement"
                                             << "word twice";
        QTest::newRow("thing without often parts") << "logical_selection"
                                                   << "few often parts";
        QTest::newRow("scene with one property") << "inference"
                                                 << "thin scene";
    }
    void malformedListsAreRefused() {
        QFETCH(QString, key);
        QFETCH(QString, fault);
        // A copy, so the damage done below does not reach the shared lists that the other tests
        // read.
        Json r = reasoning();
        if (fault == "not an object") {
            r = Json::array();
        } else if (fault == "word twice") {
            // The new entry is well formed by itself; what is wrong is that "cat" is already among
            // the nouns.
            r["sentences"]["nouns"].push_back(Json{{"word", "cat"}, {"kinds", {"animal"}}});
        } else if (fault == "few often parts") {
            r["things"][0]["often"] = Json::array({"a map"});
        } else {
            // Reached for "thin scene", and for any fault not named above. The property kept is a
            // real one from the same scene, so only their number is wrong.
            r["scenes"][0]["properties"] = Json::array({r["scenes"][0]["properties"][0]});
        }
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, generatorNamed(key, r));
    }

    // Many questions of every section, level and difficulty: each is proven by its own
    // checker, keyed where asked, with distinct choices, a stem that reads aloud as written
    // and an explanation of the keyed answer.
    void questionsAreProven_data() {
        QTest::addColumn<QString>("key");
        for (const QString& key : kKeys) {
            QTest::newRow(qPrintable(key)) << key;
        }
    }
    void questionsAreProven() {
        QFETCH(QString, key);
        const std::unique_ptr<Generator> generator = generatorNamed(key);
        for (const QString& level : kLevels) {
            for (int difficulty = 1; difficulty <= 5; ++difficulty) {
                for (quint64 seed = 0; seed < 16; ++seed) {
                    // The multiplier spreads the sixteen small seeds apart, and the remainder
                    // moves the key through every position the level has. At level E, seed 6
                    // becomes 6 * 7919 + 13 = 47527 with the key at 6 % 5 = 1, which is B.
                    const Request r = request(level, difficulty, seed * 7919 + 13,
                                              int(seed % (level == "D" ? 4 : 5)));
                    const Json item = generator->make(r);
                    // The seed shown in a failure is the loop's counter. To make the same question
                    // again, multiply it by 7919 and add 13. The record is dumped as well, so the
                    // failure can be read without a new run.
                    const QString where = QStringLiteral("%1 level %2 difficulty %3 seed %4: %5")
                                              .arg(key, level)
                                              .arg(difficulty)
                                              .arg(seed)
                                              .arg(QString::fromStdString(item.dump()));
                    QVERIFY2(item["review"]["status"] == "approved", qPrintable(where));
                    // check sees the finished record and not the request, so comparing its answer
                    // with answerAt shows that the key landed where it was asked for.
                    const Check check = generator->check(item);
                    QVERIFY2(check.proven, qPrintable(where));
                    QCOMPARE(check.answer, letter(r.answerAt));
                    QCOMPARE(int(item["choices"].size()), r.choices);
                    std::set<std::string> shown;
                    for (const Json& choice : item["choices"]) {
                        QVERIFY(shown.insert(choice["text"].get<std::string>()).second);
                    }
                    const QString stem = json::toQString(item["stem"]["text"]);
                    // speakable must leave the stem as it is, which means that the text on the
                    // page and the text read aloud are the same.
                    QCOMPARE(speakable(stem), stem);
                    const QString explanation = json::toQString(item["explanation"]["text"]);
                    QVERIFY2(explanation.endsWith(
                                 QStringLiteral(" That is answer %1.").arg(letter(r.answerAt))),
                             qPrintable(explanation));
                    // The closing sentence must also be one that splitAnswerSuffix can part from
                    // the rest, giving exactly two pieces: the reasoning and the answer.
                    QCOMPARE(splitAnswerSuffix(explanation).size(), 2);
                    // The same request must give the same record again from the same generator, so
                    // neither the first make nor the check in between may leave anything behind
                    // that changes the next result.
                    QVERIFY(generator->make(r) == item);
                }
            }
        }
    }

    // A section of forty questions, as a pack lays them out, never shows the same stem twice.
    void sectionsDoNotRepeat_data() { questionsAreProven_data(); }
    void sectionsDoNotRepeat() {
        QFETCH(QString, key);
        const std::unique_ptr<Generator> generator = generatorNamed(key);
        for (const QString& level : kLevels) {
            // Emptied for each level: a stem may come back at another level, but not within one
            // section.
            std::set<std::string> stems;
            for (int i = 0; i < 40; ++i) {
                // Integer division gives eight questions to each difficulty: i from 0 to 7 gives
                // 1, from 8 to 15 gives 2, and i = 39 gives 1 + 195 / 40 = 5. The key runs through
                // A to D only, so that it also fits the four choices of level D.
                Request r = request(level, 1 + i * 5 / 40, 0, i % 4);
                r.id =
                    QStringLiteral("olsat-%1-%2-%3").arg(level, key).arg(i + 1, 3, 10, QChar(u'0'));
                // The seed comes from the bytes of the id, two for each UTF-16 unit, so all forty
                // questions have seeds of their own. Passing a fixed 5 as the hash seed keeps Qt's
                // per-process random seed out of it; without that a repeat could show up in one
                // run and not in the next.
                r.seed = qHashBits(r.id.data(), std::size_t(r.id.size()) * 2, 5);
                const Json item = generator->make(r);
                QVERIFY2(item["review"]["status"] == "approved", item.dump().c_str());
                QVERIFY2(stems.insert(item["stem"]["text"].get<std::string>()).second,
                         qPrintable(level + ": " + json::toQString(item["stem"]["text"])));
            }
        }
    }

    // Easy sentence questions have four words and ask for an end; the hardest eight and ask
    // for a middle word. Easy selection questions ask about parts; the hardest about orders.
    void difficultyShapesTheQuestion() {
        const SentenceArrangement sentences(reasoning());
        const LogicalSelection selection(reasoning());
        for (quint64 seed = 0; seed < 10; ++seed) {
            const QString easy =
                json::toQString(sentences.make(request("E", 1, seed))["stem"]["text"]);
            const QString hard =
                json::toQString(sentences.make(request("E", 5, seed))["stem"]["text"]);
            // The words are listed after the colon with commas between them, so three commas mean
            // four words and seven mean eight. This count holds only while the question after the
            // list has no comma of its own.
            QCOMPARE(easy.section(u':', 1).count(u','), 3);
            QVERIFY2(easy.contains("the first word") || easy.contains("the last word"),
                     qPrintable(easy));
            QCOMPARE(hard.section(u':', 1).count(u','), 7);
            QVERIFY(!hard.contains("the first word") && !hard.contains("the last word"));
            // The two kinds store different reasoning: a parts record names a thing, an order
            // record has premises. The broken records further down use difficulties 2 and 5 and so
            // meet both.
            QVERIFY(selection.make(request("E", 2, seed))["logic"]["kind"] == "parts");
            QVERIFY(selection.make(request("E", 5, seed))["logic"]["kind"] == "order");
        }
    }

    // Sentences the grammar of the lists reads in one way only, in several, or not at all. An
    // adjective a reader could put on another noun makes a second order, also where the lists
    // would not pick it for that noun (red seeds, a soft kite).
    void sentenceOrders_data() {
        QTest::addColumn<QString>("words");
        // The expected sentences must be written in sorted order, because the test sorts what it
        // finds before comparing. An empty list means that the words make no sentence at all.
        QTest::addColumn<QStringList>("sentences");
        QTest::newRow("one order")
            << "yawned cat the sleepy" << QStringList{"the sleepy cat yawned"};
        QTest::newRow("the thing cannot do the eating")
            << "ate the the pear goat" << QStringList{"the goat ate the pear"};
        QTest::newRow("an adjective that fits both nouns")
            << "fed the goat hungry the boy"
            << QStringList{"the boy fed the hungry goat", "the hungry boy fed the goat"};
        QTest::newRow("whom before what")
            << "Mia fed the goat fresh hay" << QStringList{"Mia fed the goat fresh hay"};
        QTest::newRow("a colour a reader puts on the seeds")
            << "the gave crunchy red girl the seeds hen"
            << QStringList{"the girl gave the hen crunchy red seeds",
                           "the girl gave the hen red crunchy seeds",
                           "the girl gave the red hen crunchy seeds"};
        QTest::newRow("a colour a reader puts on the oats")
            << "Lila fresh some oats the hen offered green"
            << QStringList{"Lila offered the green hen some fresh oats",
                           "Lila offered the hen some fresh green oats",
                           "Lila offered the hen some green fresh oats"};
        QTest::newRow("soft fits the kite as well as the puppy")
            << "kite soft the the chased puppy"
            << QStringList{"the puppy chased the soft kite", "the soft puppy chased the kite"};
        QTest::newRow("a warm ball, never a warm girl")
            << "tossed the the girl red warm ball"
            << QStringList{"the girl tossed the red warm ball",
                           "the girl tossed the warm red ball"};
        QTest::newRow("a rubber duck") << "gave the duck the rubber Mia ball"
                                       << QStringList{"Mia gave the duck the rubber ball",
                                                      "Mia gave the rubber duck the ball"};
        QTest::newRow("a count noun needs the") << "boy the kicked ball" << QStringList{};
        QTest::newRow("a word not in the lists") << "the cat zoomed" << QStringList{};
    }
    void sentenceOrders() {
        QFETCH(QString, words);
        QFETCH(QStringList, sentences);
        const SentenceArrangement generator(reasoning());
        QStringList found;
        for (const QStringList& s : generator.sentencesFrom(words.split(u' '))) {
            found.append(s.join(u' '));
        }
        found.sort();
        // The whole lists are compared, so a repeat fails too. Words such as "fed the goat hungry
        // the boy" hold "the" twice, and swapping the two must not bring the same sentence up
        // again.
        QCOMPARE(found, sentences);
    }

    // Adjectives on nouns they really describe read naturally; colours a thing does not have,
    // tastes of plain water and feelings of a temperature do not, though the grammar takes them.
    void naturalPhrases_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("natural");
        QTest::newRow("a red ball") << "the boy kicked the red ball" << true;
        QTest::newRow("a yellow banana") << "Mia picked the yellow banana" << true;
        QTest::newRow("warm milk") << "Tariq fed the kitten warm milk" << true;
        QTest::newRow("crunchy seeds") << "the girl gave the hen crunchy seeds" << true;
        QTest::newRow("nutritious water") << "Tariq fed the kitten nutritious water" << false;
        QTest::newRow("delicious water") << "the astronaut fed the puppy delicious water" << false;
        QTest::newRow("a red banana") << "the pilot picked the red banana" << false;
        // The same sentence is one of the accepted orders in sentenceOrders above. Finding an
        // order and judging how it reads are separate questions, and a reading that sounds odd
        // still counts as a second order.
        QTest::newRow("a green hen") << "Lila offered the green hen some fresh oats" << false;
        QTest::newRow("a blue robin") << "Nadia gave the blue robin some crunchy seeds" << false;
        QTest::newRow("a warm girl") << "the warm girl tossed the ball" << false;
    }
    void naturalPhrases() {
        QFETCH(QString, sentence);
        QFETCH(bool, natural);
        const SentenceArrangement generator(reasoning());
        QCOMPARE(generator.natural(sentence.split(u' ')), natural);
    }

    // Hand-worked arguments: what the brute force says of each claim.
    void bruteForceLogic_data() {
        QTest::addColumn<QString>("premises");
        QTest::addColumn<QString>("claim");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("all, then one member") << "all art chess, is Mia art"
                                              << "is Mia chess"
                                              << "follows";
        QTest::newRow("the converse does not follow") << "all art chess, is Mia art"
                                                      << "all chess art"
                                                      << "could be";
        QTest::newRow("denying the first part") << "all art chess, isNot Mia art"
                                                << "isNot Mia chess"
                                                << "could be";
        QTest::newRow("back from not") << "all art chess, isNot Mia chess"
                                       << "isNot Mia art"
                                       << "follows";
        QTest::newRow("a contradiction") << "none art chess, is Mia art"
                                         << "is Mia chess"
                                         << "cannot be";
        QTest::newRow("none turns around") << "none art chess, all walk art"
                                           << "none chess art"
                                           << "follows";
        // The one who does art and chess and the one who does chess and walks may be two different
        // people, so nobody has to do both art and walking.
        QTest::newRow("some does not chain") << "some art chess, some chess walk"
                                             << "some art walk"
                                             << "could be";
        // With no one in art both premises hold and the claim is false, so it does not strictly
        // follow. Give art one member and that member plays chess and so walks, which leaves
        // nothing to refute the claim.
        QTest::newRow("some from all only if the group has members")
            << "all art chess, all chess walk"
            << "some art walk"
            << "debatable";
        QTest::newRow("an order chains") << "more Mia Jon, more Jon Ava"
                                         << "more Mia Ava"
                                         << "follows";
        QTest::newRow("an order left open") << "more Mia Jon, more Mia Ava"
                                            << "more Jon Ava"
                                            << "could be";
        QTest::newRow("the first of an order") << "more Mia Jon, more Mia Ava"
                                               << "most Mia"
                                               << "follows";
        QTest::newRow("an order turned around") << "more Mia Jon, more Jon Ava"
                                                << "most Ava"
                                                << "cannot be";
        // A child takes every group a sentence names to have members, so these hold for the
        // child although an empty group would make them false.
        QTest::newRow("none, then some of the other group are not") << "none sit park, is Ben sit"
                                                                    << "someNot park sit"
                                                                    << "debatable";
        QTest::newRow("some and none, then some of the last group are not")
            << "some library shelf, none shelf cover"
            << "someNot cover shelf"
            << "debatable";
        QTest::newRow("some and none, about the group named by the some")
            << "some bird bows, none bows tail"
            << "someNot tail bows"
            << "debatable";
        // Takes two steps: whoever is in contest is not a bird, and everything with bows is a
        // bird, so that one has no bows. Only an empty contest group makes the claim false.
        QTest::newRow("all and none, about the group of the none")
            << "all bows bird, none bird contest, is Sam bows"
            << "someNot contest bows"
            << "debatable";
        // Here members do not settle it. Someone in cover is not on the shelf, but may be in the
        // library or not, so the claim can go either way.
        QTest::newRow("some and none leave another group open")
            << "some library shelf, none shelf cover"
            << "someNot cover library"
            << "could be";
        // Anyone in art plays chess and so does not walk. The claim is true only when art is
        // empty, and the expected verdict shows that such a situation does not count towards
        // possible.
        QTest::newRow("true only of an empty group") << "all art chess, none chess walk"
                                                     << "all art walk"
                                                     << "cannot be";
        QTest::newRow("premises that clash") << "more Mia Jon, more Jon Mia"
                                             << "most Mia"
                                             << "no situation";
        QTest::newRow("groups and orders mixed") << "all art chess, more Mia Jon"
                                                 << "most Mia"
                                                 << "no situation";
    }
    void bruteForceLogic() {
        QFETCH(QString, premises);
        QFETCH(QString, claim);
        QFETCH(QString, verdict);
        // The fetched string is also called claim and hides the helper function, so the call needs
        // the leading colons.
        const std::optional<Judgements> judged = judge(claims(premises), {::claim(claim)});
        // judge gives no result, rather than a verdict, when the premises cannot hold together or
        // when they mix groups with orders.
        if (verdict == "no situation") {
            QVERIFY(!judged);
            return;
        }
        QVERIFY(judged);
        const Judgement& j = judged->claims.front();
        // The order of the tests matters. always is the strict verdict, with empty groups counted;
        // a claim that fails it but cannot be refuted once the groups have members is "debatable".
        // Only after both are ruled out does possible part "could be" from "cannot be".
        const QString found = j.always       ? QStringLiteral("follows")
                              : !j.refutable ? QStringLiteral("debatable")
                              : j.possible   ? QStringLiteral("could be")
                                             : QStringLiteral("cannot be");
        QCOMPARE(found, verdict);
        // A counterexample is given exactly when the claim can be refuted, so a debatable claim
        // comes without one.
        QCOMPARE(j.counterexample.isEmpty(), !j.refutable);
    }

    void unknownLevelIsRefused() {
        for (const QString& key : kKeys) {
            // The constructors accept these lists, as the first test shows, so the exception must
            // come from make.
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                     generatorNamed(key)->make(request("9", 3, 1)));
        }
    }

    // The checkers reject broken records: a wrong key, a second right answer among the
    // choices, a stem or stored reasoning that no longer agree, and records that are not
    // questions at all.
    void checkerRejects_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<QString>("fault");
        for (const QString& key : kKeys) {
            // Difficulty 2 gives logical_selection a parts question and 5 an order question, so
            // each fault is tried on both kinds of stored reasoning.
            for (int difficulty : {2, 5}) {
                for (const char* fault : {"wrong key", "second right answer", "stem edited",
                                          "choices not a list", "not an object"}) {
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1 %2: %3").arg(key).arg(difficulty).arg(fault)))
                        << key << difficulty << QString(fault);
                }
            }
        }
        QTest::newRow("sentence with two orders") << "sentence_arrangement" << 1 << "two orders";
        QTest::newRow("sentence word above the level")
            << "sentence_arrangement" << 1 << "word above the level";
        QTest::newRow("sentence place past the end")
            << "sentence_arrangement" << 1 << "no such place";
        QTest::newRow("sentence with an odd phrase") << "sentence_arrangement" << 1 << "odd phrase";
        QTest::newRow("part not in the lists") << "logical_selection" << 1 << "unknown part";
        // These faults reach into logic for premises and claims. Difficulty 5 is used because a
        // parts question, which logical_selection makes at 2, is built on a thing instead.
        for (const QString& key :
             {QStringLiteral("logical_selection"), QStringLiteral("inference")}) {
            for (const char* fault : {"stored premise edited", "no logic", "claim not shaped"}) {
                QTest::newRow(qPrintable(key + ": " + fault)) << key << 5 << QString(fault);
            }
        }
        QTest::newRow("inference: choice repeats a premise")
            << "inference" << 3 << "premise as choice";
        QTest::newRow("inference: a wrong choice holds once the groups have members")
            << "inference" << 3 << "true once groups have members";
    }
    void checkerRejects() {
        QFETCH(QString, key);
        QFETCH(int, difficulty);
        QFETCH(QString, fault);
        const std::unique_ptr<Generator> generator = generatorNamed(key);
        Json item;
        std::optional<std::pair<Claim, QString>> second;
        // For most faults the first record will do and the loop ends at once. A second right
        // answer cannot be found for every record, so there the seeds are tried in turn until one
        // offers it.
        for (quint64 seed = 3; seed < 400; ++seed) {
            // The key is asked for at index 2, so C is right and choice A is free to be spoilt by
            // the faults below.
            item = generator->make(request("E", difficulty, seed, 2));
            second = fault == "second right answer" ? secondRightAnswer(key, item) : std::nullopt;
            if (fault != "second right answer" || second) {
                break;
            }
        }
        // The record must be good before it is broken; otherwise a rejection at the end would say
        // nothing about the fault.
        QVERIFY(generator->check(item).proven);
        // This refers into item. Once a fault replaces item as a whole, as "not an object" does,
        // choices must not be used any more.
        Json& choices = item["choices"];
        const std::string answer = choices[2]["text"];
        if (fault == "wrong key") {
            item["answer"] = "A";
        } else if (fault == "second right answer") {
            QVERIFY2(second, "no second right answer for this record");
            choices[0]["text"] = json::toStd(second->second);
            // Where the record stores its claims, the claim has to change along with the text.
            // Otherwise the two would disagree, and the record could be turned down for that
            // instead of for having two right answers.
            if (item.contains("logic") && item["logic"].contains("claims")) {
                item["logic"]["claims"][0] = second->first.toJson();
            }
        } else if (fault == "stem edited") {
            QString stem = json::toQString(item["stem"]["text"]);
            // Picks whichever of the two letters is not there already, so the stem is sure to
            // change.
            stem.replace(0, 1, stem.front() == u'A' ? u'B' : u'A');
            item["stem"]["text"] = json::toStd(stem);
        } else if (fault == "choices not a list") {
            item["choices"] = "A B C";
        } else if (fault == "not an object") {
            item = Json::array({1, 2});
        } else if (fault == "two orders") {
            // The words have two orders, as in sentenceOrders. The third word is "fed" in "the boy
            // fed the hungry goat" and "boy" in "the hungry boy fed the goat", so the question has
            // two answers, f and b.
            item["stem"]["text"] =
                "Put these words in order to make a sentence: fed, the, goat, hungry, the, boy. "
                "Which letter does the third word begin with?";
        } else if (fault == "word above the level") {
            item["level"] = "D";
            item["stem"]["text"] =
                "Put these words in order to make a sentence: yawned, exhausted, the, cat. "
                "Which letter does the last word begin with?";
        } else if (fault == "no such place") {
            const QString stem = json::toQString(item["stem"]["text"]);
            // A sentence of difficulty 1 has four words, so there is no eighth. The list of words
            // is kept and only the question after it is replaced.
            item["stem"]["text"] =
                json::toStd(stem.section(QStringLiteral(" Which"), 0, 0) +
                            QStringLiteral(" Which letter does the eighth word begin with?"));
        } else if (fault == "odd phrase") {
            // The words make "Tariq fed the kitten nutritious water", which naturalPhrases lists
            // as not natural. The test of the problem text at the end makes sure that this is what
            // the checker objects to.
            item["level"] = "F";
            item["stem"]["text"] =
                "Put these words in order to make a sentence: fed, nutritious, water, the, Tariq, "
                "kitten. Which letter does the second word begin with?";
        } else if (fault == "true once groups have members") {
            // Choice A holds as soon as any dog is at the park: none of those can sit.
            item["logic"] = Json{{"kind", "sets"},
                                 {"scene", "dogs"},
                                 {"premises", Json::array()},
                                 {"claims", Json::array()}};
            // The cast holds because only rows with the key "inference" use this fault.
            // sentenceFor is given the new logic, so the scene must be set before any sentence is
            // made.
            const Inference& inference = static_cast<const Inference&>(*generator);
            QStringList stem;
            for (const Claim& p : claims("none sit park, is Ben sit")) {
                item["logic"]["premises"].push_back(p.toJson());
                stem.append(*inference.sentenceFor(item["logic"], p));
            }
            item["stem"]["text"] = json::toStd(stem.join(u' ') + " Which of these must be true?");
            // Five claims for the five choices of level E, with C still right: Ben sits and no one
            // who sits is at the park, so he is not there. Whether he has a collar is open, which
            // rules out B and E, and Ben himself refutes D. That leaves A, which is debatable, as
            // the only reason to refuse the record.
            const std::vector<Claim> shown = claims(
                "someNot park sit, is Ben collar, isNot Ben park, all sit park, isNot Ben collar");
            for (std::size_t i = 0; i < shown.size(); ++i) {
                item["logic"]["claims"].push_back(shown[i].toJson());
                choices[i]["text"] = json::toStd(*inference.sentenceFor(item["logic"], shown[i]));
            }
        } else if (fault == "unknown part") {
            choices[0]["text"] = "a rainbow";
        } else if (fault == "stored premise edited") {
            // Only the stored premise changes; the stem still tells the old one. Each branch is
            // sure to make a difference: an order is turned around, "all" becomes "none", and any
            // other form becomes "all".
            Json& premise = item["logic"]["premises"][0];
            if (premise["form"] == "more") {
                std::swap(premise["x"], premise["y"]);
            } else {
                premise["form"] = premise["form"] == "all" ? "none" : "all";
            }
        } else if (fault == "no logic") {
            item.erase("logic");
        } else if (fault == "claim not shaped") {
            // A "more" claim compares two people, and this one has only x.
            item["logic"]["claims"][1] = Json{{"form", "more"}, {"x", "Mia"}};
        } else if (fault == "premise as choice") {
            // A premise said again does follow, but it is no inference, so it must be refused as a
            // choice. Text and stored claim are set together so that they agree with each other.
            const Json premise = item["logic"]["premises"][0];
            const Claim restated = *Claim::fromJson(premise);
            item["logic"]["claims"][0] = premise;
            choices[0]["text"] = json::toStd(
                *static_cast<const Inference&>(*generator).sentenceFor(item["logic"], restated));
        }
        const Check check = generator->check(item);
        QVERIFY2(!check.proven, qPrintable(check.note));
        QVERIFY(!check.problem.isEmpty());
        // For most faults any problem will do. These two records are spoilt in one narrow way, so
        // the reason is tested too; a rejection on other grounds would hide that the rule had
        // stopped working.
        if (fault == "true once groups have members") {
            QVERIFY2(check.problem.startsWith("choice A holds"), qPrintable(check.problem));
        } else if (fault == "odd phrase") {
            QVERIFY2(check.problem.contains("naturally"), qPrintable(check.problem));
        }
    }

  private:
    // Another choice the rule makes right, with its text, in place of the first choice (which
    // is wrong: these records key C).
    std::optional<std::pair<Claim, QString>> secondRightAnswer(const QString& key,
                                                               const Json& item) {
        const QString right = json::toQString(item["choices"][2]["text"]);
        if (key == "sentence_arrangement") {
            // The empty claim only fills the pair. The caller stores the claim when the record has
            // a list of claims, and otherwise uses the text alone.
            return std::pair{Claim{}, right};  // the same letter again
        }
        const Json& logic = item["logic"];
        if (logic["kind"] == "parts") {
            for (const Json& t : reasoning()["things"]) {
                if (t["name"] == logic["thing"]) {
                    // Every always part of the thing is a right answer, so any one but the keyed
                    // part will do. A thing with a single always part gives nothing, and the
                    // caller goes on to the next seed.
                    for (const QString& part : texts(t["always"])) {
                        if (part != right) {
                            return std::pair{Claim{}, part};
                        }
                    }
                }
            }
            return std::nullopt;
        }
        // A claim over the same people or properties that also holds whatever the situation.
        std::vector<Claim> premises;
        for (const Json& p : logic["premises"]) {
            premises.push_back(*Claim::fromJson(p));
        }
        // Collects the groups and people the premises name, each once and in order of appearance.
        // Fields that a form does not use are empty and are passed over. "all art chess, is Mia
        // art" gives the groups art and chess and the person Mia.
        QStringList terms, people;
        for (const Claim& p : premises) {
            for (const QString& t : {p.a, p.b}) {
                if (!t.isEmpty() && !terms.contains(t)) {
                    terms.append(t);
                }
            }
            for (const QString& t : {p.x, p.y}) {
                if (!t.isEmpty() && !people.contains(t)) {
                    people.append(t);
                }
            }
        }
        // Every claim that can be formed from those names, sensible or not; the loop below sorts
        // them out. Two groups and one person give 7 claims about the person and 2 * 2 * 4 = 16
        // about the groups, 23 in all.
        std::vector<Claim> candidates;
        for (const QString& x : people) {
            for (const char* form : {"most", "least"}) {
                candidates.push_back({form, {}, {}, x, {}});
            }
            for (const QString& y : people) {
                candidates.push_back({"more", {}, {}, x, y});
            }
            for (const QString& a : terms) {
                candidates.push_back({"is", a, {}, x, {}});
                candidates.push_back({"isNot", a, {}, x, {}});
            }
        }
        for (const QString& a : terms) {
            for (const QString& b : terms) {
                for (const char* form : {"all", "none", "some", "someNot"}) {
                    candidates.push_back({form, a, b, {}, {}});
                }
            }
        }
        const Claim keyed = *Claim::fromJson(logic["claims"][2]);
        for (const Claim& c : candidates) {
            // Passes over the keyed claim, which would only repeat choice C, claims that do not
            // survive being written to JSON and read back, and the premises themselves, since a
            // repeated premise is a fault with a row of its own.
            if (c == keyed || !Claim::fromJson(c.toJson()) ||
                std::find(premises.begin(), premises.end(), c) != premises.end()) {
                continue;
            }
            const std::optional<Judgements> j = judge(premises, {c});
            const std::optional<QString> text =
                key == "inference" ? Inference(reasoning()).sentenceFor(logic, c)
                                   : LogicalSelection(reasoning()).sentenceFor(logic, c);
            // Asks for always, so the claim holds even with empty groups; the debatable case has
            // its own fault above. It also needs a sentence, because the caller has to show it as
            // a choice.
            if (j && j->claims.front().always && text) {
                return std::pair{c, *text};
            }
        }
        return std::nullopt;
    }
};

// This main sets up a QCoreApplication, so the tests run without a display. The .moc include has
// to follow the class, because a class with Q_OBJECT in a .cpp file gets its meta-object code that
// way.
QTEST_GUILESS_MAIN(TestSentenceLogic)
#include "test_sentence_logic.moc"
