/*
 * Makes and checks three kinds of counting question told in pictures: a row of bead frames that
 * follows a rule, two trains to be given equal dots, and pairs of sets joined by one change. Each
 * make draws numbers, gives up a draw it cannot use, picks wrong counts with countChoices and
 * draws the stem and choices as shapes. Each check goes the other way: it reads the counts back
 * from the shapes, works out the right number and hands the choices to checkCountedChoices. The
 * drawing and reading code must therefore agree on shape kinds, sizes and positions, and the rule
 * functions serve both sides.
 */
#include "young_numbers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace mindwick::generators {

namespace {

// Friendly colours for things, beads and cars; dots on cars are ink.
const std::vector<QString>& palette() {
    // The set analogies shuffle a copy of this list and take its first two entries, so it needs at
    // least two different colours to tell the top row from the bottom one.
    static const std::vector<QString> colours{QStringLiteral("#E4572E"), QStringLiteral("#2E86DE"),
                                              QStringLiteral("#F5B700"), QStringLiteral("#3BB273"),
                                              QStringLiteral("#8E6CCF"), QStringLiteral("#FF7AA2")};
    return colours;
}

const QString kFrameFill = QStringLiteral("#F6EEDF");
const QString kCarFill = QStringLiteral("#FFD166");
const QString kEngineFill = QStringLiteral("#EF476F");
const QString kDotFill = QStringLiteral("#1F2A36");

// The text matters to the readers as well as to the eye: trainCars takes a car with "?" for the
// one to find, a car with empty text for a plain one, and refuses other texts.
Shape mark(const QString& kind, double x, double y, double r, const QString& fill, double stroke,
           const QString& text = QString()) {
    Shape s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.r = r;
    s.fill = fill;
    s.stroke = stroke;
    s.text = text;
    return s;
}

// Outlines and lines carry their place in points only; x, y and r keep the defaults of Shape, so
// the circle tests below must not be used on them.
Shape path(const QString& kind, std::vector<QPointF> points, const QString& fill, double stroke) {
    Shape s;
    s.kind = kind;
    s.fill = fill;
    s.stroke = stroke;
    s.points = std::move(points);
    return s;
}

// The one place where picture names are built. A picture is stored under this name in "figures"
// and referred to by it from choices, assets or cells, so both sides must pass the same part, such
// as "stem" for "fig/ID-stem.svg".
QString pictureName(const QString& id, const QString& part) {
    return QStringLiteral("fig/%1-%2.svg").arg(id, part);
}

// "1 bead", "3 beads".
QString counted(long long n, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

// The choices of a picture question, each with its own picture.
Json imageChoices(const Request& request, int n) {
    // Only the names are written here. The caller must store a figure for each of the letters 0 to
    // n - 1 under the same name, or checkCountedChoices rejects the record for a choice with no
    // drawn picture.
    Json choices = Json::array();
    for (int i = 0; i < n; ++i) {
        choices.push_back(Json{{"id", json::toStd(letter(i))},
                               {"image", json::toStd(pictureName(request.id, letter(i)))}});
    }
    return choices;
}

// Whether a round mark lies wholly inside a box.
bool within(const Shape& s, const QRectF& box) {
    // The slack absorbs rounding in stored coordinates, so a mark that just touches the edge of
    // its box still counts as inside.
    constexpr double slack = 0.01;
    return s.x - s.r >= box.left() - slack && s.x + s.r <= box.right() + slack &&
           s.y - s.r >= box.top() - slack && s.y + s.r <= box.bottom() + slack;
}

// Whether any two marks overlap, taking each as the circle around it.
bool anyOverlap(const std::vector<const Shape*>& marks) {
    // Compares each pair once. Marks that touch, or overlap by no more than 0.01, pass; beads of a
    // stem frame, for instance, stand 12.5 apart with radii of 5 and 5, which leaves a clear gap.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        for (std::size_t j = i + 1; j < marks.size(); ++j) {
            const double gap = std::hypot(marks[i]->x - marks[j]->x, marks[i]->y - marks[j]->y);
            if (gap < marks[i]->r + marks[j]->r - 0.01) {
                return true;
            }
        }
    }
    return false;
}

bool isThing(const QString& kind) {
    // Stories may count pictured objects (apples, balloons) as well as plain shapes.
    if (kind == u"object") {
        return true;
    }
    const auto& kinds = thingKinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The stem picture of a record: its only asset.
std::optional<Figure> stemFigure(const Json& item) {
    // A record with no assets, with several, or with one that is not a string gives nothing, which
    // is why the makers list the stem alone under "assets" and leave the choice pictures out.
    const Json* assets = item.is_object() ? json::find(item, "assets") : nullptr;
    if (!assets || !assets->is_array() || assets->size() != 1 || !(*assets)[0].is_string()) {
        return std::nullopt;
    }
    return figureNamed(item, json::toQString((*assets)[0]));
}

// ---- Bead frames ----

struct FrameLook {
    double width;
    double spacing;     // between beads of a row
    double rowSpacing;  // between rows
    double r;           // bead radius
};
constexpr int kPerWire = 5;
// The measures must keep beads apart and inside: both spacings above twice the radius, and the
// width at least five spacings. Here 12.5 and 13 exceed 10, and 72 exceeds 62.5; for the choices
// 20 and 21 exceed 17, and 110 exceeds 100.
constexpr FrameLook kStemFrame{72, 12.5, 13, 5};
constexpr FrameLook kChoiceFrame{110, 20, 21, 8.5};

int wiresFor(int most) {
    // Rounds up to whole rods, with at least one so that an empty frame still has a body. For 11
    // beads this gives (11 + 4) / 5 = 3 rods.
    return std::max(1, (most + kPerWire - 1) / kPerWire);
}

// A frame of `wires` short rods centred at (cx, cy), the first `beads` places filled row by row.
void drawFrame(Figure& figure, double cx, double cy, int beads, int wires, const FrameLook& look,
               const QString& colour, bool question) {
    // The frame is sized by its rods and not by its beads, so frames given the same number of rods
    // are equally big however full they are. Three rods of the stem look give a height of 3 * 13 +
    // 8 = 47.
    constexpr double margin = 4;
    const double height = wires * look.rowSpacing + 2 * margin;
    const double left = cx - look.width / 2;
    const double top = cy - height / 2;
    figure.shapes.push_back(path(QStringLiteral("polygon"),
                                 {{left, top},
                                  {left + look.width, top},
                                  {left + look.width, top + height},
                                  {left, top + height}},
                                 kFrameFill, 2));
    for (int w = 0; w < wires; ++w) {
        const double y = top + margin + (w + 0.5) * look.rowSpacing;
        figure.shapes.push_back(path(QStringLiteral("line"), {{left, y}, {left + look.width, y}},
                                     QStringLiteral("none"), 1.5));
    }
    // Shares the width left over by five places between the two sides, (72 - 62.5) / 2 = 4.75 in
    // the stem. Bead i then stands in column i % 5 of rod i / 5, so bead 7 is the third on the
    // second rod.
    const double pad = (look.width - kPerWire * look.spacing) / 2;
    for (int i = 0; i < beads; ++i) {
        figure.shapes.push_back(
            mark(QStringLiteral("bead"), left + pad + (i % kPerWire + 0.5) * look.spacing,
                 top + margin + (i / kPerWire + 0.5) * look.rowSpacing, look.r, colour, 1.5));
    }
    if (question) {
        // The mark stands at the centre of the frame because beadFrames finds its frame by that
        // point. Its size follows the height but stays from 9 to 16: one stem rod gives 8.4,
        // raised to 9, and four give 24, cut to 16.
        figure.shapes.push_back(mark(QStringLiteral("text"), cx, cy,
                                     std::clamp(height * 0.4, 9.0, 16.0), QStringLiteral("black"),
                                     3, QStringLiteral("?")));
    }
}

// ---- Trains ----

constexpr double kStemCar = 28;
constexpr double kChoiceCar = 48;

// Where n dots (1 to 6) sit on a car of radius 1 centred at the origin: one row of up to three,
// else two rows, like the faces of a die.
std::vector<QPointF> dotPlaces(int n) {
    // Zero gives one row of no dots, which is what the car to find needs. Callers must not ask for
    // more than six, since the last case has six places and no more.
    const std::vector<int> rows = n <= 3   ? std::vector<int>{n}
                                  : n == 4 ? std::vector<int>{2, 2}
                                  : n == 5 ? std::vector<int>{3, 2}
                                           : std::vector<int>{3, 3};
    std::vector<QPointF> places;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Rows are 0.44 apart and neighbours in a row 0.5, both in units of the car's radius,
        // while a dot is 0.28 wide, so dots do not overlap. For five dots the upper row stands at
        // -0.5, 0 and 0.5, the lower at -0.25 and 0.25.
        const double y = rows.size() == 1 ? 0 : (row == 0 ? -0.22 : 0.22);
        for (int j = 0; j < rows[row]; ++j) {
            places.emplace_back((j - (rows[row] - 1) / 2.0) * 0.5, y);
        }
    }
    return places;
}

// A car that asks the question must be drawn with no dots, since the check refuses one that
// carries any.
void drawCar(Figure& figure, double x, double y, double r, int dots, bool question) {
    figure.shapes.push_back(mark(QStringLiteral("car"), x, y, r,
                                 question ? QStringLiteral("white") : kCarFill, 2,
                                 question ? QStringLiteral("?") : QString()));
    // The car's body reaches from 0.6r above its centre to 0.5r below, so its middle lies 0.05r
    // above. With this shift the two rows of dots span 0.41r above to 0.31r below the centre, well
    // inside the box that trainCars tests; change one and the other must follow.
    const double bodyMiddle = y - 0.05 * r;
    for (const QPointF& p : dotPlaces(dots)) {
        figure.shapes.push_back(mark(QStringLiteral("dot"), x + p.x() * r, bodyMiddle + p.y() * r,
                                     0.14 * r, kDotFill, 0));
    }
}

void drawEngine(Figure& figure, double x, double y, double r) {
    // The cab and the chimney stand behind the engine's body.
    figure.shapes.push_back(
        mark(QStringLiteral("square"), x + 0.35 * r, y - 0.75 * r, 0.45 * r, kEngineFill, 2));
    // Cab and chimney are plain squares, a kind that trainCars passes over, so they do not disturb
    // the count.
    figure.shapes.push_back(mark(QStringLiteral("square"), x - 0.5 * r, y - 0.72 * r, 0.2 * r,
                                 QStringLiteral("grey"), 2));
    // The engine's body has the kind "car" too, so trainCars reports it as a first car with no
    // dots. It adds nothing to a train's sum, but a picture holding an engine and one car reads as
    // two cars.
    figure.shapes.push_back(mark(QStringLiteral("car"), x, y, r, kEngineFill, 2));
}

// A train: an engine, then cars with these many dots, and a missing car when asked.
void drawTrain(Figure& figure, double y, const std::vector<int>& cars, bool missingLast) {
    // Units stand 66 apart, the first centred at x = 48. The longest train, an engine, three cars
    // and the missing one, has its last centre at 312 and its track ends at 350, just inside the
    // stem's width of 360, so a sixth unit would need a wider picture or smaller cars.
    const double r = kStemCar;
    const double step = 2 * r + 10;
    const double first = 20 + r;
    const int units = 1 + int(cars.size()) + (missingLast ? 1 : 0);
    figure.shapes.push_back(
        path(QStringLiteral("line"),
             {{10, y + 0.9 * r}, {first + (units - 1) * step + r + 10, y + 0.9 * r}},
             QStringLiteral("none"), 2));
    // One coupling between each two neighbours, from the right edge of one to the left edge of the
    // next, which leaves 10 to draw.
    for (int i = 0; i + 1 < units; ++i) {
        figure.shapes.push_back(path(QStringLiteral("line"),
                                     {{first + i * step + r, y}, {first + (i + 1) * step - r, y}},
                                     QStringLiteral("none"), 3));
    }
    drawEngine(figure, first, y, r);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        drawCar(figure, first + double(i + 1) * step, y, r, cars[i], false);
    }
    if (missingLast) {
        drawCar(figure, first + (units - 1) * step, y, r, 0, true);
    }
}

long long sum(const std::vector<int>& values) {
    long long total = 0;
    for (int v : values) {
        total += v;
    }
    return total;
}

QString countsText(const std::vector<long long>& counts) {
    QStringList parts;
    for (long long c : counts) {
        parts.append(QString::number(c));
    }
    return parts.join(QStringLiteral(", "));
}

// The closing of a young explanation: one tempting wrong choice and the letter.
QString closing(const Distractor& tempting, const Request& request) {
    // The reason must start with a verb, as it follows the number: "6 is one too many. That is
    // answer ...". The letter comes from the request alone, so it is right only because
    // countChoices puts the answer at that place.
    return QStringLiteral("%1 %2. That is answer %3.")
        .arg(QString::number(tempting.first), tempting.second, letter(request.answerAt));
}

}  // namespace

// ---- Rule libraries ----

std::vector<CountRule> beadRulesFitting(const std::vector<long long>& counts) {
    // Returns each rule that fits with the count it predicts, and leaves the decision to the
    // caller. At most one of the three rules can fit the same four counts: steps that are equal,
    // steps that swap sign and steps that rise by one exclude each other. A new rule may break
    // this, and both callers are ready for several predictions.
    std::vector<CountRule> rules;
    const std::size_t n = counts.size();
    if (n < 4) {
        return rules;
    }
    std::vector<long long> d;
    for (std::size_t i = 1; i < n; ++i) {
        d.push_back(counts[i] - counts[i - 1]);
    }
    if (std::all_of(d.begin(), d.end(), [&](long long x) { return x == d[0]; })) {
        const QString name = d[0] > 0   ? QStringLiteral("adds %1").arg(d[0])
                             : d[0] < 0 ? QStringLiteral("takes away %1").arg(-d[0])
                                        : QStringLiteral("stays the same");
        rules.push_back({name, counts.back() + d[0]});
    }
    // The first two counts must differ, so that 3, 3, 3, 3 is reported as staying the same and not
    // as repeating two as well. In a row with period two the next count equals the last but one:
    // 3, 5, 3, 5 gives 3.
    bool cycle = counts[0] != counts[1];
    for (std::size_t i = 2; cycle && i < n; ++i) {
        cycle = counts[i] == counts[i - 2];
    }
    if (cycle) {
        rules.push_back({QStringLiteral("repeats two"), counts[n - 2]});
    }
    // Compares the steps and not the counts: 2, 3, 5, 8 has steps 1, 2, 3, so the next is 8 + 3 +
    // 1 = 12. Falling rows can fit too, as 10, 7, 5, 4 with steps -3, -2, -1, which predicts 4.
    bool growing = true;
    for (std::size_t i = 1; growing && i < d.size(); ++i) {
        growing = d[i] == d[i - 1] + 1;
    }
    if (growing) {
        rules.push_back({QStringLiteral("jumps grow by one"), counts.back() + d.back() + 1});
    }
    return rules;
}

// Exactly one of the first three rules applies to a pair, so the result is never empty. A pair
// such as 2 and 4 fits doubling as well, and with c = 5 the two rules then give 7 and 10.
// Predictions may be zero or negative; the callers deal with those.
std::vector<CountRule> setRulesFitting(long long a, long long b, long long c) {
    std::vector<CountRule> rules;
    if (b > a) {
        rules.push_back({QStringLiteral("adds %1").arg(b - a), c + (b - a)});
    } else if (b < a) {
        rules.push_back({QStringLiteral("takes away %1").arg(a - b), c - (a - b)});
    } else {
        rules.push_back({QStringLiteral("stays the same"), c});
    }
    if (a > 0 && b == 2 * a) {
        rules.push_back({QStringLiteral("doubles"), 2 * c});
    }
    return rules;
}

// ---- Pictures of sets ----

const std::vector<QString>& thingKinds() {
    // The set analogies use two different kinds from this list in one question, and countThings
    // accepts each of them through isThing. Whatever is added here must be a mark described by a
    // centre and a radius.
    static const std::vector<QString> kinds{QStringLiteral("star"),   QStringLiteral("heart"),
                                            QStringLiteral("circle"), QStringLiteral("square"),
                                            QStringLiteral("dot"),    QStringLiteral("bead")};
    return kinds;
}

QString thingWord(const QString& kind) {
    // Kinds without a case of their own get a plain "s", as in "hearts", so a kind with another
    // plural needs its own case.
    return kind == u"circle"   ? QStringLiteral("balls")
           : kind == u"square" ? QStringLiteral("blocks")
                               : kind + u's';
}

// The layout depends on most, the biggest count of the whole question, and not on count alone.
// Passing the same value for all its sets gives things of one size and spacing, so a small set
// does not stand out by bigger things.
Figure setFigure(int count, int most, const QString& kind, const QString& fill) {
    // Up to six things stand in dice-like rows of three; more in rows of five, like a ten frame.
    const bool small = most <= 6;
    const int perRow = small ? 3 : 5;
    const double spacing = small ? 36 : 22;
    const double r = small ? 14 : 9;
    Figure figure;
    // The rows are centred on y = 60. Twenty things make four rows of five from y = 27 to 93; an
    // empty set still counts as one row and draws nothing.
    const int rows = std::max(1, (count + perRow - 1) / perRow);
    const double top = 60 - (rows - 1) * spacing / 2;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const int col = i % perRow;
        // A single short row is centred; longer sets fill their rows from the left.
        const int inRow = count <= perRow ? count : perRow;
        // With five to a row, seven things fill the first row from x = 16 to 104 and put the other
        // two at 16 and 38. Spacing is wider than a thing in both sizes, 36 against 28 and 22
        // against 18, as countThings refuses overlaps.
        figure.shapes.push_back(mark(kind, 60 + (col - (inRow - 1) / 2.0) * spacing,
                                     top + row * spacing, r, fill, kind == u"dot" ? 0.0 : 2.0));
    }
    return figure;
}

// Strict on purpose: one shape that is not a thing, has no size, leaves the picture or overlaps
// another makes the whole picture uncountable. A picture without shapes counts as 0 and is not a
// failure, so callers that need something to count must test for it.
std::optional<int> countThings(const Figure& figure) {
    std::vector<const Shape*> things;
    const QRectF bounds(QPointF(0, 0), figure.size);
    for (const Shape& s : figure.shapes) {
        if (!isThing(s.kind) || s.r <= 0 || !within(s, bounds)) {
            return std::nullopt;
        }
        things.push_back(&s);
    }
    if (anyOverlap(things)) {
        return std::nullopt;
    }
    return int(things.size());
}

// Reads frames from the shapes in two passes: it first sorts them by kind, then gives each bead
// and question mark to the frame that holds it. Lines are the rods and are passed over; a shape of
// an unknown kind makes the picture unreadable.
std::optional<std::vector<BeadFrame>> beadFrames(const Figure& figure) {
    std::vector<QRectF> boxes;
    std::vector<const Shape*> beads;
    std::vector<const Shape*> marks;
    for (const Shape& s : figure.shapes) {
        if (s.kind == u"polygon") {
            if (s.points.size() < 3) {
                return std::nullopt;
            }
            QPolygonF outline;
            for (QPointF p : s.points) {
                outline << p;
            }
            boxes.push_back(outline.boundingRect());
        } else if (s.kind == u"bead") {
            if (s.r <= 0) {
                return std::nullopt;
            }
            beads.push_back(&s);
        } else if (s.kind == u"text") {
            if (s.text != u"?") {
                return std::nullopt;
            }
            marks.push_back(&s);
        } else if (s.kind != u"line") {
            return std::nullopt;
        }
    }
    if (anyOverlap(beads)) {
        return std::nullopt;
    }
    // Left to right is the order in which the series is read. Sorting makes the result independent
    // of the order in which the shapes are stored, and it must come before the frames are filled,
    // as they share their index with the boxes.
    std::sort(boxes.begin(), boxes.end(),
              [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    std::vector<BeadFrame> frames(boxes.size());
    // Gives -1 both when no box holds the mark and when more than one does, so the callers refuse
    // a stray bead and one in overlapping frames in the same way.
    const auto holder = [&](const std::function<bool(const QRectF&)>& holds) -> int {
        int found = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (holds(boxes[i])) {
                if (found >= 0) {
                    return -1;
                }
                found = int(i);
            }
        }
        return found;
    };
    // A bead must lie wholly inside its frame, edge included, while for a question mark below its
    // centre is enough.
    for (const Shape* bead : beads) {
        const int at = holder([&](const QRectF& box) { return within(*bead, box); });
        if (at < 0) {
            return std::nullopt;
        }
        ++frames[std::size_t(at)].beads;
    }
    for (const Shape* mark : marks) {
        const int at =
            holder([&](const QRectF& box) { return box.contains(QPointF(mark->x, mark->y)); });
        if (at < 0) {
            return std::nullopt;
        }
        frames[std::size_t(at)].question = true;
    }
    return frames;
}

// Reads rows of cars from top to bottom, each from left to right, with the dots on each car. Kinds
// other than car, dot and text, such as track, couplings and the engine's squares, are passed
// over.
std::optional<std::vector<std::vector<TrainCar>>> trainCars(const Figure& figure) {
    std::vector<const Shape*> cars;
    std::vector<const Shape*> dots;
    for (const Shape& s : figure.shapes) {
        if (s.kind == u"car") {
            if (s.r <= 0 || (!s.text.isEmpty() && s.text != u"?")) {
                return std::nullopt;
            }
            cars.push_back(&s);
        } else if (s.kind == u"dot") {
            if (s.r <= 0) {
                return std::nullopt;
            }
            dots.push_back(&s);
        } else if (s.kind == u"text") {
            // The question mark of a train is the text of its car, so a separate text shape is not
            // part of a readable train.
            return std::nullopt;
        }
    }
    if (anyOverlap(dots)) {
        return std::nullopt;
    }
    // Runs parallel to cars, in the order the shapes are stored. A dot must lie on exactly one car
    // body; one beside the cars or on two at once makes the picture unreadable.
    std::vector<int> dotsOn(cars.size(), 0);
    for (const Shape* dot : dots) {
        int found = -1;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const Shape& c = *cars[i];
            // The body of a car: 2r wide, from 0.6r above its centre to 0.5r below.
            if (within(*dot, QRectF(c.x - c.r, c.y - 0.6 * c.r, 2 * c.r, 1.1 * c.r))) {
                if (found >= 0) {
                    return std::nullopt;
                }
                found = int(i);
            }
        }
        if (found < 0) {
            return std::nullopt;
        }
        ++dotsOn[std::size_t(found)];
    }
    // Indices are sorted in place of the cars themselves, so that each car keeps its entry in
    // dotsOn.
    std::vector<std::size_t> order(cars.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return cars[a]->y != cars[b]->y ? cars[a]->y < cars[b]->y : cars[a]->x < cars[b]->x;
    });
    std::vector<std::vector<TrainCar>> rows;
    double rowY = 0;
    for (std::size_t i : order) {
        // Cars of one train stand on one line.
        if (rows.empty() || std::abs(cars[i]->y - rowY) > 1) {
            rows.emplace_back();
            // A row is measured against its first car. The trains of a stem stand 88 apart, far
            // more than the 1 allowed here, and drawTrain gives all cars of a train the same y, so
            // the last car of a row is its rightmost.
            rowY = cars[i]->y;
        }
        rows.back().push_back({dotsOn[i], cars[i]->text == u"?"});
    }
    return rows;
}

// The common end of the three checks. The caller supplies how a picture is counted and which
// numbers are right; this function counts all choices, demands that they can be told apart and
// passes those that match to onlyChoice. The text in how becomes part of the note on success.
Check checkCountedChoices(const Json& item,
                          const std::function<std::optional<int>(const Figure&)>& count,
                          const std::function<bool(long long)>& right, const QString& how) {
    const Json* choices = item.is_object() ? json::find(item, "choices") : nullptr;
    if (!choices || !choices->is_array() || choices->size() < 2) {
        return rejected(QStringLiteral("no choices"));
    }
    struct Shown {
        QString id;
        Figure figure;
        int count = 0;
    };
    std::vector<Shown> shown;
    for (const Json& choice : *choices) {
        const Json* image = choice.is_object() ? json::find(choice, "image") : nullptr;
        const Json* id = choice.is_object() ? json::find(choice, "id") : nullptr;
        std::optional<Figure> figure =
            image && image->is_string() ? figureNamed(item, json::toQString(*image)) : std::nullopt;
        if (!figure || !id || !id->is_string()) {
            return rejected(QStringLiteral("a choice has no drawn picture"));
        }
        const std::optional<int> n = count(*figure);
        if (!n) {
            return rejected(
                QStringLiteral("choice %1 cannot be counted").arg(json::toQString(*id)));
        }
        shown.push_back({json::toQString(*id), std::move(*figure), *n});
    }
    // Two choices with the same number are refused even when both are wrong, since neither could
    // be told from the other by counting.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[i].count == shown[j].count) {
                return rejected(QStringLiteral("choices %1 and %2 show the same number")
                                    .arg(shown[i].id, shown[j].id));
            }
            if (samePicture(shown[i].figure, shown[j].figure)) {
                return rejected(QStringLiteral("choices %1 and %2 look the same")
                                    .arg(shown[i].id, shown[j].id));
            }
        }
    }
    // Different numbers do not yet mean one right choice: the test may accept several numbers, as
    // it does when two rules fit a pair of sets, so all matches are gathered.
    QStringList matching;
    for (const Shown& s : shown) {
        if (right(s.count)) {
            matching.append(s.id);
        }
    }
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral(
                   "checker: %1; the choices were counted and drawn, and only choice %2 shows that "
                   "many")
            .arg(how, chosen);
    });
}

// Candidates are taken in the order given, so callers list the most tempting mistake first. With
// answer 5, four choices and candidates 4, 6, 4, 3, 6, the wrong counts are 4, 6 and 3, and 4 is
// the one the explanation speaks of.
CountChoices countChoices(const Request& request, int answer,
                          const std::vector<Distractor>& candidates,
                          const std::set<long long>& avoid, int most, Rng& rng) {
    std::vector<Distractor> wrong;
    std::set<long long> used{answer};
    // Takes a value only while a place is free and if it is from 1 to most, not yet used and not
    // to be avoided. Callers may therefore offer repeats, zero, negative numbers or the answer
    // itself; for a repeat the first reason stays.
    const auto offer = [&](long long value, const QString& why) {
        if (int(wrong.size()) < request.choices - 1 && value >= 1 && value <= most &&
            !used.contains(value) && !avoid.contains(value)) {
            used.insert(value);
            wrong.emplace_back(value, why);
        }
    };
    for (const auto& [value, why] : candidates) {
        offer(value, why);
    }
    // Fills places the candidates left open. It starts two away from the answer because each
    // caller lists both direct neighbours among its own candidates.
    for (int near : {answer + 2, answer - 2, answer + 3, answer - 3, answer + 4, answer - 4}) {
        offer(near, near > answer ? QStringLiteral("is too many") : QStringLiteral("is too few"));
    }
    CountChoices result;
    // When too few values qualify the result is still filled, but the caller must look at complete
    // and drop the draw.
    result.complete = int(wrong.size()) == request.choices - 1;
    // Must be read before the shuffle, while the first wrong count is still the most tempting one.
    result.tempting = wrong.empty() ? Distractor{answer, QString()} : wrong.front();
    rng.shuffle(wrong);
    std::vector<int> order;
    for (const auto& [value, why] : wrong) {
        order.push_back(int(value));
    }
    // Puts the answer at the place the request names: 6, 3, 4 with the answer 5 at place 2 becomes
    // 6, 3, 5, 4. The minimum keeps the position valid when the list came out too short.
    order.insert(
        order.begin() + std::min<std::ptrdiff_t>(request.answerAt, std::ptrdiff_t(order.size())),
        answer);
    result.counts = std::move(order);
    return result;
}

// ---- Bead series ----

Json YoungNumberSeries::make(const Request& request) const {
    // Keeps difficulty - 1 a valid index into the five-entry table of limits below; the other two
    // makers do the same for their tables.
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        // Four frames follow the rule; the fifth is the one to find.
        std::vector<long long> shown;
        long long answer = 0;
        QString rule;
        QString working;
        std::vector<Distractor> wrong;
        // Sets the shown counts, answer, wording and mistakes together. From 3 in steps of 2 come
        // 3, 5, 7, 9 and the answer 11, with 9, 12, 10, 7 and 13 as mistakes. The step must not be
        // zero, which would be worded as "0 beads fewer".
        const auto steady = [&](long long first, long long step) {
            for (int i = 0; i < 4; ++i) {
                shown.push_back(first + i * step);
            }
            answer = first + 4 * step;
            const long long k = std::abs(step);
            if (step > 0) {
                rule = QStringLiteral("Each frame has %1 more.")
                           .arg(counted(k, QStringLiteral("bead"), QStringLiteral("beads")));
                working =
                    QStringLiteral("%1 and %2 more make %3.").arg(shown.back()).arg(k).arg(answer);
            } else {
                rule = QStringLiteral("Each frame has %1 fewer.")
                           .arg(counted(k, QStringLiteral("bead"), QStringLiteral("beads")));
                working =
                    QStringLiteral("%1 take away %2 is %3.").arg(shown.back()).arg(k).arg(answer);
            }
            wrong = {{shown.back(), QStringLiteral("is the same as the last frame")},
                     {answer + 1, QStringLiteral("is one too many")},
                     {answer - 1, QStringLiteral("is one too few")},
                     {shown.back() - step, QStringLiteral("goes the wrong way")},
                     {answer + step, QStringLiteral("skips a frame")}};
        };
        // The two counts must differ, or the row would simply stay the same. For 3 and 5 the
        // mistake of going on in the same way is 5 + 2 = 7.
        const auto cycle = [&](long long a, long long b) {
            shown = {a, b, a, b};
            answer = a;
            rule = QStringLiteral("The frames go %1, %2, %1, %2.").arg(a).arg(b);
            working = QStringLiteral("Next comes %1 again.").arg(a);
            wrong = {{b, QStringLiteral("is the same as the last frame")},
                     {a + 1, QStringLiteral("is one too many")},
                     {a - 1, QStringLiteral("is one too few")},
                     {b + (b - a), QStringLiteral("keeps going the same way")}};
        };
        // Starting at 2 with a jump of 1 gives 2, 3, 5, 8 and the answer 8 + 4 = 12. Repeating the
        // last jump gives 11, the same as one too few; it stands first in the list, so its reason
        // is the one kept.
        const auto growing = [&](long long first, long long jump) {
            shown = {first};
            for (int i = 0; i < 3; ++i) {
                shown.push_back(shown.back() + jump + i);
            }
            answer = shown.back() + jump + 3;
            rule =
                QStringLiteral("The jumps grow: %1, %2, %3.").arg(jump).arg(jump + 1).arg(jump + 2);
            working = QStringLiteral("Next is %1, so %2 and %1 make %3.")
                          .arg(jump + 3)
                          .arg(shown.back())
                          .arg(answer);
            wrong = {{shown.back() + jump + 2, QStringLiteral("repeats the last jump")},
                     {answer + 1, QStringLiteral("is one too many")},
                     {answer - 1, QStringLiteral("is one too few")},
                     {shown.back() + jump, QStringLiteral("uses the first jump")}};
        };
        const int kind = rng.between(0, 2);
        // The ranges keep the answer of steady and growing rows from 1 up to the limit of the
        // level below. At level 2, 9 down by ones and 5 down by ones end at 5 and 1, and 2 up by
        // twos ends at 10; at level 5, 4 up by fours ends at 20. Widen a range only together with
        // its limit.
        switch (difficulty) {
            case 1:
                steady(rng.between(1, 5), 1);
                break;
            case 2:
                kind == 0 ? steady(rng.between(5, 9), -1) : steady(rng.between(1, 2), 2);
                break;
            case 3:
                if (kind == 0) {
                    steady(rng.between(1, 4), 2);
                } else if (kind == 1) {
                    steady(rng.between(9, 12), -2);
                } else {
                    const int a = rng.between(1, 8);
                    const int b = rng.between(1, 8);
                    // When both draws agree, b moves to the next number, and from 8 back to 1, so
                    // it differs from a and stays from 1 to 8.
                    cycle(a, b == a ? a % 8 + 1 : b);
                }
                break;
            case 4:
                if (kind == 0) {
                    steady(rng.between(1, 3), 3);
                } else if (kind == 1) {
                    rng.chance(50) ? steady(rng.between(10, 14), -2)
                                   : steady(rng.between(13, 15), -3);
                } else {
                    const int a = rng.between(2, 12);
                    const int gap = rng.between(2, 5);
                    // Goes down where going up would pass 14: 12 with a gap of 3 becomes 12 and 9.
                    // That happens only from a = 10 on, so the lower count is at least 5.
                    cycle(a, a + gap <= 14 ? a + gap : a - gap);
                }
                break;
            default:
                if (kind == 0) {
                    growing(rng.between(1, 3), rng.between(1, 2));
                } else if (kind == 1) {
                    steady(rng.between(1, 4), 4);
                } else {
                    steady(rng.between(14, 18), -3);
                }
                break;
        }
        // Counts that another fitting rule would predict must not be offered as wrong, since a
        // child could defend them. The answer itself is taken out because it is no wrong choice.
        std::set<long long> predicted;
        for (const CountRule& r : beadRulesFitting(shown)) {
            predicted.insert(r.next);
        }
        predicted.erase(answer);
        static const int limit[] = {10, 10, 12, 15, 20};
        const CountChoices offered =
            countChoices(request, int(answer), wrong, predicted, limit[difficulty - 1], rng);
        // Drops a draw with too few wrong counts, and one with an empty shown frame, which the
        // check would refuse.
        if (!offered.complete || *std::min_element(shown.begin(), shown.end()) < 1) {
            return std::nullopt;
        }
        // The biggest count among the shown frames and the choices sets the rods for all of them,
        // so the size of a frame does not hint at the answer. A biggest count of 11 gives three
        // rods everywhere.
        int most = 0;
        for (long long c : shown) {
            most = std::max(most, int(c));
        }
        for (int c : offered.counts) {
            most = std::max(most, c);
        }
        const int wires = wiresFor(most);
        const QString colour = rng.pick(palette());
        Figure stem;
        stem.size = QSizeF(400, 150);
        // One pass more than there are shown counts: the last draws the empty frame with the
        // question mark. Centres are 80 apart and frames 72 wide, so they do not overlap and each
        // bead belongs to one frame.
        for (std::size_t i = 0; i <= shown.size(); ++i) {
            const bool last = i == shown.size();
            drawFrame(stem, 40 + 80 * double(i), 75, last ? 0 : int(shown[i]), wires, kStemFrame,
                      colour, last);
        }
        const QString stemName = pictureName(request.id, QStringLiteral("stem"));
        Json figures{{json::toStd(stemName), stem.toJson()}};
        for (std::size_t i = 0; i < offered.counts.size(); ++i) {
            Figure choice;
            drawFrame(choice, 60, 60, offered.counts[i], wires, kChoiceFrame, colour, false);
            figures[json::toStd(pictureName(request.id, letter(int(i))))] = choice.toJson();
        }
        Json item = itemRecord(
            *this, request, QStringLiteral("Look at the bead frames. Which frame comes next?"),
            imageChoices(request, int(offered.counts.size())),
            QStringLiteral("%1 %2 %3").arg(rule, working, closing(offered.tempting, request)));
        // The stem is the only entry, as stemFigure demands. The choice pictures are reached
        // through the choices.
        item["assets"] = Json::array({json::toStd(stemName)});
        item["figures"] = std::move(figures);
        return item;
    });
}

// Works from the pictures alone and does not use the rule or numbers make had in mind. It counts
// the beads, finds the rules that fit and accepts a choice only by the count they predict.
Check YoungNumberSeries::check(const Json& item) const {
    if (!figuresOf(item)) {
        return rejected(QStringLiteral("the figures are missing or malformed"));
    }
    const std::optional<Figure> stem = stemFigure(item);
    if (!stem) {
        return rejected(QStringLiteral("no drawn stem picture"));
    }
    const std::optional<std::vector<BeadFrame>> frames = beadFrames(*stem);
    // Four counts are the least beadRulesFitting works with, and the empty frame at the end is the
    // fifth. Longer rows are accepted too.
    if (!frames || frames->size() < 5) {
        return rejected(QStringLiteral("the stem does not show bead frames to count"));
    }
    std::vector<long long> counts;
    for (std::size_t i = 0; i + 1 < frames->size(); ++i) {
        if ((*frames)[i].question || (*frames)[i].beads < 1) {
            return rejected(QStringLiteral("a shown frame is empty or asks a question"));
        }
        counts.push_back((*frames)[i].beads);
    }
    if (!frames->back().question || frames->back().beads != 0) {
        return rejected(QStringLiteral("the last frame is not the empty one to fill"));
    }
    const std::vector<CountRule> rules = beadRulesFitting(counts);
    if (rules.empty()) {
        return rejected(QStringLiteral("no rule of the library fits the bead counts"));
    }
    // Kept as a set because rules with different names may predict the same count; only different
    // predictions make the question ambiguous.
    std::set<long long> next;
    QStringList names;
    for (const CountRule& r : rules) {
        next.insert(r.next);
        names.append(r.name);
    }
    if (next.size() != 1) {
        return rejected(QStringLiteral("the rules that fit disagree (%1)")
                            .arg(names.join(QStringLiteral(", "))));
    }
    const long long expected = *next.begin();
    // A falling row may run out: 7, 5, 3, 1 predicts -1, which no frame can show.
    if (expected < 1) {
        return rejected(QStringLiteral("the rule leaves no beads for the next frame"));
    }
    // A choice must be one single frame without a question mark. Anything else has no count and
    // rejects the question.
    const auto frameBeads = [](const Figure& figure) -> std::optional<int> {
        const auto f = beadFrames(figure);
        if (!f || f->size() != 1 || f->front().question) {
            return std::nullopt;
        }
        return f->front().beads;
    };
    return checkCountedChoices(
        item, frameBeads, [&](long long n) { return n == expected; },
        QStringLiteral("the frames hold %1 beads, the library rule that fits (%2) gives %3")
            .arg(countsText(counts), names.join(QStringLiteral(", ")))
            .arg(expected));
}

// ---- Trains ----

Json YoungNumberPuzzles::make(const Request& request) const {
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        // Cars per train and the most dots in all, by difficulty.
        static const int topCars[] = {1, 2, 2, 3, 3};
        // The missing car is not included, so the bottom train of level 1 shows one car and a gap
        // under a single top car.
        static const int bottomCars[] = {1, 1, 2, 2, 3};
        static const int mostDots[] = {6, 10, 12, 15, 20};
        const int top = topCars[difficulty - 1];
        const int bottom = bottomCars[difficulty - 1];
        // Neither the answer nor a drawn car goes above six, the most dots that dotPlaces can set
        // on a car.
        const int answer = rng.between(1, difficulty == 1 ? 4 : 6);
        std::vector<int> lower;
        for (int i = 0; i < bottom; ++i) {
            lower.push_back(rng.between(1, difficulty <= 2 ? 4 : 6));
        }
        const long long total = sum(lower) + answer;
        // A total of at least one dot for each top car is what allows the split below to start
        // with one dot on each of them.
        if (total > mostDots[difficulty - 1] || total < top) {
            return std::nullopt;
        }
        // Split the total over the top cars, one to six dots each.
        std::vector<int> upper(std::size_t(top), 1);
        // Hands out the remaining dots one at a time, each to a random car that still has fewer
        // than six. The sum of the top train therefore equals the total exactly when the loop
        // ends.
        for (long long left = total - top; left > 0; --left) {
            std::vector<std::size_t> room;
            for (std::size_t i = 0; i < upper.size(); ++i) {
                if (upper[i] < 6) {
                    room.push_back(i);
                }
            }
            // Happens at level 5, where a total of 19 or 20 is allowed but three cars hold no more
            // than 18.
            if (room.empty()) {
                return std::nullopt;
            }
            ++upper[rng.pick(room)];
        }
        // Trains that look alike give the answer away.
        if (upper.size() == lower.size() + 1 &&
            std::equal(lower.begin(), lower.end(), upper.begin())) {
            // With 3 and 2 on top and 3 below, the missing car would be the 2 that stands last on
            // top, and a child could match the cars without counting.
            return std::nullopt;
        }
        // The top car copied here may carry just as many dots as the answer; countChoices then
        // skips it and the next mistake moves up.
        const std::vector<Distractor> wrong{
            {upper.back(), QStringLiteral("copies a top car")},
            {answer + 1, QStringLiteral("is one too many")},
            {answer - 1, QStringLiteral("is one too few")},
            {lower.back(), QStringLiteral("copies the car before it")}};
        // Nothing has to be avoided, as only one number makes the sums equal. Six is the most dots
        // a choice car can show.
        const CountChoices offered = countChoices(request, answer, wrong, {}, 6, rng);
        if (!offered.complete) {
            return std::nullopt;
        }
        Figure stem;
        stem.size = QSizeF(360, 200);
        drawTrain(stem, 62, upper, false);
        drawTrain(stem, 150, lower, true);
        const QString stemName = pictureName(request.id, QStringLiteral("stem"));
        Json figures{{json::toStd(stemName), stem.toJson()}};
        for (std::size_t i = 0; i < offered.counts.size(); ++i) {
            Figure choice;
            drawCar(choice, 60, 56, kChoiceCar, offered.counts[i], false);
            figures[json::toStd(pictureName(request.id, letter(int(i))))] = choice.toJson();
        }
        const long long have = sum(lower);
        const QString explanation =
            QStringLiteral("The top train has %1 dots, the bottom %2. %2 and %3 more make %1. %4")
                .arg(total)
                .arg(have)
                .arg(answer)
                .arg(closing(offered.tempting, request));
        Json item = itemRecord(
            *this, request,
            QStringLiteral("Which car makes the two trains have the same number of dots?"),
            imageChoices(request, int(offered.counts.size())), explanation);
        item["assets"] = Json::array({json::toStd(stemName)});
        item["figures"] = std::move(figures);
        return item;
    });
}

// Adds up the dots drawn on each train and takes the difference as the answer. With 4 and 5 on top
// and 3 and 2 below, the missing car must carry 9 - 5 = 4.
Check YoungNumberPuzzles::check(const Json& item) const {
    if (!figuresOf(item)) {
        return rejected(QStringLiteral("the figures are missing or malformed"));
    }
    const std::optional<Figure> stem = stemFigure(item);
    if (!stem) {
        return rejected(QStringLiteral("no drawn stem picture"));
    }
    const auto rows = trainCars(*stem);
    if (!rows || rows->size() != 2) {
        return rejected(QStringLiteral("the stem does not show two trains to count"));
    }
    const std::vector<TrainCar>& upper = rows->front();
    const std::vector<TrainCar>& lower = rows->back();
    const auto asks = [](const std::vector<TrainCar>& cars) {
        return std::count_if(cars.begin(), cars.end(),
                             [](const TrainCar& c) { return c.question; });
    };
    // The question car must be the last one, at the right end, and empty, so that the bottom sum
    // holds the shown cars alone. The engines pass as cars without dots and leave both sums
    // unchanged.
    if (asks(upper) != 0 || asks(lower) != 1 || !lower.back().question || lower.back().dots != 0) {
        return rejected(QStringLiteral("the bottom train's last car is not the one to find"));
    }
    long long top = 0;
    long long bottom = 0;
    for (const TrainCar& c : upper) {
        top += c.dots;
    }
    for (const TrainCar& c : lower) {
        bottom += c.dots;
    }
    const long long expected = top - bottom;
    if (expected < 1) {
        return rejected(QStringLiteral("no car can make the trains equal"));
    }
    // Demands a single car without a question mark. As an engine also reads as a car, a choice
    // drawn with one is refused.
    const auto carDots = [](const Figure& figure) -> std::optional<int> {
        const auto cars = trainCars(figure);
        if (!cars || cars->size() != 1 || cars->front().size() != 1 ||
            cars->front().front().question) {
            return std::nullopt;
        }
        return cars->front().front().dots;
    };
    return checkCountedChoices(
        item, carDots, [&](long long n) { return n == expected; },
        QStringLiteral("the top train carries %1 dots and the bottom one %2, so the missing car "
                       "carries %3")
            .arg(top)
            .arg(bottom)
            .arg(expected));
}

// ---- Set analogies ----

Json YoungNumberAnalogies::make(const Request& request) const {
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        static const int limit[] = {7, 10, 12, 15, 20};
        const int most = limit[difficulty - 1];
        // The change from the first set to the second. For adding and taking away, k is its size;
        // doubling does not use k.
        enum { add, take, twice } change = add;
        int k = 1;
        const int pick = rng.between(0, 1);
        switch (difficulty) {
            case 1:
                k = rng.between(1, 2);
                break;
            case 2:
                change = pick == 0 ? add : take;
                k = change == add ? rng.between(1, 3) : rng.between(1, 2);
                break;
            case 3:
                change = pick == 0 ? add : take;
                k = rng.between(2, 4);
                break;
            case 4:
                change = pick == 0 ? add : take;
                k = rng.between(3, 5);
                break;
            default:
                // At the top level half the draws double, and the other half is shared between
                // adding and taking away.
                change = pick == 0 ? twice : (rng.chance(50) ? add : take);
                k = rng.between(4, 6);
                break;
        }
        const int small = difficulty == 1 ? 4 : most / 2;
        int a = rng.between(1, small);
        int c = rng.between(1, small);
        // Starts are drawn above k, so that at least one thing is left. At level 3 with k = 4 they
        // run from 5 to 10 and leave 1 to 6.
        if (change == take) {
            a = rng.between(k + 1, std::min(most, k + small));
            c = rng.between(k + 1, std::min(most, k + small));
        } else if (change == twice) {
            // Keeps the doubled sets within the limit of 20: at most 12 on top and 18 below.
            a = rng.between(2, 6);
            c = rng.between(2, 9);
        }
        const auto apply = [&](int n) {
            return change == add ? n + k : change == take ? n - k : 2 * n;
        };
        const int b = apply(a);
        const int answer = apply(c);
        // Adding a to a set of a also doubles it: such pairs are kept for doubling questions.
        if (a == c || b > most || answer > most || b < 1 || answer < 1 ||
            (change != twice && b == 2 * a)) {
            // With equal starts the answer would just be the count of the second top box. A pair
            // such as 3 and 6 made by adding 3 is dropped too, because doubling would explain it
            // as well.
            return std::nullopt;
        }
        std::vector<Distractor> wrong;
        if (change == twice) {
            wrong = {{answer - 1, QStringLiteral("is one too few")},
                     {answer + 1, QStringLiteral("is one too many")},
                     {c, QStringLiteral("is the same as before")},
                     {c + 1, QStringLiteral("adds only one")}};
        } else {
            // Going the wrong way from a small set can give zero or less, which countChoices
            // leaves out.
            wrong = {{answer + 1, QStringLiteral("is one too many")},
                     {answer - 1, QStringLiteral("is one too few")},
                     {c, QStringLiteral("is the same as before")},
                     {change == add ? c - k : c + k, QStringLiteral("goes the wrong way")},
                     {b, QStringLiteral("copies the top box")}};
        }
        // A doubled pair also fits an adding rule: for 3 and 6 with c = 5, doubling gives 10 but
        // adding 3 gives 8. The check accepts both numbers, so 8 must not appear among the
        // choices.
        std::set<long long> others;
        for (const CountRule& r : setRulesFitting(a, b, c)) {
            others.insert(r.next);
        }
        others.erase(answer);
        const CountChoices offered = countChoices(request, answer, wrong, others, most, rng);
        if (!offered.complete) {
            return std::nullopt;
        }
        // The biggest set of the whole question, choices included, fixes one layout for all of
        // them; see setFigure.
        int biggest = std::max({a, b, c});
        for (int n : offered.counts) {
            biggest = std::max(biggest, n);
        }
        // Entry 0 of the shuffled kinds and colours serves the top row, entry 1 the bottom row and
        // the choices. The rows thus differ in both, and only the change in number carries over.
        std::vector<QString> kinds = thingKinds();
        rng.shuffle(kinds);
        std::vector<QString> colours = palette();
        rng.shuffle(colours);
        const QString upper = thingWord(kinds[0]);
        const QString lower = thingWord(kinds[1]);
        Json figures = Json::object();
        Json cells = Json::array();
        // Stores a picture and adds its name to the cells in one step, so the order of the calls
        // below is the order of the grid.
        const auto cell = [&](const QString& part, int n, int which) {
            const QString name = pictureName(request.id, part);
            figures[json::toStd(name)] =
                setFigure(n, biggest, kinds[std::size_t(which)], colours[std::size_t(which)])
                    .toJson();
            cells.push_back(json::toStd(name));
        };
        cell(QStringLiteral("c1"), a, 0);
        cell(QStringLiteral("c2"), b, 0);
        cell(QStringLiteral("c3"), c, 1);
        // The empty fourth cell is the one to find; the check insists on a null here.
        cells.push_back(nullptr);
        for (std::size_t i = 0; i < offered.counts.size(); ++i) {
            figures[json::toStd(pictureName(request.id, letter(int(i))))] =
                setFigure(offered.counts[i], biggest, kinds[1], colours[1]).toJson();
        }
        QString shown;
        if (change == add) {
            shown = QStringLiteral("%1 %2 get %3 more and make %4. %5 %6 and %3 more make %7.")
                        .arg(a)
                        .arg(upper)
                        .arg(k)
                        .arg(b)
                        .arg(c)
                        .arg(lower)
                        .arg(answer);
        } else if (change == take) {
            shown = QStringLiteral("%1 %2 lose %3 and leave %4. %5 %6 take away %3 leaves %7.")
                        .arg(a)
                        .arg(upper)
                        .arg(k)
                        .arg(b)
                        .arg(c)
                        .arg(lower)
                        .arg(answer);
        } else {
            shown = QStringLiteral("%1 %2 become %3, twice as many. Twice %4 %5 is %6.")
                        .arg(a)
                        .arg(upper)
                        .arg(b)
                        .arg(c)
                        .arg(lower)
                        .arg(answer);
        }
        Json item =
            itemRecord(*this, request,
                       QStringLiteral("The top boxes go together. Which box goes with the "
                                      "bottom box in the same way?"),
                       imageChoices(request, int(offered.counts.size())),
                       QStringLiteral("%1 %2").arg(shown, closing(offered.tempting, request)));
        // The three given pictures are named by the cells of the layout, and the check reads them
        // from there, so this question sets no stem under "assets".
        item["layout"] = Json{{"type", "matrix2x2"}, {"cells", std::move(cells)}};
        item["figures"] = std::move(figures);
        return item;
    });
}

// Counts the three given sets, asks which rules turn the first into the second and applies them to
// the third. Unlike the bead series, it lets rules disagree, as long as just one choice shows a
// predicted number.
Check YoungNumberAnalogies::check(const Json& item) const {
    if (!figuresOf(item)) {
        return rejected(QStringLiteral("the figures are missing or malformed"));
    }
    const Json* layout = item.is_object() ? json::find(item, "layout") : nullptr;
    const Json* type = layout && layout->is_object() ? json::find(*layout, "type") : nullptr;
    const Json* cells = layout && layout->is_object() ? json::find(*layout, "cells") : nullptr;
    if (!type || *type != "matrix2x2" || !cells || !cells->is_array() || cells->size() != 4 ||
        !(*cells)[3].is_null()) {
        return rejected(QStringLiteral("the layout is not a 2x2 grid with its last cell to find"));
    }
    std::vector<long long> counts;
    for (int i = 0; i < 3; ++i) {
        const Json& name = (*cells)[std::size_t(i)];
        const std::optional<Figure> figure =
            name.is_string() ? figureNamed(item, json::toQString(name)) : std::nullopt;
        const std::optional<int> n = figure ? countThings(*figure) : std::nullopt;
        // An empty picture counts as zero things, so it has to be refused here and not by
        // countThings.
        if (!n || *n < 1) {
            return rejected(QStringLiteral("cell %1 does not show things to count").arg(i + 1));
        }
        counts.push_back(*n);
    }
    std::set<long long> predicted;
    QStringList names;
    for (const CountRule& r : setRulesFitting(counts[0], counts[1], counts[2])) {
        // A rule that leaves nothing is dropped with its name: 5 and 2 with a third set of 2 would
        // give -1. If no other rule fits, the question has no answer and is rejected.
        if (r.next >= 1) {
            predicted.insert(r.next);
            names.append(r.name);
        }
    }
    if (predicted.empty()) {
        return rejected(QStringLiteral("no rule of the library gives a set for the last cell"));
    }
    // For 2, 4 and 5 both 7 and 10 are accepted as right, so a record that offers the two together
    // has two matches and not one.
    return checkCountedChoices(
        item, countThings, [&](long long n) { return predicted.contains(n); },
        QStringLiteral("the sets hold %1 things, and the library rules that turn the first into "
                       "the second (%2) give %3")
            .arg(countsText(counts), names.join(QStringLiteral(", ")),
                 countsText(std::vector<long long>(predicted.begin(), predicted.end()))));
}

}  // namespace mindwick::generators
