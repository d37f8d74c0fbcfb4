/*
 * These tests check the word lists in words.json and the three question generators that draw on
 * them. The lists are tested first for consistency, then questions made over many levels,
 * difficulties and seeds go back into the generator's own checker, which must agree with the
 * requested answer. Further tests cover repeats within a section, the effect of difficulty, and
 * the refusal of unknown levels and of deliberately broken records. The JSON and the word bank are
 * loaded once, on first use, and shared read-only by the tests.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <set>

#include "word_generators.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// The lambda runs on the first call only, and later calls return the same object. qFatal ends the
// program, so parsing is never tried on a file that did not open. MINDWICK_CONTENT_DIR must be a
// string literal, because it is joined to the file name at compile time.
const Json& words() {
    static const Json loaded = [] {
        QFile file(QStringLiteral(MINDWICK_CONTENT_DIR "/words.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("words.json is missing");
        }
        return json::parse(file.readAll().toStdString(), QStringLiteral("words.json"));
    }();
    return loaded;
}

// Building the bank inside the function makes words() load first, whichever test asks for it.
const WordBank& bank() {
    static const WordBank loaded(words());
    return loaded;
}

// Any key other than the first two gives SentenceCompletion, so a new generator needs a branch of
// its own here.
std::unique_ptr<Generator> generatorNamed(const QString& key) {
    if (key == "verbal_analogies") {
        return std::make_unique<VerbalAnalogies>(words());
    }
    if (key == "verbal_classification") {
        return std::make_unique<VerbalClassification>(words());
    }
    return std::make_unique<SentenceCompletion>(words());
}

// answerAt counts from zero and must stay below the number of choices, which is four for level D
// and five otherwise. The id holds difficulty and seed but not the level, so requests for
// different levels can share one.
Request request(const QString& level, int difficulty, quint64 seed, int answerAt = 1) {
    return Request{.id = QStringLiteral("w-%1-%2").arg(difficulty).arg(seed),
                   .level = level,
                   .reader = true,
                   .difficulty = difficulty,
                   .choices = level == "D" ? 4 : 5,
                   .answerAt = answerAt,
                   .seed = seed};
}

// Every word of the lists the question shows, in the stem or the choices.
QStringList shownWords(const Json& item) {
    QStringList shown;
    static const QRegularExpression token(QStringLiteral("[A-Za-z]+"));
    // The stem is cut into runs of letters and only graded words are kept, so ordinary wording
    // around them is not held against the level.
    for (const auto& match : token.globalMatch(json::toQString(item["stem"]["text"]))) {
        if (bank().levelOf(match.captured()) >= 0) {
            shown.append(match.captured());
        }
    }
    // Choices are added without that filter, so an ungraded one reaches the caller and fails its
    // level check there.
    for (const Json& choice : item["choices"]) {
        shown.append(json::toQString(choice["text"]));
    }
    return shown;
}

const QStringList kKeys{"verbal_analogies", "verbal_classification", "sentence_completion"};
// Each spelling must be known to WordBank::levelIndex. D, E and F share the indexes 0, 2 and 4
// with the numbered levels.
const QStringList kLevels{"9", "10", "11", "12", "13/14", "D", "E", "F"};

}  // namespace

class TestWordGenerators : public QObject {
    Q_OBJECT

  private slots:
    // The lists themselves: every word a relation or group uses is graded, no pair is listed
    // twice, and the groups are real groups of distinct words.
    void wordListsHoldTogether() {
        // One set spans all levels, so a word listed under two levels fails just like one listed
        // twice in the same level.
        std::set<QString> graded;
        for (const auto& [level, list] : words()["levels"].items()) {
            for (const Json& w : list) {
                QVERIFY2(graded.insert(json::toQString(w)).second,
                         qPrintable("listed twice: " + json::toQString(w)));
            }
        }
        std::set<std::tuple<QString, QString, QString>> pairs;
        for (const Json& r : words()["relations"]) {
            QString a = json::toQString(r["a"]), b = json::toQString(r["b"]);
            const QString kind = json::toQString(r["relation"]);
            QVERIFY2(graded.contains(a) && graded.contains(b), qPrintable(a + " / " + b));
            QVERIFY(a != b);
            // A symmetric pair is put in alphabetical order before the insert, so hot/cold and
            // cold/hot both become cold/hot and count as a repeat. Other relations keep their
            // direction. The kind is part of the key, so two words may be paired again under
            // another relation.
            if (WordBank::symmetric(kind) && b < a) {
                std::swap(a, b);
            }
            QVERIFY2(pairs.insert({kind, a, b}).second, qPrintable("pair twice: " + a + " " + b));
        }
        std::set<QString> names;
        for (const WordBank::Category& c : bank().categories()) {
            QVERIFY(names.insert(c.name).second);
            QVERIFY2(graded.contains(c.name), qPrintable(c.name));
            QVERIFY(c.members.size() >= 6);
            // A set drops repeats, so equal sizes prove that the members are distinct.
            QCOMPARE(QSet<QString>(c.members.begin(), c.members.end()).size(), c.members.size());
            QVERIFY(!c.members.contains(c.name));
            for (const QString& m : c.members) {
                QVERIFY2(graded.contains(m), qPrintable(m));
            }
            // The search covers the whole bank and not the names gathered so far, because a near
            // category may come later in the list.
            for (const QString& n : c.near) {
                QVERIFY2(std::any_of(bank().categories().begin(), bank().categories().end(),
                                     [&](const auto& other) { return other.name == n; }),
                         qPrintable(n));
            }
        }
    }

    void levels_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("index");
        QTest::newRow("first") << "9" << 0;
        QTest::newRow("last") << "13-14" << 4;
        QTest::newRow("last, as the packs write it") << "13/14" << 4;
        QTest::newRow("olsat D") << "D" << 0;
        QTest::newRow("olsat E") << "E" << 2;
        QTest::newRow("olsat F") << "F" << 4;
        // The value -1 marks an unknown level and lies below every real index.
        QTest::newRow("unknown") << "7" << -1;
    }
    void levels() {
        QFETCH(QString, level);
        QFETCH(int, index);
        QCOMPARE(WordBank::levelIndex(level), index);
    }

    // Many questions of every section, level and difficulty: each is proven by its own
    // checker, has distinct word choices of the level's lists, and explains its keyed answer.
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
            const int index = WordBank::levelIndex(level);
            for (int difficulty = 1; difficulty <= 5; ++difficulty) {
                // With eight levels, five difficulties and 24 seeds, each key is tested on 960
                // questions.
                for (quint64 seed = 0; seed < 24; ++seed) {
                    // The answer position cycles through 0 to 3, which is valid even for level D
                    // with its four choices. Seed 5, for example, asks for position 1 and passes
                    // 39606 as the generator's seed.
                    const Request r = request(level, difficulty, seed * 7919 + 11, int(seed % 4));
                    const Json item = generator->make(r);
                    // The JSON dump is filled in last, so a percent sign and digit inside it
                    // cannot be taken for a placeholder.
                    const QString where = QStringLiteral("%1 level %2 difficulty %3 seed %4: %5")
                                              .arg(key, level)
                                              .arg(difficulty)
                                              .arg(seed)
                                              .arg(QString::fromStdString(item.dump()));
                    QVERIFY2(item["review"]["status"] == "approved", qPrintable(where));
                    const Check check = generator->check(item);
                    QVERIFY2(check.proven, qPrintable(where));
                    // The checker's answer is compared with the requested position, so a record
                    // that is consistent but keyed elsewhere still fails.
                    QCOMPARE(check.answer, letter(r.answerAt));
                    QCOMPARE(int(item["choices"].size()), r.choices);
                    std::set<std::string> texts;
                    for (const Json& choice : item["choices"]) {
                        QVERIFY(texts.insert(choice["text"].get<std::string>()).second);
                    }
                    const QString explanation = json::toQString(item["explanation"]["text"]);
                    // This is the sentence form that splitAnswerSuffix separates from the
                    // explanation in test_speakable.cpp.
                    QVERIFY2(explanation.endsWith(
                                 QStringLiteral("That is answer %1.").arg(letter(r.answerAt))),
                             qPrintable(explanation));
                    // Sentences are counted by full stops, the closing answer sentence included,
                    // so a stop inside an abbreviation would count too.
                    const qsizetype sentences = explanation.count(u'.');
                    QVERIFY2(sentences >= 3 && sentences <= 5, qPrintable(explanation));
                    for (const QString& w : shownWords(item)) {
                        // The lower bound catches words missing from the lists, for which levelOf
                        // is negative. The upper bound catches words too hard for the level.
                        QVERIFY2(bank().levelOf(w) >= 0 && bank().levelOf(w) <= index,
                                 qPrintable(where + " uses " + w));
                    }
                    // The same request must give an identical record, so make may not depend on
                    // state left by earlier calls.
                    QVERIFY(generator->make(r) == item);
                }
            }
        }
    }

    // A section of forty questions, as a pack lays them out, never asks the same thing twice.
    void sectionsDoNotRepeat_data() { questionsAreProven_data(); }
    void sectionsDoNotRepeat() {
        QFETCH(QString, key);
        const std::unique_ptr<Generator> generator = generatorNamed(key);
        for (const QString& level : kLevels) {
            // The set starts afresh for each level, so two levels may share a stem.
            std::set<std::string> stems;
            for (int i = 0; i < 40; ++i) {
                // Integer division gives each difficulty eight questions in a row: i from 0 to 7
                // gives 1, 8 to 15 gives 2, and 32 to 39 gives 5. The seed of 0 is only a filler
                // until the id is known.
                Request r = request(level, 1 + i * 5 / 40, 0);
                r.id = QStringLiteral("pack-%1-%2").arg(key).arg(i + 1, 3, 10, QChar(u'0'));
                // The seed is derived from the id, so the id must be set first. The size is
                // doubled because a QString holds two-byte units and the hash wants bytes.
                r.seed = qHashBits(r.id.data(), std::size_t(r.id.size()) * 2, 7);
                const Json item = generator->make(r);
                QVERIFY2(stems.insert(item["stem"]["text"].get<std::string>()).second,
                         qPrintable(level + ": " + json::toQString(item["stem"]["text"])));
            }
        }
    }

    // Harder questions ask about rarer relations or rarer words.
    void difficultyChangesTheRelation() {
        const VerbalAnalogies analogies(words());
        // Captures the first pair of the analogy, from which the bank can tell which relations
        // link the two words.
        static const QRegularExpression stem(QStringLiteral("^(\\S+) → (\\S+) : "));
        for (quint64 seed = 0; seed < 30; ++seed) {
            // Both requests share level and seed, so the change in relation comes from the
            // difficulty.
            const Json easy = analogies.make(request("12", 1, seed));
            const Json hard = analogies.make(request("12", 5, seed));
            const auto kinds = [&](const Json& item) {
                const QRegularExpressionMatch m = stem.match(json::toQString(item["stem"]["text"]));
                return bank().kindsLinking(m.captured(1), m.captured(2));
            };
            // Every relation linking the pair must be one of these two, so an easy pair that is
            // also linked in some third way fails.
            for (const QString& k : kinds(easy)) {
                QVERIFY(k == "opposite" || k == "category member");
            }
            QVERIFY(!kinds(hard).contains("opposite"));
            QVERIFY(!kinds(hard).contains("category member"));
        }
    }

    void unknownLevelIsRefused() {
        for (const QString& key : kKeys) {
            // The macro fails when nothing is thrown and also when an unrelated exception type is
            // thrown.
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                     generatorNamed(key)->make(request("Z", 3, 1)));
        }
    }

    // The checkers reject broken records: a wrong key, a second right answer among the
    // choices, words above the level, and records that are not questions at all.
    void checkerRejects_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fault");
        for (const QString& key : kKeys) {
            // These strings must match the comparisons in checkerRejects exactly. A fault that no
            // branch knows would leave the record intact, and the test would then fail because it
            // is still proven.
            for (const char* fault :
                 {"wrong key", "second right answer", "repeated choice", "word above the level",
                  "unknown word", "no stem", "choices not a list", "not an object"}) {
                QTest::newRow(qPrintable(key + ": " + fault)) << key << QString(fault);
            }
        }
        QTest::newRow("sentence_completion: stem unlike frame") << "sentence_completion"
                                                                << "stem unlike frame";
        QTest::newRow("sentence_completion: no frame") << "sentence_completion"
                                                       << "no frame";
    }
    void checkerRejects() {
        QFETCH(QString, key);
        QFETCH(QString, fault);
        const std::unique_ptr<Generator> generator = generatorNamed(key);
        // A record for which the lists hold a second right word, when the fault needs one.
        Json item;
        // Most faults take the first record. Only a second right answer needs a search, since not
        // every question has another fitting word in the lists. Every record is keyed at index 2,
        // which leaves index 0 free to be spoiled.
        for (quint64 seed = 42; seed < 400; ++seed) {
            item = generator->make(request("10", 1, seed, 2));
            if (fault != "second right answer" || !secondRightAnswer(key, item).isEmpty()) {
                break;
            }
        }
        // The intact record must pass first, so that the later rejection can be put down to the
        // fault.
        QVERIFY(generator->check(item).proven);
        // This reference points into item and must not be used once item itself has been replaced.
        Json& choices = item["choices"];
        const std::string answer = choices[2]["text"];
        if (fault == "wrong key") {
            item["answer"] = "A";
        } else if (fault == "second right answer") {
            // Another word the rule gives, put in place of a wrong one.
            const QString second = secondRightAnswer(key, item);
            QVERIFY2(!second.isEmpty(), "no second right word for this record");
            // The key still names a right word, so only a checker that tests the other choices too
            // can notice this.
            choices[0]["text"] = json::toStd(second);
        } else if (fault == "repeated choice") {
            choices[0]["text"] = answer;
        } else if (fault == "word above the level") {
            // This relies on the bank's last word being graded above level 10.
            choices[0]["text"] = json::toStd(bank().words().back());
        } else if (fault == "unknown word") {
            choices[0]["text"] = "zzyzx";
        } else if (fault == "no stem") {
            item.erase("stem");
        } else if (fault == "choices not a list") {
            item["choices"] = "A B C";
        } else if (fault == "not an object") {
            // An array has no named fields, so the checker must test the record's type before
            // looking anything up, and must report the problem without throwing.
            item = Json::array({1, 2});
        } else if (fault == "stem unlike frame") {
            item["stem"]["text"] = "The opposite of up is ___.";
        } else if (fault == "no frame") {
            item.erase("frame");
        }
        const Check check = generator->check(item);
        QVERIFY2(!check.proven, qPrintable(check.note));
        // A rejection must also come with a reason.
        QVERIFY(!check.problem.isEmpty());
    }

  private:
    // A word other than the keyed one that also fits the record's rule, from the lists.
    static QString secondRightAnswer(const QString& key, const Json& item) {
        // Returns the first fitting word in bank order, or an empty string if there is none. It
        // reads the right word from index 2, so it suits only records requested with that answer
        // position.
        const QString stem = json::toQString(item["stem"]["text"]);
        const QString right = json::toQString(item["choices"][2]["text"]);
        const auto level = WordBank::levelIndex(json::toQString(item["level"]));
        for (const QString& w : bank().words()) {
            // The stem test matches substrings, so cat is also passed over when the stem contains
            // catch. That can only cost a candidate.
            if (w == right || bank().levelOf(w) > level || stem.contains(w)) {
                continue;
            }
            bool fits = false;
            if (key == "verbal_analogies") {
                // For "hot → cold : up → ?" the parts are hot, →, cold, : and up, so indexes 0 and
                // 2 hold the first pair and 4 the word to be matched.
                const QStringList parts = stem.split(u' ');
                for (const QString& k : bank().kindsLinking(parts[0], parts[2])) {
                    // One shared relation is enough, even if the first pair is linked in several
                    // ways.
                    fits = fits || bank().linked(k, parts[4], w);
                }
            } else if (key == "verbal_classification") {
                // Takes the text after the colon, drops its last character and splits at the
                // commas. From " cat, dog, cow." this leaves three words, two of them still to be
                // trimmed properly along with the first.
                const QStringList three =
                    stem.section(u':', 1).chopped(1).split(u',', Qt::SkipEmptyParts);
                QStringList trimmed;
                for (const QString& t : three) {
                    trimmed.append(t.trimmed());
                }
                // Several categories may hold all three words, and membership in any of them makes
                // the candidate fit.
                for (const auto* g : bank().categoriesWithAll(trimmed)) {
                    fits = fits || g->members.contains(w);
                }
            } else {
                const Json& frame = item["frame"];
                const QString kind = json::toQString(frame["kind"]);
                const QString subject = json::toQString(frame["subject"]);
                // Relations have a direction. For "young of" the missing word is the first term,
                // so with the subject dog it tries puppy before dog; for other kinds the subject
                // comes first.
                fits = kind == "young of" ? bank().linked(kind, w, subject)
                                          : bank().linked(kind, subject, w);
            }
            if (fits) {
                return w;
            }
        }
        return {};
    }
};

// This defines main, so each test file has to be built as a program of its own.
QTEST_MAIN(TestWordGenerators)
#include "test_word_generators.moc"
