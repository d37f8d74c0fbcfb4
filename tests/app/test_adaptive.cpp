/*
 * Tests how AdaptiveRound picks questions near a child's level, using small banks of made-up
 * items. A test fills a Bank, hands the pointers from all() to a round together with a preference,
 * the answered ids, a start level and a seeded generator, then draws with next() and reports
 * results with answered(). The round works on raw pointers, so the Bank has to stay alive as long
 * as the round is used. Where a result must hold whatever the shuffle, the test repeats it over
 * many seeds.
 */
#include <QTest>
#include <memory>

#include "adaptive.h"

using namespace mindwick;

namespace {

// Questions built for the round: an id, a difficulty, optional layout cells and the right
// choice's picture.
struct Bank {
    // Held through unique_ptr so that the pointers add() returns stay valid when the vector grows
    // and moves its elements.
    std::vector<std::unique_ptr<Item>> owned;

    // The right answer is fixed as "A", so rightImage goes on that choice. Null cells leave the
    // layout out altogether, which is different from a layout with an empty cell list.
    const Item* add(const QString& id, int difficulty, const Json& cells = nullptr,
                    const char* rightImage = nullptr) {
        Json choiceA{{"id", "A"}, {"text", "one"}};
        if (rightImage) {
            choiceA["image"] = rightImage;
        }
        Json record{{"id", id.toStdString()},
                    {"level", "7"},
                    {"subtest", "picture_analogies"},
                    {"difficulty", difficulty},
                    {"choices", Json::array({choiceA, Json{{"id", "B"}, {"text", "two"}}})},
                    {"answer", "A"}};
        if (!cells.is_null()) {
            record["layout"] = Json{{"type", "matrix2x2"}, {"cells", cells}};
        }
        owned.push_back(std::make_unique<Item>(Item::fromJson(record)));
        return owned.back().get();
    }

    std::vector<const Item*> all() const {
        std::vector<const Item*> items;
        for (const auto& item : owned) {
            items.push_back(item.get());
        }
        return items;
    }
};

// Empties the round without reporting an answer in between, so the order reflects the starting
// level alone.
QStringList drawAll(AdaptiveRound& round) {
    QStringList ids;
    while (!round.isEmpty()) {
        ids.append(round.next()->id);
    }
    return ids;
}

}  // namespace

class TestAdaptive : public QObject {
    Q_OBJECT

  private slots:
    // The start is the middle difficulty of the sorted list, one higher from 85 percent up and one
    // lower below 50. For an even count, {5, 1, 2, 4} sorts to 1, 2, 4, 5 and the element at index
    // 4 / 2 = 2 gives 4.
    void startingLevel_data() {
        QTest::addColumn<QList<int>>("difficulties");
        QTest::addColumn<double>("accuracy");  // negative: none
        QTest::addColumn<double>("start");
        const QList<int> spread{1, 2, 3, 4, 5};
        QTest::newRow("no answers: the median") << spread << -1.0 << 3.0;
        QTest::newRow("85 raises") << spread << 85.0 << 4.0;
        QTest::newRow("84.9 keeps") << spread << 84.9 << 3.0;
        QTest::newRow("50 keeps") << spread << 50.0 << 3.0;
        QTest::newRow("49.9 lowers") << spread << 49.9 << 2.0;
        QTest::newRow("even count takes the upper middle") << QList<int>{5, 1, 2, 4} << -1.0 << 4.0;
        QTest::newRow("unsorted") << QList<int>{5, 5, 1} << -1.0 << 5.0;
    }

    void startingLevel() {
        QFETCH(QList<int>, difficulties);
        QFETCH(double, accuracy);
        QFETCH(double, start);
        Bank bank;
        for (int d : difficulties) {
            bank.add(QStringLiteral("q%1").arg(bank.owned.size()), d);
        }
        // The table column is a plain double, so a negative accuracy stands for "no answers yet"
        // and is turned into an empty optional here.
        const std::optional<double> given =
            accuracy < 0 ? std::nullopt : std::optional<double>(accuracy);
        QCOMPARE(AdaptiveRound::startFor(bank.all(), given), start);
    }

    void levelMovesWithinTheSection() {
        Bank bank;
        for (int d = 1; d <= 5; ++d) {
            bank.add(QStringLiteral("q%1").arg(d), d);
        }
        // A right answer adds 0.5 and a wrong one takes away 0.75: 3, 3.5, 4, then 3.25. Ten wrong
        // answers would lead to -4.25, but the level stops at the bank's lowest difficulty, 1. Ten
        // right ones from there would reach 6 and stop at the highest, 5.
        AdaptiveRound round(bank.all(), nullptr, {}, 3, std::mt19937(1));
        round.answered(true);
        QCOMPARE(round.level(), 3.5);
        round.answered(true);
        QCOMPARE(round.level(), 4.0);
        round.answered(false);
        QCOMPARE(round.level(), 3.25);
        for (int i = 0; i < 10; ++i) {
            round.answered(false);
        }
        QCOMPARE(round.level(), 1.0);
        for (int i = 0; i < 10; ++i) {
            round.answered(true);
        }
        QCOMPARE(round.level(), 5.0);

        // A start outside the section is brought inside it.
        AdaptiveRound low(bank.all(), nullptr, {}, 0, std::mt19937(1));
        QCOMPARE(low.level(), 1.0);
        AdaptiveRound high(bank.all(), nullptr, {}, 9, std::mt19937(1));
        QCOMPARE(high.level(), 5.0);
    }

    void drawsTheClosestDifficulty() {
        Bank bank;
        bank.add("easy", 1);
        bank.add("middle", 3);
        bank.add("hard", 5);
        AdaptiveRound round(bank.all(), nullptr, {}, 3, std::mt19937(7));
        QCOMPARE(round.next()->id, QStringLiteral("middle"));
        round.answered(true);  // 3.5: hard (1.5) is nearer than easy (2.5)
        QCOMPARE(round.next()->id, QStringLiteral("hard"));
        // Just one question is left by now, so it is drawn although it lies farthest from the
        // level.
        QCOMPARE(round.next()->id, QStringLiteral("easy"));
        QVERIFY(round.isEmpty());
    }

    void answeredQuestionsComeLast() {
        Bank bank;
        // The difficulties run 1, 2, 3, 4, 5, 1. Thus q2 sits exactly on the starting level 3 and
        // still has to wait: having been answered outweighs any closeness.
        for (int i = 0; i < 6; ++i) {
            bank.add(QStringLiteral("q%1").arg(i), 1 + i % 5);
        }
        AdaptiveRound round(bank.all(), nullptr, {"q0", "q2"}, 3, std::mt19937(3));
        const QStringList order = drawAll(round);
        QCOMPARE(order.size(), 6);
        // Compared as a set because the order of the two answered questions between themselves is
        // left open.
        QCOMPARE(QSet<QString>(order.begin() + 4, order.end()), (QSet<QString>{"q0", "q2"}));
    }

    void questionsSharingPicturesAreKeptApart() {
        Bank bank;
        bank.add("dog-bone", 3,
                 Json::array({"obj/dog.svg", "obj/bone.svg", "obj/cat.svg", nullptr}),
                 "obj/fish.svg");
        bank.add("dog-bone-again", 3,
                 Json::array({"obj/bone.svg", "obj/dog.svg", "obj/bird.svg", nullptr}),
                 "obj/nest.svg");
        bank.add("other", 4, Json::array({"obj/sun.svg", "obj/moon.svg", "obj/car.svg", nullptr}),
                 "obj/road.svg");
        // "other" is one step off the level while both dog questions are right on it. Its second
        // place therefore shows that shared pictures cost more than one step of difficulty.
        for (unsigned seed = 0; seed < 20; ++seed) {
            AdaptiveRound round(bank.all(), nullptr, {}, 3, std::mt19937(seed));
            const QStringList order = drawAll(round);
            // The two dog-and-bone questions never follow each other while "other" remains.
            QCOMPARE(order[1], QStringLiteral("other"));
        }
    }

    void photographsArePreferredWhenAsked() {
        Bank bank;
        bank.add("drawn", 3);
        bank.add("photographed", 3);
        const AdaptiveRound::Prefer photos = [](const Item& item) {
            return item.id == u"photographed";
        };
        // Both questions are equally close to the level, so the preference has to decide against
        // every shuffle tried here.
        for (unsigned seed = 0; seed < 10; ++seed) {
            AdaptiveRound round(bank.all(), photos, {}, 3, std::mt19937(seed));
            QCOMPARE(round.next()->id, QStringLiteral("photographed"));
        }
    }

    void pairsMetBeforeWeighALittle() {
        Bank bank;
        const Json seenCells =
            Json::array({"obj/bird.svg", "obj/nest.svg", "obj/dog.svg", nullptr});
        bank.add("seen", 3, seenCells, "obj/doghouse.svg");
        // Names nest and bird in the opposite order to "seen". The pair still counts as met,
        // because the two names of a pair are sorted before they are joined.
        bank.add("same pair", 3,
                 Json::array({"obj/nest.svg", "obj/bird.svg", "obj/bee.svg", nullptr}),
                 "obj/hive.svg");
        bank.add("new pair", 3,
                 Json::array({"obj/cow.svg", "obj/milk.svg", "obj/hen.svg", nullptr}),
                 "obj/egg.svg");
        for (unsigned seed = 0; seed < 10; ++seed) {
            AdaptiveRound round(bank.all(), nullptr, {"seen"}, 3, std::mt19937(seed));
            QCOMPARE(round.next()->id, QStringLiteral("new pair"));
        }
    }

    void tiesFollowTheShuffle() {
        Bank bank;
        for (int i = 0; i < 8; ++i) {
            bank.add(QStringLiteral("q%1").arg(i), 3);
        }
        // With eight equally close questions, a round that ignored its generator would give one
        // first id for all 30 seeds. More than three different ids show that ties follow the seed.
        QSet<QString> firsts;
        for (unsigned seed = 0; seed < 30; ++seed) {
            AdaptiveRound round(bank.all(), nullptr, {}, 3, std::mt19937(seed));
            firsts.insert(round.next()->id);
        }
        QVERIFY(firsts.size() > 3);
    }

    // Pictures are the "obj/" names among the cells and on the right choice. Pairs need exactly
    // four cells with the last one empty and a picture on the answer: the first two cells form one
    // pair, the third cell and the answer the other. The rows break these conditions one at a
    // time, and the pairs then come back empty.
    void picturesAndPairs_data() {
        QTest::addColumn<QString>("cells");  // JSON, or empty for no layout
        QTest::addColumn<QString>("rightImage");
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<QStringList>("pairs");
        QTest::newRow("analogy") << R"(["obj/nest.svg", "obj/bird.svg", "obj/dog.svg", null])"
                                 << "obj/doghouse.svg"
                                 << QStringList{"obj/bird.svg", "obj/dog.svg", "obj/doghouse.svg",
                                                "obj/nest.svg"}
                                 << QStringList{"obj/bird.svg|obj/nest.svg",
                                                "obj/dog.svg|obj/doghouse.svg"};
        QTest::newRow("three cells")
            << R"(["obj/a.svg", "obj/b.svg", "obj/c.svg"])"
            << "obj/d.svg" << QStringList{"obj/a.svg", "obj/b.svg", "obj/c.svg", "obj/d.svg"}
            << QStringList{};
        QTest::newRow("five cells")
            << R"(["obj/a.svg", "obj/b.svg", "obj/c.svg", null, "x"])"
            << "obj/d.svg" << QStringList{"obj/a.svg", "obj/b.svg", "obj/c.svg", "obj/d.svg"}
            << QStringList{};
        QTest::newRow("no picture on the answer")
            << R"(["obj/a.svg", "obj/b.svg", "obj/c.svg", null])"
            << "" << QStringList{"obj/a.svg", "obj/b.svg", "obj/c.svg"} << QStringList{};
        QTest::newRow("drawings are not objects")
            << R"(["art/q1-a.svg", 7, "obj/c.svg", null])"
            << "art/q1-d.svg" << QStringList{"obj/c.svg"} << QStringList{};
        QTest::newRow("no layout") << ""
                                   << "obj/d.svg" << QStringList{"obj/d.svg"} << QStringList{};
    }

    void picturesAndPairs() {
        QFETCH(QString, cells);
        QFETCH(QString, rightImage);
        QFETCH(QStringList, pictures);
        QFETCH(QStringList, pairs);
        Bank bank;
        // Keeps the bytes in a named variable, because the pointer passed to add() below points
        // into them.
        const QByteArray image = rightImage.toUtf8();
        const Item* item =
            bank.add("q", 3, cells.isEmpty() ? Json() : Json::parse(cells.toStdString()),
                     rightImage.isEmpty() ? nullptr : image.constData());
        // A set has no fixed order, so its values are sorted before the comparison. The pairs are
        // compared as returned, which makes their order part of the check.
        QStringList found = AdaptiveRound::picturesOf(*item).values();
        found.sort();
        QCOMPARE(found, pictures);
        QCOMPARE(AdaptiveRound::pairsOf(*item), pairs);
    }

    void cellsKeepTheirPlaces() {
        Bank bank;
        const Item* item = bank.add("q", 3, Json::parse(R"(["obj/a.svg", 3, null, "text"])"));
        const auto cells = AdaptiveRound::cells(*item);
        // Cells that are not text become empty optionals instead of being dropped, so each index
        // still names its place in the matrix. No "obj/" filter applies at this stage: "text" is
        // kept.
        QCOMPARE(cells.size(), std::size_t(4));
        QCOMPARE(cells[0], std::optional<QString>(QStringLiteral("obj/a.svg")));
        QVERIFY(!cells[1].has_value());
        QVERIFY(!cells[2].has_value());
        QCOMPARE(cells[3], std::optional<QString>(QStringLiteral("text")));
        QVERIFY(AdaptiveRound::cells(*bank.add("plain", 3)).empty());
    }
};

QTEST_MAIN(TestAdaptive)
#include "test_adaptive.moc"
