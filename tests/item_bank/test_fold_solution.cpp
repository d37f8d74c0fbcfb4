/*
 * Checks the paper-folding geometry and the reading of a folding solution stored as JSON in an
 * item. One sample solution of two folds feeds most of the solution tests: they read it, write it
 * back, replay its folds with the clipping function against the stored stages, and damage it one
 * place at a time. Reading through an item is expected to give nothing for a damaged solution.
 * Polygons are compared as text, so both the order of the corners and their number count.
 */
#include <QTest>

#include "fold_solution.h"
#include "geometry.h"
#include "item.h"

using namespace mindwick;

// Lets the data tables carry polygons and lines in their columns. The macro has to stand outside
// any namespace, hence the full names.
Q_DECLARE_METATYPE(mindwick::Polygon)
Q_DECLARE_METATYPE(mindwick::Line)

namespace {

// The corner order matters: clipping walks it, and the expected polygons list their points in the
// order of that walk.
const Polygon kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Coordinates are rounded to three decimals by text(), so tiny rounding differences vanish in a
// comparison, while an extra or missing point still shows.
QString textOf(const Polygon& polygon) {
    QStringList points;
    for (const V& p : polygon) {
        points.append(p.text());
    }
    return points.join(u' ');
}

// A solution of two folds: the left half over onto the right, then the top down onto the
// bottom, with one circle punched through.
Json twoFolds() {
    // Stage 0 is the open sheet and each fold leads to the next stage, so two folds need three
    // stages. y grows downwards: the second fold keeps y above 0.5, the bottom half. Unfolding
    // explains the holes: (0.75, 0.75) mirrored over y = 0.5 adds (0.75, 0.25), and mirroring that
    // pair over x = 0.5 gives the four of stage 0.
    return Json::parse(R"({
      "kind": "paper_folding",
      "cut": false,
      "folds": [
        {"point": [0.5, 0], "dir": [0, 1], "keep": -1, "phrase": "the left half over"},
        {"point": [0, 0.5], "dir": [1, 0], "keep": 1, "phrase": "the top half down"}
      ],
      "stages": [
        {"region": [[0, 0], [1, 0], [1, 1], [0, 1]],
         "holes": [{"c": [0.25, 0.25], "r": 0.05, "shape": "circle", "dir": [0, -1]},
                   {"c": [0.75, 0.25], "r": 0.05, "shape": "circle", "dir": [0, -1]},
                   {"c": [0.25, 0.75], "r": 0.05, "shape": "circle", "dir": [0, -1]},
                   {"c": [0.75, 0.75], "r": 0.05, "shape": "circle", "dir": [0, -1]}]},
        {"region": [[0.5, 0], [1, 0], [1, 1], [0.5, 1]],
         "holes": [{"c": [0.75, 0.25], "r": 0.05, "shape": "circle", "dir": [0, -1]},
                   {"c": [0.75, 0.75], "r": 0.05, "shape": "circle", "dir": [0, -1]}]},
        {"region": [[1, 0.5], [1, 1], [0.5, 1], [0.5, 0.5]],
         "holes": [{"c": [0.75, 0.75], "r": 0.05, "shape": "triangle", "dir": [0, -1]}]}
      ]
    })");
}

// The solution may be damaged or not even an object. The tests count on the item being built all
// the same, so that solutionOf is what turns it down.
Item itemWithSolution(const Json& solution) {
    return Item::fromJson(Json{{"id", "pf1"},
                               {"level", "9"},
                               {"subtest", "paper_folding"},
                               {"choices", Json::array({Json{{"id", "A"}, {"text", "a"}}})},
                               {"answer", "A"},
                               {"solution", solution}});
}

}  // namespace

class TestFoldSolution : public QObject {
    Q_OBJECT

  private slots:
    void clipping_data() {
        QTest::addColumn<Polygon>("polygon");
        QTest::addColumn<Line>("line");
        QTest::addColumn<double>("side");
        QTest::addColumn<Polygon>("expected");
        // The upright line x = 0.5. The side follows the sign of the cross product of the
        // direction with the vector from the line's point: for the corner (0, 0) that is 0·0 −
        // 1·(0 − 0.5) = 0.5, so side 1 keeps the left.
        const Line middle{{0.5, 0}, {0, 1}};
        QTest::newRow("the left half")
            << kSquare << middle << 1.0 << Polygon{{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}};
        // The first corner (0, 0) falls away, so the result starts at the crossing (0.5, 0) on the
        // first edge.
        QTest::newRow("the right half")
            << kSquare << middle << -1.0 << Polygon{{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}};
        QTest::newRow("all on the kept side") << Polygon{{0, 0}, {0.4, 0}, {0.4, 1}} << middle
                                              << 1.0 << Polygon{{0, 0}, {0.4, 0}, {0.4, 1}};
        QTest::newRow("all on the other side")
            << Polygon{{0.6, 0}, {1, 0}, {1, 1}} << middle << 1.0 << Polygon{};
        // Counting the touching corner as a crossing too would repeat (0.500, 0.500) in the text
        // and fail the row.
        QTest::newRow("a vertex on the line stays, no crossing added")
            << Polygon{{0, 0}, {0.5, 0.5}, {0, 1}} << middle << 1.0
            << Polygon{{0, 0}, {0.5, 0.5}, {0, 1}};
        // The middle corner lies 1e-10 beyond the line. A strict test would drop it and add a
        // crossing on each side of it, giving four points instead of three.
        QTest::newRow("within the tolerance counts as on the line")
            << Polygon{{0, 0}, {0.5 + 1e-10, 0.5}, {0, 1}} << middle << 1.0
            << Polygon{{0, 0}, {0.5 + 1e-10, 0.5}, {0, 1}};
        QTest::newRow("the direction's length does not matter")
            << kSquare << Line{{0.5, 0}, {0, 7}} << 1.0
            << Polygon{{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}};
        // The line runs through two corners, which both stay; only (1, 0) is cut off.
        QTest::newRow("a diagonal fold")
            << kSquare << Line{{0, 0}, {1, 1}} << 1.0 << Polygon{{0, 0}, {1, 1}, {0, 1}};
        QTest::newRow("nothing") << Polygon{} << middle << 1.0 << Polygon{};
    }
    void clipping() {
        QFETCH(Polygon, polygon);
        QFETCH(Line, line);
        QFETCH(double, side);
        QFETCH(Polygon, expected);
        QCOMPARE(textOf(clip(polygon, line, side)), textOf(expected));
    }

    void vectorsAndCentroids() {
        QCOMPARE((V{0.5, 1.0 / 3}).text(), QStringLiteral("(0.500, 0.333)"));
        QCOMPARE((V{-2, 0}).text(), QStringLiteral("(-2.000, 0.000)"));
        // The length of (3, 4) is 5, so each part is divided by 5.
        QCOMPARE((V{3, 4}).unit(), (V{0.6, 0.8}));
        QCOMPARE(centroid(kSquare), (V{0.5, 0.5}));
        // No points must give the origin rather than a division by zero.
        QCOMPARE(centroid({}), (V{0, 0}));
    }

    // The written text is compared with a second writing, not with the sample, because the sample
    // has whole numbers such as 0 where the writer puts reals.
    void aSolutionRoundTripsInKeyOrder() {
        const Json json = twoFolds();
        const FoldSolution solution = FoldSolution::fromJson(json);
        QCOMPARE(solution.folds.size(), std::size_t(2));
        QCOMPARE(solution.stages.size(), std::size_t(3));
        QCOMPARE(solution.folds[0].keep, -1);
        QCOMPARE(solution.folds[1].phrase, QStringLiteral("the top half down"));
        // The only triangle among the sample's holes, so a reader that took every hole for a
        // circle would fail here.
        QCOMPARE(solution.stages[2].holes[0].shape, HoleShape::triangle);
        QVERIFY(!solution.cut);
        // Written back with its keys in order, numbers as reals.
        QCOMPARE(QString::fromStdString(solution.toJson().dump()),
                 QString::fromStdString(FoldSolution::fromJson(solution.toJson()).toJson().dump()));
        QCOMPARE(FoldSolution::fromJson(solution.toJson()), solution);
        const Json written = solution.toJson();
        QStringList keys;
        for (const auto& [key, value] : written.items()) {
            keys.append(QString::fromStdString(key));
        }
        // This order is not alphabetical, so it also needs a Json type that keeps keys as they
        // were inserted; sorted keys would start with "cut".
        QCOMPARE(keys, (QStringList{"kind", "cut", "folds", "stages"}));
        QStringList holeKeys;
        for (const auto& [key, value] : written["stages"][0]["holes"][0].items()) {
            holeKeys.append(QString::fromStdString(key));
        }
        QCOMPARE(holeKeys, (QStringList{"c", "r", "shape", "dir"}));
    }

    void theFoldsFollowTheStages() {
        // Each stage is the kept part of the one before: the replay relies on it.
        const FoldSolution solution = FoldSolution::fromJson(twoFolds());
        // Fold i leads from stage i to stage i + 1, which exists because there is one stage more
        // than there are folds.
        for (std::size_t i = 0; i < solution.folds.size(); ++i) {
            const Fold& fold = solution.folds[i];
            QCOMPARE(textOf(clip(solution.stages[i].region, fold.line, fold.keep)),
                     textOf(solution.stages[i + 1].region));
        }
        // The flap is the part the fold does not keep: fold 0 keeps the right half with -1, so its
        // flap is the left half, as clipping with side 1 would give.
        QCOMPARE(textOf(flapOf(solution.stages[0], solution.folds[0])),
                 textOf(Polygon{{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}));
    }

    // Each row names one place by JSON pointer and the JSON text to put there. "<remove>" is a
    // mark of this test, not JSON, and deletes the place instead.
    void malformedSolutionsAreNone_data() {
        QTest::addColumn<QByteArray>("pointer");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("no folds") << QByteArray("/folds") << QByteArray("<remove>");
        QTest::newRow("stages not an array") << QByteArray("/stages") << QByteArray("{}");
        // Index 3 is one past the end, so assigning through the pointer appends a fourth stage,
        // one too many for two folds.
        QTest::newRow("a stage too many")
            << QByteArray("/stages/3") << QByteArray(R"({"region": [], "holes": []})");
        QTest::newRow("a stage too few") << QByteArray("/stages/2") << QByteArray("<remove>");
        // A direction of length zero defines no line to fold along.
        QTest::newRow("fold without direction")
            << QByteArray("/folds/0/dir") << QByteArray("[0, 0]");
        QTest::newRow("keep of 2") << QByteArray("/folds/0/keep") << QByteArray("2");
        QTest::newRow("keep as text") << QByteArray("/folds/0/keep") << QByteArray(R"("1")");
        QTest::newRow("point of three numbers")
            << QByteArray("/folds/1/point") << QByteArray("[0, 0.5, 1]");
        QTest::newRow("phrase missing") << QByteArray("/folds/1/phrase") << QByteArray("<remove>");
        QTest::newRow("unknown shape")
            << QByteArray("/stages/0/holes/0/shape") << QByteArray(R"("star")");
        QTest::newRow("radius as text")
            << QByteArray("/stages/0/holes/0/r") << QByteArray(R"("big")");
        QTest::newRow("region point as object")
            << QByteArray("/stages/1/region/0") << QByteArray(R"({"x": 0})");
        QTest::newRow("another kind") << QByteArray("/kind") << QByteArray(R"("origami")");
        QTest::newRow("no kind") << QByteArray("/kind") << QByteArray("<remove>");
    }
    void malformedSolutionsAreNone() {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        Json solution = twoFolds();
        const Json::json_pointer at(pointer.toStdString());
        if (value == "<remove>") {
            // An array element is erased by its index, an object member by its key. For
            // "/stages/2" the parent is "/stages" and the last part "2"; for "/kind" the parent is
            // the whole solution. A key to remove must exist in the sample, as erase cannot take
            // the end iterator that find would return.
            solution[at.parent_pointer()].erase(
                solution[at.parent_pointer()].is_array()
                    ? solution[at.parent_pointer()].begin() + std::stoi(at.back())
                    : solution[at.parent_pointer()].find(at.back()));
        } else {
            solution[at] = Json::parse(value.toStdString());
        }
        QVERIFY(!solutionOf(itemWithSolution(solution)));
    }

    void itemsWithAndWithoutSolutions() {
        QVERIFY(solutionOf(itemWithSolution(twoFolds())));
        QCOMPARE(*solutionOf(itemWithSolution(twoFolds())), FoldSolution::fromJson(twoFolds()));
        QVERIFY(!solutionOf(itemWithSolution(Json("a text"))));
        QVERIFY(!solutionOf(itemWithSolution(Json::array())));
        Json cut = twoFolds();
        cut["cut"] = true;
        QVERIFY(solutionOf(itemWithSolution(cut))->cut);
        cut["cut"] = "yes";  // only true means yes
        // The wrong type here only reads as false and the solution is still found, unlike a radius
        // given as text, which loses the whole solution.
        QVERIFY(!solutionOf(itemWithSolution(cut))->cut);
    }
};

// Supplies main and runs the private slots. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(TestFoldSolution)
#include "test_fold_solution.moc"
