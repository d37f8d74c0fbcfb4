/*
 * Generates paper folding and spatial overlay questions from fixed seeds and holds each one
 * against the generator's own checker and against models worked out here. Items come through a
 * cache keyed by generator, difficulty, reader and seed, so several tests can look at the same
 * record without making it again. For folding, the worked solution is replayed as a stack of
 * mirrored paper layers, and the openings that result must match those on the open sheet. For
 * overlays, the answer picture is rebuilt from the two given cells. The rejection tests take a
 * record that passes, change one thing in a copy, and expect the checker to refuse it with a
 * particular message.
 */
#include <QRegularExpression>
#include <QTest>
#include <QtMath>
#include <cmath>
#include <map>
#include <set>

#include "fold_solution.h"
#include "item.h"
#include "paper_folding.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// The loops run seeds 1 to kSeeds for each difficulty and reader setting, so tallies over both
// reader settings cover 48 items per difficulty.
constexpr int kSeeds = 24;

// Builds the id from difficulty, reader and seed alone, so equal arguments give an equal request
// and two runs can be compared byte for byte. The number of choices and the answer's place are not
// in the id.
Request request(int difficulty, bool reader, quint64 seed, int choices, int answerAt) {
    return Request{.id = QStringLiteral("pf-%1-%2-%3").arg(difficulty).arg(reader).arg(seed),
                   .level = reader ? QStringLiteral("9") : QStringLiteral("7"),
                   .reader = reader,
                   .difficulty = difficulty,
                   .choices = choices,
                   .answerAt = answerAt,
                   .seed = seed};
}

// The choices a section of that kind has: 3 or 4 for young children, 5 for readers.
int choicesFor(bool reader, quint64 seed) {
    // An even seed gives 3 choices and an odd one 4, so the seed loops cover both counts for young
    // children.
    return reader ? 5 : 3 + int(seed % 2);
}

// Items are made once and shared by the tests that look at them.
const Json& made(const Generator& generator, int difficulty, bool reader, quint64 seed) {
    // The key leaves out the number of choices because that follows from the other four values; a
    // test that wants another number has to call make itself. References handed out stay good for
    // the whole run, since a std::map does not move its entries when others are added.
    static std::map<std::tuple<QString, int, bool, quint64>, Json> cache;
    const auto key = std::tuple(generator.key(), difficulty, reader, seed);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Generators other than paper folding get 5 choices whatever the reader flag says. The
        // answer's place then cycles with the seed: seed 7 with 5 choices gives place 2, and with
        // 4 choices place 3.
        const int choices = choicesFor(reader || generator.key() != u"paper_folding", seed);
        it = cache
                 .emplace(key, generator.make(request(difficulty, reader, seed, choices,
                                                      int(seed % quint64(choices)))))
                 .first;
    }
    return it->second;
}

// Splits at plain spaces only and drops empty pieces, so doubled spaces do not raise the count.
int wordsIn(const QString& text) {
    return int(text.split(u' ', Qt::SkipEmptyParts).size());
}

// Every picture a record names (choices, assets, layout cells) must be drawn in its figures.
void expectAllPicturesDrawn(const Json& record) {
    // Names are gathered first and looked up afterwards, so one loop serves all three sources.
    // Assets and layout are optional because the two kinds of question carry different parts.
    QStringList names;
    for (const Json& choice : record["choices"]) {
        names.append(QString::fromStdString(choice["image"].get<std::string>()));
    }
    if (record.contains("assets")) {
        for (const Json& a : record["assets"]) {
            names.append(QString::fromStdString(a.get<std::string>()));
        }
    }
    if (record.contains("layout")) {
        for (const Json& cell : record["layout"]["cells"]) {
            // A cell may be null, as the third one of an overlay row is, and a null cell names no
            // picture.
            if (cell.is_string()) {
                names.append(QString::fromStdString(cell.get<std::string>()));
            }
        }
    }
    for (const QString& name : names) {
        // A failed check returns from this helper only. The test is marked as failed, but the
        // caller carries on with its next line.
        QVERIFY2(figureNamed(record, name), qPrintable(name));
    }
}

// Compares each pair of choices once, which is 10 comparisons for 5 choices. The figures are
// dereferenced without a test, so the choices' pictures must be present and readable.
void expectDistinctChoices(const Json& record) {
    std::vector<Figure> shown;
    for (const Json& choice : record["choices"]) {
        shown.push_back(
            *figureNamed(record, QString::fromStdString(choice["image"].get<std::string>())));
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            // The message gives the letters of the two choices that look alike.
            QVERIFY2(
                !samePicture(shown[i], shown[j]),
                qPrintable(QStringLiteral("%1 and %2").arg(letter(int(i))).arg(letter(int(j)))));
        }
    }
}

// ---- A physical model of the folded paper, independent of the generator's unfolding ----

// p ↦ (a b; c d) p + t
struct Affine {
    // The defaults make the identity, which the open sheet starts from before any fold.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    V apply(V p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // Directions are turned or mirrored but not shifted, so tx and ty are left out here; using
    // apply on a direction would add the offset to it.
    V turn(V v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    // The order matters: o acts first, then this. The offset of o therefore passes through this
    // matrix before tx and ty are added.
    Affine after(const Affine& o) const {  // this ∘ o
        return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
};

// Reflects p as p - 2((p - point)·n)n, with n the unit normal of the line, and multiplies that out
// into a matrix and an offset. For the upright line through (0.5, 0) with direction (0, 1), n is
// (-1, 0) and k is -1, which gives x ↦ 1 - x and leaves y alone. The direction may have any length
// but zero, and its sign does not matter because n enters twice.
Affine mirrorAcross(const Line& line) {
    const double l = std::hypot(line.dir.x, line.dir.y);
    const double nx = -line.dir.y / l;
    const double ny = line.dir.x / l;
    const double k = 2 * (line.point.x * nx + line.point.y * ny);
    return {1 - 2 * nx * nx, -2 * nx * ny, -2 * nx * ny, 1 - 2 * ny * ny, k * nx, k * ny};
}

// One sheet thickness of the folded paper: where it lies now, how its points map back to the
// open sheet, and the folds in which it was part of the flap.
struct Layer {
    Polygon shape;
    // Maps a point of the folded paper to its place on the open sheet, which is the way needed to
    // open a punched hole.
    Affine toSheet;
    // Holds fold indices, added to as the layer is turned over again; a layer that has stayed put
    // throughout has an empty set.
    std::set<std::size_t> flapIn;
};

// Shoelace formula. Mirroring a flap reverses the order in which its corners run, so the sign is
// dropped. A polygon without corners gives 0, which lets the caller discard empty clips.
double areaOf(const Polygon& p) {
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const V a = p[i];
        const V b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::abs(sum) / 2;
}

// Looks at which side of each edge the point falls on and accepts it when no two edges disagree.
// That works for corners listed in either direction, which mirrored flaps need, but only for
// convex shapes.
bool strictlyInside(V p, const Polygon& polygon) {
    int positive = 0;
    int negative = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const V a = polygon[i];
        const V b = polygon[(i + 1) % polygon.size()];
        const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A cross product within 1e-9 of zero counts for neither side, so rounding alone cannot
        // produce a disagreement.
        if (c > 1e-9) {
            ++positive;
        } else if (c < -1e-9) {
            ++negative;
        }
    }
    return positive == 0 || negative == 0;
}

std::vector<Layer> layersOf(const FoldSolution& s) {
    std::vector<Layer> layers{{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, {}}};
    for (std::size_t i = 0; i < s.folds.size(); ++i) {
        const Fold& fold = s.folds[i];
        const Affine mirror = mirrorAcross(fold.line);
        std::vector<Layer> next;
        for (const Layer& layer : layers) {
            const Polygon kept = clip(layer.shape, fold.line, fold.keep);
            // A layer lying wholly on one side of the line leaves an empty piece or a sliver on
            // the other. Keeping it would add a layer with no paper in it and spoil the count
            // under a hole.
            if (areaOf(kept) > 1e-9) {
                next.push_back({kept, layer.toSheet, layer.flapIn});
            }
            // Negating keep selects the other side of the same line, so the two clips together
            // make up the whole layer.
            const Polygon flap = clip(layer.shape, fold.line, -fold.keep);
            if (areaOf(flap) > 1e-9) {
                // A reflection undoes itself, so the way back to the sheet is to mirror first,
                // which undoes this fold, and then to follow the layer's earlier map. Putting the
                // two the other way round would go wrong from the second fold on.
                Layer turned{{}, layer.toSheet.after(mirror), layer.flapIn};
                for (const V& v : flap) {
                    turned.shape.push_back(mirror.apply(v));
                }
                turned.flapIn.insert(i);
                next.push_back(std::move(turned));
            }
        }
        // The new layers are collected in a separate list and swapped in only now, so a flap made
        // by this fold is not folded again by it.
        layers = std::move(next);
    }
    return layers;
}

// Tolerances absorb the rounding of repeated mirroring in positions and directions. The radius is
// held tighter because mirroring never changes it. The direction is compared for circles too,
// although it does not alter how they look.
bool near(const Hole& a, const Hole& b) {
    return a.shape == b.shape && std::hypot(a.c.x - b.c.x, a.c.y - b.c.y) < 1e-6 &&
           std::abs(a.r - b.r) < 1e-9 && std::hypot(a.dir.x - b.dir.x, a.dir.y - b.dir.y) < 1e-6;
}

// The worked solution agrees with punching through every layer of the folded paper and
// opening it: each punched hole makes one opening per layer under it, at the layer's place on
// the open sheet, turned as the layer is; that is 2 to the number of folds whose flap lay under
// the hole.
void expectPhysicalOpenings(const FoldSolution& s) {
    const std::vector<Layer> layers = layersOf(s);
    std::vector<Hole> openings;
    for (const Hole& punched : s.stages.back().holes) {
        int under = 0;
        std::set<std::size_t> flaps;
        // Every layer the hole goes through adds one opening, with the hole's shape and radius
        // kept and its centre and direction mapped back to the sheet.
        for (const Layer& layer : layers) {
            if (!strictlyInside(punched.c, layer.shape)) {
                continue;
            }
            ++under;
            flaps.insert(layer.flapIn.begin(), layer.flapIn.end());
            Hole h = punched;
            h.c = layer.toSheet.apply(punched.c);
            h.dir = layer.toSheet.turn(punched.dir);
            openings.push_back(h);
        }
        // With two flaps under the hole this expects 4 layers, and with one it expects 2. A hole
        // off the paper fails as well: it has 0 layers under it, while 1 << 0 is 1. Two layers of
        // unequal depth meeting under a hole would also upset the count.
        QCOMPARE(under, 1 << flaps.size());
    }
    // The search below goes one way only, from computed openings to drawn ones. Equal counts are
    // what catch an additional hole on the open sheet.
    QCOMPARE(openings.size(), s.stages.front().holes.size());
    for (const Hole& h : openings) {
        QVERIFY2(std::any_of(s.stages.front().holes.begin(), s.stages.front().holes.end(),
                             [&](const Hole& o) { return near(h, o); }),
                 qPrintable(h.c.text()));
    }
}

// The outermost points of an opening: a circle's top, bottom, left and right, a square's corners
// (half side r), a triangle's corners (r from the centre, one along `dir`).
std::vector<V> cornersOf(const Hole& h) {
    const V u = h.dir;
    // w is the direction turned by a quarter, so (u, w) is a frame fixed to the hole and a tilted
    // square or triangle gets its true corners. The distances come out right only if the direction
    // has length 1.
    const V w{-u.y, u.x};
    const auto at = [&](double along, double aside) {
        return V{h.c.x + along * u.x + aside * w.x, h.c.y + along * u.y + aside * w.y};
    };
    switch (h.shape) {
        case HoleShape::circle:
            return {{h.c.x - h.r, h.c.y},
                    {h.c.x + h.r, h.c.y},
                    {h.c.x, h.c.y - h.r},
                    {h.c.x, h.c.y + h.r}};
        case HoleShape::square:
            return {at(h.r, h.r), at(h.r, -h.r), at(-h.r, h.r), at(-h.r, -h.r)};
        // An equilateral triangle with its centre at c has one corner r ahead and two r/2 behind.
        // For r = 0.1 those two lie 0.05 back and about 0.087 to either side.
        case HoleShape::triangle:
            return {at(h.r, 0), at(-h.r / 2, h.r * std::sqrt(3.0) / 2),
                    at(-h.r / 2, -h.r * std::sqrt(3.0) / 2)};
    }
    return {};
}

// Each stage's paper is the part of the one before that stays put.
void expectStagesFollowTheFolds(const FoldSolution& s) {
    // Stage 0 is the open sheet and stage i + 1 is the paper after fold i, hence one stage more
    // than there are folds.
    QCOMPARE(s.stages.size(), s.folds.size() + 1);
    QCOMPARE(s.stages.front().region, (Polygon{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    for (std::size_t i = 0; i < s.folds.size(); ++i) {
        const Polygon kept = clip(s.stages[i].region, s.folds[i].line, s.folds[i].keep);
        QCOMPARE(kept.size(), s.stages[i + 1].region.size());
        // Corners are compared place by place, so a stage must list them in the order clip returns
        // them, not merely cover the same area.
        for (std::size_t k = 0; k < kept.size(); ++k) {
            QVERIFY(std::hypot(kept[k].x - s.stages[i + 1].region[k].x,
                               kept[k].y - s.stages[i + 1].region[k].y) < 1e-6);
        }
        // The wording must name the part that moves and the way it goes, as in "the left half over
        // onto the ". The pattern is anchored at the start only, so what follows is free.
        QVERIFY2(s.folds[i].phrase.contains(QRegularExpression(
                     QStringLiteral("^the [a-z ]+ (half|corner|part) (over|down|up) onto the "))),
                 qPrintable(s.folds[i].phrase));
    }
    for (const Hole& h : s.stages.front().holes) {
        // Checking the outermost points rather than the centre keeps the whole opening inside the
        // sheet. Touching the edge fails too, since the comparisons are strict.
        for (const V& v : cornersOf(h)) {
            QVERIFY2(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1, qPrintable(h.c.text()));
        }
    }
}

// True for a slope of any steepness, not just 45 degrees; only level and upright lines are
// excluded.
bool diagonalFold(const Fold& fold) {
    return std::abs(fold.line.dir.x) > 1e-9 && std::abs(fold.line.dir.y) > 1e-9;
}

// The answer choice of a spatial question laid over by hand: cell 2's shapes after cell 1's,
// all turned clockwise around the middle.
Figure expectedOverlay(const Json& record) {
    // Works from the cells and the turn in the record without asking the generator, so it can
    // contradict a wrong answer picture. Both cells must name drawn figures.
    const auto& cells = record["layout"]["cells"];
    const Figure first = *figureNamed(record, QString::fromStdString(cells[0].get<std::string>()));
    const Figure second = *figureNamed(record, QString::fromStdString(cells[1].get<std::string>()));
    Figure out = first;
    // The second cell's shapes are appended, so they are drawn over those of the first.
    out.shapes.insert(out.shapes.end(), second.shapes.begin(), second.shapes.end());
    const int turn = record["overlay"]["turn"].get<int>();
    // One pass is a quarter turn about (60, 60), the middle of a 120 by 120 picture. With y
    // pointing down, (60, 10) at the top moves to (110, 60) at the right, which is clockwise; a
    // turn of 180 makes two passes.
    const auto around = [turn](QPointF p) {
        for (int t = 0; t < turn; t += 90) {
            p = QPointF(120 - p.y(), p.x());
        }
        return p;
    };
    for (Shape& s : out.shapes) {
        const QPointF at = around({s.x, s.y});
        s.x = at.x();
        s.y = at.y();
        // Moving the centre alone would leave a shape facing its old way, so its own rotation
        // grows by the same angle. Polygon corners are absolute positions and are moved one by one
        // below.
        s.rot += turn;
        for (QPointF& p : s.points) {
            p = around(p);
        }
    }
    return out;
}

// Gives an empty figure when no choice carries the answer's id.
Figure answerFigure(const Json& record) {
    for (const Json& choice : record["choices"]) {
        if (choice["id"] == record["answer"]) {
            return *figureNamed(record, QString::fromStdString(choice["image"].get<std::string>()));
        }
    }
    return {};
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the test of the same name.
class TestPaperFolding : public QObject {
    Q_OBJECT

  private slots:
    // Over many seeds: proven by its own checker, distinct pictures all drawn, the answer where
    // it was asked for, the worked solution sound, and the same record again from the same seed.
    void foldingQuestionsAreProven_data() {
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<bool>("reader");
        // Makes ten rows. The reader flag also selects the kind of question: readers get punched
        // paper and young children get cut paper.
        for (int d = 1; d <= 5; ++d) {
            for (bool reader : {true, false}) {
                QTest::newRow(qPrintable(
                    QStringLiteral("difficulty %1, %2").arg(d).arg(reader ? "punched" : "cut")))
                    << d << reader;
            }
        }
    }
    void foldingQuestionsAreProven() {
        QFETCH(int, difficulty);
        QFETCH(bool, reader);
        const PaperFolding generator;
        for (quint64 seed = 1; seed <= kSeeds; ++seed) {
            const Json& record = made(generator, difficulty, reader, seed);
            const Item item = Item::fromJson(record);
            const int choices = choicesFor(reader, seed);
            QCOMPARE(int(item.choices.size()), choices);
            // Has to use the same formula as made, or the expected letter would not be the one
            // that was asked for.
            QCOMPARE(item.answer, letter(int(seed % quint64(choices))));
            QCOMPARE(item.subtest, QStringLiteral("paper_folding"));
            QCOMPARE(item.difficulty, difficulty);
            QCOMPARE(item.review.status, ReviewStatus::approved);
            const Check check = generator.check(record);
            QVERIFY2(check.proven, qPrintable(check.problem));
            QCOMPARE(check.answer, item.answer);
            expectAllPicturesDrawn(record);
            expectDistinctChoices(record);

            const QString explanation = *item.explanation.text;
            QVERIFY2(explanation.endsWith(QStringLiteral("That is answer %1.").arg(item.answer)),
                     qPrintable(explanation));
            // Only the explanations for young children are limited to 25 words.
            QVERIFY2(reader || wordsIn(explanation) <= 25, qPrintable(explanation));
            // No sentence may speak of the right answer in the "Choice X " form; the closing
            // sentence uses other words and so does not trip this.
            QVERIFY2(!explanation.contains(QStringLiteral("Choice ") + item.answer + u' '),
                     qPrintable(explanation));

            const std::optional<FoldSolution> solution = solutionOf(item);
            QVERIFY(solution);
            QCOMPARE(solution->cut, !reader);
            // Writing the solution to JSON and reading it back must lose nothing, which the
            // checker relies on when it is handed a record.
            QCOMPARE(FoldSolution::fromJson(solution->toJson()), *solution);
            expectStagesFollowTheFolds(*solution);
            expectPhysicalOpenings(*solution);
            // There is one step picture per stage. The file names count from 1 while the assets
            // count from 0.
            QCOMPARE(item.assets.size(), qsizetype(solution->folds.size() + 1));
            for (qsizetype k = 0; k < item.assets.size(); ++k) {
                QCOMPARE(item.assets[k],
                         QStringLiteral("fig/%1-step%2.svg").arg(item.id).arg(k + 1));
            }
            const std::size_t holes = solution->stages.back().holes.size();
            const QString stem = *item.stem.text;
            if (reader) {
                // A single hole fixes the sentence in the singular; with several, only the shared
                // opening words are tested.
                QVERIFY2(stem.startsWith(holes == 1 ? QStringLiteral("The paper is folded and a "
                                                                     "hole is punched.")
                                                    : QStringLiteral("The paper is folded and")),
                         qPrintable(stem));
                QVERIFY(stem.endsWith(QStringLiteral("Which picture shows the paper unfolded?")));
            } else {
                QVERIFY(stem.startsWith(QStringLiteral("The paper is folded and cut")));
                QVERIFY(stem.endsWith(QStringLiteral("Which picture shows it opened up?")));
            }
            if (seed <= 3) {
                // Calls make directly because made would return the cached record, and comparing
                // that with itself would show nothing.
                QCOMPARE(generator
                             .make(request(difficulty, reader, seed, choices,
                                           int(seed % quint64(choices))))
                             .dump(),
                         record.dump());
            }
        }
    }

    // Harder questions fold more and punch more, and bring in slanted folds and mixed shapes.
    void harderMeansMoreFoldsAndHoles() {
        // Size here means folds plus punched holes in the folded paper, not openings on the open
        // sheet. Difficulty 1 always gives 1 + 1 = 2 and difficulty 2 gives 2 + 1 = 3.
        const PaperFolding generator;
        double lastMean = 0;
        int lastLeast = 0;
        for (int d = 1; d <= 5; ++d) {
            // Starts above any size expected, so the first item replaces it.
            int least = 100;
            int sum = 0;
            int slanted = 0;
            int mixed = 0;
            for (quint64 seed = 1; seed <= kSeeds; ++seed) {
                for (bool reader : {true, false}) {
                    const FoldSolution s =
                        *solutionOf(Item::fromJson(made(generator, d, reader, seed)));
                    const auto& punched = s.stages.back().holes;
                    const int size = int(s.folds.size() + punched.size());
                    least = std::min(least, size);
                    sum += size;
                    // Adds 1 per item that has a slanted fold, however many it has. That is why
                    // the total can be compared with the number of items further down.
                    slanted += std::any_of(s.folds.begin(), s.folds.end(), diagonalFold);
                    // Comparing with the first hole is enough: if none differs from it, they are
                    // all alike.
                    mixed += std::any_of(punched.begin(), punched.end(), [&](const Hole& h) {
                        return h.shape != punched.front().shape;
                    });
                    if (d == 1) {
                        QCOMPARE(int(s.folds.size()), 1);
                        QCOMPARE(int(punched.size()), 1);
                    } else if (d == 2) {
                        QCOMPARE(int(s.folds.size()), 2);
                        QCOMPARE(int(punched.size()), 1);
                    } else if (d == 5) {
                        QCOMPARE(int(s.folds.size()), 3);
                    }
                    if (d <= 2) {
                        QVERIFY(!std::any_of(s.folds.begin(), s.folds.end(), diagonalFold));
                    }
                }
            }
            const double mean = double(sum) / (2 * kSeeds);
            // The average has to rise at every step, while the smallest size may stay level but
            // not drop.
            QVERIFY2(mean > lastMean, qPrintable(QStringLiteral("difficulty %1").arg(d)));
            QVERIFY2(least >= lastLeast, qPrintable(QStringLiteral("difficulty %1").arg(d)));
            // From difficulty 4 on, each of the 48 items must have at least one slanted fold and
            // at least two shapes of hole.
            if (d >= 4) {
                QCOMPARE(slanted, 2 * kSeeds);
                QCOMPARE(mixed, 2 * kSeeds);
            }
            lastMean = mean;
            lastLeast = least;
        }
    }

    // The second column is a piece of text that the checker's message must contain, so a record
    // refused for some other reason still fails the test.
    void theFoldingCheckerRejects_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("problem");
        QTest::newRow("the wrong key") << "key"
                                       << "keyed answer";
        QTest::newRow("a wrong picture made the right one") << "copy answer"
                                                            << "look the same";
        QTest::newRow("a choice without a figure") << "no figure"
                                                   << "no drawn picture";
        QTest::newRow("a malformed figure") << "bad figure"
                                            << "no drawn picture";
        QTest::newRow("no solution") << "no solution"
                                     << "no worked";
        QTest::newRow("an unreadable solution") << "keep 2"
                                                << "cannot be read";
        QTest::newRow("a stage that is not the folded paper") << "region"
                                                              << "stage 1";
        QTest::newRow("a fold moved") << "fold moved"
                                      << "fold 1";
        QTest::newRow("an opening left off the open sheet") << "lost hole"
                                                            << "not those of stage";
        QTest::newRow("a punched hole on the fold line") << "on the fold"
                                                         << "not well inside";
        QTest::newRow("an opening shown where no layer was") << "extra stage hole"
                                                             << "not those of stage";
        QTest::newRow("a step picture missing") << "no step"
                                                << "step picture for every fold";
        QTest::newRow("a step picture of something else") << "wrong step"
                                                          << "does not show";
        QTest::newRow("not a record") << "text"
                                      << "no worked";
    }
    void theFoldingCheckerRejects() {
        QFETCH(QString, change);
        QFETCH(QString, problem);
        const PaperFolding generator;
        // A copy, because the cached record is shared with other tests and must stay unchanged.
        Json record = made(generator, 3, true, 5);
        // Shows that the record passes untouched, so the refusal at the end can only come from the
        // change.
        QVERIFY(generator.check(record).proven);
        // These references point into the record. Erasing the solution or replacing the whole
        // record ends their use, so each branch makes its change and nothing reads them
        // afterwards.
        Json& figures = record["figures"];
        Json& solution = record["solution"];
        std::string rightImage;
        std::string wrongImage;
        // Later wrong choices overwrite earlier ones, so wrongImage ends up as the last choice
        // that is not the answer.
        for (const Json& c : record["choices"]) {
            (c["id"] == record["answer"] ? rightImage : wrongImage) = c["image"];
        }
        const std::size_t last = solution["stages"].size() - 1;
        if (change == u"key") {
            // Picks a letter that is sure to differ: "A" becomes "B" and anything else becomes
            // "A".
            record["answer"] = record["answer"] == "A" ? "B" : "A";
        } else if (change == u"copy answer") {
            figures[wrongImage] = figures[rightImage];
        } else if (change == u"no figure") {
            figures.erase(wrongImage);
        } else if (change == u"bad figure") {
            // A figure of an unknown kind is expected to give the same message as one that is
            // absent.
            figures[wrongImage]["shapes"][0]["kind"] = "blob";
        } else if (change == u"no solution") {
            record.erase("solution");
        } else if (change == u"keep 2") {
            solution["folds"][0]["keep"] = 2;
        } else if (change == u"region") {
            solution["stages"][1]["region"][0] = Json::array({0.3, 0.3});
        } else if (change == u"fold moved") {
            solution["folds"][0]["point"] = Json::array({0.2, 0.35});
        } else if (change == u"lost hole") {
            solution["stages"][0]["holes"].erase(0);
        } else if (change == u"on the fold") {
            // The last stage follows fold last - 1, and the point of that fold lies on its line,
            // so the hole ends up exactly on the crease.
            solution["stages"][last]["holes"][0]["c"] = solution["folds"][last - 1]["point"];
        } else if (change == u"extra stage hole") {
            // Takes a copy of a real hole and moves it to the middle of the sheet, so the added
            // entry is well formed and only its place and the count are wrong.
            Json hole = solution["stages"][0]["holes"][0];
            hole["c"] = Json::array({0.5, 0.5});
            solution["stages"][0]["holes"].push_back(hole);
        } else if (change == u"no step") {
            record["assets"].erase(record["assets"].size() - 1);
        } else if (change == u"wrong step") {
            // The replacement is a valid drawing, so the step picture is present and readable but
            // shows something other than its stage.
            figures[record["assets"][0].get<std::string>()] = figures[rightImage];
        } else if (change == u"text") {
            record = Json("a text");
        }
        const Check check = generator.check(record);
        QVERIFY(!check.proven);
        QVERIFY2(check.problem.contains(problem), qPrintable(check.problem));
    }

    // The right choice draws the open sheet from 10 to 110 and every opening of the worked
    // solution in ink at its place, triangles turned to point along their direction.
    void theAnswerShowsTheOpenSheet() {
        // Difficulty 4 always mixes shapes, so directions that matter occur among the holes
        // checked here.
        const PaperFolding generator;
        for (quint64 seed = 1; seed <= 8; ++seed) {
            const Json& record = made(generator, 4, true, seed);
            const std::vector<Hole> holes = solutionOf(Item::fromJson(record))->stages[0].holes;
            const Figure answer = answerFigure(record);
            QCOMPARE(answer.size, QSizeF(120, 120));
            QCOMPARE(answer.shapes.front().kind, QStringLiteral("polygon"));
            QCOMPARE(answer.shapes.front().points,
                     (std::vector<QPointF>{{10, 10}, {110, 10}, {110, 110}, {10, 110}}));
            // One shape for the sheet and one per opening. Without this count, a stray shape in
            // the picture would go unnoticed by the search below.
            QCOMPARE(answer.shapes.size(), holes.size() + 1);
            for (const Hole& h : holes) {
                // The sheet is the first shape and is skipped. A hole at (0.25, 0.5) has to be
                // drawn at (35, 60).
                const bool drawn = std::any_of(
                    answer.shapes.begin() + 1, answer.shapes.end(), [&](const Shape& s) {
                        const double a = qDegreesToRadians(s.rot);
                        return s.kind == nameOf(h.shape) && s.fill == u"black" &&
                               std::abs(s.x - (10 + 100 * h.c.x)) < 0.01 &&
                               std::abs(s.y - (10 + 100 * h.c.y)) < 0.01 &&
                               (h.shape != HoleShape::triangle ||
                                std::hypot(std::sin(a) - h.dir.x, -std::cos(a) - h.dir.y) < 1e-3);
                    });
                QVERIFY2(drawn, qPrintable(h.c.text()));
            }
        }
    }

    void spatialQuestionsAreProven_data() {
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<bool>("reader");
        for (int d = 1; d <= 5; ++d) {
            for (bool reader : {true, false}) {
                QTest::newRow(qPrintable(
                    QStringLiteral("difficulty %1, %2").arg(d).arg(reader ? "reader" : "young")))
                    << d << reader;
            }
        }
    }
    void spatialQuestionsAreProven() {
        QFETCH(int, difficulty);
        QFETCH(bool, reader);
        const SpatialVisualization generator;
        for (quint64 seed = 1; seed <= kSeeds; ++seed) {
            const Json& record = made(generator, difficulty, reader, seed);
            const Item item = Item::fromJson(record);
            // Young children get five choices here as well, unlike in the folding questions.
            QCOMPARE(int(item.choices.size()), 5);
            QCOMPARE(item.answer, letter(int(seed % 5)));
            QCOMPARE(item.subtest, QStringLiteral("spatial_visualization"));
            QCOMPARE(item.review.status, ReviewStatus::approved);
            const Check check = generator.check(record);
            QVERIFY2(check.proven, qPrintable(check.problem));
            QCOMPARE(check.answer, item.answer);
            expectAllPicturesDrawn(record);
            expectDistinctChoices(record);
            QVERIFY(record["layout"]["type"] == "row");
            // The null cell is the place the chosen picture has to fill.
            QVERIFY(record["layout"]["cells"][2].is_null());
            // Compares the keyed picture with the overlay built by hand, so this does not rest on
            // the generator's checker.
            QVERIFY(samePicture(answerFigure(record), expectedOverlay(record)));

            const QString explanation = *item.explanation.text;
            QVERIFY(explanation.endsWith(QStringLiteral("That is answer %1.").arg(item.answer)));
            QVERIFY2(reader || wordsIn(explanation) <= 25, qPrintable(explanation));
            QVERIFY(item.stem.text->startsWith(
                QStringLiteral("Which picture shows the first two put together")));

            // Blue, yellow and outlines only.
            const auto figures = figuresOf(record);
            QVERIFY(figures);
            for (const auto& [name, figure] : *figures) {
                for (const Shape& s : figure.shapes) {
                    QVERIFY2(QStringList({"blue", "yellow", "none", "white"}).contains(s.fill),
                             qPrintable(name + u' ' + s.fill));
                }
            }
            // More parts at higher difficulty, or a turn in their place for readers from 4.
            const auto& cells = record["layout"]["cells"];
            const int parts =
                int(figureNamed(record, QString::fromStdString(cells[0].get<std::string>()))
                        ->shapes.size() +
                    figureNamed(record, QString::fromStdString(cells[1].get<std::string>()))
                        ->shapes.size());
            const int turn = record["overlay"]["turn"].get<int>();
            QVERIFY(turn == 0 || (reader && difficulty >= 4));
            // A turn counts as one part. At difficulty 4 that means five parts without a turn or
            // four with one.
            QCOMPARE(parts + (turn != 0 ? 1 : 0), difficulty + 1);
            if (seed <= 3) {
                QCOMPARE(generator.make(request(difficulty, reader, seed, 5, int(seed % 5))).dump(),
                         record.dump());
            }
        }
    }

    // Calls make directly, as made fixes the number of choices itself. The answer is asked for in
    // the last place, choices - 1.
    void fewerChoicesWork() {
        const SpatialVisualization spatial;
        const PaperFolding folding;
        for (int choices : {3, 4}) {
            // The casts give both pointers one type, which the braced list needs for its element
            // type to be deduced.
            for (const Generator* g : {static_cast<const Generator*>(&spatial),
                                       static_cast<const Generator*>(&folding)}) {
                const Json record = g->make(request(5, true, 11, choices, choices - 1));
                QCOMPARE(int(record["choices"].size()), choices);
                QVERIFY(g->check(record).proven);
            }
        }
        // A question with a single choice must be refused by an exception instead of yielding a
        // record.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, folding.make(request(1, true, 1, 1, 0)));
    }

    // Like the folding table: the kind of change, then a piece of the message expected for it.
    void theSpatialCheckerRejects_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("problem");
        QTest::newRow("the wrong key") << "key"
                                       << "keyed answer";
        QTest::newRow("a wrong picture made the right one") << "copy answer"
                                                            << "look the same";
        QTest::newRow("a choice without a figure") << "no figure"
                                                   << "no drawn picture";
        QTest::newRow("a malformed figure") << "bad figure"
                                            << "no drawn picture";
        QTest::newRow("a cell missing") << "no cell"
                                        << "row of two pictures";
        QTest::newRow("an eighth of a turn") << "turn 45"
                                             << "quarter turns";
        QTest::newRow("no overlay") << "no overlay"
                                    << "how far";
        QTest::newRow("parts covering each other") << "cover"
                                                   << "order";
        QTest::newRow("a choice differing only in colour") << "recolour"
                                                           << "only in colour";
        QTest::newRow("another colour") << "grey"
                                        << "blue, yellow";
    }
    void theSpatialCheckerRejects() {
        QFETCH(QString, change);
        QFETCH(QString, problem);
        const SpatialVisualization generator;
        // Copied from the cache, so the edits below stay in this test. At difficulty 3 the turn is
        // 0, and the "turn 45" row overwrites it.
        Json record = made(generator, 3, true, 4);
        QVERIFY(generator.check(record).proven);
        Json& figures = record["figures"];
        std::string rightImage;
        std::string wrongImage;
        for (const Json& c : record["choices"]) {
            (c["id"] == record["answer"] ? rightImage : wrongImage) = c["image"];
        }
        // The names are taken as strings before any change, so they still hold after a cell is set
        // to null.
        const std::string firstCell = record["layout"]["cells"][0];
        const std::string secondCell = record["layout"]["cells"][1];
        if (change == u"key") {
            record["answer"] = record["answer"] == "A" ? "B" : "A";
        } else if (change == u"copy answer") {
            figures[wrongImage] = figures[rightImage];
        } else if (change == u"no figure") {
            figures.erase(wrongImage);
        } else if (change == u"bad figure") {
            // A fill that is no colour is expected to make the figure unreadable, whereas the grey
            // further down can be read and is refused for being outside the permitted colours.
            figures[wrongImage]["shapes"][0]["fill"] = "rainbow";
        } else if (change == u"no cell") {
            record["layout"]["cells"][1] = nullptr;
        } else if (change == u"turn 45") {
            record["overlay"]["turn"] = 45;
        } else if (change == u"no overlay") {
            record.erase("overlay");
        } else if (change == u"cover") {
            // Added last to the second cell and large enough to lie over other parts, so the
            // outcome depends on which cell is laid on top.
            Shape big;
            big.kind = QStringLiteral("square");
            big.r = 80;
            big.fill = QStringLiteral("blue");
            figures[secondCell]["shapes"].push_back(big.toJson());
        } else if (change == u"recolour") {
            // Exchanges blue and yellow in a copy of the right picture and leaves other fills
            // alone. The outcome has the same shapes in the same places, so only the colours tell
            // it from the answer.
            Json swapped = figures[rightImage];
            for (Json& s : swapped["shapes"]) {
                s["fill"] = s["fill"] == "blue"     ? "yellow"
                            : s["fill"] == "yellow" ? "blue"
                                                    : s["fill"];
            }
            figures[wrongImage] = swapped;
        } else if (change == u"grey") {
            figures[firstCell]["shapes"][0]["fill"] = "grey";
        }
        const Check check = generator.check(record);
        QVERIFY(!check.proven);
        QVERIFY2(check.problem.contains(problem), qPrintable(check.problem));
    }
};

// Supplies main. The .moc include after it is needed because the Q_OBJECT class is declared in a
// .cpp file; without it the class has no meta-object and the tests do not link.
QTEST_MAIN(TestPaperFolding)
#include "test_paper_folding.moc"
