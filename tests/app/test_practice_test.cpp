/*
 * Checks how a practice test is put together from a content pack and how its kept answers turn
 * into scores and result texts. One half of the tests writes a small pack to a temporary directory
 * through Pack, reads it back and hands it to testKindsOf, perSection, buildTest or
 * sectionTimeLimit. The other half needs no pack: Taken, or a single item, supplies KeptAnswer
 * records for scoresOf and the test_results functions. Qt Test calls a slot once per row that its
 * partner ending in _data adds. Tests share no changing state, and random choices come from
 * generators seeded in the tests, so a run can be repeated.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "content_pack.h"
#include "item_view.h"
#include "practice_test.h"
#include "state_fixture.h"
#include "test_kinds.h"

using namespace mindwick;
using namespace mindwick::testing;
using namespace std::chrono_literals;

namespace {

// Packs can share one slug because each is written to a temporary directory of its own.
const QString kSlug = QStringLiteral("cogat-l9");

// A file that can't be opened ends the whole run through qFatal, since no later check would mean
// anything on a broken fixture.
Json readJson(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(file));
    }
    return Json::parse(f.readAll().toStdString());
}

// Replaces the whole file: truncating matters when the new text is shorter, or the tail of the old
// one would stay behind and spoil the JSON. The file is closed when f goes out of scope, so a read
// after this call sees the complete text.
void writeJson(const QString& file, const Json& value) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qFatal("cannot write %s", qPrintable(file));
    }
    f.write(QByteArray::fromStdString(value.dump()));
}

// A loaded pack of these sections ("{key}-1".."{key}-{n}", text questions, answer A), with
// `extra` keys added to its description and `editItems` applied to its item records.
struct Pack {
    // Declared before the pack, so it is destroyed after it: the directory is removed only once
    // this object has let go of the pack that was read from it.
    QTemporaryDir dir;
    PackPtr pack;

    Pack(const QList<SectionSpec>& sections, bool reader, const Json& extra = Json::object(),
         const std::function<void(Json&)>& editItems = {}) {
        // The order matters: the plain pack is written first, its two JSON files are then changed
        // in place, and the pack is read last. A change made after the read would not be in the
        // files that were read.
        writeSectionsPack(dir.path(), kSlug, sections, reader);
        const QString packFile = dir.filePath(QStringLiteral("pack.json"));
        Json description = readJson(packFile);
        for (auto& [key, value] : extra.items()) {
            // A key that is already there gets the new value whole; objects and arrays are not
            // merged.
            description[key] = value;
        }
        writeJson(packFile, description);
        // An empty std::function tests false, so without an edit items.json stays as it was first
        // written.
        if (editItems) {
            const QString itemsFile = dir.filePath(QStringLiteral("items.json"));
            Json items = readJson(itemsFile);
            editItems(items);
            writeJson(itemsFile, items);
        }
        pack = ContentPack::read(std::make_shared<FilePackSource>(dir.path()));
    }
    // The two operators let a Pack stand in for a ContentPack pointer: *pack goes to functions
    // that take a reference, and pack-> reaches the methods.
    const ContentPack& operator*() const { return *pack; }
    const ContentPack* operator->() const { return pack.get(); }
};

// This and the next two helpers differ only in the battery. The key also fills the second field,
// and a count of 0 describes a section without questions.
SectionSpec verbal(const QString& key, int questions) {
    return {key, key, QStringLiteral("verbal"), questions};
}
SectionSpec quantitative(const QString& key, int questions) {
    return {key, key, QStringLiteral("quantitative"), questions};
}
SectionSpec nonverbal(const QString& key, int questions) {
    return {key, key, QStringLiteral("nonverbal"), questions};
}

// Keeps the order of the kinds, so comparing the names also checks the order in which kinds are
// offered.
QStringList namesOf(const std::vector<TestKind>& kinds) {
    QStringList names;
    for (const TestKind kind : kinds) {
        names << nameOf(kind);
    }
    return names;
}

QStringList idsOf(const std::vector<const Item*>& items) {
    QStringList ids;
    for (const Item* item : items) {
        ids << item->id;
    }
    return ids;
}

// Joins the questions of the parts in test order. Two equal lists therefore mean the same
// questions in the same sequence across section borders.
QStringList idsOf(const AssembledTest& test) {
    QStringList ids;
    for (const TestPart& part : test) {
        ids << idsOf(part.questions);
    }
    return ids;
}

// Both ends are included: from 10 to 12 gives fm-10, fm-11 and fm-12 for the key "fm". The list is
// empty when from is greater than to.
QStringList numbered(const QString& key, int from, int to) {
    QStringList ids;
    for (int i = from; i <= to; ++i) {
        ids << QStringLiteral("%1-%2").arg(key).arg(i);
    }
    return ids;
}

// A section "fm" of 12 questions of which fm-1..fm-4 can be shown with photographs; fm-5 and
// fm-6 have a picture without a photograph, the others no picture at all.
Pack pictures() {
    // The pack lists photographs for sun, moon and star but none for house, and one choice without
    // a photograph is enough to make a question not photo-ready. The Pack is built directly in the
    // caller's variable, so its temporary directory is never copied or moved.
    return Pack({nonverbal("fm", 12)}, true, Json{{"photos", Json::array({"sun", "moon", "star"})}},
                [](Json& items) {
                    for (int i = 0; i < 6; ++i) {
                        // Index i belongs to question fm-(i+1): 0 to 3 end in the star and are
                        // photo-ready, while 4 and 5 end in the house and are not.
                        const char* last = i < 4 ? "obj/star.svg" : "obj/house.svg";
                        items[std::size_t(i)]["choices"] =
                            Json::array({Json{{"id", "A"}, {"image", "obj/sun.svg"}},
                                         Json{{"id", "B"}, {"image", "obj/moon.svg"}},
                                         Json{{"id", "C"}, {"image", last}}});
                    }
                });
}

// Builds one item through the same JSON reader that packs use, with choices A to C. An empty
// explanation leaves the key out of the record altogether, which is how the review tests get a
// question that has none.
Item itemOf(const QString& answer, const QString& explanation = {}) {
    Json record{
        {"id", "x"},
        {"level", "9"},
        {"subtest", "verbal_analogies"},
        {"difficulty", 3},
        {"choices", Json::array({Json{{"id", "A"}, {"text", "a"}}, Json{{"id", "B"}, {"text", "b"}},
                                 Json{{"id", "C"}, {"text", "c"}}})},
        {"answer", answer.toStdString()}};
    if (!explanation.isEmpty()) {
        record["explanation"] = Json{{"text", explanation.toStdString()}};
    }
    return Item::fromJson(record);
}

// Sections and a question (answer A) for kept answers of the results screen.
struct Taken {
    // Kept answers hold pointers to these members, so a Taken must outlive the answers made from
    // it. The tests declare it first for that reason.
    const PackSection analogies{"verbal_analogies", "Verbal Analogies", "verbal", "", "", {}, {}};
    const PackSection sentences{"sentence_completion", "Sentences", "verbal", "", "", {}, {}};
    const PackSection series{"number_series", "Number Series", "quantitative", "", "", {}, {}};
    const PackSection folding{"paper_folding", "Paper Folding", "nonverbal", "", "", {}, {}};
    // The right answer is A, which is what makes a pick of "A" right and any other letter wrong in
    // the specs below.
    const Item question = itemOf(QStringLiteral("A"));

    // Returns a pointer to the member itself, so tests can compare sections by address. A key that
    // is not among the four stops the run instead of giving a null pointer, which makes a mistyped
    // row show at once.
    const PackSection* section(const QString& key) const {
        for (const PackSection* s : {&analogies, &sentences, &series, &folding}) {
            if (s->key() == key) {
                return s;
            }
        }
        qFatal("no section %s", qPrintable(key));
    }
    // "{key}:{pick}" per answer, pick "A" (right), another letter (wrong) or "-" (none).
    std::vector<KeptAnswer> answers(const QStringList& spec,
                                    std::chrono::milliseconds took = 1s) const {
        std::vector<KeptAnswer> out;
        for (const QString& one : spec) {
            // "paper_folding:-" splits at the colon into the key "paper_folding" and the pick "-",
            // which becomes an answer without a choice.
            const QString key = one.section(u':', 0, 0);
            const QString pick = one.section(u':', 1, 1);
            // The answers all refer to the same question. An unanswered one gets the same time as
            // the rest, so a test that wants it to have taken no time must set that itself.
            out.push_back(KeptAnswer{pick == u"-" ? std::nullopt : std::optional<QString>(pick),
                                     &question, section(key), took});
        }
        return out;
    }
};

}  // namespace

class TestPracticeTest : public QObject {
    Q_OBJECT

  private slots:
    // A kind is offered when a section that belongs to it asks something.
    void kindsOffered_data() {
        QTest::addColumn<QList<SectionSpec>>("sections");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("verbal sections only")
            << QList<SectionSpec>{verbal("verbal_analogies", 2), verbal("sentences", 2),
                                  verbal("verbal_classification", 2)}
            << QStringList{"mini", "verbal"};
        // The sections come non-verbal first, yet the kinds are expected as verbal, quantitative,
        // non-verbal: the order of the kinds does not follow the order of the pack.
        QTest::newRow("every battery")
            << QList<SectionSpec>{nonverbal("paper_folding", 1), verbal("verbal_analogies", 1),
                                  quantitative("number_series", 1)}
            << QStringList{"mini", "verbal", "quantitative", "nonverbal"};
        // Two quantitative sections exist but ask nothing, so the kind is missing. It is the
        // questions that count, not the sections.
        QTest::newRow("a battery whose sections are empty")
            << QList<SectionSpec>{verbal("verbal_analogies", 2), quantitative("number_series", 0),
                                  quantitative("number_puzzles", 0)}
            << QStringList{"mini", "verbal"};
        // Without a single question even the mini test is not offered, and the list is empty.
        QTest::newRow("no questions at all")
            << QList<SectionSpec>{verbal("verbal_analogies", 0), nonverbal("paper_folding", 0)}
            << QStringList{};
    }
    void kindsOffered() {
        QFETCH(QList<SectionSpec>, sections);
        QFETCH(QStringList, kinds);
        const Pack pack(sections, true);
        QCOMPARE(namesOf(testKindsOf(*pack)), kinds);
    }

    void questionsPerSection_data() {
        QTest::addColumn<QString>("pack");  // "young", "reader" or "none"
        QTest::addColumn<TestKind>("kind");
        QTest::addColumn<int>("n");
        // A mini test asks 2 questions per section of a young pack and 3 of a reader pack; the
        // rows for the other kinds expect 6 and 8. Having no pack counts as a reader pack.
        QTest::newRow("mini, young") << "young" << TestKind::mini << 2;
        QTest::newRow("mini, reader") << "reader" << TestKind::mini << 3;
        QTest::newRow("mini, no pack") << "none" << TestKind::mini << 3;
        QTest::newRow("verbal, young") << "young" << TestKind::verbal << 6;
        QTest::newRow("non-verbal, reader") << "reader" << TestKind::nonverbal << 8;
        QTest::newRow("quantitative, no pack") << "none" << TestKind::quantitative << 8;
    }
    void questionsPerSection() {
        QFETCH(QString, pack);
        QFETCH(TestKind, kind);
        QFETCH(int, n);
        if (pack == u"none") {
            QCOMPARE(perSection(kind, nullptr), n);
        } else {
            // The pack holds just one question while the rows expect up to 8, so perSection must
            // give the number wanted and not the number available. Cutting it down to what a
            // section has is checked with buildTest.
            const Pack p({verbal("verbal_analogies", 1)}, pack == u"reader");
            QCOMPARE(perSection(kind, p.pack.get()), n);
        }
    }

    // Which sections a test takes and how many questions each asks.
    void assembledSections_data() {
        QTest::addColumn<QList<SectionSpec>>("sections");
        QTest::addColumn<bool>("reader");
        QTest::addColumn<TestKind>("kind");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("counts");
        QList<SectionSpec> seven;
        for (const char* key : {"a", "b", "c", "d", "e", "f", "g"}) {
            // Keys a to c become verbal and d to g non-verbal. A mini test takes sections from
            // both, 2 questions from each of the seven, which makes 14.
            seven << SectionSpec{key, key, key[0] < 'd' ? "verbal" : "nonverbal", 4};
        }
        QTest::newRow("young mini test over seven sections: 14")
            << seven << false << TestKind::mini << QStringList{"a", "b", "c", "d", "e", "f", "g"}
            << QList<int>{2, 2, 2, 2, 2, 2, 2};
        // The quantitative section "ns" is passed over and the other three keep their pack order.
        // The last one has 9 questions, just above the 8 asked, so 3 times 8 gives 24.
        QTest::newRow("reader verbal test over three verbal sections: 24")
            << QList<SectionSpec>{verbal("va", 10), quantitative("ns", 10), verbal("sc", 10),
                                  verbal("vc", 9)}
            << true << TestKind::verbal << QStringList{"va", "sc", "vc"} << QList<int>{8, 8, 8};
        // The count is the smaller of what is asked and what the section has: 5 of 5 for "pf", 8
        // of 12 for "fm".
        QTest::newRow("a section of five gives all five")
            << QList<SectionSpec>{nonverbal("pf", 5), nonverbal("fm", 12)} << true
            << TestKind::nonverbal << QStringList{"pf", "fm"} << QList<int>{5, 8};
        QTest::newRow("a section without questions is left out")
            << QList<SectionSpec>{verbal("va", 3), quantitative("ns", 0), nonverbal("pf", 3)}
            << true << TestKind::mini << QStringList{"va", "pf"} << QList<int>{3, 3};
    }
    void assembledSections() {
        QFETCH(QList<SectionSpec>, sections);
        QFETCH(bool, reader);
        QFETCH(TestKind, kind);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, counts);
        const Pack pack(sections, reader);
        // The seed is arbitrary here: the checks cover which sections appear, how many questions
        // they give and where those come from, none of which may depend on the shuffle.
        std::mt19937 random(7);
        const AssembledTest test = buildTest(*pack, kind, {}, false, random);
        QStringList shownKeys;
        QList<int> shownCounts;
        for (const TestPart& part : test) {
            shownKeys << part.section->key();
            shownCounts << int(part.questions.size());
            // Each question once, and from its own section.
            const QStringList ids = idsOf(part.questions);
            QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
            const QStringList own = part.section->items();
            for (const QString& id : ids) {
                QVERIFY2(own.contains(id), qPrintable(id));
            }
        }
        QCOMPARE(shownKeys, keys);
        QCOMPARE(shownCounts, counts);
    }

    // Unanswered questions come first and, when photographs are wanted, photo-ready ones first
    // within each group; whatever is left out ranks no better than what is kept.
    void questionOrder_data() {
        QTest::addColumn<QStringList>("answered");
        QTest::addColumn<bool>("photos");
        QTest::addColumn<QStringList>("leading");  // the questions that must open the test
        const QStringList all = numbered("fm", 1, 12);
        // Nine of twelve are answered, so the three left, fm-10 to fm-12, must open the test, and
        // five answered ones fill it up to eight.
        QTest::newRow("unanswered before answered")
            << numbered("fm", 1, 9) << false << numbered("fm", 10, 12);
        // With nothing left unanswered the test is still full. No leading question is named, so
        // only the size and the ranking are checked for this row.
        QTest::newRow("every question answered: still eight") << all << false << QStringList{};
        // Photo-ready: fm-1..fm-4; answered: fm-3..fm-8.
        QTest::newRow("photo-ready first among the unanswered")
            << numbered("fm", 3, 8) << true << numbered("fm", 1, 2);
        // Ten questions are unanswered, more than the eight asked, so neither fm-1 nor fm-2 gets
        // in even though both are photo-ready: being unanswered weighs more than having
        // photographs.
        QTest::newRow("photo-ready first, more unanswered than asked")
            << numbered("fm", 1, 2) << true << numbered("fm", 3, 4);
        QTest::newRow("photo-ready first among the answered")
            << all << true << numbered("fm", 1, 4);
    }
    void questionOrder() {
        QFETCH(QStringList, answered);
        QFETCH(bool, photos);
        QFETCH(QStringList, leading);
        const Pack pack = pictures();
        const QStringList ready = numbered("fm", 1, 4);
        // Confirms the fixture before relying on it: if photoReady disagreed about a question, the
        // ranks computed below would be wrong too.
        for (const Item* item : pack->itemsOf(pack->sections().front())) {
            QCOMPARE(photoReady(*pack, *item), ready.contains(item->id));  // the fixture's word
        }
        const QSet<QString> done(answered.begin(), answered.end());
        // A lower rank comes earlier. Answered adds 2 and a missing photograph adds 1, so answered
        // questions always follow unanswered ones. With fm-3 to fm-8 answered and photographs
        // wanted, fm-1 and fm-2 rank 0, fm-9 to fm-12 rank 1, fm-3 and fm-4 rank 2, and fm-5 to
        // fm-8 rank 3. The first eight are kept and the last four left out.
        const auto rank = [&](const QString& id) {
            return (done.contains(id) ? 2 : 0) + (photos && !ready.contains(id) ? 1 : 0);
        };
        QSet<QStringList> orders;
        // Twenty shuffles are tried because a single one could satisfy the ranking by luck.
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::mt19937 random(seed);
            const AssembledTest test = buildTest(*pack, TestKind::nonverbal, done, photos, random);
            QCOMPARE(test.size(), std::size_t(1));
            const QStringList kept = idsOf(test);
            QCOMPARE(kept.size(), 8);
            QCOMPARE(QSet<QString>(kept.begin(), kept.end()).size(), 8);
            const QStringList head = kept.mid(0, leading.size());
            // Compared as sets, since the leading questions share a rank and the shuffle may put
            // them in any order.
            QCOMPARE(QSet<QString>(head.begin(), head.end()),
                     QSet<QString>(leading.begin(), leading.end()));
            // The rank may never fall from one question to the next. This also makes the last kept
            // question the worst one, which the check of the left-out questions relies on.
            for (qsizetype i = 1; i < kept.size(); ++i) {
                QVERIFY2(rank(kept[i - 1]) <= rank(kept[i]), qPrintable(kept.join(' ')));
            }
            // A left-out question may tie with the last one kept, as only the shuffle decides
            // between equals, but it may not rank better.
            for (const Item* item : pack->itemsOf(pack->sections().front())) {
                if (!kept.contains(item->id)) {
                    QVERIFY2(rank(item->id) >= rank(kept.back()), qPrintable(item->id));
                }
            }
            orders.insert(kept);
        }
        // Within one rank the shuffle decides, so the runs do not all agree.
        QVERIFY(orders.size() > 1);
    }

    // Without photographs wanted, a question that is not photo-ready may open the test.
    void photographsNotWanted() {
        const Pack pack = pictures();
        const QStringList ready = numbered("fm", 1, 4);
        // Records whether the first question was photo-ready. Both outcomes must turn up within
        // the twenty seeds; a test that preferred photographs unasked would only ever give true.
        QSet<bool> openers;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::mt19937 random(seed);
            const AssembledTest test = buildTest(*pack, TestKind::nonverbal, {}, false, random);
            openers.insert(ready.contains(test.front().questions.front()->id));
        }
        // The extra parentheses keep the preprocessor from splitting the braced list at its comma
        // into further macro arguments. Other comparisons below need them for the same reason.
        QCOMPARE(openers, (QSet<bool>{true, false}));
    }

    // The randomness is the caller's: the same seed gives the same test, another seed another.
    void seeds() {
        // Eight of thirty questions from each of two sections leave so many possible tests that
        // two seeds agreeing by chance is out of the question.
        const Pack pack({verbal("va", 30), verbal("sc", 30)}, true);
        const auto assemble = [&](unsigned seed) {
            // A new generator for each call starts the sequence afresh. With a shared one the
            // second call would carry on where the first stopped, and equal seeds could not be
            // compared.
            std::mt19937 random(seed);
            return idsOf(buildTest(*pack, TestKind::verbal, {}, false, random));
        };
        QCOMPARE(assemble(3), assemble(3));
        QVERIFY(assemble(3) != assemble(4));
    }

    void timeLimit_data() {
        QTest::addColumn<int>("minutes");  // -1: the pack gives none
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("seconds");  // -1: untimed
        // The rows fit a twentieth of the section's minutes per question: 10 minutes is 600
        // seconds, so 30 each, and 8 questions get 240.
        QTest::newRow("10 min, 8 questions") << 10 << 8 << 240;
        QTest::newRow("10 min, 3 questions") << 10 << 3 << 90;
        // One question would get 30 seconds, which is raised to the minimum of 60.
        QTest::newRow("10 min, 1 question: at least a minute") << 10 << 1 << 60;
        QTest::newRow("10 min, 20 questions: exactly 10 min") << 10 << 20 << 600;
        // 7 minutes is 420 seconds, 21 per question, so 63 for three. That goes up to the next
        // multiple of 30, which is 90.
        QTest::newRow("7 min, 3 questions: up to the half minute") << 7 << 3 << 90;
        QTest::newRow("no minutes: untimed") << -1 << 8 << -1;
    }
    void timeLimit() {
        QFETCH(int, minutes);
        QFETCH(int, questions);
        QFETCH(int, seconds);
        const Pack pack({verbal("va", 1)}, true,
                        minutes < 0 ? Json::object() : Json{{"minutesPerSection", minutes}});
        // The number of questions is passed in and need not match the pack, which has just one.
        QCOMPARE(sectionTimeLimit(*pack, questions),
                 seconds < 0 ? std::nullopt : std::optional<int>(seconds));
    }

    // An unanswered question still counts towards the total: the analogies have one right out of
    // three and the folding one out of two. No answers give no scores.
    void scoresPerSection() {
        const Taken t;
        const auto answers =
            t.answers({"verbal_analogies:A", "verbal_analogies:B", "verbal_analogies:-",
                       "paper_folding:A", "paper_folding:-"});
        QCOMPARE(scoresOf(answers),
                 (std::vector<SectionScore>{{"verbal_analogies", 1, 3}, {"paper_folding", 1, 2}}));
        QVERIFY(scoresOf({}).empty());
    }

    void message_data() {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("message");
        // 16 of 20 is 80 per cent and earns the top message; 10 of 20 is exactly half and still
        // earns the middle one, while 9 of 20 falls below it.
        QTest::newRow("16 of 20") << 16 << 4 << "Super thinking!";
        QTest::newRow("10 of 20") << 10 << 10
                                  << "Good work. Let's look at the tricky ones together.";
        QTest::newRow("9 of 20") << 9 << 11 << "Well done for finishing. Practice makes progress!";
        // With no answers there is no share to work out, so this row guards against a division by
        // zero and expects the lowest message.
        QTest::newRow("nothing") << 0 << 0 << "Well done for finishing. Practice makes progress!";
    }
    void message() {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QString, message);
        QCOMPARE(test_results::messageFor(Tally{right, wrong, 0}), message);
    }

    // Unanswered counts as wrong; each answer's time within 0 to 2 minutes.
    void tally() {
        const Taken t;
        std::vector<KeptAnswer> answers = t.answers(
            {"verbal_analogies:A", "verbal_analogies:B", "verbal_analogies:-", "paper_folding:A"});
        // The times are set to reach both limits: -5 ms counts as 0 and 130 s as 120 s. With 0 and
        // 3 s from the others the sum is 123,000 ms. The first and last answers are right, the
        // other two wrong.
        answers[0].took = -5ms;
        answers[1].took = 130s;
        answers[2].took = 0ms;
        answers[3].took = 3s;
        QCOMPARE(test_results::tallyOf(answers), (Tally{2, 2, 123000}));
    }

    void batteryRows_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("right");
        QTest::addColumn<QList<int>>("wrong");
        // Two sections of the same battery still make one battery, and a table with a single row
        // is not shown.
        QTest::newRow("one battery: no table")
            << QStringList{"verbal_analogies:A", "sentence_completion:B"} << QStringList{}
            << QList<int>{} << QList<int>{};
        // The rows keep a fixed battery order however the test was taken. Verbal joins two
        // sections, with one right answer and one missing answer that counts as wrong, so it reads
        // 1 and 1; non-verbal reads 1 and 0.
        QTest::newRow("two batteries, non-verbal taken first")
            << QStringList{"paper_folding:A", "verbal_analogies:-", "sentence_completion:A"}
            << QStringList{"Verbal", "Non-verbal"} << QList<int>{1, 1} << QList<int>{1, 0};
        QTest::newRow("three batteries")
            << QStringList{"number_series:B", "paper_folding:A", "verbal_analogies:A"}
            << QStringList{"Verbal", "Quantitative", "Non-verbal"} << QList<int>{1, 0, 1}
            << QList<int>{0, 1, 0};
    }
    void batteryRows() {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, right);
        QFETCH(QList<int>, wrong);
        const Taken t;
        QStringList shown;
        QList<int> shownRight, shownWrong;
        // The three lists grow together, so the same index in each belongs to one battery.
        for (const auto& [label, tally] : test_results::batteryRows(t.answers(answers))) {
            shown << label;
            shownRight << tally.right;
            shownWrong << tally.wrong;
        }
        QCOMPARE(shown, labels);
        QCOMPARE(shownRight, right);
        QCOMPARE(shownWrong, wrong);
    }

    // Sections in the order of their first answer, by name, each with its answers' tally.
    void sectionGroups() {
        const Taken t;
        std::vector<KeptAnswer> answers =
            t.answers({"number_series:A", "verbal_analogies:B", "number_series:-"});
        // Without this the missing answer would add its default second, and the number series
        // would come to 2,000 ms instead of 1,000.
        answers[2].took = 0ms;
        const auto groups = test_results::bySection(answers);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].first, &t.series);
        // A group holds positions in the list of answers, not the answers themselves. Answers 0
        // and 2 belong to the number series although another section's answer lies between them.
        QCOMPARE(groups[0].second, (std::vector<int>{0, 2}));
        QCOMPARE(groups[1].first, &t.analogies);
        QCOMPARE(groups[1].second, (std::vector<int>{1}));
        const auto rows = test_results::sectionRows(answers);
        QCOMPARE(rows.size(), 2);
        // One right answer, one missing answer counted as wrong, and the single second that the
        // first took.
        QCOMPARE(rows[0], std::make_pair(QStringLiteral("Number Series"), Tally{1, 1, 1000}));
        QCOMPARE(rows[1], std::make_pair(QStringLiteral("Verbal Analogies"), Tally{0, 1, 1000}));
    }

    void timeLine_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("line");
        // Three answers of 20 seconds each make 60 seconds, shown as one minute.
        QTest::newRow("all answered")
            << QStringList{"verbal_analogies:A", "verbal_analogies:B", "verbal_analogies:A"}
            << "1 min in all";
        // The time of unanswered questions counts as well, so the total stays at one minute, and
        // the line adds how many were left open.
        QTest::newRow("two not answered")
            << QStringList{"verbal_analogies:A", "verbal_analogies:-", "verbal_analogies:-"}
            << "1 min in all \u00b7 2 not answered (time ran out)";
    }
    void timeLine() {
        QFETCH(QStringList, answers);
        QFETCH(QString, line);
        const Taken t;
        QCOMPARE(test_results::timeLine(t.answers(answers, 20s)), line);
    }

    // A question's line in the list and the text under its review.
    void reviewLines_data() {
        QTest::addColumn<QString>("chosen");  // empty: not answered
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("review");
        const QString why = QStringLiteral("Dogs bark.");
        QTest::newRow("right") << "B"
                               << "B" << why << 4 << "Question 4: right (B)"
                               << "Right! Dogs bark.";
        QTest::newRow("wrong") << "A"
                               << "C" << why << 2 << "Question 2: chose A, answer C"
                               << "Chose A. Dogs bark.";
        QTest::newRow("not answered") << ""
                                      << "C" << why << 7 << "Question 7: not answered"
                                      << "Not answered. Dogs bark.";
        // The space after "Chose A." belongs to the fixed part of the text, so it stays at the end
        // when no explanation follows.
        QTest::newRow("wrong, no explanation") << "A"
                                               << "C"
                                               << "" << 2 << "Question 2: chose A, answer C"
                                               << "Chose A. ";
        QTest::newRow("not answered, no explanation") << ""
                                                      << "C"
                                                      << "" << 12 << "Question 12: not answered"
                                                      << "Not answered. ";
    }
    void reviewLines() {
        QFETCH(QString, chosen);
        QFETCH(QString, answer);
        QFETCH(QString, explanation);
        QFETCH(int, number);
        QFETCH(QString, line);
        QFETCH(QString, review);
        // The item and the section must be declared before the kept answer, which only points to
        // them.
        const Item item = itemOf(answer, explanation);
        const PackSection section("va", "Verbal Analogies", "verbal", "", "", {}, {});
        // An empty choice in the row stands for no answer at all and becomes nullopt, not a choice
        // with an empty letter. The 3 seconds appear in neither text.
        const KeptAnswer kept{chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen),
                              &item, &section, 3s};
        QCOMPARE(test_results::lineOf(kept, number), line);
        QCOMPARE(test_results::reviewText(kept), review);
    }

    void resultsTitle() {
        QCOMPARE(test_results::titleOf(TestKind::mini), QStringLiteral("Mini test: results"));
        QCOMPARE(test_results::titleOf(TestKind::nonverbal),
                 QStringLiteral("Non-verbal test: results"));
    }
};

// Runs the tests with a QCoreApplication only, so no display is needed. The include below it
// brings in the meta-object code for the class, which must come after the class because it is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPracticeTest)
#include "test_practice_test.moc"
