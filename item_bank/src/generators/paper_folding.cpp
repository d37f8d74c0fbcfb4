/*
 * Makes and checks two kinds of picture question: a sheet that is folded, punched and opened
 * again, and two pictures laid over each other. For each kind a draw function builds a random
 * candidate and gives nothing when the draw does not work out, while check recomputes the right
 * picture from the finished record and compares it with what the record shows. Both directions
 * lean on the same helpers: worked and replayProblem share the clearances and the unfolding step,
 * and stepPicture draws the steps for make and redraws them for check. Chance comes in through the
 * Rng passed along, so the order of the draws is part of the result.
 */
#include "paper_folding.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace mindwick::generators {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- Plane geometry of the paper ----

// Clear paper kept around every opening: from the sheet's edges, the fold lines, the edges of
// folded-over parts and the other openings. Without it an opening could be half through a
// layer, and the unfolded sheet would show broken shapes.
constexpr double kClear = 0.035;
// Numbers read back from a record may differ from recomputed ones by rounding only.
constexpr double kSame = 1e-6;

// The corners run so that signedArea gives +1. Their order and first corner matter as well as
// their places, because samePolygon compares corner by corner and a replayed stage has to match
// the recorded one that way.
const Polygon kSheet{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

double dot(V a, V b) {
    return a.x * b.x + a.y * b.y;
}

// With y growing downwards, as on the pictures, the result is positive when b lies clockwise from
// a: cross of (1, 0) and (0, 1) is 1.
double cross(V a, V b) {
    return a.x * b.y - a.y * b.x;
}

// Sums the cross products of neighbouring corners, the last one paired with the first. The sign
// tells which way round the corners run, and depth and apart use it to know which side of an edge
// is inside. The open sheet sums to 2 and so gives 1; the same corners in reverse give -1.
double signedArea(const Polygon& p) {
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        sum += cross(p[i], p[(i + 1) % p.size()]);
    }
    return sum / 2;
}

double area(const Polygon& p) {
    return std::abs(signedArea(p));
}

// The centre of the polygon's area (the vertex average for a degenerate one).
V areaCentroid(const Polygon& p) {
    const double a = signedArea(p);
    if (std::abs(a) < 1e-12) {
        return centroid(p);
    }
    // Each edge adds the sum of its two ends, weighted by their cross product. For the triangle
    // (0, 0), (1, 0), (0, 1) the sum is (1, 1) and a is 0.5, so the result is a third of that,
    // (1/3, 1/3). The sign of a cancels the sign of the weights, so it does not matter which way
    // the corners run.
    V sum;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const V r = p[i];
        const V s = p[(i + 1) % p.size()];
        sum = sum + (r + s) * cross(r, s);
    }
    return sum * (1 / (6 * a));
}

// Rounds away the last bits of arithmetic, so written records stay short and reflections of
// reflections stay exactly where they belong.
double tidy(double x) {
    const double r = std::round(x * 1e9) / 1e9;
    // Minus zero compares equal to zero, so this also turns -0.0 into plain 0.0. Reflections
    // produce minus zeros easily, and they would otherwise show up in written numbers.
    return r == 0 ? 0.0 : r;
}

V tidy(V v) {
    return {tidy(v.x), tidy(v.y)};
}

Polygon tidy(const Polygon& polygon) {
    Polygon out;
    for (const V& v : polygon) {
        out.push_back(tidy(v));
    }
    return out;
}

// Splits the way from the line to the point into a part along the line, which is kept, and a part
// across it, which changes sign. For the upright line through (0.5, 0.5) the point (0.3, 0.2)
// gives d = (-0.2, -0.3) and lands on (0.7, 0.2). A point on the line stays where it is.
V reflected(V p, const Line& line) {
    const V u = line.dir.unit();
    const V d = p - line.point;
    return line.point + u * (2 * dot(d, u)) - d;
}

// A direction has no place, so the line's point is left out and just its slope counts. Across an
// upright line (1, 0) becomes (-1, 0), while (0, -1) stays as it is.
V reflectedDirection(V v, const Line& line) {
    const V u = line.dir.unit();
    return u * (2 * dot(v, u)) - v;
}

// The corners keep their order in the list, but a reflection turns the way they run round, so the
// signed area changes sign. Code that takes a polygon from here must not count on one orientation.
Polygon reflected(const Polygon& polygon, const Line& line) {
    Polygon out;
    for (const V& v : polygon) {
        out.push_back(reflected(v, line));
    }
    return out;
}

// How far `p` lies inside the convex polygon: the distance to the nearest edge line, negative
// outside. A polygon without area contains nothing.
double depth(V p, const Polygon& polygon) {
    const double a = signedArea(polygon);
    if (std::abs(a) < 1e-12) {
        return -std::numeric_limits<double>::infinity();
    }
    // Makes the inside positive for either way round. With it the point (0.5, 0.3) has depth 0.3
    // in the open sheet, the distance to the top edge, whichever way the corners are listed.
    const double orientation = a > 0 ? 1 : -1;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const V from = polygon[i];
        const V edge = polygon[(i + 1) % polygon.size()] - from;
        const double length = edge.length();
        // An edge with no length has no direction and would divide by zero, so doubled corners, as
        // clipping through a corner may leave, are passed over.
        if (length > 1e-12) {
            least = std::min(least, cross(edge, p - from) / length * orientation);
        }
    }
    return least;
}

// Whether the convex polygon `inner` lies inside the convex `outer` with `clear` to spare.
bool within(const Polygon& inner, const Polygon& outer, double clear) {
    // Testing the corners is enough because both polygons are convex: what lies between corners
    // that are deep enough is deep enough too. An inner polygon without corners passes.
    return std::all_of(inner.begin(), inner.end(),
                       [&](const V& v) { return depth(v, outer) >= clear; });
}

// Whether two convex polygons are at least `clear` apart: some edge of one has all of the
// other beyond it.
bool apart(const Polygon& a, const Polygon& b, double clear) {
    // Looks for one edge line of p with the whole of q at least `clear` on its outer side. A yes
    // proves the distance, but a no does not prove closeness: two polygons facing each other
    // corner to corner can be a little more than `clear` apart and still fail, as distance is
    // measured from edge lines. The doubt falls on the strict side, so such an opening is turned
    // down.
    const auto beyond = [clear](const Polygon& p, const Polygon& q) {
        const double orientation = signedArea(p) >= 0 ? 1 : -1;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const V from = p[i];
            const V edge = p[(i + 1) % p.size()] - from;
            const double length = edge.length();
            if (length > 1e-12 && std::all_of(q.begin(), q.end(), [&](const V& v) {
                    return cross(edge, v - from) / length * orientation <= -clear;
                })) {
                return true;
            }
        }
        return false;
    };
    // Both ways are tried because the separating edge may belong to either polygon: a triangle can
    // be clear of a square along one of its own slanted edges though no edge of the square shows
    // it.
    return beyond(a, b) || beyond(b, a);
}

// Compares corner by corner from the first one, so the same outline started at another corner
// counts as different. This holds for the stages because worked and replayProblem get them with
// the same calls to clip from the same start; the tolerance takes up the rounding by tidy.
bool samePolygon(const Polygon& a, const Polygon& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i] - b[i]).length() > kSame) {
            return false;
        }
    }
    return true;
}

// ---- Openings ----

double radiusOf(HoleShape shape) {
    // Large enough that one opening more or less changes a choice picture visibly.
    switch (shape) {
        // The number means something else for each shape, as outline reads it: the radius of a
        // circle, half the side of a square, and the distance from the centre to a corner of a
        // triangle.
        case HoleShape::circle:
            return 0.08;
        case HoleShape::square:
            return 0.068;
        case HoleShape::triangle:
            return 0.12;
    }
    return 0.08;
}

// The radius of the circle around an opening.
double extent(const Hole& hole) {
    // A square's corners lie further out than its half side: 0.068 gives about 0.096. Circle and
    // triangle already carry the radius of the circle around them.
    return hole.shape == HoleShape::square ? hole.r * std::sqrt(2.0) : hole.r;
}

// The opening's outline: a square of half side r, a triangle of circumradius r pointing along
// `dir`, or a polygon just around a circle of radius r.
Polygon outline(const Hole& hole) {
    const V u = hole.dir.unit();
    const V w{-u.y, u.x};
    Polygon out;
    switch (hole.shape) {
        case HoleShape::circle: {
            const int n = 16;
            // Dividing by the cosine pushes the corners out until the sides touch the circle: 0.08
            // becomes about 0.0816. The polygon then holds the whole circle, and a clearance
            // measured on it is not larger than the real one.
            const double r = hole.r / std::cos(kPi / n);
            for (int i = 0; i < n; ++i) {
                const double a = 2 * kPi * i / n;
                out.push_back(hole.c + u * (r * std::cos(a)) + w * (r * std::sin(a)));
            }
            break;
        }
        case HoleShape::square:
            // The four sign pairs go round the square. In another order the sides could cross each
            // other, and depth and apart would no longer see a convex polygon.
            for (const auto& [s, t] : {std::pair{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}) {
                out.push_back(hole.c + u * (s * hole.r) + w * (t * hole.r));
            }
            break;
        case HoleShape::triangle:
            for (int i = 0; i < 3; ++i) {
                // The first corner is at angle 0, straight along `dir`, so the direction of a
                // triangle is the way its tip points.
                const double a = 2 * kPi * i / 3;
                out.push_back(hole.c + u * (hole.r * std::cos(a)) + w * (hole.r * std::sin(a)));
            }
            break;
    }
    return out;
}

// Place and direction are mirrored apart, and both are tidied so that mirroring the copy back
// gives the first numbers again. Across the upright line at 0.5 a triangle at (0.3, 0.2) pointing
// right moves to (0.7, 0.2) and points left; one pointing up still points up. The size stays.
Hole mirrored(const Hole& hole, const Line& line) {
    Hole m = hole;
    m.c = tidy(reflected(hole.c, line));
    m.dir = tidy(reflectedDirection(hole.dir, line));
    return m;
}

// Works with the circles around the openings, so the way a square or triangle is turned does not
// matter. Two circles of radius 0.08 need centres at least 0.195 apart: twice 0.08 and the
// clearance of 0.035. Two openings at the same place fail as well, which wrongAnswers relies on
// when it looks for an empty place.
bool overlapFree(const std::vector<Hole>& holes) {
    for (std::size_t i = 0; i < holes.size(); ++i) {
        for (std::size_t j = i + 1; j < holes.size(); ++j) {
            if ((holes[i].c - holes[j].c).length() < extent(holes[i]) + extent(holes[j]) + kClear) {
                return false;
            }
        }
    }
    return true;
}

// The direction counts for every shape, even for a circle, where it cannot be seen. Two sets of
// openings can therefore differ here and still give the same picture, which is why the choices are
// compared as pictures later on.
bool sameHole(const Hole& a, const Hole& b) {
    return a.shape == b.shape && (a.c - b.c).length() <= kSame && std::abs(a.r - b.r) <= kSame &&
           (a.dir - b.dir).length() <= kSame;
}

// The same openings in any order.
bool sameHoles(const std::vector<Hole>& a, const std::vector<Hole>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Each opening of b can be matched once. Without this mark, two equal openings in a could both
    // match one in b and hide that another one is absent.
    std::vector<bool> used(b.size(), false);
    for (const Hole& h : a) {
        bool found = false;
        for (std::size_t j = 0; j < b.size() && !found; ++j) {
            if (!used[j] && sameHole(h, b[j])) {
                used[j] = found = true;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// The openings of the paper before `fold` from those after it: each one stays, and where the
// folded-over flap lay under it, its mirror image across the fold line is a second opening.
// None when a mirror image would lie partly on the flap and partly off it.
std::optional<std::vector<Hole>> unfolded(const std::vector<Hole>& after, const Polygon& before,
                                          const Fold& fold, std::vector<int>* copiesOf = nullptr) {
    // For the sheet folded along x = 0.5, an opening at (0.7, 0.2) has its mirror image at (0.3,
    // 0.2); the paper before the fold reaches there, so the result holds both. The openings after
    // the fold come first and stay in order, so the result is never shorter than the input.
    std::vector<Hole> out = after;
    for (const Hole& h : after) {
        const Hole m = mirrored(h, fold.line);
        const Polygon shape = outline(m);
        // Asks about the whole paper before the fold rather than the flap alone. That suffices
        // when the opening itself lies on the kept side, clear of the fold line, since its image
        // then falls on the flap's side. Callers provide for this by first testing the punched
        // openings against the folded paper; copies made later have passed this same test.
        const bool covered = within(shape, before, kClear);
        if (!covered && !apart(shape, before, kClear)) {
            return std::nullopt;
        }
        if (covered) {
            out.push_back(m);
        }
        // One entry for each opening of `after`, in the same order. Entries are added to what the
        // list holds, so the caller hands in a fresh list for every fold.
        if (copiesOf) {
            copiesOf->push_back(covered ? 1 : 0);
        }
    }
    return out;
}

// ---- Folds ----

// Whether the flap of `fold` is real and, turned over, lies on the part that stays: then the
// folded paper is exactly the part that stays.
bool liesFlat(const Polygon& region, const Fold& fold) {
    // The two clips differ just in the sign of `keep`, so together they make up the whole region.
    // A fold line that misses the paper or only touches it leaves one of them without area, and
    // the fold is refused.
    const Polygon flap = clip(region, fold.line, -fold.keep);
    const Polygon kept = clip(region, fold.line, fold.keep);
    if (area(flap) < 1e-6 || area(kept) < 1e-6) {
        return false;
    }
    // The small negative allowance is needed because in a fold in half the flap's corners land
    // exactly on the edge of the kept part, at depth 0: the corner (0, 0) lands on (1, 0).
    // Rounding could put such a corner a hair outside. Testing corners is enough because the kept
    // part is convex.
    return std::all_of(flap.begin(), flap.end(),
                       [&](const V& v) { return depth(reflected(v, fold.line), kept) >= -1e-7; });
}

bool diagonal(const Line& line) {
    return std::abs(line.dir.x) > 1e-9 && std::abs(line.dir.y) > 1e-9;
}

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    V centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

// The first corner starts off all four sides, so the polygon must have at least one. As y grows
// downwards, `top` is the smallest y.
Box boxOf(const Polygon& p) {
    Box b{p.front().x, p.front().y, p.front().x, p.front().y};
    for (const V& v : p) {
        b.left = std::min(b.left, v.x);
        b.right = std::max(b.right, v.x);
        b.top = std::min(b.top, v.y);
        b.bottom = std::max(b.bottom, v.y);
    }
    return b;
}

// "top left", "bottom", ...: where `at` lies on the paper.
QString placeOf(V at, const Polygon& region) {
    const Box box = boxOf(region);
    const V c = box.centre();
    // The offset from the middle is measured as a share of the paper's own width or height, so the
    // words fit a small folded paper as well as the open sheet. Anything within a tenth of the
    // middle gets no word: the left half of the sheet has its centre at (0.25, 0.5), giving -0.25
    // and 0, so just "left". The lower limit on the divisor keeps a paper without width from
    // dividing by zero.
    const double dx = (at.x - c.x) / std::max(1e-9, box.right - box.left);
    const double dy = (at.y - c.y) / std::max(1e-9, box.bottom - box.top);
    QStringList words;
    if (dy < -0.1) {
        words.append(QStringLiteral("top"));
    } else if (dy > 0.1) {
        words.append(QStringLiteral("bottom"));
    }
    if (dx < -0.1) {
        words.append(QStringLiteral("left"));
    } else if (dx > 0.1) {
        words.append(QStringLiteral("right"));
    }
    return words.isEmpty() ? QStringLiteral("middle") : words.join(u' ');
}

// The way the flap moves, seen from above: from its middle to where its middle lands.
V motionOf(const Polygon& region, const Fold& fold) {
    const Polygon flap = clip(region, fold.line, -fold.keep);
    return areaCentroid(reflected(flap, fold.line)) - areaCentroid(flap);
}

// For the child: "the left half over onto the right half", "the top right corner down onto
// the paper".
QString phraseOf(const Polygon& region, const Fold& fold, bool half) {
    const Polygon flap = clip(region, fold.line, -fold.keep);
    const Polygon kept = clip(region, fold.line, fold.keep);
    const V motion = motionOf(region, fold);
    // When the flap moves equally far both ways, as in a fold at 45 degrees, up or down wins over
    // "over"; the small allowance keeps rounding from deciding such a tie. A top right corner
    // moves left and down by the same amount and is said to go "down".
    const QString how = std::abs(motion.y) >= std::abs(motion.x) - 1e-9
                            ? (motion.y > 0 ? QStringLiteral("down") : QStringLiteral("up"))
                            : QStringLiteral("over");
    const QString from = placeOf(areaCentroid(flap), region);
    // In a fold in half the part that stays can be named too. With the sheet folded along the
    // slant from (0, 0) to (1, 1), the upper flap has its centre at (2/3, 1/3), which gives "the
    // top right half down onto the bottom left half".
    if (half) {
        return QStringLiteral("the %1 half %2 onto the %3 half")
            .arg(from, how, placeOf(areaCentroid(kept), region));
    }
    return QStringLiteral("the %1 %2 %3 onto the paper")
        .arg(from, flap.size() == 3 ? QStringLiteral("corner") : QStringLiteral("part"), how);
}

struct FoldOption {
    Fold fold;
    bool half = false;
    bool diagonal = false;
};

// The folds a child could make of the paper: in half across the middle, and along a slant
// through a corner, the middle or the middle of a side, wherever the flap lies flat on the rest
// and is at least a fifth of the paper.
std::vector<FoldOption> foldsOf(const Polygon& region) {
    const Box box = boxOf(region);
    const V mid = tidy(box.centre());
    // The two straight folds through the middle come first; slanted lines join them below if they
    // are new. The order of this list is the order of the options, and a seeded pick from them
    // depends on it.
    std::vector<Line> lines{{mid, {0, 1}}, {mid, {1, 0}}};
    std::vector<V> through{
        mid, {mid.x, box.top}, {box.right, mid.y}, {mid.x, box.bottom}, {box.left, mid.y}};
    through.insert(through.end(), region.begin(), region.end());
    for (const V& p : through) {
        for (const V dir : {V{1, 1}, V{1, -1}}) {
            const Line line{tidy(p), dir};
            // A line is known when it has the same direction and passes through the point. The
            // directions can be compared exactly because they come from the same few literals. On
            // the open sheet the corner (0, 0) with slope (1, 1) gives the line already found
            // through the middle, so it is not listed twice, which would double its chance of
            // being picked.
            const bool known = std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
                return l.dir == line.dir && std::abs(sideOf(line.point, l, 1)) < 1e-9;
            });
            if (!known) {
                lines.push_back(line);
            }
        }
    }
    const double whole = area(region);
    std::vector<FoldOption> options;
    for (const Line& line : lines) {
        // Each line is tried with either side staying, as folding left over right is another fold
        // than right over left.
        for (int keep : {1, -1}) {
            const Fold fold{line, keep, {}};
            const double flap = area(clip(region, line, -keep));
            const double kept = area(clip(region, line, keep));
            // The small allowance lets a flap of exactly a fifth pass in spite of rounding. On the
            // open sheet a slant through the middle of the top side cuts off a triangle of area
            // 0.125, less than 0.2, so it is not offered.
            if (flap < 0.2 * whole - 1e-9 || !liesFlat(region, fold)) {
                continue;
            }
            FoldOption option{fold, std::abs(flap - kept) < 1e-9, diagonal(line)};
            option.fold.phrase = phraseOf(region, fold, option.half);
            options.push_back(std::move(option));
        }
    }
    return options;
}

// ---- Worked solutions ----

// The stages of folding the sheet and punching `punched` through the folded paper: the regions
// from the open sheet on, the openings unfolded from the punched ones. None when an opening
// would not lie cleanly inside the paper and clear of every edge, fold line and other opening,
// or (with `even`) when a fold's flap lay under only some copies of one punched hole.
std::optional<FoldSolution> worked(const std::vector<Fold>& folds, const std::vector<Hole>& punched,
                                   bool cut, bool even) {
    FoldSolution s;
    s.folds = folds;
    s.cut = cut;
    const std::size_t n = folds.size();
    s.stages.resize(n + 1);
    s.stages[0].region = kSheet;
    // All regions are worked out before any opening, because unfolding runs backwards and needs
    // the paper as it was before each fold. Tidying at every stage keeps small errors from adding
    // up over three folds.
    for (std::size_t i = 0; i < n; ++i) {
        s.stages[i + 1].region = tidy(clip(s.stages[i].region, folds[i].line, folds[i].keep));
    }
    for (const Hole& p : punched) {
        if (!within(outline(p), s.stages[n].region, kClear)) {
            return std::nullopt;
        }
        // Each punched hole is unfolded by itself, with its own list of copies, so that `even` can
        // judge the copies of one hole without mixing in those of another. The stages collect the
        // copies of them all.
        std::vector<Hole> copies{p};
        s.stages[n].holes.push_back(p);
        for (std::size_t i = n; i-- > 0;) {
            std::vector<int> covered;
            std::optional<std::vector<Hole>> before =
                unfolded(copies, s.stages[i].region, folds[i], &covered);
            if (!before) {
                return std::nullopt;
            }
            const auto under = std::count(covered.begin(), covered.end(), 1);
            // With `even`, a fold copies either all present copies of a hole or none, so a hole's
            // count doubles or stays at each fold: 1, 2, 4 up to 8. If one of two copies lay on
            // the flap there would be three, and the drawing is given up.
            if (even && under != 0 && std::size_t(under) != covered.size()) {
                return std::nullopt;
            }
            copies = std::move(*before);
            s.stages[i].holes.insert(s.stages[i].holes.end(), copies.begin(), copies.end());
        }
    }
    // Testing the open sheet covers the folded stages too, because unfolding keeps the openings it
    // starts from: whatever a later stage holds is also on the open sheet.
    if (!overlapFree(s.stages[0].holes)) {
        return std::nullopt;
    }
    return s;
}

// What is wrong with a worked solution read from a record, or nothing: the folds are replayed
// from the open sheet and the punched openings unfolded again.
QString replayProblem(const FoldSolution& s) {
    // Works forwards for the paper and backwards for the openings, and returns the first problem
    // found. The record's stages must be one more than its folds, since they are read up to index
    // n. Unlike drawing, the replay does not ask that all copies of a hole are doubled together.
    const std::size_t n = s.folds.size();
    if (n < 1 || n > 3) {
        return QStringLiteral("the paper must be folded one to three times");
    }
    if (!samePolygon(s.stages[0].region, kSheet)) {
        return QStringLiteral("the open paper is not the square sheet");
    }
    // Stage 0 has just been compared with the sheet and each stage is compared with the fold of
    // the one before, so when the loop ends every region is proven and can be used for the
    // openings below.
    for (std::size_t i = 0; i < n; ++i) {
        if (!liesFlat(s.stages[i].region, s.folds[i])) {
            return QStringLiteral("fold %1 does not lie flat on the paper").arg(i + 1);
        }
        if (!samePolygon(clip(s.stages[i].region, s.folds[i].line, s.folds[i].keep),
                         s.stages[i + 1].region)) {
            return QStringLiteral("stage %1 is not the paper after fold %1").arg(i + 1);
        }
    }
    for (const FoldStage& stage : s.stages) {
        // Three openings through three folds give 24 at most, so this limit does not touch a
        // proper record; it bounds the pairwise comparing further down.
        if (stage.holes.size() > 64) {
            return QStringLiteral("too many openings");
        }
        for (const Hole& h : stage.holes) {
            // The size test is written as "not inside the range" so that a size that is not a
            // number fails too, as every comparison with it is false.
            if (!(h.r > 0.01 && h.r < 0.3) || std::abs(h.dir.length() - 1) > kSame) {
                return QStringLiteral("an opening has an odd size or direction");
            }
        }
    }
    const FoldStage& last = s.stages[n];
    if (last.holes.empty() || last.holes.size() > 3) {
        return QStringLiteral("one to three openings must be punched or cut");
    }
    for (const Hole& h : last.holes) {
        if (!within(outline(h), last.region, kClear)) {
            return QStringLiteral("a punched opening is not well inside the folded paper");
        }
    }
    // Goes from the last fold to the first and compares each result with the recorded stage before
    // using that stage for the next step. The opened sheet is thus traced back to the punched
    // openings fold by fold, not merely compared at the end.
    for (std::size_t i = n; i-- > 0;) {
        const std::optional<std::vector<Hole>> before =
            unfolded(s.stages[i + 1].holes, s.stages[i].region, s.folds[i]);
        if (!before) {
            return QStringLiteral("an opening lies across the edge of a folded part");
        }
        if (!sameHoles(*before, s.stages[i].holes)) {
            return QStringLiteral("the openings of stage %1 are not those of stage %2 unfolded")
                .arg(i)
                .arg(i + 1);
        }
    }
    if (!overlapFree(s.stages[0].holes)) {
        return QStringLiteral("openings of the open sheet overlap");
    }
    return {};
}

// ---- Pictures ----

// The unit square is drawn from 10 to 110 on every picture.
double onPicture(double v) {
    // A margin of 10 is left on either side of the 120 wide picture: 0 becomes 10, 0.3 becomes 40
    // and 1 becomes 110. Three decimals keep the written numbers short and make repeated drawing
    // give the same ones.
    return std::round((10 + 100 * v) * 1000) / 1000;
}

QPointF onPicture(V v) {
    return {onPicture(v.x), onPicture(v.y)};
}

// Degrees clockwise from straight up to `dir`, as the painter turns shapes.
double degreesOf(V dir) {
    // The arguments are swapped and y is negated against the usual order, so that 0 is up and
    // angles grow clockwise: (0, -1) gives 0, (1, 0) gives 90 and (0, 1) gives 180. Pointing left
    // gives -90, which is then brought to 270.
    double a = std::atan2(dir.x, -dir.y) * 180 / kPi;
    a = std::round(a * 1000) / 1000;
    if (a < 0) {
        a += 360;
    }
    return a >= 360 ? a - 360 : a;
}

Shape polygonShape(const Polygon& polygon, const QString& fill, double stroke) {
    Shape s;
    s.kind = QStringLiteral("polygon");
    s.fill = fill;
    s.stroke = stroke;
    for (const V& v : polygon) {
        s.points.push_back(onPicture(v));
    }
    return s;
}

Shape holeShape(const Hole& hole) {
    Shape s;
    s.kind = nameOf(hole.shape);
    s.x = onPicture(hole.c.x);
    s.y = onPicture(hole.c.y);
    // The shape gets the radius of the circle around the opening, so a square with half side 0.068
    // is written as 9.617 while a circle of 0.08 is written as 8.
    s.r = std::round(100 * extent(hole) * 1000) / 1000;
    // A circle's direction cannot be seen, so it is written as 0; otherwise two circles that look
    // the same would be recorded with different turns.
    s.rot = hole.shape == HoleShape::circle ? 0 : degreesOf(hole.dir);
    s.fill = QStringLiteral("black");
    s.stroke = 0;
    return s;
}

// The outline of `polygon` as short dashes: where a flap was before it was folded.
std::vector<Shape> dashes(const Polygon& polygon) {
    std::vector<Shape> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QPointF a = onPicture(polygon[i]);
        const QPointF b = onPicture(polygon[(i + 1) % polygon.size()]);
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        // The number of dashes is fitted to the side so that they divide it evenly, with at least
        // one on a short side. A side of 100 gets 11 steps of about 9.09. Each dash begins 2 after
        // its step starts and ends 2 before it stops, leaving gaps of 4 between dashes.
        const int count = std::max(1, int(std::round(length / 9)));
        const double step = length / count;
        for (int k = 0; k < count; ++k) {
            const auto at = [&](double d) {
                const double t = d / length;
                return QPointF(std::round((a.x() + (b.x() - a.x()) * t) * 1000) / 1000,
                               std::round((a.y() + (b.y() - a.y()) * t) * 1000) / 1000);
            };
            Shape dash;
            dash.kind = QStringLiteral("line");
            dash.fill = QStringLiteral("none");
            dash.stroke = 1.5;
            dash.points = {at(k * step + 2), at(k * step + step - 2)};
            out.push_back(std::move(dash));
        }
    }
    return out;
}

Figure blank() {
    Figure f;
    f.size = QSizeF(120, 120);
    return f;
}

// The open sheet with its openings, as the choices show it.
Figure openSheetPicture(const std::vector<Hole>& holes) {
    Figure f = blank();
    f.shapes.push_back(polygonShape(kSheet, QStringLiteral("white"), 2.5));
    for (const Hole& h : holes) {
        f.shapes.push_back(holeShape(h));
    }
    return f;
}

// Picture `step` of a solution's steps: the paper after fold `step` with the flap's old place
// dashed and an arrow across the fold, or (one after the last fold) the folded paper with its
// openings.
Figure stepPicture(const FoldSolution& s, std::size_t step) {
    // `step` counts from 1, as the fold shown is the one before index `after`. With two folds,
    // steps 1 and 2 show the paper after each fold and step 3 shows stage 2 again, now with its
    // openings. check redraws these pictures and compares them with the record, so a change to the
    // drawing here makes records made earlier fail.
    Figure f = blank();
    const std::size_t n = s.folds.size();
    const std::size_t after = std::min(step, n);
    const Fold& fold = s.folds[after - 1];
    const Polygon flap = flapOf(s.stages[after - 1], fold);
    f.shapes.push_back(polygonShape(s.stages[after].region, QStringLiteral("white"), 2.5));
    // The turned-over flap is drawn without fill on top of the paper, so its edge shows as a thin
    // line and the paper beneath is not covered.
    f.shapes.push_back(polygonShape(reflected(flap, fold.line), QStringLiteral("none"), 1.2));
    if (step <= n) {
        const std::vector<Shape> ghost = dashes(flap);
        f.shapes.insert(f.shapes.end(), ghost.begin(), ghost.end());
        const V from = areaCentroid(flap);
        const V to = areaCentroid(reflected(flap, fold.line));
        Shape arrow;
        arrow.kind = QStringLiteral("arrow");
        // Halfway between the flap's middle and its mirror image lies on the fold line itself, so
        // the arrow sits across the fold and points the way the flap went.
        arrow.x = onPicture((from.x + to.x) / 2);
        arrow.y = onPicture((from.y + to.y) / 2);
        arrow.r = 9;
        arrow.rot = degreesOf(to - from);
        arrow.fill = QStringLiteral("grey");
        arrow.stroke = 1.5;
        f.shapes.push_back(arrow);
    } else {
        for (const Hole& h : s.stages[n].holes) {
            f.shapes.push_back(holeShape(h));
        }
    }
    return f;
}

// ---- Choices ----

// Marks the right picture among the choices.
constexpr std::size_t kRight = std::numeric_limits<std::size_t>::max();

// The order of the choices: the wrong pictures 0 .. wrong - 1 shuffled, and kRight at
// `answerAt`.
std::vector<std::size_t> choiceOrder(std::size_t wrong, int answerAt, Rng& rng) {
    std::vector<std::size_t> order(wrong);
    for (std::size_t i = 0; i < wrong; ++i) {
        order[i] = i;
    }
    rng.shuffle(order);
    // An `answerAt` beyond the last place puts the right picture at the end. With three wrong
    // pictures shuffled to 2, 0, 1 and `answerAt` 1 the order is 2, kRight, 0, 1.
    order.insert(order.begin() + std::min<std::ptrdiff_t>(answerAt, std::ptrdiff_t(wrong)), kRight);
    return order;
}

// ---- Wrong answers ----

enum class Slip { slide, unturned };

// The open sheet when every fold is opened the wrong way: `slide` moves each copy across
// without flipping it (as if the flap were laid flat beside the paper), `unturned` mirrors its
// place but not its direction. The same openings are copied as in the right unfolding.
std::vector<Hole> openedWith(const FoldSolution& s, Slip slip) {
    // Each opening where it really is, and where the slip puts it.
    std::vector<std::pair<Hole, Hole>> holes;
    // The pairs are needed because the shown place drifts away from the real one with every fold.
    // The real place decides whether a copy is made, and the shown one is what the child would
    // draw.
    for (const Hole& h : s.stages.back().holes) {
        holes.emplace_back(h, h);
    }
    for (std::size_t i = s.folds.size(); i-- > 0;) {
        const Fold& fold = s.folds[i];
        const Polygon flap = flapOf(s.stages[i], fold);
        // The way from where the flap landed back to where it was. For the left half folded onto
        // the right it is (-0.5, 0): an opening at (0.6, 0.2) should open to (0.4, 0.2), but slid
        // across it comes to (0.1, 0.2).
        const V shift = areaCentroid(flap) - areaCentroid(reflected(flap, fold.line));
        std::vector<std::pair<Hole, Hole>> next = holes;
        for (const auto& [real, shown] : holes) {
            const Hole copy = mirrored(real, fold.line);
            // The centre alone is enough here. The real openings have passed `unfolded`, which
            // refuses an image partly on the paper, so a centre on the paper means the whole
            // opening is.
            if (depth(copy.c, s.stages[i].region) <= 0) {
                continue;
            }
            Hole slipped = mirrored(shown, fold.line);
            // A slid copy takes the shown opening with its direction and moves it, dropping the
            // mirrored one. An unturned copy keeps the mirrored place and gets the old direction
            // back.
            if (slip == Slip::slide) {
                slipped = shown;
                slipped.c = tidy(shown.c + shift);
            } else if (slip == Slip::unturned) {
                slipped.dir = shown.dir;
            }
            next.emplace_back(copy, slipped);
        }
        holes = std::move(next);
    }
    std::vector<Hole> out;
    for (const auto& pair : holes) {
        out.push_back(pair.second);
    }
    return out;
}

// The margin is much smaller than kClear: a wrong picture need not come from a possible folding,
// but its openings must still be whole. A slid copy may leave the sheet, and such a picture is
// dropped.
bool onSheet(const std::vector<Hole>& holes) {
    return std::all_of(holes.begin(), holes.end(),
                       [](const Hole& h) { return within(outline(h), kSheet, 0.005); });
}

enum class Wrong { slide, unturned, missing, oneSide, extra, shape, otherLine };

struct WrongPicture {
    Wrong wrong;
    std::vector<Hole> holes;
};

// "has one hole too few, as if a layer were missing" and its shorter form for young children.
QString reasonOf(Wrong wrong, bool young) {
    const QString noun = young ? QStringLiteral("cut") : QStringLiteral("hole");
    switch (wrong) {
        case Wrong::slide:
            return young ? QStringLiteral("is not a mirror picture")
                         : QStringLiteral(
                               "moves the copies over without flipping them, so it is "
                               "not a mirror picture");
        case Wrong::unturned:
            return young ? QStringLiteral("has a triangle not flipped")
                         : QStringLiteral("does not flip the copied triangles");
        case Wrong::missing:
            return young ? QStringLiteral("has one cut too few")
                         : QStringLiteral("has one hole too few, as if a layer were missing");
        case Wrong::oneSide:
            return young ? QStringLiteral("forgets a fold")
                         : QStringLiteral(
                               "has %1s on one side only, as if the first fold were "
                               "still closed")
                               .arg(noun);
        case Wrong::extra:
            return QStringLiteral("has one %1 too many").arg(noun);
        case Wrong::shape:
            return QStringLiteral("has a wrong shape");
        case Wrong::otherLine:
            return young ? QStringLiteral("opens the wrong way")
                         : QStringLiteral("copies the %1s across the wrong line").arg(noun);
    }
    return {};
}

// Never gives a triangle, so the changed opening does not need a meaningful direction. A triangle
// and a square both become circles.
HoleShape otherShape(HoleShape shape) {
    return shape == HoleShape::circle ? HoleShape::square : HoleShape::circle;
}

// Wrong answers of every kind that applies, the likeliest mistakes first in random order.
std::vector<WrongPicture> wrongAnswers(const FoldSolution& s, Rng& rng) {
    const std::vector<Hole>& open = s.stages[0].holes;
    std::vector<WrongPicture> likely;
    // Copied instead of mirrored: the triangles left unflipped, or the copies slid across.
    const std::vector<Hole> unturned = openedWith(s, Slip::unturned);
    // If nothing changes by leaving the copies unturned, the coin is not tossed at all, so how
    // many random numbers are used depends on the openings. Moving or adding a draw here changes
    // everything drawn after it for the same seed.
    if (!sameHoles(unturned, open) && rng.chance(50)) {
        likely.push_back({Wrong::unturned, unturned});
    } else {
        likely.push_back({Wrong::slide, openedWith(s, Slip::slide)});
    }
    std::vector<Hole> fewer = open;
    fewer.erase(fewer.begin() + rng.between(0, int(fewer.size()) - 1));
    likely.push_back({Wrong::missing, fewer});
    // The openings of stage 1 are those on the sheet while the first fold is still closed, drawn
    // here on the open sheet.
    likely.push_back({Wrong::oneSide, s.stages[1].holes});
    rng.shuffle(likely);

    std::vector<WrongPicture> others;
    // One more opening, where a mirror of one of them would be and nothing is yet.
    std::vector<Hole> more;
    // These are the four lines that map the square sheet onto itself, so a mirrored centre stays
    // on the sheet whichever line is used.
    std::vector<Line> mirrors{
        {{0.5, 0.5}, {0, 1}}, {{0.5, 0.5}, {1, 0}}, {{0.5, 0.5}, {1, 1}}, {{0.5, 0.5}, {1, -1}}};
    rng.shuffle(mirrors);
    for (const Hole& h : open) {
        for (const Line& line : mirrors) {
            std::vector<Hole> plus = open;
            plus.push_back(mirrored(h, line));
            // The first place that fits is kept. A place already taken lies at distance 0 from an
            // opening and fails the overlap test, so the picture gains a really new opening.
            if (more.empty() && overlapFree(plus)) {
                more = plus;
            }
        }
    }
    if (!more.empty()) {
        others.push_back({Wrong::extra, more});
    }
    // One punched shape is chosen and every opening of that shape is changed, copies included, so
    // the picture is still a proper mirror image and just the shape is wrong. The radius changes
    // with it: a triangle of 0.12 becomes a circle of 0.08.
    const HoleShape changed = rng.pick(s.stages.back().holes).shape;
    std::vector<Hole> reshaped = open;
    for (Hole& h : reshaped) {
        if (h.shape == changed) {
            h.shape = otherShape(changed);
            h.r = radiusOf(h.shape);
        }
    }
    others.push_back({Wrong::shape, reshaped});
    // The first fold opened across the line at right angles to it.
    const Line first = s.folds[0].line;
    // Turning the direction by a right angle makes an upright fold (0, 1) into a level line. The
    // line goes through the middle of the sheet, as the first fold of a drawn question does, since
    // drawFolds takes a fold in half there.
    const Line across{{0.5, 0.5}, {-first.dir.y, first.dir.x}};
    std::vector<Hole> crossed = s.stages[1].holes;
    for (const Hole& h : s.stages[1].holes) {
        crossed.push_back(mirrored(h, across));
    }
    others.push_back({Wrong::otherLine, crossed});
    rng.shuffle(others);
    // The two groups are shuffled apart and then joined, so the caller, who takes from the front,
    // comes to the others when the likely ones are used up or dropped.
    likely.insert(likely.end(), others.begin(), others.end());
    return likely;
}

// ---- Drawing a question ----

struct Plan {
    int folds = 1;
    bool axisOnly = false;          // vertical and horizontal folds only
    bool halfOnly = true;           // every fold in half
    bool slanted = false;           // at least one diagonal fold
    std::vector<HoleShape> shapes;  // one per punched hole
};

// Turns a difficulty into limits for the drawing. Level 1 has one straight fold and a shape that
// needs no direction; level 2 adds a second fold and triangles; level 3 has either a slanted fold
// with one hole or straight folds with two holes alike. Levels 4 and 5 allow folds that are not in
// half and punch different shapes.
Plan planFor(int difficulty, Rng& rng) {
    const std::vector<HoleShape> plain{HoleShape::circle, HoleShape::square};
    std::vector<HoleShape> all{HoleShape::circle, HoleShape::square, HoleShape::triangle};
    Plan p;
    switch (difficulty) {
        case 1:
            p.axisOnly = true;
            p.shapes = {rng.pick(plain)};
            break;
        case 2:
            p.folds = 2;
            p.axisOnly = true;
            p.shapes = {rng.pick(all)};
            break;
        case 3:
            p.folds = 2;
            if (rng.chance(50)) {
                p.slanted = true;
                p.shapes = {rng.pick(all)};
            } else {
                p.axisOnly = true;
                const HoleShape shape = rng.pick(all);
                p.shapes = {shape, shape};
            }
            break;
        default: {
            // Level 4 gets two or three folds and level 5 three. The caller has clamped the
            // difficulty, so nothing else arrives here.
            p.folds = difficulty == 4 ? rng.between(2, 3) : 3;
            p.halfOnly = false;
            p.slanted = true;
            rng.shuffle(all);
            // Taking the first two of the shuffled list makes the two shapes different. The third
            // hole, which level 5 gets in 40 of 100 cases, is picked freely and may repeat one of
            // them.
            p.shapes = {all[0], all[1]};
            if (difficulty == 5 && rng.chance(40)) {
                p.shapes.push_back(rng.pick(all));
            }
            break;
        }
    }
    return p;
}

std::optional<std::vector<Fold>> drawFolds(const Plan& plan, Rng& rng) {
    Polygon region = kSheet;
    bool slantedYet = false;
    std::vector<Fold> folds;
    for (int i = 0; i < plan.folds; ++i) {
        std::vector<FoldOption> options;
        for (const FoldOption& o : foldsOf(region)) {
            const bool last = i == plan.folds - 1;
            // The first fold must be in half even when later ones need not be. A slanted fold is
            // forced just at the last step and just if none came before: with two folds and a
            // straight first one, the second must be slanted, while after a slanted first one it
            // may be either.
            if (((i == 0 || plan.halfOnly) && !o.half) || (plan.axisOnly && o.diagonal) ||
                (last && plan.slanted && !slantedYet && !o.diagonal)) {
                continue;
            }
            options.push_back(o);
        }
        if (options.empty()) {
            return std::nullopt;
        }
        const FoldOption& chosen = rng.pick(options);
        folds.push_back(chosen.fold);
        slantedYet = slantedYet || chosen.diagonal;
        // Repeats the step worked uses, tidying included, so the folds are chosen for the same
        // regions that are later checked.
        region = tidy(clip(region, chosen.fold.line, chosen.fold.keep));
    }
    return folds;
}

Hole randomHole(HoleShape shape, const Polygon& region, Rng& rng) {
    const Box box = boxOf(region);
    Hole h;
    h.shape = shape;
    h.r = radiusOf(shape);
    // Centres lie on a grid of 1/200, with the ends rounded inwards to stay in the box: a paper
    // from 0.5 to 1 draws from 100 to 200. The box may be larger than a triangular paper, so a
    // centre can fall off it; worked then refuses the hole and the caller tries again.
    h.c = {rng.between(int(std::ceil(box.left * 200)), int(std::floor(box.right * 200))) / 200.0,
           rng.between(int(std::ceil(box.top * 200)), int(std::floor(box.bottom * 200))) / 200.0};
    if (shape == HoleShape::triangle) {
        h.dir = rng.pick(std::vector<V>{{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
    }
    return h;
}

QString countWord(int n) {
    static const QStringList words{QStringLiteral("no"), QStringLiteral("one"),
                                   QStringLiteral("two"), QStringLiteral("three")};
    return n < words.size() ? words[n] : QString::number(n);
}

QString stemOf(bool young, int holes) {
    if (young) {
        return holes == 1 ? QStringLiteral(
                                "The paper is folded and cut. Which picture shows it opened up?")
                          : QStringLiteral(
                                "The paper is folded and cut %1. Which picture shows "
                                "it opened up?")
                                .arg(holes == 2 ? QStringLiteral("twice")
                                                : QStringLiteral("%1 times").arg(countWord(holes)));
    }
    return holes == 1 ? QStringLiteral(
                            "The paper is folded and a hole is punched. Which picture shows the "
                            "paper unfolded?")
                      : QStringLiteral(
                            "The paper is folded and %1 holes are punched. Which "
                            "picture shows the paper unfolded?")
                            .arg(countWord(holes));
}

QString explanationOf(const FoldSolution& s, bool young, const WrongPicture& tempting,
                      const QString& temptingLetter, const QString& answer) {
    const std::size_t n = s.folds.size();
    QStringList sentences;
    if (young) {
        sentences.append(n == 1 ? QStringLiteral("Open the fold.")
                                : QStringLiteral("Open the folds."));
        sentences.append((n == 1
                              ? QStringLiteral("The fold copies each cut like a mirror: %1 cuts.")
                              : QStringLiteral("Each fold copies the cuts like a mirror: %1 cuts."))
                             .arg(s.stages[0].holes.size()));
    } else {
        if (n == 1) {
            sentences.append(QStringLiteral("Open the fold."));
            sentences.append(QStringLiteral("Each hole is copied across the fold, like a mirror, "
                                            "so there are %1 holes.")
                                 .arg(s.stages[0].holes.size()));
        } else {
            sentences.append(QStringLiteral("Open the folds one by one, the last fold first."));
            QStringList counts;
            // Runs from the last fold to the first, so the counts come in the order the child
            // opens the paper. One hole copied by both of two folds has 2 openings in stage 1 and
            // 4 in stage 0, which reads "first there are 2 holes, then 4".
            for (std::size_t i = n; i-- > 0;) {
                counts.append(QString::number(s.stages[i].holes.size()));
            }
            sentences.append(
                QStringLiteral("Each fold copies the holes under it across the fold "
                               "line, like a mirror: first there are %1 holes, then "
                               "%2.")
                    .arg(counts.front(), counts.mid(1).join(QStringLiteral(", then "))));
        }
        // Whether some copied triangle ends up pointing another way than the one it copies.
        bool flips = false;
        // A triangle pointing along the fold line keeps its direction when copied, and an image
        // that falls off the paper is no copy at all. The sentence is therefore added just when a
        // triangle is really copied and really turned.
        for (std::size_t i = 0; i < n; ++i) {
            for (const Hole& h : s.stages[i + 1].holes) {
                const Hole m = mirrored(h, s.folds[i].line);
                flips = flips ||
                        (h.shape == HoleShape::triangle && depth(m.c, s.stages[i].region) > 0 &&
                         (m.dir - h.dir).length() > kSame);
            }
        }
        if (flips) {
            sentences.append(QStringLiteral("A copied triangle points the other way."));
        }
    }
    sentences.append(
        QStringLiteral("Choice %1 %2.").arg(temptingLetter, reasonOf(tempting.wrong, young)));
    sentences.append(QStringLiteral("That is answer %1.").arg(answer));
    return sentences.join(u' ');
}

// Draws in a fixed order: folds, holes, wrong pictures, order of the choices. At each point where
// the draw cannot meet the plan it gives nothing instead of bending the plan, so a result has the
// number of folds, holes and choices asked for.
std::optional<Json> drawPaperFolding(const PaperFolding& generator, const Request& request,
                                     Rng& rng) {
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    const bool young = !request.reader;
    const Plan plan = planFor(difficulty, rng);
    const std::optional<std::vector<Fold>> folds = drawFolds(plan, rng);
    if (!folds) {
        return std::nullopt;
    }
    const Polygon folded = [&] {
        Polygon region = kSheet;
        for (const Fold& f : *folds) {
            region = tidy(clip(region, f.line, f.keep));
        }
        return region;
    }();
    std::vector<Hole> punched;
    std::optional<FoldSolution> solution;
    for (HoleShape shape : plan.shapes) {
        bool placed = false;
        // Each try works out all holes again together with the new one, so the new one is tested
        // against the earlier ones and their copies. Holes already placed are not moved. `punched`
        // and `solution` are replaced together and so belong to each other.
        for (int attempt = 0; attempt < 60 && !placed; ++attempt) {
            std::vector<Hole> tried = punched;
            tried.push_back(randomHole(shape, folded, rng));
            if (std::optional<FoldSolution> s = worked(*folds, tried, young, true)) {
                punched = std::move(tried);
                solution = std::move(s);
                placed = true;
            }
        }
        if (!placed) {
            return std::nullopt;
        }
    }

    // Every fold counts: each one copies at least one opening.
    for (std::size_t i = 0; i < solution->folds.size(); ++i) {
        // Unfolding adds openings and takes none away, so equal counts on both sides of a fold
        // mean that nothing lay under its flap.
        if (solution->stages[i].holes.size() == solution->stages[i + 1].holes.size()) {
            return std::nullopt;
        }
    }

    // The right picture and the wrong ones, each looking different from all the others.
    const Figure right = openSheetPicture(solution->stages[0].holes);
    std::vector<std::pair<WrongPicture, Figure>> chosen;
    for (const WrongPicture& d : wrongAnswers(*solution, rng)) {
        if (int(chosen.size()) == request.choices - 1) {
            break;
        }
        // A wrong answer is as tidy as the right one: whole openings that do not overlap.
        if (d.holes.empty() || !onSheet(d.holes) || !overlapFree(d.holes)) {
            continue;
        }
        Figure picture = openSheetPicture(d.holes);
        // Pictures are compared, not lists of openings, since a circle copied without turning has
        // another direction in the list but looks the same. A wrong answer that looks right would
        // give the question two right choices.
        if (samePicture(picture, right) ||
            std::any_of(chosen.begin(), chosen.end(),
                        [&](const auto& c) { return samePicture(c.second, picture); })) {
            continue;
        }
        chosen.emplace_back(d, std::move(picture));
    }
    if (int(chosen.size()) < request.choices - 1) {
        return std::nullopt;
    }
    const std::vector<std::size_t> order = choiceOrder(chosen.size(), request.answerAt, rng);
    Json figures = Json::object();
    Json assets = Json::array();
    // One picture more than there are folds, the last one for the punched paper. They go into
    // `assets` in step order, and check insists on that order and on the numbers in the names.
    for (std::size_t step = 1; step <= solution->folds.size() + 1; ++step) {
        const QString name = QStringLiteral("fig/%1-step%2.svg").arg(request.id).arg(step);
        assets.push_back(json::toStd(name));
        figures[json::toStd(name)] = stepPicture(*solution, step).toJson();
    }
    Json choices = Json::array();
    QString temptingLetter;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const QString id = letter(int(i));
        const QString name = QStringLiteral("fig/%1-%2.svg").arg(request.id, id);
        // Index 0 is the first wrong picture that was kept, the one the explanation speaks of.
        // With the order 2, kRight, 0, 1 it stands in the third place, so the letter is known only
        // after shuffling.
        if (order[i] == 0) {
            temptingLetter = id;
        }
        choices.push_back(Json{{"id", json::toStd(id)}, {"image", json::toStd(name)}});
        // kRight has to be tested before indexing, as it is a marker far beyond the end of
        // `chosen`.
        figures[json::toStd(name)] =
            (order[i] == kRight ? right : chosen[order[i]].second).toJson();
    }
    const WrongPicture& tempting = chosen.front().first;
    Json item = itemRecord(
        generator, request, stemOf(young, int(punched.size())), choices,
        explanationOf(*solution, young, tempting, temptingLetter, letter(request.answerAt)));
    item["assets"] = std::move(assets);
    item["solution"] = solution->toJson();
    item["figures"] = std::move(figures);
    return item;
}

// ---- Spatial visualization ----

constexpr double kMiddle = 60;
constexpr double kPartSize = 12;

// The middle and four corners, each corner 22 away from the middle in x and y. A quarter turn
// moves each corner place onto the next, so a turned picture uses the same places. The blocks of
// kStrokes name these places by index, so the order must not change.
const std::array<QPointF, 5> kSlots{{{kMiddle, kMiddle}, {38, 38}, {82, 38}, {82, 82}, {38, 82}}};

// Lines through the middle: across, up and down, and the two slants; each blocks the places
// it runs through.
struct Stroke {
    QPointF from;
    QPointF to;
    std::vector<int> blocks;
};

// Each line runs through the middle, so index 0 is in every list. The slants also pass through two
// opposite corner places: the first through (38, 38) and (82, 82), which are 1 and 3. Small parts
// are kept out of blocked places because check refuses pictures whose parts cover each other.
const std::array<Stroke, 4> kStrokes{{
    {{24, 60}, {96, 60}, {0}},
    {{60, 24}, {60, 96}, {0}},
    {{27.5, 27.5}, {92.5, 92.5}, {0, 1, 3}},
    {{92.5, 27.5}, {27.5, 92.5}, {0, 2, 4}},
}};

QPointF turnedPoint(QPointF p, double degrees) {
    const double a = degrees * kPi / 180;
    // The cosine of 90 degrees comes out as a tiny number instead of 0. Rounding it away makes
    // quarter turns exact: (38, 38) turned by 90 gives (82, 38), clockwise because y grows
    // downwards.
    const double c = std::round(std::cos(a) * 1e12) / 1e12;
    const double s = std::round(std::sin(a) * 1e12) / 1e12;
    const double dx = p.x() - kMiddle;
    const double dy = p.y() - kMiddle;
    return {std::round((kMiddle + dx * c - dy * s) * 1000) / 1000,
            std::round((kMiddle + dx * s + dy * c) * 1000) / 1000};
}

// Every shape of `figure` turned clockwise by `degrees` around the picture's middle.
Figure turned(const Figure& figure, double degrees) {
    Figure out = figure;
    if (std::fmod(degrees, 360) == 0) {
        return out;
    }
    for (Shape& s : out.shapes) {
        const QPointF at = turnedPoint({s.x, s.y}, degrees);
        s.x = at.x();
        s.y = at.y();
        // Shapes turn about their own centre as well as moving round the middle: an arrow at 270
        // turned by 180 stands at 450, which is 90. Lines are carried by their points.
        s.rot = std::fmod(s.rot + degrees, 360);
        for (QPointF& p : s.points) {
            p = turnedPoint(p, degrees);
        }
    }
    return out;
}

// Flips left and right. The place 38 becomes 82 in a picture 120 wide, and a turn of 90 becomes
// 270. The mirror mark is switched over too, as a shape that is not symmetrical cannot be flipped
// by turning. A turn of 0 stays 0 so that it is not written as 360.
Figure mirroredFigure(const Figure& figure) {
    Figure out = figure;
    for (Shape& s : out.shapes) {
        s.x = figure.size.width() - s.x;
        s.rot = s.rot == 0 ? 0 : 360 - s.rot;
        s.mirror = !s.mirror;
        for (QPointF& p : s.points) {
            p.setX(figure.size.width() - p.x());
        }
    }
    return out;
}

// Blue and yellow both drawn in ink: two pictures that still differ differ in more than hue.
Figure colourless(const Figure& figure) {
    Figure out = figure;
    for (Shape& s : out.shapes) {
        if (s.fill == u"blue" || s.fill == u"yellow") {
            s.fill = QStringLiteral("black");
        }
    }
    return out;
}

// Shapes later in the list lie on top, so the order of the two arguments matters wherever parts
// cover each other. check uses this by laying the pictures both ways.
Figure laidOver(const Figure& below, const Figure& above) {
    Figure out = blank();
    out.shapes = below.shapes;
    out.shapes.insert(out.shapes.end(), above.shapes.begin(), above.shapes.end());
    return out;
}

enum class Mistake { missing, size, turn, mirror, unturned, upsideDown };

QString reasonOf(Mistake wrong, int turn) {
    switch (wrong) {
        case Mistake::missing:
            return QStringLiteral("leaves out a part");
        case Mistake::size:
            return QStringLiteral("has a part of the wrong size");
        case Mistake::turn:
            return turn == 0 ? QStringLiteral("is turned") : QStringLiteral("is turned too far");
        case Mistake::mirror:
            return QStringLiteral("is flipped like a mirror");
        case Mistake::unturned:
            return QStringLiteral("is not turned");
        case Mistake::upsideDown:
            return QStringLiteral("is upside down");
    }
    return {};
}

QString turnWords(int turn) {
    // The turns are clockwise, so 270 degrees is told as a quarter turn to the left. Any value
    // other than 90 and 180 gets those words, so callers leave out a turn of 0.
    return turn == 90    ? QStringLiteral("a quarter turn to the right")
           : turn == 180 ? QStringLiteral("a half turn")
                         : QStringLiteral("a quarter turn to the left");
}

// `cell` says which of the two given pictures the part belongs to, 0 for the first and 1 for the
// second. The combined picture is made from both, whatever the split.
struct Part {
    Shape shape;
    int cell = 0;
};

std::optional<Json> drawSpatial(const SpatialVisualization& generator, const Request& request,
                                Rng& rng) {
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    // Two parts at level 1 up to six at level 5. A question with a turn has one part fewer, and
    // such questions come just for readers from level 4 on, in half of the cases.
    int count = difficulty + 1;
    int turn = 0;
    if (request.reader && difficulty >= 4 && rng.chance(50)) {
        count = difficulty;
        turn = difficulty == 4 ? rng.pick(std::vector<int>{90, 270})
                               : rng.pick(std::vector<int>{90, 180, 270});
    }
    const bool frame = rng.chance(difficulty == 1 ? 50 : 70);
    const int lines = rng.between(0, count >= 5 ? 2 : count >= 3 ? 1 : 0);
    // What the frame and lines leave is filled with small parts: six parts with a frame and two
    // lines leave three.
    const int small = count - int(frame) - lines;
    std::vector<int> strokes{0, 1, 2, 3};
    rng.shuffle(strokes);
    strokes.resize(std::size_t(lines));
    std::vector<int> free;
    for (int slot = 0; slot < int(kSlots.size()); ++slot) {
        if (std::none_of(strokes.begin(), strokes.end(), [&](int k) {
                const auto& b = kStrokes[std::size_t(k)].blocks;
                return std::find(b.begin(), b.end(), slot) != b.end();
            })) {
            free.push_back(slot);
        }
    }
    // The lines may leave too few places. The two slants together block all five, so no small part
    // fits and the draw is given up; six small parts without frame or lines are also one too many.
    if (small < 1 || small > int(free.size())) {
        return std::nullopt;
    }
    rng.shuffle(free);

    std::vector<Part> parts;
    if (frame) {
        Shape s;
        s.kind = rng.pick(std::vector<QString>{QStringLiteral("circle"), QStringLiteral("square"),
                                               QStringLiteral("hexagon")});
        // The frames are well above 40 in radius and the small parts are 12, and the resizing
        // below uses 40 to tell them apart.
        s.r = s.kind == u"circle" ? 52 : 56;
        s.fill = QStringLiteral("none");
        parts.push_back({s});
    }
    for (int k : strokes) {
        Shape s;
        s.kind = QStringLiteral("line");
        s.fill = QStringLiteral("none");
        s.points = {kStrokes[std::size_t(k)].from, kStrokes[std::size_t(k)].to};
        parts.push_back({s});
    }
    static const std::vector<QString> kinds{QStringLiteral("circle"),   QStringLiteral("square"),
                                            QStringLiteral("triangle"), QStringLiteral("diamond"),
                                            QStringLiteral("hexagon"),  QStringLiteral("star"),
                                            QStringLiteral("arrow"),    QStringLiteral("cross")};
    for (int i = 0; i < small; ++i) {
        Shape s;
        s.kind = rng.pick(kinds);
        // The free places were shuffled and each is used once, so no two small parts share a
        // place.
        s.x = kSlots[std::size_t(free[std::size_t(i)])].x();
        s.y = kSlots[std::size_t(free[std::size_t(i)])].y();
        s.r = kPartSize;
        if (s.kind == u"triangle" || s.kind == u"arrow") {
            s.rot = rng.pick(std::vector<double>{0, 90, 180, 270});
        }
        s.fill = rng.chance(50) ? QStringLiteral("blue") : QStringLiteral("yellow");
        s.stroke = 2;
        parts.push_back({s});
    }
    // Each picture gets at least one part.
    for (Part& p : parts) {
        p.cell = rng.between(0, 1);
    }
    // If chance put all parts into one picture, one part changes over. There are at least two
    // parts, so the picture it leaves does not become empty.
    if (std::all_of(parts.begin(), parts.end(),
                    [&](const Part& p) { return p.cell == parts.front().cell; })) {
        Part& moved = parts[std::size_t(rng.between(0, int(parts.size()) - 1))];
        moved.cell = 1 - moved.cell;
    }

    const auto cellOf = [](const std::vector<Part>& from, int cell) {
        Figure f = blank();
        for (const Part& p : from) {
            if (p.cell == cell) {
                f.shapes.push_back(p.shape);
            }
        }
        return f;
    };
    // The right answer and most wrong ones go through the same steps: split by cell, lay the
    // second over the first, then turn the whole. A wrong answer thus differs by its one mistake
    // and not by the way it was built.
    const auto overlay = [&](const std::vector<Part>& from, int degrees) {
        return turned(laidOver(cellOf(from, 0), cellOf(from, 1)), degrees);
    };
    const Figure first = cellOf(parts, 0);
    const Figure second = cellOf(parts, 1);
    const Figure right = overlay(parts, turn);

    std::vector<std::pair<Mistake, Figure>> likely;
    std::vector<std::pair<Mistake, Figure>> others;
    std::vector<std::size_t> leftOut(parts.size());
    for (std::size_t i = 0; i < leftOut.size(); ++i) {
        leftOut[i] = i;
    }
    rng.shuffle(leftOut);
    for (std::size_t k = 0; k < leftOut.size(); ++k) {
        std::vector<Part> fewer = parts;
        // Every part gets its turn at being left out, in random order. The first such picture is
        // among the likely mistakes and the rest are kept as reserves.
        fewer.erase(fewer.begin() + std::ptrdiff_t(leftOut[k]));
        (k == 0 ? likely : others).emplace_back(Mistake::missing, overlay(fewer, turn));
    }
    {
        std::vector<Part> resized = parts;
        std::vector<std::size_t> sized;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].shape.kind != u"line") {
                sized.push_back(i);
            }
        }
        // Lines have no radius to change and are left out. The list is not empty because there is
        // at least one small part.
        Shape& s = resized[rng.pick(sized)].shape;
        const bool broad = s.kind == u"circle" || s.kind == u"square" || s.kind == u"diamond" ||
                           s.kind == u"hexagon" || s.kind == u"cross";
        // A frame shrinks from 52 to 36 or from 56 to 39. Small circles, squares, diamonds,
        // hexagons and crosses go from 12 to 6, while triangles, stars and arrows grow to 18.
        s.r = s.r > 40 ? std::round(s.r * 0.7) : broad ? std::round(s.r * 0.5) : s.r * 1.5;
        likely.emplace_back(Mistake::size, overlay(resized, turn));
    }
    // For a turn of 270 this comes to 0, the same picture as the unturned one below. Such doubles
    // are harmless, because a picture like one already chosen is skipped.
    likely.emplace_back(Mistake::turn, overlay(parts, (turn + 90) % 360));
    likely.emplace_back(Mistake::mirror, mirroredFigure(right));
    rng.shuffle(likely);
    if (turn != 0) {
        // Put at the very front of the reserves, so forgetting the turn is the first mistake taken
        // when the four likely ones do not suffice.
        others.emplace(others.begin(), Mistake::unturned, overlay(parts, 0));
    }
    others.emplace_back(Mistake::upsideDown, turned(right, 180));
    others.emplace_back(Mistake::turn, overlay(parts, (turn + 270) % 360));
    likely.insert(likely.end(), others.begin(), others.end());

    std::vector<std::pair<Mistake, Figure>> chosen;
    for (const auto& candidate : likely) {
        const Mistake slant = candidate.first;
        const Figure& picture = candidate.second;
        if (int(chosen.size()) == request.choices - 1) {
            break;
        }
        // Compares the pictures as drawn and also with blue and yellow made equal. Two choices
        // that differ just in hue would be refused by check, so the drawing has to drop them by
        // the same rule.
        const auto alike = [&](const Figure& a, const Figure& b) {
            return samePicture(colourless(a), colourless(b)) || samePicture(a, b);
        };
        if (alike(picture, right) || std::any_of(chosen.begin(), chosen.end(), [&](const auto& c) {
                return alike(c.second, picture);
            })) {
            continue;
        }
        chosen.emplace_back(slant, picture);
    }
    if (int(chosen.size()) < request.choices - 1) {
        return std::nullopt;
    }
    const std::vector<std::size_t> order = choiceOrder(chosen.size(), request.answerAt, rng);
    const Mistake tempting = chosen.front().first;
    Json figures = Json::object();
    const QString c1 = QStringLiteral("fig/%1-c1.svg").arg(request.id);
    const QString c2 = QStringLiteral("fig/%1-c2.svg").arg(request.id);
    figures[json::toStd(c1)] = first.toJson();
    figures[json::toStd(c2)] = second.toJson();
    Json choices = Json::array();
    QString temptingLetter;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const QString id = letter(int(i));
        const QString name = QStringLiteral("fig/%1-%2.svg").arg(request.id, id);
        if (order[i] == 0) {
            temptingLetter = id;
        }
        choices.push_back(Json{{"id", json::toStd(id)}, {"image", json::toStd(name)}});
        figures[json::toStd(name)] =
            (order[i] == kRight ? right : chosen[order[i]].second).toJson();
    }

    const QString stem =
        turn == 0
            ? QStringLiteral("Which picture shows the first two put together?")
            : QStringLiteral("Which picture shows the first two put together and then given %1?")
                  .arg(turnWords(turn));
    QStringList sentences;
    if (request.reader) {
        sentences.append(QStringLiteral("Lay the second picture on top of the first."));
        sentences.append(QStringLiteral(
            "White lets the picture below show through, and every part keeps its size."));
        if (turn != 0) {
            sentences.append(
                QStringLiteral("Then give the whole picture %1.").arg(turnWords(turn)));
        }
    } else {
        sentences.append(QStringLiteral("Put the two pictures together."));
    }
    sentences.append(QStringLiteral("Choice %1 %2.").arg(temptingLetter, reasonOf(tempting, turn)));
    sentences.append(QStringLiteral("That is answer %1.").arg(letter(request.answerAt)));

    Json item = itemRecord(generator, request, stem, choices, sentences.join(u' '));
    // The empty third cell stands for the answer. check demands exactly this row, and reads the
    // turn from `overlay`, so it can rebuild the answer without the parts, which are not recorded.
    item["layout"] =
        Json{{"type", "row"}, {"cells", Json::array({json::toStd(c1), json::toStd(c2), nullptr})}};
    item["overlay"] = Json{{"turn", turn}};
    item["figures"] = std::move(figures);
    return item;
}

bool nnatColours(const Figure& figure) {
    return std::all_of(figure.shapes.begin(), figure.shapes.end(), [](const Shape& s) {
        return s.fill == u"blue" || s.fill == u"yellow" || s.fill == u"white" || s.fill == u"none";
    });
}

}  // namespace

Json PaperFolding::make(const Request& request) const {
    return provenQuestion(*this, request,
                          [&](Rng& rng) { return drawPaperFolding(*this, request, rng); });
}

// Rebuilds everything from the recorded folds and punched openings and stops at the first thing
// that does not fit. The order counts: the replay comes before the pictures because stepPicture
// and the final text read stages that the replay has gone through.
Check PaperFolding::check(const Json& item) const {
    const Json* raw = item.is_object() ? json::find(item, "solution") : nullptr;
    const Json* kind = raw && raw->is_object() ? json::find(*raw, "kind") : nullptr;
    if (!kind || !kind->is_string() || kind->get<std::string>() != "paper_folding") {
        return rejected(QStringLiteral("no worked paper-folding solution"));
    }
    FoldSolution solution;
    try {
        // Anything thrown while reading becomes a rejection with its message, so a malformed
        // solution does not end the caller's run.
        solution = FoldSolution::fromJson(*raw);
    } catch (const std::exception& e) {
        return rejected(QStringLiteral("the worked solution cannot be read: %1")
                            .arg(QString::fromUtf8(e.what())));
    }
    if (const QString problem = replayProblem(solution); !problem.isEmpty()) {
        return rejected(problem);
    }
    // The steps the child sees must show this solution.
    static const QRegularExpression stepName(QStringLiteral("-step(\\d+)\\.svg$"));
    const Json* assets = json::find(item, "assets");
    QStringList steps;
    if (assets && assets->is_array()) {
        for (const Json& a : *assets) {
            if (a.is_string() && stepName.match(json::toQString(a)).hasMatch()) {
                steps.append(json::toQString(a));
            }
        }
    }
    // Two folds need three step pictures. Names in `assets` that do not match the step pattern are
    // not counted.
    if (steps.size() != int(solution.folds.size()) + 1) {
        return rejected(
            QStringLiteral("there must be a step picture for every fold and one of "
                           "the punched paper"));
    }
    for (int i = 0; i < steps.size(); ++i) {
        // The number in the name must equal the place in the list, so a gap, a double or a swap is
        // caught. It is compared as text, so "01" does not pass for 1.
        if (stepName.match(steps[i]).captured(1) != QString::number(i + 1)) {
            return rejected(QStringLiteral("the step pictures are out of order"));
        }
        const std::optional<Figure> shown = figureNamed(item, steps[i]);
        if (!shown) {
            return rejected(QStringLiteral("step picture %1 is not drawn").arg(i + 1));
        }
        if (!samePicture(*shown, stepPicture(solution, std::size_t(i + 1)))) {
            return rejected(QStringLiteral("step picture %1 does not show the folding").arg(i + 1));
        }
    }
    const std::size_t folds = solution.folds.size();
    const std::size_t punched = solution.stages.back().holes.size();
    const std::size_t open = solution.stages.front().holes.size();
    // The picture expected as the right answer is drawn afresh from the openings of the replayed
    // open sheet; the record's marked answer plays no part in making it.
    return checkPictureChoices(
        item, openSheetPicture(solution.stages.front().holes),
        QStringLiteral("%1 replayed from the open sheet and %2 unfolded into %3 openings")
            .arg(folds == 1 ? QStringLiteral("the fold was")
                            : QStringLiteral("the %1 folds were").arg(folds),
                 punched == 1 ? QStringLiteral("the opening")
                              : QStringLiteral("the %1 openings").arg(punched))
            .arg(open));
}

Json SpatialVisualization::make(const Request& request) const {
    return provenQuestion(*this, request,
                          [&](Rng& rng) { return drawSpatial(*this, request, rng); });
}

// Recomputes the answer from the two pictures of the row and the turn. Each test makes the next
// one possible: the cells must be names before the figures are looked up, and the figures must
// exist before they are laid together.
Check SpatialVisualization::check(const Json& item) const {
    const Json* layout = item.is_object() ? json::find(item, "layout") : nullptr;
    const Json* cells = layout && layout->is_object() ? json::find(*layout, "cells") : nullptr;
    const Json* type = layout && layout->is_object() ? json::find(*layout, "type") : nullptr;
    if (!type || *type != "row" || !cells || !cells->is_array() || cells->size() != 3 ||
        !(*cells)[0].is_string() || !(*cells)[1].is_string() || !(*cells)[2].is_null()) {
        return rejected(QStringLiteral("the stem must be a row of two pictures and an empty cell"));
    }
    const std::optional<Figure> first = figureNamed(item, json::toQString((*cells)[0]));
    const std::optional<Figure> second = figureNamed(item, json::toQString((*cells)[1]));
    if (!first || !second || first->shapes.empty() || second->shapes.empty()) {
        return rejected(QStringLiteral("a picture of the row is not drawn"));
    }
    const Json* overlay = json::find(item, "overlay");
    const Json* turnValue =
        overlay && overlay->is_object() ? json::find(*overlay, "turn") : nullptr;
    if (!turnValue || !turnValue->is_number_integer()) {
        return rejected(QStringLiteral("the overlay must say how far the result is turned"));
    }
    const long long turn = turnValue->get<long long>();
    // Each turn has one accepted spelling: 360 and -90 are refused though they would draw the same
    // as 0 and 270.
    if (turn != 0 && turn != 90 && turn != 180 && turn != 270) {
        return rejected(QStringLiteral("the result may only be turned by quarter turns"));
    }
    if (!nnatColours(*first) || !nnatColours(*second)) {
        return rejected(QStringLiteral("only blue, yellow and white may be used"));
    }
    const Figure together = laidOver(*first, *second);
    // Laying the pictures both ways and comparing them shows whether parts cover each other. If
    // the order made a difference, the question could have two answers, as the stem does not say
    // which picture goes on top.
    if (!samePicture(together, laidOver(*second, *first))) {
        return rejected(
            QStringLiteral("the parts cover each other, so the order of laying them would matter"));
    }
    Check result = checkPictureChoices(
        item, turned(together, double(turn)),
        turn == 0 ? QStringLiteral("the second picture was laid over the first")
                  : QStringLiteral("the second picture was laid over the first and the result "
                                   "turned by %1 degrees")
                        .arg(turn));
    // The early return matters for the loop below, which reads every choice's image without
    // testing that it is there.
    if (!result.proven) {
        return result;
    }
    // Checked after the choices are known to be drawn: no two may differ in hue alone.
    std::vector<std::pair<QString, Figure>> shown;
    for (const Json& choice : item["choices"]) {
        const Figure f = *figureNamed(item, json::toQString(choice["image"]));
        if (!nnatColours(f)) {
            return rejected(QStringLiteral("only blue, yellow and white may be used"));
        }
        shown.emplace_back(json::toQString(choice["id"]), colourless(f));
    }
    // Each pair of choices is compared once, with blue and yellow made equal, so a child who
    // cannot tell the two colours apart can still tell the choices apart.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (samePicture(shown[i].second, shown[j].second)) {
                return rejected(QStringLiteral("choices %1 and %2 differ only in colour")
                                    .arg(shown[i].first, shown[j].first));
            }
        }
    }
    return result;
}

}  // namespace mindwick::generators
