/*
 * Makes and checks two kinds of picture question: a three by three grid whose last cell is
 * missing, and a tiled design with a piece cut out. Each make draws a plan, turns it into figures
 * and data, and returns none when the draw is unclear, so that provenQuestion draws again. Each
 * check starts from the recorded data alone: it redraws the stem picture, finds the rules the
 * visible cells or tiles allow with gridRules or repeatRules, and compares the choices with the
 * picture those rules give. Maker and checker share the drawing helpers, so a visible change to
 * one of them also makes records stored earlier fail their check.
 */
#include "grid_figures.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <variant>

#include "motif.h"

namespace mindwick::generators {

namespace {

// Geometry of figures kept as data: moving, scaling, flipping and cutting out a part.

Shape moved(Shape s, double dx, double dy) {
    // The centre and the points both move, because round shapes and text are placed by x and y
    // while lines and polygons carry points. Moving one without the other would pull a shape's two
    // descriptions apart.
    s.x += dx;
    s.y += dy;
    for (QPointF& p : s.points) {
        p += QPointF(dx, dy);
    }
    return s;
}

// Scaled about the figure's top left corner; outlines grow with the shape.
Shape scaled(Shape s, double k) {
    // The angles rot and span stay as they are, since an even scaling does not change them.
    s.x *= k;
    s.y *= k;
    s.r *= k;
    s.stroke *= k;
    for (QPointF& p : s.points) {
        p *= k;
    }
    return s;
}

// Flipped left to right within a figure `width` wide.
Shape mirrored(Shape s, double width) {
    s.x = width - s.x;
    for (QPointF& p : s.points) {
        p.setX(width - p.x());
    }
    // An arc runs clockwise from rot over span, and a flip reverses that direction, so the old
    // end, negated, becomes the new start. An arc from 90 over 90 starts at -180 after the flip
    // and covers the angles up to -90. Negating rot alone would put it in the wrong quarter.
    if (s.kind == u"arc") {
        s.rot = -(s.rot + s.span);
    } else {
        // Other shapes turn the opposite way and toggle their mirror flag, so flipping twice gives
        // the first shape back.
        s.rot = -s.rot;
        s.mirror = !s.mirror;
    }
    return s;
}

// Turned upside down within a figure of `size`.
Shape halfTurned(Shape s, QSizeF size) {
    s.x = size.width() - s.x;
    s.y = size.height() - s.y;
    for (QPointF& p : s.points) {
        p = QPointF(size.width() - p.x(), size.height() - p.y());
    }
    // Half a turn keeps the clockwise direction, so arcs need no case of their own here as they do
    // in a left to right flip. The angle is not brought back below 360.
    s.rot += 180;
    return s;
}

// Works on a copy and flips about the figure's own width, so the result keeps its size. The maker
// uses it for a flipped wrong piece and the checker to test whether a design is its own mirror
// image.
Figure mirroredFigure(const Figure& f) {
    Figure out = f;
    for (Shape& s : out.shapes) {
        s = mirrored(s, f.size.width());
    }
    return out;
}

Figure halfTurnedFigure(const Figure& f) {
    Figure out = f;
    for (Shape& s : out.shapes) {
        s = halfTurned(s, f.size);
    }
    return out;
}

// Where a shape may leave paint, generously.
QRectF reach(const Shape& s) {
    const double pen = std::abs(s.stroke) + 1;
    if (s.kind == u"line" || s.kind == u"polygon") {
        if (s.points.empty()) {
            return {};
        }
        QRectF box(s.points.front(), QSizeF(0, 0));
        for (QPointF p : s.points) {
            box |= QRectF(p, QSizeF(0, 0));
        }
        return box.adjusted(-pen, -pen, pen, pen);
    }
    const double r = std::abs(s.r);
    // The box widens with the number of characters. With r 30 and a pen of 3, one character
    // reaches 21 to each side; an empty text is treated as one character.
    if (s.kind == u"text") {
        // Bold glyphs are about as wide as the cap height.
        const double half = 0.6 * r * std::max<qsizetype>(1, s.text.size()) + pen;
        return {s.x - half, s.y - 1.2 * r - pen, 2 * half, 2.4 * r + 2 * pen};
    }
    const double out = 1.4 * r + pen;
    return {s.x - out, s.y - out, 2 * out, 2 * out};
}

// The part of a figure inside `region`, as a figure of its own.
Figure cutOut(const Figure& f, const QRectF& region) {
    Figure out;
    out.size = region.size();
    out.card = f.card;
    // Shapes are kept whole, not clipped, so one that sticks out of the region has coordinates
    // outside the new figure. Their order is kept, because later shapes are painted over earlier
    // ones.
    for (const Shape& s : f.shapes) {
        if (reach(s).intersects(region)) {
            out.shapes.push_back(moved(s, -region.left(), -region.top()));
        }
    }
    return out;
}

// Whether `shown` looks like `built` as a whole and in every one of `regions`, so that a
// small wrong part of a large picture is noticed too.
bool looksBuilt(const Figure& shown, const Figure& built, const std::vector<QRectF>& regions) {
    // The whole picture is compared first; regions are cut out only when that passes, and the
    // first region that differs ends the search.
    if (!samePicture(shown, built)) {
        return false;
    }
    // Parts described alike are drawn alike; only the others need drawing.
    return std::all_of(regions.begin(), regions.end(), [&](const QRectF& region) {
        const Figure a = cutOut(shown, region);
        const Figure b = cutOut(built, region);
        return a.toJson() == b.toJson() || samePicture(a, b);
    });
}

// The figure comes by value, so the caller's stays as it was. The else matters: without it a blue
// shape made yellow would be turned straight back to blue.
Figure hueSwapped(Figure f) {
    for (Shape& s : f.shapes) {
        if (s.fill == u"blue") {
            s.fill = QStringLiteral("yellow");
        } else if (s.fill == u"yellow") {
            s.fill = QStringLiteral("blue");
        }
    }
    return f;
}

// Whether two pictures differ only in blue and yellow changing places: a difference that
// children who do not tell those colours apart cannot see.
bool differOnlyInHue(const Figure& a, const Figure& b) {
    const Figure swapped = hueSwapped(a);
    const bool hued = std::any_of(a.shapes.begin(), a.shapes.end(), [](const Shape& s) {
        return s.fill == u"blue" || s.fill == u"yellow";
    });
    // The cheap tests come first. Without blue or yellow the swap changes nothing, and the last
    // two tests could not both hold, so hued merely saves the drawing. The final test keeps out
    // pictures that look the same even before the swap: those are repeats, not a colour problem.
    return hued && a.size == b.size && samePicture(swapped, b) && !samePicture(a, b);
}

// The nonverbal look: blue, yellow and white (or nothing) inside dark outlines.
bool nonverbalLook(const Figure& f) {
    // Only fills are looked at, not outlines. A figure without shapes passes, since there is
    // nothing to object to.
    return std::all_of(f.shapes.begin(), f.shapes.end(), [](const Shape& s) {
        return s.fill == u"blue" || s.fill == u"yellow" || s.fill == u"white" || s.fill == u"none";
    });
}

// For the id "x-007" the first choice is "fig/x-007-A.svg". The make methods build the same name
// again as the key under "figures", so the pattern has to change in those places together, or a
// choice would name a picture the record does not hold.
Json pictureChoices(const QString& id, int count) {
    Json choices = Json::array();
    for (int i = 0; i < count; ++i) {
        choices.push_back(
            Json{{"id", json::toStd(letter(i))},
                 {"image", json::toStd(QStringLiteral("fig/%1-%2.svg").arg(id, letter(i)))}});
    }
    return choices;
}

QString stemName(const QString& id) {
    return QStringLiteral("fig/%1-stem.svg").arg(id);
}

// The single stem picture a record names in "assets", with its figure.
std::optional<Figure> stemPicture(const Json& item) {
    // Exactly one asset is accepted. With two, it would be unclear which picture the child sees as
    // the stem, so the record counts as having none.
    const Json* assets = json::find(item, "assets");
    if (!assets || !assets->is_array() || assets->size() != 1 || !(*assets)[0].is_string()) {
        return std::nullopt;
    }
    return figureNamed(item, json::toQString((*assets)[0]));
}

// Brings a value into the range from 0 up to the period: with 360, -45 becomes 315 and 405 becomes
// 45. fmod keeps the sign of its first argument, hence the added period. A period of 0 means the
// value does not go round and is returned unchanged.
double wrapped(double value, double period) {
    if (period <= 0) {
        return value;
    }
    value = std::fmod(value, period);
    return value < 0 ? value + period : value;
}

}  // namespace

// Takes the eight shown cells row by row and returns each rule that fits them with the value it
// gives the ninth. Several can fit at once: eight equal values satisfy the row, the column and the
// everywhere rule. The caller has to compare the values before trusting one. An input of another
// length gives no rules.
std::vector<CellRule> gridRules(const std::vector<double>& shown, bool ordered, double period) {
    std::vector<CellRule> rules;
    if (shown.size() != 8) {
        return rules;
    }
    // Row 2, column 2 is the missing cell and would read past the end, so no rule below may ask
    // for it.
    const auto at = [&](int r, int c) { return wrapped(shown[std::size_t(r * 3 + c)], period); };
    const auto equal = [&](double a, double b) {
        return std::abs(wrapped(a, period) - wrapped(b, period)) < 1e-6;
    };
    // Tries a rule on the eight shown cells; index i is row i / 3 and column i % 3, so the loop
    // ends just before the missing cell.
    const auto fits = [&](const std::function<double(int, int)>& rule) {
        for (int i = 0; i < 8; ++i) {
            if (!equal(at(i / 3, i % 3), rule(i / 3, i % 3))) {
                return false;
            }
        }
        return true;
    };
    // This rule has to be tried first. The checker takes the name of the first rule and leaves
    // "same everywhere" out of its note, so a steady attribute reported as a row rule would be
    // described as a change.
    if (fits([&](int, int) { return at(0, 0); })) {
        rules.push_back({QStringLiteral("same everywhere"), at(0, 0)});
    }
    // The missing cell is in the last row, so the first cell of that row gives its value; for the
    // column rule below it is the top cell of the last column.
    if (fits([&](int r, int) { return at(r, 0); })) {
        rules.push_back({QStringLiteral("same across each row"), at(2, 0)});
    }
    if (fits([&](int, int c) { return at(0, c); })) {
        rules.push_back({QStringLiteral("same down each column"), at(0, 2)});
    }
    // Steps make sense only where the numbers have an order. Shapes and shadings are numbered just
    // to tell them apart, and equal steps between such numbers would mean nothing.
    if (ordered) {
        const double across = at(0, 1) - at(0, 0);
        const double down = at(1, 0) - at(0, 0);
        const auto step = [&](int r, int c) { return at(0, 0) + r * down + c * across; };
        // Two steps of zero are left to "same everywhere". Otherwise the missing cell is two steps
        // down and two across: a turn starting at 45 with 90 across and 45 down gives 45 + 90 +
        // 180 = 315. A count running 1, 2, 3 and then 2, 3, 4 gives 5.
        if (!(equal(across, 0) && equal(down, 0)) && fits(step)) {
            rules.push_back({QStringLiteral("steps across and down"), wrapped(step(2, 2), period)});
        }
    }
    // A Latin square: the first two rows and columns each hold the same three values once, and
    // the last row and column miss the same one of them.
    const auto sorted = [&](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values;
    };
    // Sorting lets two groups of three be compared place by place, whatever order their cells had.
    const std::vector<double> three = sorted({at(0, 0), at(0, 1), at(0, 2)});
    const auto distinctThree = [&](const std::vector<double>& v) {
        return !equal(v[0], v[1]) && !equal(v[1], v[2]) && !equal(v[0], v[2]);
    };
    const auto sameSet = [&](const std::vector<double>& v) {
        const std::vector<double> s = sorted(v);
        return equal(s[0], three[0]) && equal(s[1], three[1]) && equal(s[2], three[2]);
    };
    const auto among = [&](double v) {
        return std::any_of(three.begin(), three.end(), [&](double t) { return equal(t, v); });
    };
    // Returns the value of the first row that is neither a nor b. The test below makes sure that
    // the two given are different members of that row, so one value is left over; the final return
    // is a fallback.
    const auto missing = [&](double a, double b) {
        for (double t : three) {
            if (!equal(t, a) && !equal(t, b)) {
                return t;
            }
        }
        return three[0];
    };
    // The two full rows and two full columns must hold the same three values. The last column and
    // last row show two cells each, which must differ, or they would leave two values open.
    if (distinctThree(three) && sameSet({at(1, 0), at(1, 1), at(1, 2)}) &&
        sameSet({at(0, 0), at(1, 0), at(2, 0)}) && sameSet({at(0, 1), at(1, 1), at(2, 1)}) &&
        among(at(0, 2)) && among(at(1, 2)) && !equal(at(0, 2), at(1, 2)) &&
        !equal(at(2, 0), at(2, 1))) {
        // In the grid 0 1 2, 1 2 0, 2 0 and a gap, the last row lacks 1 and so does the last
        // column. The rule is kept only when both directions name the same value.
        const double byRow = missing(at(2, 0), at(2, 1));
        const double byColumn = missing(at(0, 2), at(1, 2));
        if (equal(byRow, byColumn)) {
            rules.push_back({QStringLiteral("each once in every row and column"), byRow});
        }
    }
    return rules;
}

// Finds each block of tiles that, laid side by side and perhaps moved along on the way down,
// explains the visible tiles and also settles the hidden ones, which are given as empty strings.
// For each such block it returns the hidden tiles row by row. Tiles are compared by id, so
// look-alikes must be given one id beforehand. An empty or uneven table gives no rules.
std::vector<RepeatRule> repeatRules(const std::vector<std::vector<QString>>& tiles) {
    std::vector<RepeatRule> rules;
    const int rows = int(tiles.size());
    const int cols = rows > 0 ? int(tiles.front().size()) : 0;
    if (cols == 0 || std::any_of(tiles.begin(), tiles.end(),
                                 [&](const auto& row) { return int(row.size()) != cols; })) {
        return rules;
    }
    // Smaller blocks come first, and the callers that use the first rule rely on that to get the
    // simplest one. Among blocks of one area, flat ones come before tall ones: for two tiles, 2
    // across by 1 down is tried before 1 by 2.
    for (int area = 1; area <= rows * cols; ++area) {
        for (int down = 1; down <= std::min(area, rows); ++down) {
            const int across = area / down;
            if (area % down != 0 || across > cols) {
                continue;
            }
            // A shift only matters when the block repeats downwards.
            const int shifts = down < rows ? across : 1;
            // A shift counts modulo the block's width, so values from 0 to across - 1 cover the
            // different cases.
            for (int shift = 0; shift < shifts; ++shift) {
                const auto place = [&](int r, int c) {
                    // Finds the place in the block that a tile comes from. r / down is how many
                    // times the block has repeated downwards. The remainder of a negative number
                    // is negative, so across is added and the remainder taken again: with across
                    // 3, down 1 and shift 1, row 2 column 0 gives -2, then 1.
                    const int column = ((c - shift * (r / down)) % across + across) % across;
                    return std::pair(r % down, column);
                };
                std::map<std::pair<int, int>, QString> seen;
                bool fits = true;
                for (int r = 0; r < rows && fits; ++r) {
                    for (int c = 0; c < cols && fits; ++c) {
                        const QString& id = tiles[std::size_t(r)][std::size_t(c)];
                        if (id.isEmpty()) {
                            continue;
                        }
                        // The first visible tile at a place in the block decides what belongs
                        // there; emplace leaves it alone afterwards, and a later tile that
                        // disagrees rules the block out.
                        const auto [it, added] = seen.emplace(place(r, c), id);
                        fits = added || it->second == id;
                    }
                }
                RepeatRule rule{across, down, shift, {}};
                // A second pass is needed because the tile that settles a hidden one may come
                // later in the design. A hidden place with no visible tile to show what belongs
                // there drops the block: it fits, but does not say what the piece is. For the same
                // reason a block as large as the design fails whenever something is hidden.
                for (int r = 0; r < rows && fits; ++r) {
                    for (int c = 0; c < cols && fits; ++c) {
                        if (tiles[std::size_t(r)][std::size_t(c)].isEmpty()) {
                            const auto it = seen.find(place(r, c));
                            fits = it != seen.end();
                            if (fits) {
                                rule.hidden.push_back(it->second);
                            }
                        }
                    }
                }
                if (fits) {
                    rules.push_back(std::move(rule));
                }
            }
        }
    }
    return rules;
}

// ---- Grids of figures ----

namespace {

// Three cells of 120 and two gaps of 6 make a stem picture 372 wide. kCell is also the side of the
// choice pictures of tiled pieces, so changing it alters both kinds of question.
constexpr double kCell = 120;
constexpr double kGap = 6;
constexpr double kGridSide = 3 * kCell + 2 * kGap;

// Row 1, column 2 starts at x 252 and y 126.
QRectF cellRegion(int row, int col) {
    return {col * (kCell + kGap), row * (kCell + kGap), kCell, kCell};
}

// The missing cell is among the nine, so its question mark is compared as closely as the figures
// are.
std::vector<QRectF> cellRegions() {
    std::vector<QRectF> regions;
    for (int i = 0; i < 9; ++i) {
        regions.push_back(cellRegion(i / 3, i % 3));
    }
    return regions;
}

Shape outline(const QRectF& box, double stroke) {
    Shape s;
    s.kind = QStringLiteral("polygon");
    s.x = box.center().x();
    s.y = box.center().y();
    s.fill = QStringLiteral("none");
    s.stroke = stroke;
    // The points run round the box from the top left. With the fill "none", the frame can be
    // painted over finished tiles without hiding them, as designStem does.
    s.points = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    return s;
}

Shape questionMark(QPointF at, double size) {
    Shape s;
    s.kind = QStringLiteral("text");
    s.x = at.x();
    s.y = at.y();
    s.r = size;
    s.fill = QStringLiteral("none");
    s.text = QStringLiteral("?");
    return s;
}

// The stem picture of a grid: every cell framed, its figure inside, and a question mark in the
// missing one. `cells` holds nine figures row by row, none for the missing cell.
Figure gridStem(const std::vector<std::optional<Figure>>& cells) {
    Figure stem;
    stem.size = QSizeF(kGridSide, kGridSide);
    for (int i = 0; i < int(cells.size()) && i < 9; ++i) {
        const QRectF box = cellRegion(i / 3, i % 3);
        // Moving the frame in by 1 keeps its 2 wide line inside the cell's own region. It is
        // painted before the figure, so a figure that reaches the edge lies on top.
        stem.shapes.push_back(outline(box.adjusted(1, 1, -1, -1), 2));
        if (const std::optional<Figure>& cell = cells[std::size_t(i)]) {
            for (const Shape& s : cell->shapes) {
                stem.shapes.push_back(moved(s, box.left(), box.top()));
            }
        } else {
            stem.shapes.push_back(questionMark(box.center(), 30));
        }
    }
    return stem;
}

// A motif also has a dot, which is missing here: the plans do not change it, but the checker still
// reads it and needs a rule for it.
enum class Attr { kind, fill, size, count, turn };
// How an attribute changes: one value per row, one per column, a Latin square (two
// arrangements, so that two Latin squares in one grid never move together), or steps.
enum class Way { rows, cols, latin, latinOther, steps };

// across and down count only with Way::steps, in degrees for a turn and in shapes for a count. The
// other ways pick an entry from the plan's lists of three and leave both at 0.
struct Change {
    Attr attr = Attr::kind;
    Way way = Way::rows;
    int across = 0;  // steps: added with each cell to the right
    int down = 0;    // and with each cell down
};

// The recipe for nine cells: a base motif and the changes laid over it. The lists are filled even
// when their attribute stays the same, and are then not used to build cells. An empty colourOf
// means that shadings are free; otherwise a shape's colour replaces its fill.
struct Plan {
    Motif base;
    std::vector<Change> changes;
    QStringList kinds;                    // the three shapes of a changing shape
    QStringList fills;                    // the three shadings of a changing shading
    std::vector<int> sizes;               // the three sizes of a changing size
    std::vector<int> counts;              // the three counts of a changing count
    std::map<QString, QString> colourOf;  // the nonverbal look: each shape's own colour
};

bool changes(const Plan& plan, Attr attr) {
    return std::any_of(plan.changes.begin(), plan.changes.end(),
                       [&](const Change& c) { return c.attr == attr; });
}

int placeOf(Way way, int row, int col) {
    switch (way) {
        case Way::rows:
            return row;
        case Way::cols:
            return col;
        case Way::latin:
            // The rows read 0 1 2, 1 2 0 and 2 0 1.
            return (row + col) % 3;
        case Way::latinOther:
            // The rows read 0 1 2, 2 0 1 and 1 2 0; adding 3 keeps the remainder from being
            // negative. Laid over the other Latin square, each of the nine pairs of places occurs
            // once, so one attribute cannot be used to guess the other.
            return (col - row + 3) % 3;
        case Way::steps:
            break;
    }
    return 0;
}

// Builds one cell from the base by applying each change in turn. Changes touch different
// attributes, so their order does not matter. Counts and turns that go by steps start from the
// base, so the base value is what the top left cell shows. Nothing is limited here: a count may
// run past the largest that can be drawn, and make discards such a plan.
Motif cellOf(const Plan& plan, int row, int col) {
    Motif m = plan.base;
    for (const Change& change : plan.changes) {
        const int at = placeOf(change.way, row, col);
        const int steps = row * change.down + col * change.across;
        switch (change.attr) {
            case Attr::kind:
                m.kind = plan.kinds.at(at);
                break;
            case Attr::fill:
                m.fill = plan.fills.at(at);
                break;
            case Attr::size:
                m.size = change.way == Way::steps ? plan.base.size + steps : plan.sizes.at(at);
                break;
            case Attr::count:
                m.count = change.way == Way::steps ? plan.base.count + steps : plan.counts.at(at);
                break;
            case Attr::turn:
                m.turn = int(wrapped(plan.base.turn + steps, 360));
                break;
        }
    }
    // The colour is set last because it goes by the cell's final shape, and replaces any fill set
    // before. The shape must be listed in colourOf, or at throws; drawPlan enters each shape its
    // cells can show.
    if (!plan.colourOf.empty()) {
        m.fill = plan.colourOf.at(m.kind);
    }
    return m;
}

// The arrow is in neither list. It comes in through the plan's turning change, so an arrow on the
// base means that the grid is about turning.
QStringList gridKinds(bool nonverbal) {
    return nonverbal ? QStringList{QStringLiteral("circle"),   QStringLiteral("square"),
                                   QStringLiteral("triangle"), QStringLiteral("diamond"),
                                   QStringLiteral("hexagon"),  QStringLiteral("star")}
                     : QStringList{QStringLiteral("circle"),   QStringLiteral("square"),
                                   QStringLiteral("triangle"), QStringLiteral("star"),
                                   QStringLiteral("cross"),    QStringLiteral("heart"),
                                   QStringLiteral("hexagon"),  QStringLiteral("diamond")};
}

// Gives n values in random order, not just a random selection: the order decides which row, column
// or Latin place gets which value. n must not exceed the number of values, or resize would fill up
// with default ones.
template <typename T>
std::vector<T> firstOf(std::vector<T> values, int n, Rng& rng) {
    rng.shuffle(values);
    values.resize(std::size_t(n));
    return values;
}

QStringList threeOf(const QStringList& from, Rng& rng) {
    std::vector<QString> values(from.begin(), from.end());
    const std::vector<QString> three = firstOf(values, 3, rng);
    return QStringList(three.begin(), three.end());
}

// Three values one apart, rising or falling, for changes that are read as growing.
std::vector<int> ladder(int first, Rng& rng) {
    // ladder(0) gives the sizes 0, 1, 2 and ladder(1) the counts 1, 2, 3. In 35 of 100 cases they
    // fall instead. They always run one way, which lets the explanation tell growing from
    // shrinking by the first and last entry.
    std::vector<int> values{first, first + 1, first + 2};
    if (rng.chance(35)) {
        std::reverse(values.begin(), values.end());
    }
    return values;
}

Way oneWay(Rng& rng) {
    return rng.chance(50) ? Way::rows : Way::cols;
}

// Used to run a second attribute crosswise to the first, so that neither the row nor the column
// alone settles the missing cell.
Way otherWay(Way way) {
    return way == Way::rows ? Way::cols : Way::rows;
}

Way latinWay(Rng& rng) {
    return rng.chance(50) ? Way::latin : Way::latinOther;
}

// The grid a difficulty asks for: one change in one direction at 1, a Latin square at 2, steps
// across and down at 3, two changes at 4 and two or three at 5.
Plan drawPlan(int difficulty, bool nonverbal, Rng& rng) {
    Plan plan;
    const QStringList kinds = gridKinds(nonverbal);
    // These draws are made whether or not the difficulty uses them, so the plan's lists can be
    // read without asking which branch filled them. The base shape is one value, while plan.kinds
    // is a separate draw that matters once the shape changes.
    plan.base.kind = kinds.at(rng.between(0, int(kinds.size()) - 1));
    plan.base.size = rng.between(1, 2);
    plan.kinds = threeOf(kinds, rng);
    plan.fills =
        threeOf({QStringLiteral("white"), QStringLiteral("grey"), QStringLiteral("black")}, rng);
    plan.sizes = ladder(0, rng);
    plan.counts = ladder(1, rng);
    // The nonverbal look has no shading of its own to change: the size changes instead.
    const Attr shading = nonverbal ? Attr::size : Attr::fill;
    // Makes the grid one of arrows: it replaces the base shape and picks one of eight starting
    // directions. The steps given are degrees and have to be 45 or 90, because the wording in
    // turnAmount knows just those two.
    const auto arrow = [&](int across, int down) {
        plan.base.kind = QStringLiteral("arrow");
        plan.base.turn = 45 * rng.between(0, 7);
        plan.changes.push_back({Attr::turn, Way::steps, across, down});
    };
    const auto quarterOrEighth = [&] { return rng.chance(60) ? 90 : 45; };
    const int d = std::clamp(difficulty, 1, 5);
    if (d == 1) {
        // In the nonverbal look shading stands for size, so size is in the list twice and is drawn
        // half of the time.
        const std::vector<Attr> options{Attr::kind, shading, Attr::size, Attr::count};
        const Attr attr = rng.pick(options);
        plan.changes.push_back({attr, oneWay(rng)});
    } else if (d == 2) {
        const int option = rng.between(0, 3);
        if (option == 3) {
            const int step = quarterOrEighth();
            // The arrow turns along one direction and stays the same along the other, so this is
            // still a single change.
            rng.chance(50) ? arrow(step, 0) : arrow(0, step);
        } else {
            const Attr attr = std::vector<Attr>{Attr::kind, shading, Attr::size}[option];
            plan.changes.push_back({attr, latinWay(rng)});
        }
    } else if (d == 3) {
        const int option = rng.between(0, 2);
        if (option == 0) {
            // The count rises by one per step, so the last cell shows 1 + 2 + 2 = 5. Starting from
            // a higher base would run further up, so the base is set back to 1 here.
            plan.base.count = 1;
            plan.changes.push_back({Attr::count, Way::steps, 1, 1});
        } else if (option == 1) {
            arrow(quarterOrEighth(), quarterOrEighth());
        } else {
            plan.changes.push_back({Attr::count, latinWay(rng)});
        }
    } else if (d == 4) {
        const int option = rng.between(0, 3);
        const Way way = oneWay(rng);
        if (option == 0) {
            plan.changes.push_back({Attr::kind, latinWay(rng)});
            plan.changes.push_back({shading, way});
        } else if (option == 1) {
            plan.changes.push_back({Attr::kind, latinWay(rng)});
            plan.changes.push_back({Attr::count, way});
        } else if (option == 2) {
            const int step = quarterOrEighth();
            // The turn and the shading must follow different directions. When the arrow turns with
            // the columns, the shading goes by rows, and the other way round; along one direction,
            // either of them would give the other away.
            way == Way::cols ? arrow(step, 0) : arrow(0, step);
            plan.changes.push_back({shading, otherWay(way)});
        } else {
            plan.changes.push_back({Attr::kind, way});
            plan.changes.push_back({Attr::count, otherWay(way)});
        }
    } else {
        const int option = rng.between(0, 3);
        if (option == 0) {
            // The two different Latin squares pair each shape with each shading once. With the
            // same square twice, a shape would always have the same shading and the second change
            // would add nothing.
            plan.changes.push_back({Attr::kind, Way::latin});
            plan.changes.push_back({shading, Way::latinOther});
        } else if (option == 1) {
            plan.base.count = 1;
            plan.changes.push_back({Attr::kind, latinWay(rng)});
            plan.changes.push_back({Attr::count, Way::steps, 1, 1});
        } else if (option == 2) {
            arrow(quarterOrEighth(), quarterOrEighth());
            plan.changes.push_back({shading, latinWay(rng)});
        } else if (nonverbal) {
            // Sizes are hard to compare between one shape and several, so the nonverbal look
            // changes its colour with the shape, and the shape and size each once in every
            // row and column.
            plan.changes.push_back({Attr::kind, Way::latinOther});
            plan.changes.push_back({Attr::size, Way::latin});
        } else {
            // Three changes: the shape once in each row and column, the shading along one
            // direction and the count along the other. The missing cell can then be settled only
            // by looking both ways.
            const Way way = oneWay(rng);
            plan.changes.push_back({Attr::kind, latinWay(rng)});
            plan.changes.push_back({shading, way});
            plan.changes.push_back({Attr::count, otherWay(way)});
        }
    }
    // A larger steady count is allowed only where nothing about count, turn or size changes,
    // because these are harder to judge on several shapes at once. This must come before the test
    // for stripes, which looks at the count chosen here.
    if (!changes(plan, Attr::count) && !changes(plan, Attr::turn) && !changes(plan, Attr::size) &&
        rng.chance(25)) {
        plan.base.count = rng.between(2, 3);
    }
    // Stripes only show well on one large shape.
    const bool bold = plan.base.count == 1 && !changes(plan, Attr::count) &&
                      !changes(plan, Attr::size) && plan.base.size >= 1;
    QStringList fills{QStringLiteral("white"), QStringLiteral("grey"), QStringLiteral("black")};
    if (bold) {
        fills.append(QStringLiteral("striped"));
    }
    plan.base.fill = fills.at(rng.between(0, int(fills.size()) - 1));
    if (bold && rng.chance(30)) {
        // Stripes take the place of grey rather than joining the list, so it still has three
        // different shadings for three places. The replacement changes nothing unless the grid's
        // shading changes.
        plan.fills.replaceInStrings(QStringLiteral("grey"), QStringLiteral("striped"));
    }
    if (nonverbal) {
        // When the shape changes, its three shapes get three different colours; otherwise the one
        // shape is blue or yellow and not white. The base fill drawn above is then overruled in
        // cellOf. The base shape is read only now because the arrow may have replaced it.
        const QStringList colours =
            changes(plan, Attr::kind)
                ? threeOf(
                      {QStringLiteral("blue"), QStringLiteral("yellow"), QStringLiteral("white")},
                      rng)
                : QStringList{rng.chance(50) ? QStringLiteral("blue") : QStringLiteral("yellow")};
        const QStringList shown =
            changes(plan, Attr::kind) ? plan.kinds : QStringList{plan.base.kind};
        // colours and shown have the same length by the same test, three or one, so the index fits
        // both.
        for (int i = 0; i < int(shown.size()); ++i) {
            plan.colourOf[shown.at(i)] = colours.at(i);
        }
    }
    return plan;
}

}  // namespace

namespace {

// Goes by the first letter, so "arrow" becomes "an arrow" and "blue arrow" becomes "a blue arrow".
// The words must not be empty.
QString withArticle(const QString& words) {
    return (QStringLiteral("aeiou").contains(words.at(0)) ? QStringLiteral("an ")
                                                          : QStringLiteral("a ")) +
           words;
}

// "a triangle", or in the nonverbal look, where each shape has its colour, "a blue triangle".
QString shapeWords(const Plan& plan, const QString& kind) {
    return withArticle(plan.colourOf.empty() ? kind : plan.colourOf.at(kind) + u' ' + kind);
}

QString sizeName(int size) {
    return size <= 0   ? QStringLiteral("small")
           : size == 1 ? QStringLiteral("middle-sized")
                       : QStringLiteral("big");
}

// Needs at least two words: "a circle", "a star" and "a cross" become "a circle, a star and a
// cross", but a single word would come out with a stray "and" before it.
QString listWords(const QStringList& words) {
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           words.back();
}

QString turnAmount(int degrees) {
    return degrees == 45 ? QStringLiteral("an eighth of a turn") : QStringLiteral("a quarter turn");
}

// Turns are counted clockwise from up in eighths: 135 / 45 is 3, down and to the right, and 315
// gives 7, up and to the left. Wrapping first keeps a negative turn from giving a negative index.
QString pointing(int turn) {
    static const char* words[] = {
        "up",   "up and to the right",  "to the right", "down and to the right",
        "down", "down and to the left", "to the left",  "up and to the left"};
    return QString::fromLatin1(words[int(wrapped(turn, 360)) / 45 % 8]);
}

// What one change says: the rule, then the rule applied to the missing cell (long for readers,
// short for children who listen).
struct Said {
    // The sentences end with a full stop, which matters because joined cuts off the last character
    // when it makes two of them into one.
    QString rule;
    QString apply;
    QString shortApply;
    QString shortRule;  // when the rule has a shorter form
};

// Puts one change into words by its attribute and by how it runs. The amounts are partly fixed in
// the text, so it has to agree with drawPlan: the sentence about steps in the count says "one
// more", which is what a step of 1 across and 1 down means.
Said sayChange(const Plan& plan, const Change& change, const Motif& answer) {
    const bool byRow = change.way == Way::rows;
    const QString line = byRow ? QStringLiteral("row") : QStringLiteral("column");
    // Gives a whole Said with an empty rule, and assigning it replaces what was there. The callers
    // below therefore set the rule after this call, not before.
    const auto like = [&](const QString& it) {
        return Said{{},
                    QStringLiteral("%1 like the rest of its %2.").arg(it, line),
                    QStringLiteral("%1 like its %2.").arg(it, line),
                    {}};
    };
    const bool latin = change.way == Way::latin || change.way == Way::latinOther;
    Said said;
    switch (change.attr) {
        case Attr::kind: {
            if (latin) {
                QStringList shapes;
                for (const QString& kind : plan.kinds) {
                    shapes << shapeWords(plan, kind);
                }
                said.rule = QStringLiteral("Each row has %1.").arg(listWords(shapes));
                said.apply =
                    QStringLiteral("The last row needs %1.").arg(shapeWords(plan, answer.kind));
                said.shortApply = said.apply;
            } else {
                said = like(
                    QStringLiteral("The missing one is %1,").arg(shapeWords(plan, answer.kind)));
                said.rule = QStringLiteral("Each %1 has its own shape.").arg(line);
            }
            break;
        }
        case Attr::fill: {
            if (latin) {
                QStringList fills;
                for (const QString& fill : plan.fills) {
                    fills << QStringLiteral("one %1").arg(fillWord(fill));
                }
                said.rule = QStringLiteral("Each row has %1 shape.").arg(listWords(fills));
                said.apply = QStringLiteral("The missing one is %1.").arg(fillWord(answer.fill));
                said.shortApply = said.apply;
            } else {
                said = like(QStringLiteral("It is %1").arg(fillWord(answer.fill)));
                said.rule = QStringLiteral("Each %1 has its own shading.").arg(line);
            }
            break;
        }
        case Attr::size: {
            if (latin) {
                said.rule = QStringLiteral("Each row has a small, a middle-sized and a big shape.");
                said.apply =
                    QStringLiteral("The last row still needs a %1 one.").arg(sizeName(answer.size));
            } else {
                // The ladder runs one way, so comparing its ends is enough to say whether the
                // sizes grow. Sizes 2, 1, 0 are described as getting smaller.
                const bool growing = plan.sizes.back() > plan.sizes.front();
                said.rule = QStringLiteral("The shapes get %1 from %2.")
                                .arg(growing ? QStringLiteral("bigger") : QStringLiteral("smaller"),
                                     byRow ? QStringLiteral("the top row to the bottom row")
                                           : QStringLiteral("left to right"));
                said.apply = QStringLiteral("So the missing one is %1.").arg(sizeName(answer.size));
            }
            said.shortApply = said.apply;
            break;
        }
        case Attr::count: {
            const QString has =
                QStringLiteral("So the missing box has %1.").arg(countWord(answer.count));
            if (latin) {
                // The sentence may name one, two and three because the list of counts is made from
                // those numbers, in rising or falling order.
                said.rule =
                    QStringLiteral("Each row has a box of one, of two and of three shapes.");
                said.apply = QStringLiteral("The last row needs %1.").arg(countWord(answer.count));
            } else if (change.way == Way::steps) {
                said.rule = QStringLiteral("Each step to the right or down adds one more shape.");
                said.apply = has;
            } else {
                const bool growing = plan.counts.back() > plan.counts.front();
                said.rule =
                    QStringLiteral("Each box has %1 than the box %2.")
                        .arg(growing ? QStringLiteral("one more shape")
                                     : QStringLiteral("one shape fewer"),
                             byRow ? QStringLiteral("above it") : QStringLiteral("on its left"));
                said.apply = has;
            }
            said.shortApply = said.apply;
            break;
        }
        case Attr::turn: {
            if (change.across != 0 && change.down != 0) {
                said.rule = change.across == change.down
                                ? QStringLiteral(
                                      "The arrow makes %1 clockwise with each step to the "
                                      "right or down.")
                                      .arg(turnAmount(change.across))
                                : QStringLiteral(
                                      "The arrow makes %1 clockwise with each step to the "
                                      "right, and %2 with each step down.")
                                      .arg(turnAmount(change.across), turnAmount(change.down));
            } else {
                // One of the two steps is 0 here, so their sum is the step that exists: 0 across
                // and 45 down gives an eighth of a turn.
                said.rule = QStringLiteral("The arrow makes %1 clockwise with each step %2.")
                                .arg(turnAmount(change.across + change.down),
                                     change.across != 0 ? QStringLiteral("to the right")
                                                        : QStringLiteral("down"));
            }
            said.apply =
                QStringLiteral("So the missing arrow points %1.").arg(pointing(answer.turn));
            said.shortApply = QStringLiteral("So it points %1.").arg(pointing(answer.turn));
            // Two different amounts would make the short rule too long for listeners, so it says
            // only that the arrow turns both ways. In the other case the larger step is used,
            // which is the shared amount or the single one that is not 0.
            if (change.across != 0 && change.down != 0 && change.across != change.down) {
                said.shortRule =
                    QStringLiteral("The arrow turns with each step right and each step down.");
            } else {
                said.shortRule = QStringLiteral("Each step %1 turns the arrow %2.")
                                     .arg(change.across == 0 ? QStringLiteral("down")
                                          : change.down == 0 ? QStringLiteral("right")
                                                             : QStringLiteral("right or down"),
                                          turnAmount(std::max(change.across, change.down)));
            }
            break;
        }
    }
    if (said.shortRule.isEmpty()) {
        said.shortRule = said.rule;
    }
    return said;
}

// A wrong choice and how it is wrong.
struct Wrong {
    // The motif is drawn later by make, and %1 stays open in the reason until the choice has its
    // final letter.
    Motif motif;
    QString why;  // "Choice %1 ..." for the explanation
};

// Wrong choices, those that break a changing attribute first, then one copying a neighbouring
// cell, then those breaking an attribute that stays the same.
std::vector<Wrong> wrongChoices(const Plan& plan, const Motif& answer,
                                const std::vector<Motif>& cells, bool nonverbal, Rng& rng) {
    // The result is an order of preference, not a finished set: entries may look like the answer
    // or like each other, for instance when a neighbour shows the same motif as another wrong
    // choice. make walks through it and takes the first ones that look different.
    std::vector<Wrong> changing;
    std::vector<Wrong> steady;
    const auto add = [&](Attr attr, const Motif& m, const QString& why) {
        (changes(plan, attr) ? changing : steady).push_back({m, why});
    };
    // Shape: another of the grid's shapes if it has several, else any other.
    QStringList kinds = changes(plan, Attr::kind) ? plan.kinds : gridKinds(nonverbal);
    kinds.removeAll(answer.kind);
    if (answer.kind == u"arrow") {
        kinds.removeAll(QStringLiteral("heart"));
    }
    if (!kinds.isEmpty()) {
        Motif m = answer;
        // Taken from the grid's own shapes when the shape changes, so the wrong one has been seen
        // elsewhere in the grid. The turn goes back to 0, since the answer's direction belonged to
        // its own shape.
        m.kind = kinds.at(rng.between(0, int(kinds.size()) - 1));
        m.turn = 0;
        add(Attr::kind, m, QStringLiteral("Choice %1 has the wrong shape."));
    }
    // Shading: in the nonverbal look only to or from white, never blue for yellow.
    {
        QStringList fills;
        if (nonverbal) {
            fills = answer.fill == u"white"
                        ? QStringList{QStringLiteral("blue"), QStringLiteral("yellow")}
                        : QStringList{QStringLiteral("white")};
        } else {
            fills = changes(plan, Attr::fill)
                        ? plan.fills
                        : QStringList{QStringLiteral("white"), QStringLiteral("grey"),
                                      QStringLiteral("black")};
            // At least two fills are left to pick from: a changing list has three with the
            // answer's among them, and a striped answer that does not change takes nothing from
            // the plain three.
            fills.removeAll(answer.fill);
        }
        Motif m = answer;
        m.fill = fills.at(rng.between(0, int(fills.size()) - 1));
        const QString why = QStringLiteral("Choice %1 is ") + fillWord(m.fill) +
                            QStringLiteral(", so it breaks the pattern.");
        // In the nonverbal look colour goes with the shape, so a wrong colour is a steady break.
        if (nonverbal) {
            steady.push_back({m, why});
        } else {
            add(Attr::fill, m, why);
        }
    }
    // Sizes run from 0 to 2, so a middle-sized answer gets two wrong neighbours and a small or big
    // one gets one. The count below is bounded in the same way, from 1 up to kMaxCount.
    for (int delta : {1, -1}) {
        Motif m = answer;
        m.size += delta;
        if (m.size >= 0 && m.size <= 2) {
            add(Attr::size, m,
                delta > 0 ? QStringLiteral("Choice %1 is too big.")
                          : QStringLiteral("Choice %1 is too small."));
        }
    }
    for (int delta : {1, -1}) {
        Motif m = answer;
        m.count += delta;
        if (m.count >= 1 && m.count <= kMaxCount) {
            add(Attr::count, m,
                delta > 0 ? QStringLiteral("Choice %1 has one shape too many.")
                          : QStringLiteral("Choice %1 has one shape too few."));
        }
    }
    if (turnShows(answer.kind)) {
        // A quarter turn, the opposite direction and an eighth the other way; from 0 these give
        // 90, 180 and 315. Shapes whose turn cannot be seen are skipped, because the choice would
        // look like the answer.
        for (int delta : {90, 180, -45}) {
            Motif m = answer;
            m.turn = int(wrapped(answer.turn + delta, 360));
            add(Attr::turn, m, QStringLiteral("Choice %1 points the wrong way."));
        }
    }
    // Shuffling before the split makes it random which break of an attribute comes to the front,
    // for example one too many or one too few.
    rng.shuffle(changing);
    // Attributes that change come first, one break of each before a second one.
    std::vector<Wrong> ordered;
    std::vector<Wrong> later;
    std::vector<Attr> used;
    for (const Wrong& w : changing) {
        // Finds the attribute a choice breaks by its first difference from the answer. Shape must
        // be tested first, because a choice with another shape has also lost its turn.
        const Attr broken = w.motif.kind != answer.kind     ? Attr::kind
                            : w.motif.fill != answer.fill   ? Attr::fill
                            : w.motif.size != answer.size   ? Attr::size
                            : w.motif.count != answer.count ? Attr::count
                                                            : Attr::turn;
        if (std::find(used.begin(), used.end(), broken) == used.end()) {
            used.push_back(broken);
            ordered.push_back(w);
        } else {
            later.push_back(w);
        }
    }
    ordered.insert(ordered.end(), later.begin(), later.end());
    // A copy of the cell to the left or above the gap.
    std::vector<Wrong> neighbours;
    // Cells are numbered row by row, so 7 is row 2 column 1, left of the gap, and 5 is row 1
    // column 2, above it.
    for (int at : {7, 5}) {
        neighbours.push_back({cells[std::size_t(at)],
                              at == 7 ? QStringLiteral("Choice %1 copies the box left of the gap.")
                                      : QStringLiteral("Choice %1 copies the box above the gap.")});
    }
    rng.shuffle(neighbours);
    rng.shuffle(steady);
    // One neighbour goes into third place, or at the end of a shorter list, and the other comes
    // last. With four changing breaks the order is two breaks, a neighbour, two more breaks, the
    // steady ones and the second neighbour, so five choices normally include one copied cell.
    ordered.insert(ordered.begin() + std::min<std::ptrdiff_t>(2, std::ptrdiff_t(ordered.size())),
                   neighbours.front());
    ordered.insert(ordered.end(), steady.begin(), steady.end());
    ordered.push_back(neighbours.back());
    return ordered;
}

QString lowered(QString text) {
    text[0] = text[0].toLower();
    return text;
}

QString withoutSo(const QString& sentence) {
    // "So the missing box has two." becomes "The missing box has two."; a sentence without that
    // opening is returned as it is. The new first letter is made a capital.
    if (!sentence.startsWith(QStringLiteral("So "))) {
        return sentence;
    }
    QString rest = sentence.mid(3);
    rest[0] = rest[0].toUpper();
    return rest;
}

// Two sentences as one: "A, so b." (or "A, and b." when `so` is false).
QString joined(const QString& first, const QString& second, bool so) {
    // Joins "Each row has its own shading." and "It is grey like the rest of its row." into "Each
    // row has its own shading, so it is grey like the rest of its row." An opening "So" is removed
    // first, or the word would appear twice.
    const QString tail = lowered(withoutSo(second));
    return first.left(first.size() - 1) +
           (so ? QStringLiteral(", so ") : QStringLiteral(", and ")) + tail;
}

int wordsIn(const QStringList& sentences) {
    return int(sentences.join(u' ').split(u' ', Qt::SkipEmptyParts).size());
}

// Builds the explanation from one Said per change, in the plan's order. Readers get the rules, the
// tempting wrong choice and the answer; listeners get short sentences and do not hear about the
// wrong choice.
QString explainGrid(const Plan& plan, const Motif& answer, const QString& tempting,
                    const QString& answerLetter, bool reader) {
    std::vector<Said> said;
    for (const Change& change : plan.changes) {
        said.push_back(sayChange(plan, change, answer));
    }
    const QString end = QStringLiteral("That is answer %1.").arg(answerLetter);
    QStringList sentences;
    if (reader) {
        sentences << said.front().rule << said.front().apply;
        if (said.size() == 2) {
            sentences << (said[1].rule.isEmpty() ? said[1].apply
                                                 : joined(said[1].rule, said[1].apply, true));
        } else if (said.size() > 2) {
            // With three changes, the second and third lose their rules and keep only their
            // results, joined by "and"; the full form would be too long.
            sentences << joined(withoutSo(said[1].shortApply), said[2].shortApply, false);
        }
        sentences << tempting << end;
        return sentences.join(u' ');
    }
    // Children who listen hear the rule only when it fits in a short explanation.
    if (said.size() == 1) {
        sentences << said.front().shortApply << end;
    } else {
        for (const Said& s : said) {
            sentences << withoutSo(s.shortApply);
        }
        sentences << end;
    }
    // Twenty-five words are the limit for listeners. Only the first change's short rule is tried,
    // and it goes in front, so that the rule is heard before its result.
    if (wordsIn(sentences) + wordsIn({said.front().shortRule}) <= 25) {
        sentences.prepend(said.front().shortRule);
    }
    return sentences.join(u' ');
}

}  // namespace

// The key chooses between two looks of one kind of question: serial_reasoning is the nonverbal
// one, in blue, yellow and white. The flag is set before the key is tested, but an unknown key
// throws, so no object with another key exists.
GridMatrix::GridMatrix(const QString& key) : m_key(key), m_nonverbal(key == u"serial_reasoning") {
    if (key != u"pattern_matrix" && key != u"serial_reasoning") {
        throw std::invalid_argument("GridMatrix makes pattern_matrix and serial_reasoning");
    }
}

// Draws a plan, fills nine cells from it, and gives the draw up when a cell cannot be drawn, when
// two different cells look alike or when too few wrong choices are left. Returning none makes
// provenQuestion call again with the same rng, which has moved on, so the next plan can be another
// one.
Json GridMatrix::make(const Request& request) const {
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const Plan plan = drawPlan(request.difficulty, m_nonverbal, rng);
        std::vector<Motif> cells;
        for (int i = 0; i < 9; ++i) {
            cells.push_back(cellOf(plan, i / 3, i % 3));
        }
        const Motif answer = cells.back();
        if (std::any_of(cells.begin(), cells.end(), [](const Motif& m) {
                return m.count < 1 || m.count > kMaxCount || m.size < 0 || m.size > 2;
            })) {
            return std::nullopt;
        }
        // Every difference the rules rest on has to show.
        std::vector<Motif> distinct;
        // Equal cells are reduced to one first. A repeated cell is expected to look the same, and
        // would otherwise be taken for two values that cannot be told apart.
        for (const Motif& m : cells) {
            if (std::find(distinct.begin(), distinct.end(), m) == distinct.end()) {
                distinct.push_back(m);
            }
        }
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            for (std::size_t j = i + 1; j < distinct.size(); ++j) {
                if (samePicture(motifFigure(distinct[i]), motifFigure(distinct[j]))) {
                    return std::nullopt;
                }
            }
        }
        const Figure right = motifFigure(answer);
        // The flag travels with the choice through the shuffle, so the explanation can still find
        // the tempting one and learn its letter.
        struct Offered {
            Figure figure;
            QString why;
            bool tempting = false;
        };
        std::vector<Offered> wrong;
        for (const Wrong& w : wrongChoices(plan, answer, cells, m_nonverbal, rng)) {
            if (int(wrong.size()) == request.choices - 1) {
                break;
            }
            const Figure f = motifFigure(w.motif);
            // A choice is dropped when it looks like the answer, differs from it only by blue and
            // yellow changing places, or repeats one already taken. Looks are compared, not
            // motifs, because different motifs can be drawn alike.
            if (samePicture(f, right) || differOnlyInHue(f, right) ||
                std::any_of(wrong.begin(), wrong.end(),
                            [&](const Offered& o) { return samePicture(o.figure, f); })) {
                continue;
            }
            // The list is still empty when the first choice is added, so the best one in order of
            // preference becomes the tempting one.
            wrong.push_back({f, w.why, wrong.empty()});
        }
        if (int(wrong.size()) < request.choices - 1) {
            return std::nullopt;
        }
        rng.shuffle(wrong);
        Json figures = Json::object();
        // The cells go into the record twice: drawn together in the stem picture and one by one
        // under "grid". The checker reads the second and requires the first to match it.
        std::vector<std::optional<Figure>> shown;
        Json grid = Json::array();
        for (int r = 0; r < 3; ++r) {
            Json row = Json::array();
            for (int c = 0; c < 3; ++c) {
                if (r == 2 && c == 2) {
                    shown.push_back(std::nullopt);
                    row.push_back(nullptr);
                } else {
                    shown.push_back(motifFigure(cells[std::size_t(r * 3 + c)]));
                    row.push_back(shown.back()->toJson());
                }
            }
            grid.push_back(std::move(row));
        }
        const QString stem = stemName(request.id);
        figures[json::toStd(stem)] = gridStem(shown).toJson();
        QString tempting;
        // next moves on only for wrong choices. With the answer at position 2 of five, positions
        // 0, 1, 3 and 4 take the wrong choices 0 to 3.
        for (int i = 0, next = 0; i < request.choices; ++i) {
            const QString name = QStringLiteral("fig/%1-%2.svg").arg(request.id, letter(i));
            if (i == request.answerAt) {
                figures[json::toStd(name)] = right.toJson();
                continue;
            }
            const Offered& o = wrong[std::size_t(next++)];
            figures[json::toStd(name)] = o.figure.toJson();
            if (o.tempting) {
                tempting = o.why.arg(letter(i));
            }
        }
        Json item = itemRecord(
            *this, request, QStringLiteral("Which picture goes in the empty box?"),
            pictureChoices(request.id, request.choices),
            explainGrid(plan, answer, tempting, letter(request.answerAt), request.reader));
        // The checker needs these three entries: the one asset names the stem picture, the grid
        // holds the cells, and the figures hold the stem and each choice under its file name.
        item["assets"] = Json::array({json::toStd(stem)});
        item["grid"] = std::move(grid);
        item["figures"] = std::move(figures);
        return item;
    });
}

// Works from what the record shows. It reads a motif from each cell's figure, finds a rule for
// each attribute on its own, puts the six results together into the missing motif, and then looks
// for the choice that is drawn like it. The plan the question was made from is not recorded, so it
// cannot influence the verdict.
Check GridMatrix::check(const Json& item) const {
    if (!item.is_object()) {
        return rejected(QStringLiteral("not a question record"));
    }
    const Json* grid = json::find(item, "grid");
    if (!grid || !grid->is_array() || grid->size() != 3) {
        return rejected(QStringLiteral("no grid of three rows"));
    }
    std::vector<std::optional<Figure>> figures;
    std::vector<Motif> shown;
    for (int r = 0; r < 3; ++r) {
        const Json& row = (*grid)[std::size_t(r)];
        if (!row.is_array() || row.size() != 3) {
            return rejected(QStringLiteral("a row of the grid does not have three cells"));
        }
        for (int c = 0; c < 3; ++c) {
            const Json& cell = row[std::size_t(c)];
            // gridRules can only work out the bottom right cell, so a record with the gap
            // elsewhere, or with that cell filled in, is refused.
            if (r == 2 && c == 2) {
                if (!cell.is_null()) {
                    return rejected(QStringLiteral("the bottom right cell is not the missing one"));
                }
                figures.push_back(std::nullopt);
                continue;
            }
            const std::optional<Figure> figure = Figure::fromJson(cell);
            const std::optional<Motif> motif = figure ? readMotif(*figure) : std::nullopt;
            if (!motif) {
                return rejected(QStringLiteral("cell %1 of the grid is not a figure of shapes")
                                    .arg(r * 3 + c + 1));
            }
            figures.push_back(figure);
            shown.push_back(*motif);
        }
    }
    const std::optional<Figure> stem = stemPicture(item);
    if (!stem) {
        return rejected(QStringLiteral("no stem picture"));
    }
    // The rules are taken from the grid's data, but the child sees the stem picture. Without this
    // comparison, the proof could be about cells that are not the ones shown.
    if (!looksBuilt(*stem, gridStem(figures), cellRegions())) {
        return rejected(QStringLiteral("the stem picture does not show the grid's cells"));
    }
    // A rule must rest on differences that can be seen, in the nonverbal look without telling
    // blue from yellow.
    std::vector<std::pair<Motif, Figure>> distinct;
    // Each different motif is drawn once here, so the pairwise comparison below is made on as few
    // figures as possible.
    for (const Motif& m : shown) {
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const auto& d) { return d.first == m; })) {
            distinct.emplace_back(m, motifFigure(m));
        }
    }
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        if (m_nonverbal && !nonverbalLook(distinct[i].second)) {
            return rejected(QStringLiteral("a cell is not in blue, yellow and white"));
        }
        for (std::size_t j = i + 1; j < distinct.size(); ++j) {
            if (samePicture(distinct[i].second, distinct[j].second)) {
                return rejected(QStringLiteral("two different cells look the same"));
            }
            if (m_nonverbal && differOnlyInHue(distinct[i].second, distinct[j].second)) {
                return rejected(QStringLiteral("two cells differ only in blue and yellow"));
            }
        }
    }
    // Each attribute's rule from the eight shown cells, and the value it gives the ninth.
    QStringList fills;
    // Gives one number per shown cell, in the order gridRules expects.
    const auto values = [&](const std::function<double(const Motif&)>& of) {
        std::vector<double> v;
        for (const Motif& m : shown) {
            v.push_back(of(m));
        }
        return v;
    };
    struct Reading {
        QString name;
        std::vector<double> values;
        bool ordered = false;
        double period = 0;
        double value = 0;
        QString rule;
    };
    const auto reading = [](const QString& name, std::vector<double> shown, bool ordered = false,
                            double period = 0) {
        Reading r;
        r.name = name;
        r.values = std::move(shown);
        r.ordered = ordered;
        r.period = period;
        return r;
    };
    std::vector<Reading> readings;
    readings.push_back(reading(QStringLiteral("shape"), values([](const Motif& m) {
                                   return double(motifKinds().indexOf(m.kind));
                               })));
    // Shadings are numbered as they first appear, and fills keeps that numbering. The list is
    // needed again below to turn the resulting number back into a shading, so it must not change
    // in between.
    readings.push_back(reading(QStringLiteral("shading"), values([&](const Motif& m) {
                                   if (!fills.contains(m.fill)) {
                                       fills.append(m.fill);
                                   }
                                   return double(fills.indexOf(m.fill));
                               })));
    readings.push_back(reading(QStringLiteral("size"),
                               values([](const Motif& m) { return double(m.size); }), true));
    readings.push_back(reading(QStringLiteral("count"),
                               values([](const Motif& m) { return double(m.count); }), true));
    // Turns go round at 360, so a grid that passes from 315 to 0 still counts as going in equal
    // steps of 45.
    readings.push_back(reading(QStringLiteral("turn"),
                               values([](const Motif& m) { return double(m.turn); }), true, 360));
    readings.push_back(
        reading(QStringLiteral("dot"), values([](const Motif& m) { return double(m.dot); })));
    QStringList how;
    for (Reading& reading : readings) {
        // An attribute without a rule makes the missing cell a guess. With several rules, it is
        // enough that they agree on the value; the first one is named in the note.
        const std::vector<CellRule> rules =
            gridRules(reading.values, reading.ordered, reading.period);
        if (rules.empty()) {
            return rejected(
                QStringLiteral("no rule explains the %1 of the cells").arg(reading.name));
        }
        for (const CellRule& rule : rules) {
            if (std::abs(rule.value - rules.front().value) > 1e-6) {
                return rejected(QStringLiteral("the %1 fits both %2 and %3, which give different "
                                               "answers")
                                    .arg(reading.name, rules.front().name, rule.name));
            }
        }
        reading.value = rules.front().value;
        reading.rule = rules.front().name;
        if (reading.rule != u"same everywhere") {
            how << QStringLiteral("%1: %2").arg(reading.name, reading.rule);
        }
    }
    Motif expected;
    // value returns an empty string for a number outside the list, which the test below turns into
    // a rejection. The numbers were computed as doubles, so they are rounded and not cut off.
    expected.kind = motifKinds().value(int(std::lround(readings[0].value)));
    expected.fill = fills.value(int(std::lround(readings[1].value)));
    expected.size = int(std::lround(readings[2].value));
    expected.count = int(std::lround(readings[3].value));
    expected.turn = int(std::lround(readings[4].value));
    expected.dot = int(std::lround(readings[5].value));
    if (expected.kind.isEmpty() || expected.fill.isEmpty() || expected.size < 0 ||
        expected.size > 2 || expected.count < 1 || expected.count > kMaxCount) {
        return rejected(QStringLiteral("the rules run past the shapes there are"));
    }
    const Figure figure = motifFigure(expected);
    if (m_nonverbal) {
        // This goes through the whole record, so the stem and the choices are held to the same
        // colours as the cells.
        const auto all = figuresOf(item);
        if (!all) {
            return rejected(QStringLiteral("the figures are malformed"));
        }
        for (const auto& [name, f] : *all) {
            if (!nonverbalLook(f)) {
                return rejected(
                    QStringLiteral("picture %1 is not in blue, yellow and white").arg(name));
            }
            if (differOnlyInHue(f, figure)) {
                return rejected(QStringLiteral("picture %1 differs from the answer only in blue "
                                               "and yellow")
                                    .arg(name));
            }
        }
    }
    // The note lists just the attributes that change. The verdict itself rests on the drawings:
    // one choice must look like the computed figure, and it must be the keyed one.
    return checkPictureChoices(
        item, figure,
        QStringLiteral("the shown cells follow %1, the rest stays the same, so the missing cell "
                       "is %2")
            .arg(how.isEmpty() ? QStringLiteral("no change") : how.join(QStringLiteral("; ")),
                 describe(expected)));
}

// ---- Tiled designs ----

namespace {

// Designs are drawn six tiles wide and four high. Both numbers are even, and symmetricDesign needs
// that: it draws one half and derives the other, with no middle row or column to share. The
// checker takes its sizes from the record instead.
constexpr int kCols = 6;
constexpr int kRows = 4;
constexpr double kTile = 60;

// A tile of a design: a background with one shape on it, or lines and arcs that meet the
// tile's edges where the neighbouring tiles' lines do. `turn` is the shape's quarter turns
// clockwise, or for lines and arcs which way they run.
struct TileSpec {
    QString shape;
    int turn = 0;
    QString back;
    QString front;
    // Two tiles are the same kind only when shape, turn and both colours agree. idsOf gives out
    // its letters by this comparison.
    bool operator==(const TileSpec&) const = default;
};

bool drawsLines(const QString& shape) {
    return shape == u"arcs" || shape == u"diagonal" || shape == u"half";
}

Shape filledPolygon(std::vector<QPointF> points, const QString& fill) {
    Shape s;
    s.kind = QStringLiteral("polygon");
    s.x = kTile / 2;
    s.y = kTile / 2;
    s.fill = fill;
    s.stroke = 0;
    s.points = std::move(points);
    return s;
}

Shape lineShape(QPointF from, QPointF to, double stroke) {
    Shape s;
    s.kind = QStringLiteral("line");
    s.x = (from.x() + to.x()) / 2;
    s.y = (from.y() + to.y()) / 2;
    s.fill = QStringLiteral("none");
    s.stroke = stroke;
    s.points = {from, to};
    return s;
}

constexpr double kPiValue = 3.14159265358979323846;

// The quarter of a disc of radius half a tile around a tile corner, filled, and its arc.
void cornerArc(Figure& f, QPointF corner, double from, const QString& fill) {
    // The radius is half the tile, so an arc ends in the middle of two edges and meets the arc of
    // the next tile there. Angles run clockwise from up: around the top left corner, starting at
    // 90, the arc goes from (30, 0) to (0, 30).
    const double r = kTile / 2;
    std::vector<QPointF> points{corner};
    // Nine points in steps of 11.25 degrees, with the corner itself, make the filled wedge. The
    // true arc is drawn over its straight pieces afterwards.
    for (int i = 0; i <= 8; ++i) {
        const double a = (from + i * 90.0 / 8) * kPiValue / 180;
        points.emplace_back(corner.x() + r * std::sin(a), corner.y() - r * std::cos(a));
    }
    f.shapes.push_back(filledPolygon(points, fill));
    Shape arc;
    arc.kind = QStringLiteral("arc");
    arc.x = corner.x();
    arc.y = corner.y();
    arc.r = r;
    arc.rot = from;
    arc.span = 90;
    arc.fill = QStringLiteral("none");
    arc.stroke = 4;
    f.shapes.push_back(arc);
}

Figure tileFigure(const TileSpec& t) {
    Figure f;
    f.size = QSizeF(kTile, kTile);
    const double e = kTile;
    // The background comes first, because it covers the whole tile and would hide anything painted
    // before it.
    f.shapes.push_back(filledPolygon({{0, 0}, {e, 0}, {e, e}, {0, e}}, t.back));
    const auto centred = [&](const char* kind, double r) {
        Shape s;
        s.kind = QString::fromLatin1(kind);
        s.x = e / 2;
        s.y = e / 2;
        s.r = r;
        s.rot = 90 * t.turn;
        s.fill = t.front;
        s.stroke = 2.5;
        f.shapes.push_back(s);
    };
    if (t.shape == u"arcs") {
        // An even turn puts the arcs around the top left and bottom right corners, an odd one
        // around the other two. Only these two ways exist, since half a turn gives the same
        // picture.
        if (t.turn % 2 == 0) {
            cornerArc(f, {0, 0}, 90, t.front);
            cornerArc(f, {e, e}, 270, t.front);
        } else {
            cornerArc(f, {e, 0}, 180, t.front);
            cornerArc(f, {0, e}, 0, t.front);
        }
    } else if (t.shape == u"diagonal") {
        f.shapes.push_back(t.turn % 2 == 0 ? lineShape({0, 0}, {e, e}, 5)
                                           : lineShape({e, 0}, {0, e}, 5));
    } else if (t.shape == u"half") {
        // The filled half lies in corner `turn`: bottom left, then clockwise.
        static const QPointF corners[] = {{0, e}, {0, 0}, {e, 0}, {e, e}};
        // c is the square corner of the filled half, and a and b are the corners next to it. For
        // turn 0, c is bottom left, a top left and b bottom right, and the line from a to b covers
        // the slanting edge.
        const QPointF c = corners[t.turn % 4];
        const QPointF a = corners[(t.turn + 1) % 4];
        const QPointF b = corners[(t.turn + 3) % 4];
        f.shapes.push_back(filledPolygon({a, c, b}, t.front));
        f.shapes.push_back(lineShape(a, b, 3));
    } else if (t.shape == u"disc") {
        centred("circle", 16);
    } else if (t.shape == u"diamond") {
        centred("diamond", 23);
    } else if (t.shape == u"star") {
        centred("star", 23);
    } else if (t.shape == u"square") {
        centred("square", 21);
    } else if (t.shape == u"triangle") {
        centred("triangle", 23);
    } else if (t.shape == u"arrow") {
        centred("arrow", 23);
    }
    return f;
}

// The tile that is this one's mirror image (left to right), or turned upside down.
TileSpec mirrorTile(TileSpec t) {
    if (t.shape == u"arcs" || t.shape == u"diagonal") {
        // Arcs and diagonals have two ways, and a flip exchanges them.
        t.turn = 1 - t.turn % 2;
    } else if (t.shape == u"half") {
        // A half in the bottom left, turn 0, moves to the bottom right, turn 3, and one in the top
        // left, turn 1, to the top right, turn 2.
        static const int flipped[] = {3, 2, 1, 0};
        t.turn = flipped[t.turn % 4];
    } else if (t.shape == u"arrow" || t.shape == u"triangle") {
        // Right and left change places, 1 and 3, while up and down stay: (4 - 0) % 4 is 0 and (4 -
        // 2) % 4 is 2.
        t.turn = (4 - t.turn % 4) % 4;
    }
    return t;
}

TileSpec turnTile(TileSpec t) {
    // Arcs and diagonals look the same after half a turn, so they are returned as they are. A half
    // in corner 0 goes to the opposite corner 2.
    if (t.shape == u"half" || t.shape == u"arrow" || t.shape == u"triangle") {
        t.turn = (t.turn + 2) % 4;
    }
    return t;
}

// The data of a design as a record keeps it.
struct Design {
    // The starting values suit a newly drawn design; readDesign replaces them with the record's
    // own. The tiles are ids, and kinds gives each id its drawing, so a tile used ten times is
    // stored once.
    int cols = kCols;
    int rows = kRows;
    double tile = kTile;
    std::vector<std::vector<QString>> tiles;  // "" where the piece is missing
    std::map<QString, Figure> kinds;
    QRect patch;  // in tiles
};

QRectF tileRegion(const Design& d, int row, int col) {
    return {col * d.tile, row * d.tile, d.tile, d.tile};
}

QRectF patchRegion(const Design& d) {
    return {d.patch.x() * d.tile, d.patch.y() * d.tile, d.patch.width() * d.tile,
            d.patch.height() * d.tile};
}

// The stem picture of a design: the tiles in place, the missing piece a white box with a
// dashed edge and a question mark, and a frame round it all.
Figure designStem(const Design& d) {
    Figure stem;
    stem.size = QSizeF(d.cols * d.tile, d.rows * d.tile);
    // Painting order matters here: first the tiles, then the white box over the gap, its dashes
    // and question mark, and the frame last. A tile whose id has no kind is left out.
    for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < d.cols; ++c) {
            const QString& id = d.tiles[std::size_t(r)][std::size_t(c)];
            const auto kind = d.kinds.find(id);
            if (kind == d.kinds.end()) {
                continue;
            }
            for (const Shape& s : kind->second.shapes) {
                stem.shapes.push_back(moved(s, c * d.tile, r * d.tile));
            }
        }
    }
    const QRectF gap = patchRegion(d);
    stem.shapes.push_back(
        filledPolygon({gap.topLeft(), gap.topRight(), gap.bottomRight(), gap.bottomLeft()},
                      QStringLiteral("white")));
    const QRectF edge = gap.adjusted(2, 2, -2, -2);
    // The first corner is repeated at the end, so that four steps go all the way round.
    const QPointF corners[] = {edge.topLeft(), edge.topRight(), edge.bottomRight(),
                               edge.bottomLeft(), edge.topLeft()};
    for (int side = 0; side < 4; ++side) {
        const QPointF from = corners[side];
        const QPointF along = corners[side + 1] - from;
        const double length = std::hypot(along.x(), along.y());
        // A one-tile gap has an edge of 56, which gives 4 dashes, one starting every 14 and about
        // 7.7 long. The minimum of 2 keeps a very short side from losing its dashes.
        const int dashes = std::max(2, int(length / 12));
        for (int i = 0; i < dashes; ++i) {
            const double a = double(i) / dashes;
            const double b = (i + 0.55) / dashes;
            stem.shapes.push_back(lineShape(from + along * a, from + along * b, 2));
        }
    }
    stem.shapes.push_back(questionMark(gap.center(), std::min(gap.width(), gap.height()) * 0.3));
    stem.shapes.push_back(outline(QRectF(QPointF(0, 0), stem.size).adjusted(1, 1, -1, -1), 2));
    return stem;
}

std::vector<QRectF> designRegions(const Design& d) {
    std::vector<QRectF> regions;
    for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < d.cols; ++c) {
            regions.push_back(tileRegion(d, r, c));
        }
    }
    // The gap is compared as a whole as well as tile by tile, so its question mark and dashes are
    // seen together.
    regions.push_back(patchRegion(d));
    return regions;
}

// A choice: the piece's tiles (row by row, `w` by `h`) scaled into a 120 by 120 picture,
// keeping their shape, with a frame round the piece.
Figure pieceFigure(const std::vector<Figure>& tiles, int w, int h, double tile) {
    Figure f;
    // The smaller factor makes the piece fit both ways. Two tiles of 60 side by side give a factor
    // of 1 and a picture 120 by 60, moved down by 30 to the middle; a single tile is doubled and
    // needs no offset.
    const double k = std::min(kCell / (w * tile), kCell / (h * tile));
    const QPointF offset((kCell - w * tile * k) / 2, (kCell - h * tile * k) / 2);
    for (int i = 0; i < int(tiles.size()) && i < w * h; ++i) {
        for (const Shape& s : tiles[std::size_t(i)].shapes) {
            // The order counts: a tile goes to its place in the piece in tile units, then
            // everything is scaled, then the finished piece is centred. Scaling after centring
            // would enlarge the offset too.
            f.shapes.push_back(
                moved(scaled(moved(s, (i % w) * tile, (i / w) * tile), k), offset.x(), offset.y()));
        }
    }
    f.shapes.push_back(outline(QRectF(offset, QSizeF(w * tile * k, h * tile * k)), 2));
    return f;
}

// Writes the keys that readDesign reads back, so the two have to change together. A hidden tile
// becomes null, which keeps the answer out of the data the checker starts from.
Json designJson(const Design& d) {
    Json tiles = Json::array();
    for (const auto& row : d.tiles) {
        Json ids = Json::array();
        for (const QString& id : row) {
            ids.push_back(id.isEmpty() ? Json(nullptr) : Json(json::toStd(id)));
        }
        tiles.push_back(std::move(ids));
    }
    Json kinds = Json::object();
    for (const auto& [id, figure] : d.kinds) {
        kinds[json::toStd(id)] = figure.toJson();
    }
    return Json{{"cols", d.cols},
                {"rows", d.rows},
                {"tile", int(d.tile)},
                {"tiles", std::move(tiles)},
                {"kinds", std::move(kinds)},
                {"patch", Json{{"col", d.patch.x()},
                               {"row", d.patch.y()},
                               {"w", d.patch.width()},
                               {"h", d.patch.height()}}}};
}

std::optional<int> smallInt(const Json& object, const char* key, int lo, int hi) {
    const Json* v = json::find(object, key);
    if (!v || !v->is_number()) {
        return std::nullopt;
    }
    // The number is read as a double, so 6 and 6.0 are accepted and 6.5 is not. The range is
    // tested before the conversion, because turning a double too large for an int into one is
    // undefined.
    const double x = v->get<double>();
    if (!std::isfinite(x) || x != std::floor(x) || x < lo || x > hi) {
        return std::nullopt;
    }
    return int(x);
}

// The design a record keeps, or the reason it cannot be read.
std::variant<Design, QString> readDesign(const Json& item) {
    // Returns the design, or a sentence saying why there is none, which the checker passes on as
    // its problem. What comes later relies on earlier tests: the limits of the missing piece need
    // the columns and rows, and the tiles need the kinds and the piece.
    const Json* data = json::find(item, "design");
    if (!data || !data->is_object()) {
        return QStringLiteral("no design");
    }
    Design d;
    const auto cols = smallInt(*data, "cols", 2, 12);
    const auto rows = smallInt(*data, "rows", 2, 12);
    const auto tile = smallInt(*data, "tile", 10, 200);
    const Json* tiles = json::find(*data, "tiles");
    const Json* kinds = json::find(*data, "kinds");
    const Json* patch = json::find(*data, "patch");
    if (!cols || !rows || !tile || !tiles || !tiles->is_array() || !kinds || !kinds->is_object() ||
        !patch || !patch->is_object()) {
        return QStringLiteral("the design lacks its size, tiles, kinds or missing piece");
    }
    d.cols = *cols;
    d.rows = *rows;
    d.tile = *tile;
    const auto col = smallInt(*patch, "col", 0, d.cols - 1);
    const auto row = smallInt(*patch, "row", 0, d.rows - 1);
    const auto w = smallInt(*patch, "w", 1, d.cols);
    const auto h = smallInt(*patch, "h", 1, d.rows);
    // Each number is within its own limit by now, but the sum is tested too: a piece two wide
    // starting in the last column would stick out.
    if (!col || !row || !w || !h || *col + *w > d.cols || *row + *h > d.rows) {
        return QStringLiteral("the missing piece is not inside the design");
    }
    d.patch = QRect(*col, *row, *w, *h);
    for (auto it = kinds->begin(); it != kinds->end(); ++it) {
        std::optional<Figure> figure = Figure::fromJson(it.value());
        // Each kind must be drawn exactly one tile large, since the stem places its shapes by the
        // tile size without scaling them.
        if (!figure || figure->size != QSizeF(d.tile, d.tile)) {
            return QStringLiteral("tile kind %1 is not a tile")
                .arg(QString::fromStdString(it.key()));
        }
        d.kinds.emplace(QString::fromStdString(it.key()), std::move(*figure));
    }
    if (int(tiles->size()) != d.rows) {
        return QStringLiteral("the design has the wrong number of rows");
    }
    for (int r = 0; r < d.rows; ++r) {
        const Json& line = (*tiles)[std::size_t(r)];
        if (!line.is_array() || int(line.size()) != d.cols) {
            return QStringLiteral("a row of the design has the wrong number of tiles");
        }
        std::vector<QString> ids;
        for (int c = 0; c < d.cols; ++c) {
            const Json& id = line[std::size_t(c)];
            // A tile must be null exactly where the piece is missing, and elsewhere it must name a
            // known kind. The checker looks kinds up later without testing again, so an unknown id
            // has to be stopped here.
            const bool hidden = d.patch.contains(c, r);
            if (hidden != id.is_null() ||
                (!hidden && (!id.is_string() || !d.kinds.count(json::toQString(id))))) {
                return QStringLiteral("the tiles do not match the missing piece and the kinds");
            }
            ids.push_back(hidden ? QString() : json::toQString(id));
        }
        d.tiles.push_back(std::move(ids));
    }
    return d;
}

}  // namespace

namespace {

enum class Symmetry { none, mirror, turn };

// A drawn design before it becomes data: every tile, the missing piece, and the rule it was
// made by.
struct DesignPlan {
    // full also holds the tiles under the gap, so the maker knows the right piece. lines affects
    // only the explanation, and symmetry tells a design made by flipping or turning from a
    // repeated one.
    std::vector<std::vector<TileSpec>> full;
    QRect patch;
    Symmetry symmetry = Symmetry::none;
    bool lines = false;
};

const QStringList kColours{QStringLiteral("white"), QStringLiteral("blue"),
                           QStringLiteral("yellow")};

// The front colour is picked from the two that are left, so it differs from the background and the
// shape can be seen.
std::pair<QString, QString> colourPair(Rng& rng) {
    const QString back = kColours.at(rng.between(0, 2));
    QStringList fronts = kColours;
    fronts.removeAll(back);
    return {back, fronts.at(rng.between(0, 1))};
}

TileSpec shapeTile(const QString& shape, Rng& rng) {
    const auto [back, front] = colourPair(rng);
    // Only the arrow and the triangle get a turn. The others keep 0, so two discs that look the
    // same cannot count as different kinds because of a turn nobody sees.
    const bool turns = shape == u"arrow" || shape == u"triangle";
    return TileSpec{shape, turns ? rng.between(0, 3) : 0, back, front};
}

// `n` tiles with different shapes on them.
std::vector<TileSpec> shapeTiles(int n, Rng& rng) {
    std::vector<QString> shapes{QStringLiteral("disc"),     QStringLiteral("diamond"),
                                QStringLiteral("star"),     QStringLiteral("square"),
                                QStringLiteral("triangle"), QStringLiteral("arrow")};
    std::vector<TileSpec> tiles;
    // Each tile has a shape of its own, so the kinds differ even when their colours are the same.
    // There are six shapes, which bounds n.
    for (const QString& shape : firstOf(shapes, n, rng)) {
        tiles.push_back(shapeTile(shape, rng));
    }
    return tiles;
}

// `n` tiles whose lines or arcs join up with each other's (two or three ways of one tile).
std::vector<TileSpec> lineTiles(int n, Rng& rng) {
    const std::vector<QString> families{QStringLiteral("arcs"), QStringLiteral("diagonal"),
                                        QStringLiteral("half")};
    // Arcs and diagonals have just two ways, so three different tiles can come only from halves,
    // which have four.
    const QString family = n > 2 ? QStringLiteral("half") : rng.pick(families);
    // One pair of colours serves all the tiles of the family, so an area that runs on into the
    // next tile keeps its colour.
    const auto [back, front] = colourPair(rng);
    std::vector<int> turns =
        family == u"half" ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1};
    std::vector<TileSpec> tiles;
    for (int turn : firstOf(turns, n, rng)) {
        tiles.push_back(TileSpec{family, turn, back, front});
    }
    return tiles;
}

QRect piece(int difficulty, Rng& rng) {
    // One tile is missing at difficulty 1, two in a row or column at 2 and 3, and a block of four
    // above that. The place is drawn so that the piece stays inside: a piece two wide can start in
    // columns 0 to 4 of six.
    const QSize size = difficulty <= 1   ? QSize(1, 1)
                       : difficulty <= 3 ? (rng.chance(50) ? QSize(2, 1) : QSize(1, 2))
                                         : QSize(2, 2);
    return {rng.between(0, kCols - size.width()), rng.between(0, kRows - size.height()),
            size.width(), size.height()};
}

DesignPlan repeatDesign(const std::vector<TileSpec>& kinds, int across, int down, int shift,
                        Rng& rng) {
    DesignPlan plan;
    std::vector<std::vector<TileSpec>> block;
    // A random block may leave a kind out, so it is drawn again until it holds them all; two
    // places and two kinds succeed half of the time. After twenty tries the last block is used as
    // it is. The block needs at least as many places as there are kinds.
    for (int tries = 0; tries < 20; ++tries) {
        block.assign(std::size_t(down), {});
        std::vector<TileSpec> used;
        for (auto& row : block) {
            for (int c = 0; c < across; ++c) {
                row.push_back(kinds[std::size_t(rng.between(0, int(kinds.size()) - 1))]);
                if (std::find(used.begin(), used.end(), row.back()) == used.end()) {
                    used.push_back(row.back());
                }
            }
        }
        if (used.size() == kinds.size()) {
            break;
        }
    }
    for (int r = 0; r < kRows; ++r) {
        std::vector<TileSpec> row;
        for (int c = 0; c < kCols; ++c) {
            // This is the formula repeatRules uses to find a tile's place in its block. The two
            // have to stay the same, or the checker would look for a pattern other than the one
            // drawn here.
            const int at = ((c - shift * (r / down)) % across + across) % across;
            row.push_back(block[std::size_t(r % down)][std::size_t(at)]);
        }
        plan.full.push_back(std::move(row));
    }
    return plan;
}

// A design that is its own mirror image (left to right) or looks the same upside down.
DesignPlan symmetricDesign(Symmetry symmetry, const std::vector<TileSpec>& kinds, Rng& rng) {
    DesignPlan plan;
    plan.symmetry = symmetry;
    plan.full.assign(kRows, std::vector<TileSpec>(kCols));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            // First the left half or the top half is drawn at random. The second loop then derives
            // the rest from it, reading only tiles that are already there.
            const bool drawn = symmetry == Symmetry::mirror ? c < kCols / 2 : r < kRows / 2;
            if (drawn) {
                plan.full[std::size_t(r)][std::size_t(c)] =
                    kinds[std::size_t(rng.between(0, int(kinds.size()) - 1))];
            }
        }
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            if (symmetry == Symmetry::mirror && c >= kCols / 2) {
                // Column 5 is the flip of column 0 and column 3 that of column 2, in the same row.
                plan.full[std::size_t(r)][std::size_t(c)] =
                    mirrorTile(plan.full[std::size_t(r)][std::size_t(kCols - 1 - c)]);
            } else if (symmetry == Symmetry::turn && r >= kRows / 2) {
                // Half a turn exchanges rows and columns at once: row 3 column 0 comes from row 0
                // column 5.
                plan.full[std::size_t(r)][std::size_t(c)] =
                    turnTile(plan.full[std::size_t(kRows - 1 - r)][std::size_t(kCols - 1 - c)]);
            }
        }
    }
    return plan;
}

struct Period {
    int across;
    int down;
    int shift;
};

// The design a difficulty asks for: two kinds of tile taking turns at 1, longer repeats and
// more kinds at 2 and 3, lines and arcs that run across the gap at 4 and 5, where designs may
// also be mirror images of themselves or look the same upside down.
DesignPlan drawDesign(int difficulty, Rng& rng) {
    const int d = std::clamp(difficulty, 1, 5);
    const auto period = [&](const std::vector<Period>& from) { return rng.pick(from); };
    DesignPlan plan;
    if (d == 1) {
        // With two kinds these are a chequerboard, columns taking turns and rows taking turns.
        // Each block has two places, one for each kind.
        const Period p = period({{2, 1, 1}, {2, 1, 0}, {1, 2, 0}});
        plan = repeatDesign(shapeTiles(2, rng), p.across, p.down, p.shift, rng);
    } else if (d == 2) {
        const Period p = period({{2, 1, 1}, {2, 1, 0}, {1, 2, 0}, {3, 1, 0}, {2, 2, 0}});
        // A third kind is used only when the block has more than two places; in a block of two it
        // could not appear.
        plan = repeatDesign(shapeTiles(p.across * p.down > 2 ? 3 : 2, rng), p.across, p.down,
                            p.shift, rng);
    } else if (d == 3) {
        if (rng.chance(50)) {
            const Period p = period({{3, 1, 0}, {3, 1, 1}, {3, 1, 2}, {2, 2, 0}, {2, 2, 1}});
            plan = repeatDesign(shapeTiles(3, rng), p.across, p.down, p.shift, rng);
        } else {
            const Period p = period({{2, 1, 1}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}});
            plan = repeatDesign(lineTiles(2, rng), p.across, p.down, p.shift, rng);
            // Set after the design has been made, because repeatDesign returns a new plan and
            // would wipe out a value set earlier.
            plan.lines = true;
        }
    } else {
        // Options 0 and 1 are repeats and 2 is a mirror image. Only difficulty 5 can draw 3, a
        // design that looks the same upside down.
        const int option = rng.between(0, d == 4 ? 2 : 3);
        if (option <= 1) {
            const Period p = d == 4 ? period({{2, 1, 1}, {2, 2, 0}, {3, 1, 1}, {3, 1, 0}})
                                    : period({{3, 1, 1}, {3, 1, 2}, {2, 2, 1}, {3, 2, 0}});
            plan = repeatDesign(lineTiles(p.across * p.down > 2 && rng.chance(50) ? 3 : 2, rng),
                                p.across, p.down, p.shift, rng);
        } else {
            const Symmetry symmetry = option == 2 ? Symmetry::mirror : Symmetry::turn;
            std::vector<TileSpec> kinds = lineTiles(2, rng);
            // The third tile points somewhere, so that it can show the flip or the turn. A design
            // made only of shapes that look the same either way would give the symmetry little to
            // be seen by.
            kinds.push_back(shapeTile(
                symmetry == Symmetry::mirror ? QStringLiteral("arrow") : QStringLiteral("triangle"),
                rng));
            plan = symmetricDesign(symmetry, kinds, rng);
        }
        plan.lines = true;
    }
    plan.patch = piece(d, rng);
    return plan;
}

// Tile ids in order of first appearance.
std::vector<std::vector<QString>> idsOf(const std::vector<std::vector<TileSpec>>& full,
                                        std::vector<TileSpec>& specs) {
    std::vector<std::vector<QString>> ids;
    for (const auto& row : full) {
        std::vector<QString> line;
        for (const TileSpec& t : row) {
            // A tile not seen before is added to specs, and its index becomes its letter: "a" for
            // the first, "b" for the second. make goes back from letter to tile by that index, so
            // the order of specs must be kept.
            auto it = std::find(specs.begin(), specs.end(), t);
            if (it == specs.end()) {
                specs.push_back(t);
                it = specs.end() - 1;
            }
            line.push_back(QString(QChar(u'a' + int(it - specs.begin()))));
        }
        ids.push_back(std::move(line));
    }
    return ids;
}

QString repeatWords(const RepeatRule& rule) {
    static const char* numbers[] = {"no", "one", "two", "three", "four", "five", "six"};
    const auto number = [](int n) { return QString::fromLatin1(numbers[std::clamp(n, 0, 6)]); };
    const QString over = rule.shift == 1 ? QStringLiteral("one tile")
                                         : QStringLiteral("%1 tiles").arg(number(rule.shift));
    // The cases go from special to general. A block one tile high is described by its rows, one
    // that is one tile wide by kinds of row, and the rest as a block that repeats with or without
    // a shift.
    if (rule.down == 1 && rule.shift == 0) {
        return QStringLiteral("Every row repeats the same %1 tiles.").arg(number(rule.across));
    }
    if (rule.down == 1) {
        return QStringLiteral("Each row is the row above moved over by %1.").arg(over);
    }
    if (rule.across == 1) {
        QString text = QStringLiteral("%1 kinds of row take turns.").arg(number(rule.down));
        text[0] = text[0].toUpper();
        return text;
    }
    if (rule.shift == 0) {
        return QStringLiteral("A block of %1 tiles repeats across and down.")
            .arg(number(rule.across * rule.down));
    }
    return QStringLiteral("The same block repeats, moved over by %1 each time it goes down.")
        .arg(over);
}

}  // namespace

// Draws a design, hides a piece, and accepts the draw only when the visible tiles lead back to
// that piece. The wrong pieces come from the same design or are small changes to the right one. As
// in GridMatrix::make, returning none asks for another draw.
Json PatternCompletion::make(const Request& request) const {
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const DesignPlan plan = drawDesign(request.difficulty, rng);
        std::vector<TileSpec> specs;
        // The letters are given out over the whole design, gap included, so the hidden tiles have
        // names that can be compared with what the rules give.
        const std::vector<std::vector<QString>> full = idsOf(plan.full, specs);
        Design design;
        design.patch = plan.patch;
        std::vector<QString> truth;
        std::vector<TileSpec> answerTiles;
        for (int r = 0; r < kRows; ++r) {
            std::vector<QString> row;
            for (int c = 0; c < kCols; ++c) {
                const QString& id = full[std::size_t(r)][std::size_t(c)];
                if (plan.patch.contains(c, r)) {
                    truth.push_back(id);
                    answerTiles.push_back(plan.full[std::size_t(r)][std::size_t(c)]);
                    row.push_back(QString());
                } else {
                    row.push_back(id);
                    // Only kinds that are visible somewhere are recorded. If a kind occurs only
                    // inside the gap, no repeat of the visible tiles can lead to it. emplace keeps
                    // the first drawing of an id.
                    design.kinds.emplace(id,
                                         tileFigure(specs[std::size_t(id.at(0).unicode() - u'a')]));
                }
            }
            design.tiles.push_back(std::move(row));
        }
        // The visible tiles must settle the piece one way only.
        const std::vector<RepeatRule> rules = repeatRules(design.tiles);
        // Each repeat that fits the visible tiles must give the true piece, otherwise a child
        // could defend another answer. A repeated design needs at least one such rule. A symmetric
        // one may have none, but an accidental repeat in it still has to agree.
        if (std::any_of(rules.begin(), rules.end(),
                        [&](const RepeatRule& rule) { return rule.hidden != truth; }) ||
            (plan.symmetry == Symmetry::none && rules.empty())) {
            return std::nullopt;
        }
        const int w = plan.patch.width();
        const int h = plan.patch.height();
        const auto pieceOf = [&](const std::vector<TileSpec>& tiles) {
            std::vector<Figure> figures;
            for (const TileSpec& t : tiles) {
                figures.push_back(tileFigure(t));
            }
            return pieceFigure(figures, w, h, kTile);
        };
        // Reads from the complete design, so a piece that overlaps the gap contains true tiles
        // there.
        const auto pieceAt = [&](int row, int col) {
            std::vector<TileSpec> tiles;
            for (int r = row; r < row + h; ++r) {
                for (int c = col; c < col + w; ++c) {
                    tiles.push_back(plan.full[std::size_t(r)][std::size_t(c)]);
                }
            }
            return pieceOf(tiles);
        };
        const Figure right = pieceOf(answerTiles);
        struct Wrong {
            Figure figure;
            QString why;
        };
        std::vector<Wrong> first;
        std::vector<Wrong> more;
        first.push_back({mirroredFigure(right),
                         QStringLiteral("Choice %1 is the right piece flipped over, so its "
                                        "tiles face the wrong way.")});
        std::vector<Wrong> elsewhere;
        std::vector<Wrong> shifted;
        for (int r = 0; r + h <= kRows; ++r) {
            for (int c = 0; c + w <= kCols; ++c) {
                // Counts the steps between the two places. A distance of 0 is the answer itself
                // and is left out, and 1 is a piece moved by one tile, which shares tiles with the
                // gap when it is larger than one.
                const int distance = std::abs(r - plan.patch.y()) + std::abs(c - plan.patch.x());
                if (distance == 1) {
                    shifted.push_back(
                        {pieceAt(r, c), QStringLiteral("Choice %1 is the piece one tile over "
                                                       "from the gap.")});
                } else if (distance > 1) {
                    elsewhere.push_back(
                        {pieceAt(r, c), QStringLiteral("Choice %1 is a piece from another part "
                                                       "of the picture.")});
                }
            }
        }
        rng.shuffle(elsewhere);
        rng.shuffle(shifted);
        std::vector<Wrong> wrongTile;
        // Six attempts, since some change nothing that can be seen: the same kind may be drawn
        // again, or a disc may be turned. Those look like the right piece and are dropped further
        // down.
        for (int i = 0; i < 6; ++i) {
            std::vector<TileSpec> tiles = answerTiles;
            TileSpec& t = tiles[std::size_t(rng.between(0, int(tiles.size()) - 1))];
            const int way = rng.between(0, 2);
            if (way == 0) {
                t = specs[std::size_t(rng.between(0, int(specs.size()) - 1))];
            } else if (way == 1) {
                // Turned the wrong way: lines that run the other way, a shape pointing elsewhere.
                if (drawsLines(t.shape)) {
                    t = mirrorTile(t);
                } else {
                    t.turn = (t.turn + 1) % 4;
                }
            } else {
                const auto [back, front] = colourPair(rng);
                t.back = back;
                t.front = front;
            }
            wrongTile.push_back({pieceOf(tiles), QStringLiteral("Choice %1 has one wrong tile.")});
        }
        // The best of each list goes into the first group and the rest into the reserve. With the
        // flipped piece that makes up to four different kinds of mistake, enough for five choices
        // if they all look different.
        for (auto* list : {&elsewhere, &shifted, &wrongTile}) {
            if (!list->empty()) {
                first.push_back(list->front());
                more.insert(more.end(), list->begin() + 1, list->end());
            }
        }
        rng.shuffle(first);
        // The piece turned upside down is first in the reserve, so it is the next to be used when
        // one of the first group turns out to be a look-alike.
        more.insert(more.begin(), {halfTurnedFigure(right),
                                   QStringLiteral("Choice %1 is the right piece turned upside "
                                                  "down.")});
        first.insert(first.end(), more.begin(), more.end());
        std::vector<Wrong> offered;
        for (const Wrong& w : first) {
            if (int(offered.size()) == request.choices - 1) {
                break;
            }
            if (samePicture(w.figure, right) || differOnlyInHue(w.figure, right) ||
                std::any_of(offered.begin(), offered.end(),
                            [&](const Wrong& o) { return samePicture(o.figure, w.figure); })) {
                continue;
            }
            offered.push_back(w);
        }
        if (int(offered.size()) < request.choices - 1) {
            return std::nullopt;
        }
        // Remembered before the shuffle, which moves the choices. Unlike in the grid, only the
        // reason is kept, so below the first choice shown with that reason is the one named.
        // Choices with the same reason have the same mistake, so the sentence is true of either.
        const QString tempting = offered.front().why;
        rng.shuffle(offered);
        Json figures = Json::object();
        const QString stem = stemName(request.id);
        figures[json::toStd(stem)] = designStem(design).toJson();
        QString temptingSaid;
        for (int i = 0, next = 0; i < request.choices; ++i) {
            const QString name = QStringLiteral("fig/%1-%2.svg").arg(request.id, letter(i));
            if (i == request.answerAt) {
                figures[json::toStd(name)] = right.toJson();
                continue;
            }
            const Wrong& o = offered[std::size_t(next++)];
            figures[json::toStd(name)] = o.figure.toJson();
            if (o.why == tempting && temptingSaid.isEmpty()) {
                temptingSaid = o.why.arg(letter(i));
            }
        }
        // The explanation names the rule the whole design follows.
        QString rule;
        QString apply;
        if (plan.symmetry == Symmetry::mirror) {
            rule = QStringLiteral("The two halves of the picture are mirror images.");
            apply = QStringLiteral("Flip the matching piece from the other half.");
        } else if (plan.symmetry == Symmetry::turn) {
            rule = QStringLiteral("The picture looks the same upside down.");
            apply = QStringLiteral("Turn the matching piece from the other half upside down.");
        } else {
            // The complete design has a rule in any case, because a block as large as the design
            // fits when nothing is hidden. Small blocks are tried first, so the explanation names
            // the simplest repeat.
            rule = repeatWords(repeatRules(full).front());
            apply = QStringLiteral("Carry the pattern on into the gap.");
        }
        const QString end = QStringLiteral("That is answer %1.").arg(letter(request.answerAt));
        QStringList sentences{rule, apply};
        // The 5 is the length of the sentence added here. Listeners hear it only when the whole
        // explanation stays within 25 words; readers get it whenever the design is made of lines.
        if (plan.lines && (request.reader || wordsIn(sentences) + wordsIn({end}) + 5 <= 25)) {
            sentences << QStringLiteral("The lines must join up.");
        }
        if (request.reader) {
            sentences << temptingSaid;
        }
        sentences << end;
        Json item = itemRecord(*this, request, QStringLiteral("Which piece completes the picture?"),
                               pictureChoices(request.id, request.choices), sentences.join(u' '));
        item["assets"] = Json::array({json::toStd(stem)});
        item["design"] = designJson(design);
        item["figures"] = std::move(figures);
        return item;
    });
}

// Reads the design, makes sure that the stem shows it, and collects every reading of the visible
// tiles: repeats of a block, a mirror image and a half turn. There must be at least one, and the
// readings must all give the same piece. That piece is then drawn and looked for among the
// choices.
Check PatternCompletion::check(const Json& item) const {
    if (!item.is_object()) {
        return rejected(QStringLiteral("not a question record"));
    }
    std::variant<Design, QString> read = readDesign(item);
    if (const QString* problem = std::get_if<QString>(&read)) {
        return rejected(*problem);
    }
    // This is a reference into read, so read has to stay unchanged as long as the design is in
    // use.
    const Design& d = std::get<Design>(read);
    const std::optional<Figure> stem = stemPicture(item);
    if (!stem) {
        return rejected(QStringLiteral("no stem picture"));
    }
    if (!looksBuilt(*stem, designStem(d), designRegions(d))) {
        return rejected(QStringLiteral("the stem picture does not show the design"));
    }
    const auto all = figuresOf(item);
    if (!all) {
        return rejected(QStringLiteral("the figures are malformed"));
    }
    for (const auto& [name, f] : *all) {
        if (!nonverbalLook(f)) {
            return rejected(
                QStringLiteral("picture %1 is not in blue, yellow and white").arg(name));
        }
    }
    // Tiles that look alike are one kind; kinds told apart only by blue and yellow are unfair.
    std::map<QString, QString> kindOf;
    for (const auto& [id, figure] : d.kinds) {
        if (!nonverbalLook(figure)) {
            return rejected(QStringLiteral("tile %1 is not in blue, yellow and white").arg(id));
        }
        // Kinds are visited in the order of their ids, and each is compared with the earlier ones
        // only. A look-alike takes over the name the earlier kind already stands for, so three
        // equal kinds all end with the first one's name.
        kindOf[id] = id;
        for (const auto& [earlier, seen] : d.kinds) {
            if (earlier == id) {
                break;
            }
            if (differOnlyInHue(figure, seen)) {
                return rejected(QStringLiteral("tiles %1 and %2 differ only in blue and yellow")
                                    .arg(earlier, id));
            }
            if (samePicture(figure, seen)) {
                kindOf[id] = kindOf[earlier];
                break;
            }
        }
    }
    // The copy carries the shared names, so the repeats are judged by what can be seen and not by
    // how the record labels its tiles. The gaps are noted row by row, the order in which
    // repeatRules lists its hidden tiles.
    std::vector<std::vector<QString>> visible = d.tiles;
    std::vector<QPoint> hidden;
    for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < d.cols; ++c) {
            QString& id = visible[std::size_t(r)][std::size_t(c)];
            if (id.isEmpty()) {
                hidden.emplace_back(c, r);
            } else {
                id = kindOf[id];
            }
        }
    }
    // Every reading of the visible tiles: the repeats that fit, then the symmetries.
    struct Reading {
        QString how;
        std::vector<Figure> tiles;  // the hidden tiles it gives, row by row
        QStringList names;          // and names for them: the kind, maybe flipped or turned
    };
    std::vector<Reading> readings;
    for (const RepeatRule& rule : repeatRules(visible)) {
        Reading reading{
            QStringLiteral("the visible tiles repeat every %1 across and %2 down")
                    .arg(rule.across)
                    .arg(rule.down) +
                (rule.shift == 0
                     ? QString()
                     : QStringLiteral(", each repeat down moved %1 along").arg(rule.shift)),
            {},
            {}};
        for (const QString& id : rule.hidden) {
            reading.tiles.push_back(d.kinds.at(id));
            reading.names << id;
        }
        readings.push_back(std::move(reading));
    }
    // Tests one symmetry and adds a reading when it holds. partner says which tile corresponds to
    // which, and transform how its picture changes on the way. It gives up without a message when
    // the symmetry does not hold, because another reading may still explain the design.
    const auto symmetry = [&](const std::function<QPoint(QPoint)>& partner,
                              const std::function<Figure(const Figure&)>& transform,
                              const QString& how, const QString& mark) {
        // Comparing drawings costs time and the same pair of kinds comes up often, so each result
        // is kept by its two names.
        std::map<std::pair<QString, QString>, bool> agrees;
        int pairs = 0;
        for (int r = 0; r < d.rows; ++r) {
            for (int c = 0; c < d.cols; ++c) {
                const QPoint p = partner(QPoint(c, r));
                const QString& a = visible[std::size_t(r)][std::size_t(c)];
                const QString& b = visible[std::size_t(p.y())][std::size_t(p.x())];
                // A pair with a hidden tile proves nothing and is skipped. In a design with an odd
                // number of columns, a tile in the middle is its own partner under the flip and
                // has to be its own mirror image.
                if (a.isEmpty() || b.isEmpty()) {
                    continue;
                }
                ++pairs;
                const auto key = std::pair(a, b);
                auto it = agrees.find(key);
                if (it == agrees.end()) {
                    it = agrees.emplace(key, samePicture(transform(d.kinds.at(a)), d.kinds.at(b)))
                             .first;
                }
                if (!it->second) {
                    return;
                }
            }
        }
        Reading reading{how, {}, {}};
        for (QPoint at : hidden) {
            const QPoint p = partner(at);
            const QString& id = visible[std::size_t(p.y())][std::size_t(p.x())];
            // When the partner is hidden as well, the symmetry cannot say what belongs there, and
            // it is dropped even though the visible tiles agree with it.
            if (id.isEmpty()) {
                return;
            }
            reading.tiles.push_back(transform(d.kinds.at(id)));
            reading.names << mark + id;
        }
        // At least one visible pair must support the symmetry; otherwise it would hold only for
        // want of evidence.
        if (pairs > 0) {
            readings.push_back(std::move(reading));
        }
    };
    // With six columns, column 1 matches column 4 in the same row. Under the half turn below, with
    // four rows, column 1 of row 0 matches column 4 of row 3.
    symmetry([&](QPoint p) { return QPoint(d.cols - 1 - p.x(), p.y()); }, mirroredFigure,
             QStringLiteral("the design is its own mirror image from left to right"),
             QStringLiteral("flipped "));
    symmetry([&](QPoint p) { return QPoint(d.cols - 1 - p.x(), d.rows - 1 - p.y()); },
             halfTurnedFigure, QStringLiteral("the design looks the same upside down"),
             QStringLiteral("turned "));
    if (readings.empty()) {
        return rejected(QStringLiteral("no repeat or symmetry explains the visible tiles"));
    }
    // Tiles of one name look alike; others are drawn and compared, each pair once.
    std::map<std::pair<QString, QString>, bool> alike;
    // The first reading is the measure for the others. Equal names mean the same drawing and need
    // no comparison; "a" and "flipped a" are drawn, since a symmetric tile may look the same in
    // both. One visible difference is enough to reject, because two answers could then be
    // defended.
    for (const Reading& other : readings) {
        for (std::size_t i = 0; i < hidden.size(); ++i) {
            const QString& a = readings.front().names.at(qsizetype(i));
            const QString& b = other.names.at(qsizetype(i));
            auto it = alike.find({a, b});
            if (it == alike.end()) {
                it = alike
                         .emplace(std::pair(a, b),
                                  a == b || samePicture(other.tiles[i], readings.front().tiles[i]))
                         .first;
            }
            if (!it->second) {
                return rejected(QStringLiteral("%1, but %2, and they give different pieces")
                                    .arg(readings.front().how, other.how));
            }
        }
    }
    // The readings agree by now, so the first one can stand for them. The piece is drawn at the
    // record's own tile size and scaled to the choice pictures, in the same way as the maker does
    // it.
    const Figure expected =
        pieceFigure(readings.front().tiles, d.patch.width(), d.patch.height(), d.tile);
    // A choice that shows the right piece with blue and yellow exchanged would look right to a
    // child who does not tell those colours apart.
    for (const auto& [name, f] : *all) {
        if (differOnlyInHue(f, expected)) {
            return rejected(
                QStringLiteral("picture %1 differs from the answer only in blue and yellow")
                    .arg(name));
        }
    }
    return checkPictureChoices(
        item, expected,
        QStringLiteral("%1, which gives the missing piece").arg(readings.front().how));
}

}  // namespace mindwick::generators
