/*
 * Draws and checks picture rows for young children, in which three or four pictures change by a
 * rule and a gap follows. make lists the rows of a difficulty as pairs of kind and variant, picks
 * one by the number at the end of the request's id, has build turn it into a Series, and gathers
 * wrong pictures that differ from the answer and from each other. check knows nothing of the
 * Series: it reads the drawn pictures back from the item and next works out the coming one from
 * the shapes alone. A drawing in build must therefore change in a way next can read: steady steps,
 * a repeat of two, or shapes added or taken away at the end of the shape list. A variant is a
 * plain number, so variantsOf and build have to split it in the same way.
 */
#include "picture_series.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "motif.h"

namespace mindwick::generators {

namespace {

// An absolute tolerance, used for coordinates, sizes and degrees alike. It absorbs rounding in
// computed steps and is far smaller than any step a row takes.
constexpr double kEps = 1e-6;
// The side of the square picture. The drawings below use fixed positions made for this size, such
// as 60 for the middle, so changing it alone would push them off centre.
constexpr double kCell = 120;
// Height of the ground line. y grows downwards, so a thing standing on the ground has its centre
// at kGround less its own half height and a small gap.
constexpr double kGround = 104;
// Shapes keep clear of the picture's frame by this much.
constexpr double kEdge = 4;

// ---------------------------------------------------------------------------------------------
// Reading the rule of a row.

double turnStep(double from, double to) {
    // fmod keeps the sign of its first argument, so a turn past the top comes out negative: from
    // 315 to 0 gives -315, and adding 360 makes it the 45 that was meant.
    double d = std::fmod(to - from, 360.0);
    if (d < 0) {
        d += 360;
    }
    // Rounding can leave a standstill a hair below nought, which the line above lifts to almost
    // 360. Taking that as 0 keeps a shape that does not turn from seeming to make a full turn.
    return d > 360 - kEps ? 0 : d;
}

// The next of a sequence of numbers: a steady step (turns counted round the circle), or a
// repeat of two. None when neither fits.
std::optional<double> nextNumber(const std::vector<double>& v, bool turn) {
    const std::size_t n = v.size();
    if (n < 2) {
        return std::nullopt;
    }
    // The change that leads into value i, so i must be at least 1.
    const auto step = [&](std::size_t i) {
        return turn ? turnStep(v[i - 1], v[i]) : v[i] - v[i - 1];
    };
    // With two values the loop does not run and their one step counts as steady. That matters for
    // shapes added to a row of three pictures, which may give two groups only. Equal values are
    // steady too, with step 0.
    bool steady = true;
    for (std::size_t i = 2; steady && i < n; ++i) {
        steady = std::abs(step(i) - step(1)) <= kEps;
    }
    if (steady) {
        const double out = v.back() + step(1);
        // Wrapping keeps the predicted turn in the range the drawings use: 270 after 0, 90 and
        // 180, but 0 rather than 360 after 90, 180 and 270.
        return turn ? std::fmod(out, 360.0) : out;
    }
    // Tried only after the steady step has failed. Sizes 34, 16, 34, 16 have steps -18 and 18, but
    // each equals the one two before it, so v[n - 2] = 34 comes next. Two unlike values alone
    // cannot show a repeat, hence the three.
    bool repeats = n >= 3;
    for (std::size_t i = 2; repeats && i < n; ++i) {
        repeats = std::abs(v[i] - v[i - 2]) <= kEps;
    }
    return repeats ? std::optional<double>(v[n - 2]) : std::nullopt;
}

// The next of a sequence of names: the same throughout, or a repeat of two.
std::optional<QString> nextName(const std::vector<QString>& v) {
    // The list must not be empty, as front() is read at once. Both ways into nextShape hand over
    // at least two shapes.
    const std::size_t n = v.size();
    if (std::all_of(v.begin(), v.end(), [&](const QString& s) { return s == v.front(); })) {
        return v.front();
    }
    // Names have no steps, so a change of name can only be read as a, b, a, b. Two different names
    // could go on in many ways and give none.
    bool repeats = n >= 3;
    for (std::size_t i = 2; repeats && i < n; ++i) {
        repeats = v[i] == v[i - 2];
    }
    return repeats ? std::optional<QString>(v[n - 2]) : std::nullopt;
}

// The next of one shape seen in turn in each picture.
std::optional<Shape> nextShape(const std::vector<Shape>& seq, QString& problem) {
    // Starts as a copy of the last shape, and each property below is then overwritten by its own
    // prediction. A property not handled here would keep its last value.
    Shape out = seq.back();
    // Collects one property from every picture and predicts it by the name rule. The result is
    // written only on success; on failure the problem says which property had no rule.
    const auto name = [&](const std::function<QString(const Shape&)>& get, const char* what,
                          QString& into) {
        std::vector<QString> values;
        for (const Shape& s : seq) {
            values.push_back(get(s));
        }
        const std::optional<QString> next = nextName(values);
        if (!next) {
            problem = QStringLiteral("no rule fits the %1 of a shape").arg(QLatin1String(what));
            return false;
        }
        into = *next;
        return true;
    };
    const auto number = [&](const std::function<double(const Shape&)>& get, const char* what,
                            bool turn, double& into) {
        std::vector<double> values;
        for (const Shape& s : seq) {
            values.push_back(get(s));
        }
        const std::optional<double> next = nextNumber(values, turn);
        if (!next) {
            problem = QStringLiteral("no rule fits the %1 of a shape").arg(QLatin1String(what));
            return false;
        }
        into = *next;
        return true;
    };
    // The flip is a yes or no, so it travels as text to be read by the same rule as kinds and
    // fills, and is turned back into a flag below.
    QString mirror;
    // Each property is judged on its own, so one shape may move steadily while its size
    // alternates. The chain stops at the first property without a rule, and that is the one
    // reported.
    if (!name([](const Shape& s) { return s.kind; }, "kind", out.kind) ||
        !name([](const Shape& s) { return s.fill; }, "fill", out.fill) ||
        !name([](const Shape& s) { return s.text; }, "object", out.text) ||
        !name([](const Shape& s) { return s.mirror ? QStringLiteral("1") : QString(); }, "flip",
              mirror) ||
        !number([](const Shape& s) { return s.x; }, "place", false, out.x) ||
        !number([](const Shape& s) { return s.y; }, "height", false, out.y) ||
        !number([](const Shape& s) { return s.r; }, "size", false, out.r) ||
        !number([](const Shape& s) { return s.rot; }, "turn", true, out.rot) ||
        !number([](const Shape& s) { return s.span; }, "arc", false, out.span) ||
        !number([](const Shape& s) { return s.stroke; }, "outline", false, out.stroke)) {
        return std::nullopt;
    }
    out.mirror = !mirror.isEmpty();
    // Must come before the corners are read: the loop below uses the same corner number in every
    // picture and would run past the end of a shorter list.
    for (const Shape& s : seq) {
        if (s.points.size() != out.points.size()) {
            problem = QStringLiteral("a shape's corners come and go");
            return std::nullopt;
        }
    }
    // Every corner's x and y is a sequence of its own. A rising drink works because its top
    // corners climb by equal amounts while its bottom corners stand still.
    for (std::size_t p = 0; p < out.points.size(); ++p) {
        double x = 0;
        double y = 0;
        if (!number([&](const Shape& s) { return s.points[p].x(); }, "corners", false, x) ||
            !number([&](const Shape& s) { return s.points[p].y(); }, "corners", false, y)) {
            return std::nullopt;
        }
        out.points[p] = QPointF(x, y);
    }
    return out;
}

// Compares the written records, so two shapes differ exactly when their records do, without any
// tolerance. Shapes carried from picture to picture must be drawn from the same numbers each time.
bool sameShape(const Shape& a, const Shape& b) {
    return a.toJson() == b.toJson();
}

// A turn as the eye sees it: the shorter way round, after (-180, 180].
double seenTurn(double degrees) {
    // Unlike turnStep this keeps the direction: 315 becomes -45 and -180 becomes 180. stepsPast
    // divides by the result, so a row turning backwards needs its minus sign.
    double d = std::fmod(degrees, 360.0);
    if (d > 180) {
        d -= 360;
    } else if (d <= -180) {
        d += 360;
    }
    return d;
}

// The numbers of a shape a row can change, each with whether it is a turn.
std::vector<std::pair<double, bool>> numbersOf(const Shape& s) {
    // The order is fixed, because stepsPast compares the lists of several shapes entry by entry.
    // Two lists have the same length only if the shapes have the same number of corners.
    std::vector<std::pair<double, bool>> out{{s.x, false},  {s.y, false},    {s.r, false},
                                             {s.rot, true}, {s.span, false}, {s.stroke, false}};
    for (QPointF p : s.points) {
        out.emplace_back(p.x(), false);
        out.emplace_back(p.y(), false);
    }
    return out;
}

// Equal corner counts are part of the test, since they make the number lists of the two shapes
// line up.
bool sameNames(const Shape& a, const Shape& b) {
    return a.kind == b.kind && a.fill == b.fill && a.text == b.text && a.mirror == b.mirror &&
           a.points.size() == b.points.size();
}

// How little `choice` carries one of the row's steady changes on past `expected`, in steps of
// the row: a picture one step past the answer is bigger (fuller, farther) still, and a child
// could fairly take it for the next one. The least (choice - expected) / step above nought,
// over every number that changes by a steady step; none when no number goes on past the
// answer, the choice is not drawn with the expected picture's shapes and names, or the row's
// shapes come and go.
std::optional<double> stepsPast(const std::vector<Figure>& shown, const Figure& expected,
                                const Figure& choice) {
    // Needs at least two pictures in the row, as the first step is read from row[0] and row[1].
    // check calls it only after next has succeeded, and next demands three.
    const std::size_t count = expected.shapes.size();
    // Leaves counted rows out: one apple more each time changes the number of shapes, so a choice
    // with one too many is not measured here.
    if (choice.shapes.size() != count ||
        std::any_of(shown.begin(), shown.end(),
                    [&](const Figure& f) { return f.shapes.size() != count; })) {
        return std::nullopt;
    }
    std::optional<double> least;
    for (std::size_t j = 0; j < count; ++j) {
        const Shape& want = expected.shapes[j];
        // A row whose objects alternate, such as cat, dog, cat, dog, stops here, and so does a
        // choice in another colour or with another object. Such a picture is wrong for a reason a
        // child can name, however its numbers lie.
        if (!sameNames(want, choice.shapes[j]) ||
            std::any_of(shown.begin(), shown.end(),
                        [&](const Figure& f) { return !sameNames(want, f.shapes[j]); })) {
            return std::nullopt;
        }
        std::vector<std::vector<std::pair<double, bool>>> row;
        for (const Figure& f : shown) {
            row.push_back(numbersOf(f.shapes[j]));
        }
        const auto wanted = numbersOf(want);
        const auto got = numbersOf(choice.shapes[j]);
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            const bool turn = wanted[k].second;
            // Turns are measured the short way round, other numbers by plain difference. The same
            // measure serves for the row's step and for the choice, so their quotient counts
            // steps.
            const auto change = [&](double from, double to) {
                return turn ? seenTurn(to - from) : to - from;
            };
            const double step = change(row[0][k].first, row[1][k].first);
            // A number that stands still has no direction to go on in, and dividing by its step
            // would be a division by nought.
            bool steady = std::abs(step) > kEps;
            for (std::size_t i = 2; steady && i < row.size(); ++i) {
                steady = std::abs(change(row[i - 1][k].first, row[i][k].first) - step) <= kEps;
            }
            if (steady) {
                // With radii 10, 17, 24 the step is 7 and the answer 31, so a choice of 38 is 1
                // step past and one of 45 is 2. In a shrinking row both difference and step are
                // negative, so going on still gives a positive number.
                const double past = change(wanted[k].first, got[k].first) / step;
                // The answer itself gives 0 and an earlier picture usually a negative number, and
                // neither carries the change on.
                if (past > kEps) {
                    // The smallest value over all shapes and numbers is kept, because one number
                    // just past the answer is enough to mislead.
                    least = std::min(least.value_or(past), past);
                }
            }
        }
    }
    return least;
}

// ---------------------------------------------------------------------------------------------
// Drawing the rows.

Shape object(const QString& name, double x, double y, double r, double rot = 0) {
    // fits treats r as half the side of the square box the object fills. Properties not set here
    // keep the defaults of Shape.
    Shape s;
    s.kind = QStringLiteral("object");
    s.text = name;
    s.x = x;
    s.y = y;
    s.r = r;
    s.rot = rot;
    return s;
}

Shape line(std::vector<QPointF> points, double stroke = 3) {
    Shape s;
    s.kind = QStringLiteral("line");
    s.fill = QStringLiteral("none");
    s.stroke = stroke;
    s.points = std::move(points);
    return s;
}

// Reuses line for the corners and the outline, then replaces the kind and the fill that line has
// set.
Shape polygon(std::vector<QPointF> points, const QString& fill, double stroke) {
    Shape s = line(std::move(points), stroke);
    s.kind = QStringLiteral("polygon");
    s.fill = fill;
    return s;
}

// Put first in the shape list by the rows that use it. There it stays the same shape in every
// picture, which next reads as a step of 0, or as a kept shape when blocks are added after it.
Shape ground() {
    return line({{10, kGround}, {110, kGround}});
}

// Every picture of a row and every choice is made here, so they share size and frame. next turns
// down a row whose pictures differ in these.
Figure cell(std::vector<Shape> shapes) {
    Figure figure;
    figure.size = QSizeF(kCell, kCell);
    figure.frame = true;
    figure.shapes = std::move(shapes);
    return figure;
}

// Whether every shape stays inside the picture.
bool fits(const Figure& figure) {
    // reach is how far the shape stretches from (x, y) along both axes. Touching the margin still
    // counts as inside: the first of a row of apples has x 15 and r 11 and ends exactly at 4.
    const auto inside = [&](double x, double y, double reach) {
        return x - reach >= kEdge && y - reach >= kEdge && x + reach <= kCell - kEdge &&
               y + reach <= kCell - kEdge;
    };
    return std::all_of(figure.shapes.begin(), figure.shapes.end(), [&](const Shape& s) {
        // Catches rows that shrink away: a snowman starting at 34 and losing 7 each time would
        // have r = -1 five steps on. The test comes before the kind is looked at, so it holds for
        // lines and polygons as well.
        if (s.r <= 0) {
            return false;
        }
        // These are placed by their corners alone; x, y and r play no part, and the width of the
        // outline is not counted.
        if (s.kind == u"line" || s.kind == u"polygon") {
            return std::all_of(s.points.begin(), s.points.end(),
                               [&](QPointF p) { return inside(p.x(), p.y(), 0); });
        }
        // A turned square box needs more room than an upright one. At 45 degrees both sine and
        // cosine are about 0.71, so an object with r 30 reaches about 42.4 from its centre. Other
        // kinds reach r whatever their turn.
        const double turn = qDegreesToRadians(s.rot);
        const double reach =
            s.kind == u"object" ? s.r * (std::abs(std::cos(turn)) + std::abs(std::sin(turn))) : s.r;
        return inside(s.x, s.y, reach);
    });
}

// One row of a series: picture i (0 first; `shown` is the answer), possibly off the page.
struct Series {
    // Pictures 0 to shown - 1 are drawn in the row and term(shown) is the answer.
    int shown = 3;
    // Called long after build has returned, so the functions stored here must hold copies of what
    // they use and no references to locals of build. None means that the row cannot go that far.
    std::function<std::optional<Figure>(int i)> term;
    // Set for rows that repeat after two. make then leaves out its "too far" and "back a step"
    // pictures, because in a plain repeat both would look just like the answer.
    bool cycle = false;
    // Whether the row counts things (one more apple each time): one thing too many is plainly
    // wrong, where a size, place or level one step past the answer could pass for the next.
    bool counted = false;
    // Wrong pictures of this series beyond the common ones, with why ("Picture %1 ...").
    std::vector<std::pair<Figure, QString>> wrong;
    // make joins rule and next into the explanation and drops next when the whole gets too long,
    // so rule has to make sense alone.
    QString rule;  // "Each glass has more water."
    QString next;  // "The next one is full."
};

QString numberWord(int n) {
    static const QStringList words{
        QStringLiteral("none"),  QStringLiteral("one"),   QStringLiteral("two"),
        QStringLiteral("three"), QStringLiteral("four"),  QStringLiteral("five"),
        QStringLiteral("six"),   QStringLiteral("seven"), QStringLiteral("eight"),
        QStringLiteral("nine"),  QStringLiteral("ten")};
    // Numbers outside the list are written in digits, so a longer row would still get a readable
    // sentence.
    return n >= 0 && n < words.size() ? words[n] : QString::number(n);
}

// Things that come in rows, with their plurals.
const std::vector<std::pair<QString, QString>>& countables() {
    // Variants point into this list by position and its length sets the number of rows. Adding,
    // removing or reordering entries changes which row an id leads to; the same holds for the
    // lists below.
    static const std::vector<std::pair<QString, QString>> list{
        {QStringLiteral("apple"), QStringLiteral("apples")},
        {QStringLiteral("strawberry"), QStringLiteral("strawberries")},
        {QStringLiteral("cookie"), QStringLiteral("cookies")},
        {QStringLiteral("cupcake"), QStringLiteral("cupcakes")},
        {QStringLiteral("duck"), QStringLiteral("ducks")},
        {QStringLiteral("carrot"), QStringLiteral("carrots")},
        {QStringLiteral("ladybug"), QStringLiteral("ladybugs")},
        {QStringLiteral("fish"), QStringLiteral("fish")}};
    return list;
}

// Things that turn, and balls that roll.
const QStringList& turners() {
    // A turn must be visible for the question to have one answer, so round things do not belong
    // here.
    static const QStringList list{QStringLiteral("key"),      QStringLiteral("pencil"),
                                  QStringLiteral("banana"),   QStringLiteral("spoon"),
                                  QStringLiteral("carrot"),   QStringLiteral("hammer"),
                                  QStringLiteral("umbrella"), QStringLiteral("paintbrush")};
    return list;
}

const QStringList& balls() {
    // A row takes one ball and its wrong picture usually the next in the list, wrapping at the
    // end, so the list needs at least two.
    static const QStringList list{QStringLiteral("soccer ball"), QStringLiteral("basketball"),
                                  QStringLiteral("tennis ball"), QStringLiteral("baseball"),
                                  QStringLiteral("volleyball")};
    return list;
}

// Each kind belongs to one difficulty in kindsFor, has its number of rows in variantsOf and its
// drawing in build. A new kind needs all three.
enum class Kind {
    GlassFill,
    GlassEmpty,
    Grow,
    Shrink,
    More,
    Fewer,
    Tower,
    Roll,
    Rise,
    Fall,
    Candle,
    Turn,
    Spinner,
    Pairs,
    Sprout,
    RollGrow,
    TurnMove,
    AddTurned,
    RiseGrow,
    BigSmall,
    TwoThings,
    Bounce,
    BigSmallMove
};

// Level 1 has things that fill, grow or add up, level 2 mostly things that lessen or move, level 3
// turns, pairs and growing plants, level 4 two changes at once and level 5 repeats of two. make
// limits the difficulty to 1 to 5 first, so the default case stands for 5.
std::vector<Kind> kindsFor(int difficulty) {
    switch (difficulty) {
        case 1:
            return {Kind::GlassFill, Kind::Grow, Kind::More, Kind::Tower};
        case 2:
            return {Kind::GlassEmpty, Kind::Shrink, Kind::Fewer, Kind::Roll,
                    Kind::Rise,       Kind::Fall,   Kind::Candle};
        case 3:
            return {Kind::Turn, Kind::Spinner, Kind::Pairs, Kind::Sprout};
        case 4:
            return {Kind::RollGrow, Kind::TurnMove, Kind::AddTurned, Kind::RiseGrow};
        default:
            return {Kind::BigSmall, Kind::TwoThings, Kind::Bounce, Kind::BigSmallMove};
    }
}

// Fill and the word for it. build splits tower variants by a literal 4 while variantsOf uses the
// size of this list, so the two have to be changed together.
const std::vector<std::pair<QString, QString>> kTowerColours{
    {QStringLiteral("#E8A33D"), QStringLiteral("orange")},
    {QStringLiteral("#4F8FDB"), QStringLiteral("blue")},
    {QStringLiteral("#6DBB5E"), QStringLiteral("green")},
    {QStringLiteral("#E2584B"), QStringLiteral("red")}};

// The wrong picture shows the other drink, found as the next entry, so at least two with clearly
// different colours are needed.
const std::vector<std::pair<QString, QString>> kDrinks{
    {QStringLiteral("#8FC3EA"), QStringLiteral("water")},
    {QStringLiteral("#F5B041"), QStringLiteral("juice")}};

// Two things that take turns. The wrong pictures come from the pair three places on, which with
// eight pairs is always another pair.
const std::vector<std::pair<QString, QString>> kPairs{
    {QStringLiteral("apple"), QStringLiteral("banana")},
    {QStringLiteral("cat"), QStringLiteral("dog")},
    {QStringLiteral("car"), QStringLiteral("bus")},
    {QStringLiteral("sun"), QStringLiteral("umbrella")},
    {QStringLiteral("cup"), QStringLiteral("spoon")},
    {QStringLiteral("drum"), QStringLiteral("guitar")},
    {QStringLiteral("bee"), QStringLiteral("tulip")},
    {QStringLiteral("cookie"), QStringLiteral("cupcake")}};

// How many rows a kind has; each variant is a different row.
int variantsOf(Kind kind) {
    // Each count is the number of things, or colours, times the number of starts or directions.
    // Where build takes variant % 6 as the thing and variant / 6 as the start, the count must be 6
    // times the starts, or rows would go unused or starts run beyond what the drawing allows.
    const int countable = int(countables().size());
    switch (kind) {
        case Kind::GlassFill:
        case Kind::GlassEmpty:
            return int(kDrinks.size()) * 3;
        case Kind::Grow:
            return 6 * 3;
        case Kind::Shrink:
            return 2 * 3;
        case Kind::More:
        case Kind::Fewer:
            return countable * 2;
        case Kind::Tower:
            return int(kTowerColours.size()) * 2;
        case Kind::Roll:
            return int(balls().size()) * 2;
        case Kind::Rise:
            return 3 * 3;
        case Kind::Fall:
            return 3 * 3;
        case Kind::Candle:
            return 3 * 3;
        case Kind::Turn:
            return int(turners().size()) * 2;
        case Kind::Spinner:
            // Eight starting directions, first turning one way (0 to 7) and then the other (8 to
            // 15).
            return 8 * 2;
        case Kind::Pairs:
            // No second factor: a row of pairs starts with two things whatever the variant, so
            // more variants would only repeat rows.
            return countable;
        case Kind::Sprout:
            return 3 * 2;
        case Kind::RollGrow:
            return 3 * 2;
        case Kind::TurnMove:
        case Kind::AddTurned:
            return int(turners().size()) * 2;
        case Kind::RiseGrow:
            return 2 * 4;
        case Kind::BigSmall:
            return 6 * 2;
        case Kind::TwoThings:
            return int(kPairs.size()) * 2;
        case Kind::Bounce:
            return int(balls().size()) * 2;
        case Kind::BigSmallMove:
            return 4 * 2;
    }
    // Reached by no kind listed above. A kind without a case would give no rows and so never be
    // asked.
    return 0;
}

// "Picture %1 shows a cookie, not an apple."
QString otherThing(const ObjectTable& table, const QString& shown, const QString& meant) {
    const ObjectTable::Object* a = table.object(shown);
    const ObjectTable::Object* b = table.object(meant);
    // The first argument puts %1 back in place, so that make can fill in the choice's letter once
    // it is known. All three go into one arg call, which replaces them together; chained calls
    // would fill the restored %1 with the next text. An object missing from the table is named by
    // its plain name.
    return QStringLiteral("Picture %1 shows %2, not %3.")
        .arg(QStringLiteral("%1"), a ? a->phrase : shown, b ? b->phrase : meant);
}

// With two drinks, variants 0 to 5 split into the drink (variant % 2) and the start (variant / 2).
// Filling from start 2 shows levels 2, 3, 4 and ends at 5; emptying from start 2 shows 3, 2, 1 and
// ends at 0.
Series glass(int variant, bool filling) {
    // Plain references, not a structured binding: lambdas below capture them, which clang 14
    // does not allow for bindings.
    const auto& drinkEntry = kDrinks[std::size_t(variant % int(kDrinks.size()))];
    const QString& colour = drinkEntry.first;
    const QString& drink = drinkEntry.second;
    const int start = variant / int(kDrinks.size());  // 0 to 2
    const auto draw = [](int level, const QString& fill) {
        // A glass wider at the top; the water's top edge follows its sides.
        const double top = 100 - 14.0 * level;
        // The sides of the glass move out by 10 over a height of 78, and the drink follows them.
        // At level 5 the top is at 30 and each side moves out by about 9. As this grows evenly
        // with the level, next finds steady steps in the corners.
        const double spread = 10 * (100 - top) / 78;
        // At level 0 the drink is a flat polygon on the bottom of the glass. It keeps its four
        // corners, so an empty glass still has the same shapes as the others and the row can be
        // read.
        return cell(
            {polygon({{42 - spread, top}, {78 + spread, top}, {78, 100}, {42, 100}}, fill, 0),
             line({{32, 22}, {42, 100}, {78, 100}, {88, 22}})});
    };
    const auto levelAt = [=](int i) { return filling ? start + i : 5 - start - i; };
    Series series;
    series.term = [=](int i) {
        const int level = levelAt(i);
        // No such glass outside 0 to 5. The row and its answer stay within the range for every
        // start; it is the picture two steps past the answer that may not exist, and make then
        // goes without it.
        return level < 0 || level > 5 ? std::nullopt : std::optional<Figure>(draw(level, colour));
    };
    const int answer = levelAt(3);
    const auto& [otherColour, otherDrink] =
        kDrinks[std::size_t((variant + 1) % int(kDrinks.size()))];
    // Right level, wrong drink: only the fill differs from the answer.
    series.wrong.emplace_back(
        draw(answer, otherColour),
        QStringLiteral("Picture %1 has %2, not %3.").arg(QStringLiteral("%1"), otherDrink, drink));
    series.wrong.emplace_back(draw(filling ? 0 : 5, colour),
                              QStringLiteral("Picture %1 starts over."));
    series.rule = QStringLiteral("Each glass has %1 %2.")
                      .arg(filling ? QStringLiteral("more") : QStringLiteral("less"), drink);
    // The full and the empty glass are asked for before the direction, since the answer can end at
    // either limit.
    series.next = answer == 5   ? QStringLiteral("The next one is full.")
                  : answer == 0 ? QStringLiteral("The next one is empty.")
                  : filling     ? QStringLiteral("The next one has even more.")
                                : QStringLiteral("The next one has even less.");
    return series;
}

// Gives none when the object table lacks a name the row needs, and make then gives that attempt
// up. Wrong pictures are drawn with the same function as the row, so they differ from the answer
// in the one thing that was changed.
std::optional<Series> build(Kind kind, int variant, const ObjectTable& table) {
    Series series;
    const auto known = [&](const QString& name) { return table.object(name) != nullptr; };
    // Wraps round, so a whole variant number can be passed, and variant + 1 gives a neighbour that
    // differs as long as the list has two or more entries.
    const auto pick = [&](const QStringList& from, int at) { return from[at % from.size()]; };
    switch (kind) {
        case Kind::GlassFill:
        case Kind::GlassEmpty:
            return glass(variant, kind == Kind::GlassFill);
        case Kind::Grow:
        case Kind::Shrink: {
            const bool grow = kind == Kind::Grow;
            const QStringList things =
                grow ? QStringList{QStringLiteral("balloon"),   QStringLiteral("apple"),
                                   QStringLiteral("cookie"),    QStringLiteral("soccer ball"),
                                   QStringLiteral("sunflower"), QStringLiteral("orange")}
                     : QStringList{QStringLiteral("snowman"), QStringLiteral("ice")};
            const QString thing = pick(things, variant);
            const QString other = pick(things, variant + 1);
            const int start = variant / int(things.size());
            if (!known(thing) || !known(other)) {
                return std::nullopt;
            }
            // Growing rows start at 10, 12 or 14 and reach 31, 33 or 35 in the answer. Shrinking
            // ones start at 40, 37 or 34 and reach 19, 16 or 13.
            const double r0 = grow ? 10 + 2 * start : 40 - 3 * start;
            const double step = grow ? 7 : -7;
            const auto draw = [=](const QString& name, int i) {
                const double r = r0 + step * i;
                // A melting thing has to stay on the ground, so its centre sinks as it shrinks: y
                // is 102 - r and the lower edge stays at 102. Size and height both change by 7
                // each time, which next reads as two steady steps.
                return grow ? cell({object(name, 60, 60, r)})
                            : cell({ground(), object(name, 60, kGround - 2 - r, r)});
            };
            series.term = [=](int i) { return draw(thing, i); };
            series.wrong.emplace_back(draw(other, 3), otherThing(table, other, thing));
            // Ice takes no article: "Ice melts" but "The snowman melts".
            const QString said = thing == QStringLiteral("ice") ? QStringLiteral("ice")
                                                                : QStringLiteral("the ") + thing;
            series.rule =
                grow
                    ? QStringLiteral("Each %1 is bigger than the one before.").arg(thing)
                    : QStringLiteral("%1 melts and gets smaller each time.").arg(capitalized(said));
            series.next = grow ? QStringLiteral("So the next one is even bigger.")
                               : QStringLiteral("So next it is even smaller.");
            return series;
        }
        case Kind::More:
        case Kind::Fewer:
        case Kind::Pairs: {
            const auto& countable = countables()[std::size_t(variant % int(countables().size()))];
            const QString& thing = countable.first;
            const QString& things = countable.second;
            // Three places on in a list of eight is always another thing.
            const auto& [other, others] =
                countables()[std::size_t((variant + 3) % int(countables().size()))];
            if (!known(thing) || !known(other)) {
                return std::nullopt;
            }
            const bool pairs = kind == Kind::Pairs;
            const bool more = kind != Kind::Fewer;
            const int start = variant / int(countables().size());
            const auto countAt = [=](int i) {
                // Pairs go 2, 4, 6, 8 and then 10. Single things go 1, 2, 3 and then 4, or one
                // more throughout; going away they run 5, 4, 3 and then 2, or one fewer
                // throughout.
                return pairs ? 2 * (1 + i) : more ? 1 + start + i : 5 - start - i;
            };
            const auto draw = [=](const QString& name, int count) {
                std::vector<Shape> shapes;
                for (int j = 0; j < count; ++j) {
                    // The place depends on j alone, so a picture keeps all things of the one
                    // before exactly where they were, as next demands. Pairs stand in columns of
                    // two: ten things reach x 104 and end at 114, inside the limit of 116. Five
                    // single things end at 112, while a sixth would not fit.
                    shapes.push_back(pairs ? object(name, 16 + 22 * (j / 2), j % 2 ? 76 : 44, 10)
                                           : object(name, 15 + 21.5 * j, 60, 11));
                }
                return cell(shapes);
            };
            series.shown = pairs ? 4 : 3;
            series.counted = true;
            series.term = [=](int i) {
                // A count of nought is allowed and gives an empty picture: after 4, 3, 2 and the
                // answer 1 it is the one that goes too far.
                return countAt(i) < 0 ? std::nullopt
                                      : std::optional<Figure>(draw(thing, countAt(i)));
            };
            const int answer = countAt(series.shown);
            series.wrong.emplace_back(draw(other, answer),
                                      QStringLiteral("Picture %1 has %2, not %3.")
                                          .arg(QStringLiteral("%1"), others, things));
            if (pairs) {
                // Nine things instead of ten, for a child who saw that more are added but not how
                // many.
                series.wrong.emplace_back(draw(thing, answer - 1),
                                          QStringLiteral("Picture %1 adds only one."));
                series.rule = QStringLiteral("Each picture adds two more %1.").arg(things);
                series.next = QStringLiteral("So the next one adds two more.");
            } else if (more) {
                series.rule = QStringLiteral("Each picture has one more %1.").arg(thing);
                series.next = QStringLiteral("The next one has %1.").arg(numberWord(answer));
            } else {
                series.rule = QStringLiteral("Each time, one %1 is gone.").arg(thing);
                series.next = QStringLiteral("The next one has %1.").arg(numberWord(answer));
            }
            return series;
        }
        case Kind::Tower: {
            const auto& tower = kTowerColours[std::size_t(variant % 4)];
            const QString& fill = tower.first;
            const QString& colour = tower.second;
            const auto& [otherFill, otherColour] = kTowerColours[std::size_t((variant + 1) % 4)];
            // Variants 0 to 3 start with one block and 4 to 7 with two, so the answer has four or
            // five.
            const int start = 1 + variant / 4;
            const auto draw = [](const QString& blockFill, int count) {
                // The ground comes first and blocks are added from the bottom up, so that each
                // tower begins with all shapes of the one before.
                std::vector<Shape> shapes{ground()};
                for (int j = 0; j < count; ++j) {
                    Shape block;
                    block.kind = QStringLiteral("square");
                    block.x = 60;
                    // Counted up from the ground: 1.5 for half the line's width, 9 for half a
                    // block, then 18 for each block below. The centres are 93.5, 75.5, 57.5 and so
                    // on.
                    block.y = kGround - 1.5 - 9 - 18 * j;
                    // The r of a square is taken from the centre to a corner. With 9 times the
                    // root of 2 the side is 18, the same as the step between blocks, so they sit
                    // on each other without a gap.
                    block.r = 9 * std::sqrt(2.0);
                    block.fill = blockFill;
                    block.stroke = 2.5;
                    shapes.push_back(block);
                }
                return cell(shapes);
            };
            series.counted = true;
            series.term = [=](int i) { return draw(fill, start + i); };
            series.wrong.emplace_back(draw(otherFill, start + 3),
                                      QStringLiteral("Picture %1 has %2 blocks, not %3 ones.")
                                          .arg(QStringLiteral("%1"), otherColour, colour));
            series.rule = QStringLiteral("Each tower has one more block.");
            series.next = QStringLiteral("The next one has %1 blocks.").arg(numberWord(start + 3));
            return series;
        }
        case Kind::Roll: {
            const QString ball = pick(balls(), variant);
            const QString other = pick(balls(), variant + 1);
            if (!known(ball) || !known(other)) {
                return std::nullopt;
            }
            const bool right = variant / int(balls().size()) == 0;
            const auto draw = [=](const QString& name, int i) {
                // To the right the ball stands at 16, 37, 58 and then 79; to the left it starts at
                // 104 and mirrors this. Two steps past the answer would be 121 or -1, so these
                // rows have no picture that goes too far.
                return cell({ground(), object(name, right ? 16 + 21 * i : 104 - 21 * i,
                                              kGround - 2 - 12, 12)});
            };
            series.term = [=](int i) { return draw(ball, i); };
            series.wrong.emplace_back(draw(other, 3), otherThing(table, other, ball));
            series.rule = QStringLiteral("The %1 rolls one step each time.").arg(ball);
            series.next = QStringLiteral("So next it rolls one more step.");
            return series;
        }
        case Kind::Rise:
        case Kind::Fall: {
            const bool rise = kind == Kind::Rise;
            const QStringList things =
                rise ? QStringList{QStringLiteral("balloon"), QStringLiteral("kite"),
                                   QStringLiteral("rocket")}
                     : QStringList{QStringLiteral("leaf"), QStringLiteral("feather"),
                                   QStringLiteral("apple")};
            const QString thing = pick(things, variant);
            const QString other = pick(things, variant + 1);
            if (!known(thing) || !known(other)) {
                return std::nullopt;
            }
            const double x = 44 + 16 * (variant / 3);
            const auto draw = [=](const QString& name, int i) {
                // y grows downwards, so rising means subtracting: 90, 73, 56 and then 39. Falling
                // goes 18, 36, 54 and then 72. The side-to-side place is fixed for the row and
                // only makes variants.
                return cell({ground(), object(name, x, rise ? 90 - 17 * i : 18 + 18 * i, 13)});
            };
            series.term = [=](int i) { return draw(thing, i); };
            series.wrong.emplace_back(draw(other, 3), otherThing(table, other, thing));
            series.rule = rise ? QStringLiteral("The %1 goes up each time.").arg(thing)
                               : QStringLiteral("The %1 falls lower each time.").arg(thing);
            series.next = rise ? QStringLiteral("So next it is even higher.")
                               : QStringLiteral("So next it is even lower.");
            return series;
        }
        case Kind::Candle: {
            static const QStringList bodies{QStringLiteral("white"), QStringLiteral("#F4A6B8"),
                                            QStringLiteral("#A8D8F0")};
            const QString body = pick(bodies, variant);
            // The candle starts at 30, 34 or 38 and burns down 14 each time, to 72, 76 or 80 in
            // the answer. The lowest start height still leaves room for the flame, whose tip is 22
            // above it.
            const double top0 = 30 + 4 * (variant / 3);
            const auto draw = [=](int i, bool lit) {
                // Wick, flame and the top of the body all hang on t and move down together, while
                // the foot of the candle stays put. next sees the same steady step in each moving
                // corner.
                const double t = top0 + 14 * i;
                std::vector<Shape> shapes{
                    line({{36, kGround}, {84, kGround}}),
                    polygon({{50, t}, {70, t}, {70, kGround - 1}, {50, kGround - 1}}, body, 2.5)};
                if (lit) {
                    shapes.push_back(line({{60, t - 4}, {60, t}}, 2));
                    shapes.push_back(
                        polygon({{60, t - 22}, {66, t - 11}, {60, t - 4}, {54, t - 11}},
                                QStringLiteral("yellow"), 1.5));
                }
                return cell(shapes);
            };
            // Below this height too little candle is left to show. The answer ends at 80 at most,
            // well above the limit of 89, but two more steps would pass it.
            series.term = [=](int i) {
                return top0 + 14 * i > kGround - 15 ? std::nullopt
                                                    : std::optional<Figure>(draw(i, true));
            };
            // Right height, but without the two shapes of wick and flame, so it also differs in
            // its number of shapes.
            series.wrong.emplace_back(draw(3, false), QStringLiteral("Picture %1 has no flame."));
            series.rule = QStringLiteral("The candle gets shorter each time.");
            series.next = QStringLiteral("So the next one is even shorter.");
            return series;
        }
        case Kind::Turn:
        case Kind::Spinner: {
            const bool spinner = kind == Kind::Spinner;
            const QString thing = pick(turners(), variant);
            if (!spinner && !known(thing)) {
                return std::nullopt;
            }
            // A thing starts upright or turned by 90 degrees; the arrow starts in any of eight
            // directions.
            const double start =
                spinner ? 45.0 * (variant % 8) : 90.0 * (variant / int(turners().size()));
            const double step = spinner && variant >= 8 ? -45 : 45;
            // Grey or black only varies the look. It depends on the variant and not on i, so the
            // arrow keeps its colour through the row.
            const bool grey = spinner && variant % 3 == 0;
            const auto draw = [=](int i, bool mirror) {
                // The inner fmod may leave a negative turn, as with -45; adding 360 and wrapping
                // again gives 315. All turns therefore lie from 0 up to 360, the form in which
                // next gives its prediction.
                const double rot = std::fmod(std::fmod(start + step * i, 360.0) + 360.0, 360.0);
                if (!spinner) {
                    Shape s = object(thing, 60, 60, 30, rot);
                    s.mirror = mirror;
                    return cell({s});
                }
                Shape face;
                face.kind = QStringLiteral("circle");
                face.r = 48;
                std::vector<Shape> shapes{face};
                // Four fixed marks at top, right, bottom and left help the eye to judge how far
                // the arrow has turned. They are the same in every picture and so do not disturb
                // the rule.
                for (QPointF at :
                     {QPointF(60, 20), QPointF(100, 60), QPointF(60, 100), QPointF(20, 60)}) {
                    Shape tick;
                    tick.kind = QStringLiteral("dot");
                    tick.x = at.x();
                    tick.y = at.y();
                    tick.r = 3.5;
                    tick.fill = QStringLiteral("black");
                    shapes.push_back(tick);
                }
                Shape arrow;
                arrow.kind = QStringLiteral("arrow");
                arrow.r = 34;
                arrow.rot = rot;
                arrow.fill = grey ? QStringLiteral("grey") : QStringLiteral("black");
                arrow.stroke = 2;
                shapes.push_back(arrow);
                return cell(shapes);
            };
            series.shown = 4;
            series.term = [=](int i) { return draw(i, false); };
            if (!spinner) {
                // The same turn as the answer but mirrored, so only the flip tells the two apart.
                series.wrong.emplace_back(draw(4, true),
                                          QStringLiteral("Picture %1 is flipped, not turned."));
            }
            series.rule = QStringLiteral("The %1 turns a little each time.")
                              .arg(spinner ? QStringLiteral("arrow") : thing);
            series.next = QStringLiteral("So next it turns a little more.");
            return series;
        }
        case Kind::Sprout: {
            static const QStringList plants{QStringLiteral("sprout"), QStringLiteral("tree"),
                                            QStringLiteral("tulip")};
            const QString plant = pick(plants, variant);
            if (!known(plant)) {
                return std::nullopt;
            }
            const double r0 = 8 + 2 * (variant / 3);
            const auto draw = [=](int i, bool grounded) {
                const double r = r0 + 6 * i;
                // On the ground the foot stays at 103 while the plant grows, so the centre rises
                // by 6 each time. Floating, the centre is at 50: for a plant of r 32 that is 21
                // above the right place of 71, or 3.5 steps on, beyond the two steps that check
                // asks for.
                return cell({ground(), object(plant, 60, grounded ? kGround - 1 - r : 50, r)});
            };
            series.shown = 4;
            series.term = [=](int i) { return draw(i, true); };
            series.wrong.emplace_back(draw(4, false),
                                      QStringLiteral("Picture %1 is not on the ground."));
            series.rule =
                QStringLiteral("The %1 grows bigger each time.")
                    .arg(plant == QStringLiteral("tree") ? plant : QStringLiteral("plant"));
            series.next = QStringLiteral("So the next one is even bigger.");
            return series;
        }
        case Kind::RollGrow:
        case Kind::RiseGrow:
        case Kind::TurnMove: {
            // Two changes at once: `a` and `b` are the two steps; the wrong pictures keep one.
            QString thing;
            // Held as a std::function because each of the three branches stores a different lambda
            // in it. They copy thing, so it has to be set before draw is.
            std::function<Figure(double a, double b)> draw;
            if (kind == Kind::RollGrow) {
                static const QStringList things{QStringLiteral("soccer ball"),
                                                QStringLiteral("basketball"),
                                                QStringLiteral("orange")};
                thing = pick(things, variant);
                const bool right = variant < 3;
                draw = [=](double a, double b) {
                    // The radius goes 8, 11, 14, 17 and then 20. Rolling right, the answer stands
                    // at x 94 and ends at 114, just inside the limit. The height follows the
                    // radius, so the ball stays on the ground as it grows.
                    const double r = 8 + 3 * b;
                    return cell({ground(), object(thing, right ? 14 + 20 * a : 106 - 20 * a,
                                                  kGround - 2 - r, r)});
                };
                series.rule =
                    QStringLiteral("The %1 rolls along and gets bigger each time.").arg(thing);
            } else if (kind == Kind::RiseGrow) {
                thing = variant % 2 ? QStringLiteral("kite") : QStringLiteral("balloon");
                const double x = 42 + 12 * (variant / 2);
                draw = [=](double a, double b) {
                    return cell({ground(), object(thing, x, 92 - 14 * a, 8 + 3 * b)});
                };
                series.rule =
                    QStringLiteral("The %1 goes up and gets bigger each time.").arg(thing);
            } else {
                thing = pick(turners(), variant);
                const double start = 90.0 * (variant / int(turners().size()));
                draw = [=](double a, double b) {
                    // Quarter turns, so four steps bring the thing back to the turn it started
                    // with, now at the far end of the row. At quarter turns the box needs no extra
                    // room: the answer at x 96 with r 14 ends at 110.
                    return cell(
                        {object(thing, 20 + 19 * a, 60, 14, std::fmod(start + 90 * b, 360.0))});
                };
                series.rule = QStringLiteral("The %1 moves along and turns each time.").arg(thing);
            }
            if (!known(thing)) {
                return std::nullopt;
            }
            series.shown = 4;
            // Both changes take the same step number in the true row; the wrong pictures are made
            // by letting one of them lag behind.
            series.term = [=](int i) { return draw(i, i); };
            const bool turning = kind == Kind::TurnMove;
            // One step on in place but with the last picture's size or turn; the next entry is the
            // reverse, with the new size or turn at the old place.
            series.wrong.emplace_back(draw(4, 3),
                                      turning ? QStringLiteral("Picture %1 did not turn.")
                                              : QStringLiteral("Picture %1 did not get bigger."));
            series.wrong.emplace_back(draw(3, 4), kind == Kind::RiseGrow
                                                      ? QStringLiteral("Picture %1 did not go up.")
                                                      : QStringLiteral("Picture %1 did not move."));
            series.next = QStringLiteral("So next it does both again.");
            return series;
        }
        case Kind::AddTurned: {
            const QString thing = pick(turners(), variant);
            if (!known(thing)) {
                return std::nullopt;
            }
            const double start = 90.0 * (variant / int(turners().size()));
            const auto draw = [=](int count, bool lastTurned) {
                std::vector<Shape> shapes;
                for (int j = 0; j < count; ++j) {
                    // Each thing is turned 90 degrees more than the one before it. In the wrong
                    // picture the newest takes the turn of its neighbour: for five things the last
                    // has 270 degrees added instead of 360.
                    const int turns = j == count - 1 && !lastTurned ? j - 1 : j;
                    shapes.push_back(
                        object(thing, 16 + 22 * j, 60, 10, std::fmod(start + 90 * turns, 360.0)));
                }
                return cell(shapes);
            };
            series.shown = 4;
            series.counted = true;
            series.term = [=](int i) { return draw(1 + i, true); };
            series.wrong.emplace_back(draw(5, false),
                                      QStringLiteral("In picture %1, the new one is not turned."));
            series.rule =
                QStringLiteral("Each picture adds one more %1, turned a little more.").arg(thing);
            series.next = QStringLiteral("So the next one has five.");
            return series;
        }
        case Kind::BigSmall:
        case Kind::BigSmallMove: {
            static const QStringList things{
                QStringLiteral("apple"),       QStringLiteral("balloon"), QStringLiteral("cookie"),
                QStringLiteral("soccer ball"), QStringLiteral("cupcake"), QStringLiteral("drum")};
            const bool moving = kind == Kind::BigSmallMove;
            // The moving rows use only the first four things. 4 and 6 are also the factors in
            // variantsOf, and variant / count below relies on that.
            const int count = moving ? 4 : 6;
            const QString thing = pick(things.mid(0, count), variant);
            const QString other = pick(things.mid(0, count), variant + 1);
            if (!known(thing) || !known(other)) {
                return std::nullopt;
            }
            const bool bigFirst = variant / count == 0;
            // Moving things are smaller because five places have to fit: the last centre is at 98
            // and a big one ends at 114.
            const double big = moving ? 16 : 34;
            const double small = moving ? 9 : 16;
            // Even pictures have the size the row began with. The answer is picture 4, so it is as
            // big or small as the first one.
            const auto sizeAt = [=](int i) { return (i % 2 == 0) == bigFirst ? big : small; };
            const auto draw = [=](const QString& name, int place, double r) {
                return cell({object(name, moving ? 20 + 19.5 * place : 60, 60, r)});
            };
            series.shown = 4;
            series.cycle = true;
            series.term = [=](int i) { return draw(thing, moving ? i : 0, sizeAt(i)); };
            const double answer = sizeAt(4);
            const double otherSize = answer == big ? small : big;
            if (moving) {
                series.wrong.emplace_back(draw(thing, 4, otherSize),
                                          QStringLiteral("Picture %1 is the wrong size."));
                series.wrong.emplace_back(draw(thing, 3, answer),
                                          QStringLiteral("Picture %1 did not move."));
                // A size halfway between, 12.5 here, fits neither half of the repeat.
                series.wrong.emplace_back(draw(thing, 4, (big + small) / 2),
                                          QStringLiteral("Picture %1 is not big or small."));
                series.rule = QStringLiteral("The %1 moves along. It goes %2.")
                                  .arg(thing, bigFirst ? QStringLiteral("big, small, big, small")
                                                       : QStringLiteral("small, big, small, big"));
            } else {
                series.wrong.emplace_back(draw(thing, 0, (big + small) / 2),
                                          QStringLiteral("Picture %1 is the wrong size."));
                series.wrong.emplace_back(draw(other, 0, answer), otherThing(table, other, thing));
                // 44 instead of 34: clearly outside the repeat and still inside the frame.
                series.wrong.emplace_back(draw(thing, 0, big + 10),
                                          QStringLiteral("Picture %1 is too big."));
                series.rule = QStringLiteral("The %1 goes %2.")
                                  .arg(thing, bigFirst ? QStringLiteral("big, small, big, small")
                                                       : QStringLiteral("small, big, small, big"));
            }
            series.next = QStringLiteral("So next it is %1.")
                              .arg(answer == big ? QStringLiteral("big") : QStringLiteral("small"));
            return series;
        }
        case Kind::TwoThings: {
            const auto& [first, second] = kPairs[std::size_t(variant % int(kPairs.size()))];
            // Variants from 8 on use the same pairs the other way round, which makes another row
            // with another answer.
            const bool swap = variant >= int(kPairs.size());
            const QString a = swap ? second : first;
            const QString b = swap ? first : second;
            const auto& [third, fourth] = kPairs[std::size_t((variant + 3) % int(kPairs.size()))];
            if (!known(a) || !known(b) || !known(third) || !known(fourth)) {
                return std::nullopt;
            }
            const auto draw = [](const QString& name, double r) {
                return cell({object(name, 60, 60, r)});
            };
            series.shown = 4;
            series.cycle = true;
            // Even pictures show a, so the answer is a and the last picture shown is b. Both have
            // the same size, which leaves the object as the only change.
            series.term = [=](int i) { return draw(i % 2 ? b : a, 30); };
            series.wrong.emplace_back(draw(third, 30), otherThing(table, third, a));
            series.wrong.emplace_back(draw(a, 16), QStringLiteral("Picture %1 is too small."));
            series.wrong.emplace_back(draw(fourth, 30), otherThing(table, fourth, a));
            series.rule = QStringLiteral("The pictures go %1, %2, %1, %2.").arg(a, b);
            series.next = QStringLiteral("So next comes the %1.").arg(a);
            return series;
        }
        case Kind::Bounce: {
            const QString ball = pick(balls(), variant);
            if (!known(ball)) {
                return std::nullopt;
            }
            const bool upFirst = variant / int(balls().size()) == 0;
            // 36 is up and 84 is down. The answer, picture 4, is at the height the row began with,
            // while picture 3 has the other one.
            const auto heightAt = [=](int i) { return (i % 2 == 0) == upFirst ? 36.0 : 84.0; };
            const auto draw = [=](int place, double y) {
                return cell({ground(), object(ball, 16 + 21 * place, y, 12)});
            };
            series.shown = 4;
            series.cycle = true;
            series.term = [=](int i) { return draw(i, heightAt(i)); };
            // The place of the answer with the height of the last picture. The next entry swaps
            // this: right height, old place.
            series.wrong.emplace_back(draw(4, heightAt(3)),
                                      QStringLiteral("Picture %1 is at the wrong height."));
            series.wrong.emplace_back(draw(3, heightAt(4)),
                                      QStringLiteral("Picture %1 did not move along."));
            series.wrong.emplace_back(draw(4, 60), QStringLiteral("Picture %1 is not up or down."));
            series.rule = QStringLiteral("The %1 bounces along: %2.")
                              .arg(ball, upFirst ? QStringLiteral("up, down, up, down")
                                                 : QStringLiteral("down, up, down, up"));
            series.next = upFirst ? QStringLiteral("So next it is up.")
                                  : QStringLiteral("So next it is down.");
            return series;
        }
    }
    return std::nullopt;
}

// Which of `count` rows question `number` of a pack asks (numbers "...-007" at the end of the
// ids; neighbouring numbers share a difficulty): stepping through the rows by a step sharing no
// factor with their count, from a start set by the rest of the id, never gives two numbers
// closer than `count` the same row.
struct Spread {
    quint64 start = 0;
    int number = 0;
    int step = 1;
    int count = 1;
    // The sum is worked out in 64 bits, as a six-digit number times the step can exceed an int. n
    // must not be negative, which make sees to.
    int rowOf(int n) const { return int((start + quint64(n) * quint64(step)) % quint64(count)); }
};

std::optional<Spread> spreadOf(const Request& request, int count) {
    // Counts the digits at the end of the id, at most six, so that toInt below cannot overflow.
    // The part before them is what a pack's ids have in common.
    qsizetype digits = 0;
    while (digits < request.id.size() && digits < 6 &&
           request.id[request.id.size() - 1 - digits].isDigit()) {
        ++digits;
    }
    // Without a number there is nothing to step through. make then draws its row at random from
    // all of them.
    if (digits == 0 || count <= 0) {
        return std::nullopt;
    }
    // Worked out from the characters alone, so the same id gives the same start in every run.
    // Unsigned overflow wraps by the rules of the language and is wanted here.
    quint64 hash = 14695981039346656037ULL;
    for (const QChar c : request.id.left(request.id.size() - digits)) {
        hash = (hash ^ c.unicode()) * 1099511628211ULL;
    }
    // A step of about 0.618 of the count sets neighbours far apart: 48 rows give 29, so from row 0
    // the questions go to 29, 10, 39, 20. At least 1 is needed, or a tiny count would leave every
    // number on the same row.
    Spread spread{.start = hash % quint64(count),
                  .number = request.id.right(digits).toInt(),
                  .step = std::max(1, int(count * 0.618)),
                  .count = count};
    // A shared factor would visit only part of the rows. With 65 rows the step is first 40, which
    // shares 5 and would reach 13 rows; 41 reaches all 65. The loop ends at count - 1 at the
    // latest, which shares no factor with count.
    while (std::gcd(spread.step, count) != 1) {
        ++spread.step;
    }
    return spread;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<Figure> PictureSeries::next(const std::vector<Figure>& shown, QString* problem) {
    QString why;
    // The reason is written only when the caller gave a place for it, so problem may be null.
    const auto fail = [&](const QString& reason) -> std::optional<Figure> {
        if (problem) {
            *problem = reason;
        }
        return std::nullopt;
    };
    // Two pictures fit a steady step whatever they show; the third is the first that can confirm
    // or refute it.
    if (shown.size() < 3) {
        return fail(QStringLiteral("too few pictures to see a rule"));
    }
    for (const Figure& f : shown) {
        if (f.size != shown.front().size || f.card != shown.front().card ||
            f.frame != shown.front().frame) {
            return fail(QStringLiteral("the pictures of the row differ in size or look"));
        }
    }
    const std::size_t n = shown.size();
    // As int, because the difference below may be negative and size() is unsigned.
    const auto count = [&](std::size_t i) { return int(shown[i].shapes.size()); };
    const int change = count(1) - count(0);
    // The number of shapes must change by the same amount each time. This also makes the later
    // reads sound: every picture has the shapes that change promises.
    for (std::size_t i = 2; i < n; ++i) {
        if (count(i) - count(i - 1) != change) {
            return fail(QStringLiteral("the number of shapes changes unevenly"));
        }
    }
    // Each picture keeps the first shapes of the one before (or of the one after, when shapes
    // go away).
    const auto keeps = [&](const Figure& more, const Figure& fewer) {
        // The first argument must have at least as many shapes as the second. Compares from the
        // front, so shapes may come and go only at the end of the list.
        for (std::size_t j = 0; j < fewer.shapes.size(); ++j) {
            if (!sameShape(more.shapes[j], fewer.shapes[j])) {
                return false;
            }
        }
        return true;
    };
    // Takes size and frame from the last picture, and its shapes as a starting point for each of
    // the three cases below.
    Figure out = shown.back();
    if (change == 0) {
        for (int j = 0; j < count(0); ++j) {
            // Shapes are matched by their position in the list and not by looks. A row must draw
            // its parts in the same order each time.
            std::vector<Shape> seq;
            for (const Figure& f : shown) {
                seq.push_back(f.shapes[std::size_t(j)]);
            }
            const std::optional<Shape> shape = nextShape(seq, why);
            if (!shape) {
                return fail(why);
            }
            out.shapes[std::size_t(j)] = *shape;
        }
        return out;
    }
    if (change < 0) {
        for (std::size_t i = 1; i < n; ++i) {
            if (!keeps(shown[i - 1], shown[i])) {
                return fail(QStringLiteral("shapes go away from the middle of a picture"));
            }
        }
        // After 2, 1, 0 the next picture would need -1 shapes, and the resize below would ask for
        // an enormous size.
        if (count(n - 1) + change < 0) {
            return fail(QStringLiteral("nothing is left to take away"));
        }
        // Cuts from the end, the same end from which the row has been losing shapes.
        out.shapes.resize(std::size_t(count(n - 1) + change));
        return out;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (!keeps(shown[i], shown[i - 1])) {
            return fail(QStringLiteral("a picture does not keep the one before"));
        }
    }
    // The shapes each picture adds, and the first picture's last ones when they are alike.
    const std::size_t m = std::size_t(change);
    std::vector<std::vector<Shape>> groups;
    // Group i holds what picture i has beyond picture i - 1. Three pictures give two groups, four
    // give three.
    for (std::size_t i = 1; i < n; ++i) {
        groups.emplace_back(shown[i].shapes.begin() + count(i - 1), shown[i].shapes.end());
    }
    // Taking in the first picture gives one more group and so a stricter test of the rule. A
    // tower's first picture is ground and one block; the block joins in, and the heights 93.5,
    // 75.5, 57.5 lead to 39.5.
    if (std::size_t(count(0)) >= m) {
        std::vector<Shape> first(shown[0].shapes.end() - std::ptrdiff_t(m), shown[0].shapes.end());
        bool alike = true;
        for (std::size_t s = 0; s < m; ++s) {
            // Only kind and object are compared, because place, size and turn may well follow the
            // rule. A first picture ending in something else, such as the ground, is left out.
            alike =
                alike && first[s].kind == groups[0][s].kind && first[s].text == groups[0][s].text;
        }
        if (alike) {
            groups.insert(groups.begin(), std::move(first));
        }
    }
    // The first of every group forms one sequence, the second another. With pairs, the upper and
    // the lower thing are thus predicted separately, each with a steady x and a constant y.
    for (std::size_t s = 0; s < m; ++s) {
        std::vector<Shape> seq;
        for (const std::vector<Shape>& group : groups) {
            seq.push_back(group[s]);
        }
        const std::optional<Shape> shape = nextShape(seq, why);
        if (!shape) {
            return fail(QStringLiteral("the added shapes follow no rule: ") + why);
        }
        out.shapes.push_back(*shape);
    }
    return out;
}

// The table is built once and held as shared and constant, so copies of this generator use the
// same one.
PictureSeries::PictureSeries(const Json& objects)
    : m_table(std::make_shared<const ObjectTable>(objects)) {}

Json PictureSeries::make(const Request& request) const {
    requireChoices(request);
    const ObjectTable& table = *m_table;
    // Keeps the choice of rows within the levels that kindsFor tells apart.
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    // Every row the difficulty has, as (kind, variant).
    std::vector<std::pair<Kind, int>> rows;
    for (Kind kind : kindsFor(difficulty)) {
        for (int v = 0; v < variantsOf(kind); ++v) {
            rows.emplace_back(kind, v);
        }
    }
    // A row that cannot be drawn well (its wrong pictures look too much alike) gives way to
    // one that no neighbouring question asks.
    const std::optional<Spread> spread = spreadOf(request, int(rows.size()));
    std::vector<int> spare;
    for (int at = 0; at < int(rows.size()); ++at) {
        bool taken = false;
        // Marks the rows of the 8 numbers before, the number itself and the 8 after. That is at
        // most 17 rows, so many remain free in lists of 46 or more. Without a spread nothing is
        // taken and every row is spare.
        for (int n = spread ? std::max(0, spread->number - 8) : 0;
             spread && n <= spread->number + 8; ++n) {
            taken = taken || spread->rowOf(n) == at;
        }
        if (!taken) {
            spare.push_back(at);
        }
    }
    // For a list so short that the neighbours use all of it. Repeating a row is then accepted, so
    // that the pick below always has something to choose from.
    if (spare.empty()) {
        spare.resize(rows.size());
        std::iota(spare.begin(), spare.end(), 0);
    }
    // Lives outside the lambda, so that it counts attempts across its calls.
    int tries = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        // The question's own row gets ten attempts, each with a new shuffle of the wrong pictures,
        // before a spare row is drawn. The counter only moves when there is a spread.
        const int at = spread && tries++ < 10 ? spread->rowOf(spread->number) : rng.pick(spare);
        const auto [kind, variant] = rows[std::size_t(at)];
        const std::optional<Series> series = build(kind, variant, table);
        if (!series) {
            return std::nullopt;
        }
        const int n = series->shown;
        std::vector<Figure> terms;
        for (int i = 0; i <= n; ++i) {
            // Runs to n and so includes the answer. A single picture that is missing or leaves the
            // frame ends the attempt.
            const std::optional<Figure> term = series->term(i);
            if (!term || !fits(*term)) {
                return std::nullopt;
            }
            terms.push_back(*term);
        }
        const Figure answer = terms.back();
        terms.pop_back();
        // Wrong pictures, each wrong in one way, in random order.
        std::vector<std::pair<Figure, QString>> wrong = series->wrong;
        // Useful in every row, as it tempts a child who only looks at the neighbouring picture.
        wrong.emplace_back(terms.back(), QStringLiteral("Picture %1 is the same as the last one."));
        if (!series->cycle) {
            // Counted rows go one thing too far; the others two steps past the answer, so the
            // picture is not also a fair next step.
            if (const std::optional<Figure> far = series->term(n + (series->counted ? 1 : 2))) {
                wrong.emplace_back(*far, QStringLiteral("Picture %1 goes too far."));
            }
            wrong.emplace_back(terms[std::size_t(n - 2)],
                               QStringLiteral("Picture %1 goes back a step."));
        }
        // Only when too few of the others look different.
        std::vector<std::pair<Figure, QString>> spare{
            {terms.front(), QStringLiteral("Picture %1 goes back to the start.")}};
        rng.shuffle(wrong);
        wrong.insert(wrong.end(), spare.begin(), spare.end());
        std::vector<std::pair<Figure, QString>> offered;
        for (const auto& entry : wrong) {
            const Figure& figure = entry.first;
            const QString& why = entry.second;
            if (int(offered.size()) == request.choices - 1) {
                break;
            }
            // Looks are compared here and not the way a picture was made: two wrong pictures can
            // come out alike, for instance when a filling row's empty glass is also its first
            // picture. Only the earlier one is kept.
            const bool fresh = fits(figure) && !samePicture(figure, answer) &&
                               std::none_of(offered.begin(), offered.end(), [&](const auto& o) {
                                   return samePicture(figure, o.first);
                               });
            if (fresh) {
                offered.emplace_back(figure, why);
            }
        }
        // Too few different wrong pictures: better give the attempt up than offer fewer choices
        // than were asked for.
        if (int(offered.size()) != request.choices - 1) {
            return std::nullopt;
        }
        // The first wrong picture, already random, is the one the explanation will speak of. Text
        // and figure are both remembered, as it has no letter until the choices are in their final
        // order.
        const QString tempting = offered.front().second;
        const Figure temptingFigure = offered.front().first;
        // Shuffled again, because a fallback picture would otherwise always stand last among the
        // wrong ones.
        rng.shuffle(offered);
        // The place asked for is limited to the end of the list. An empty reason marks the answer,
        // and the loop below relies on that.
        offered.insert(offered.begin() + std::min<std::ptrdiff_t>(request.answerAt,
                                                                  std::ptrdiff_t(offered.size())),
                       {answer, QString()});
        Json choices = Json::array();
        Json figures = Json::object();
        QString temptingSaid;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const QString picture = pictureName(request, letter(int(i)));
            choices.push_back(
                Json{{"id", json::toStd(letter(int(i)))}, {"image", json::toStd(picture)}});
            figures[picture.toStdString()] = offered[i].first.toJson();
            // Both the reason and the figure have to match, so that the letter goes to the very
            // picture remembered above.
            if (!offered[i].second.isEmpty() && offered[i].second == tempting &&
                offered[i].first.toJson() == temptingFigure.toJson()) {
                temptingSaid = tempting.arg(letter(int(i)));
            }
        }
        Json cells = Json::array();
        for (int i = 0; i < n; ++i) {
            const QString picture = pictureName(request, QStringLiteral("c%1").arg(i + 1));
            figures[picture.toStdString()] = terms[std::size_t(i)].toJson();
            cells.push_back(json::toStd(picture));
        }
        // The empty cell. check looks for it at the end of the row and rejects the item without
        // it.
        cells.push_back(nullptr);
        // The sentence naming the answer counts towards the limit too, so it is included in the
        // test. Only the second sentence is given up; the rule itself stays.
        QString needed = series->rule + u' ' + series->next;
        if (wordCount(needed + u' ' + answerSentence(request)) > kMostWords) {
            needed = series->rule;
        }
        Json item = itemRecord(*this, request, QStringLiteral("Which picture comes next?"), choices,
                               youngExplanation(needed, temptingSaid, request));
        item["layout"] = Json{{"type", "row"}, {"cells", std::move(cells)}};
        item["figures"] = std::move(figures);
        return item;
    });
}

Check PictureSeries::check(const Json& item) const {
    const Json* layout = item.is_object() ? json::find(item, "layout") : nullptr;
    const Json* type = layout && layout->is_object() ? json::find(*layout, "type") : nullptr;
    const std::optional<QStringList> cells = layoutCells(item);
    // Four cells are three pictures and the gap, the least that next can read.
    if (!type || *type != "row" || !cells || cells->size() < 4 || !cells->back().isEmpty()) {
        return rejected(QStringLiteral("not a row ending in the missing picture"));
    }
    std::vector<Figure> shown;
    for (int i = 0; i + 1 < int(cells->size()); ++i) {
        // The row is rebuilt from the figures stored in the item, so the check sees what a child
        // sees and not what make intended.
        std::optional<Figure> figure = figureNamed(item, cells->at(i));
        if (!figure) {
            return rejected(QStringLiteral("a picture of the row is not drawn"));
        }
        shown.push_back(std::move(*figure));
    }
    QString problem;
    const std::optional<Figure> expected = next(shown, &problem);
    if (!expected) {
        return rejected(problem);
    }
    // A wrong picture that goes on changing the same way, but less than two steps past the
    // answer, could fairly be taken for the next one too.
    static const Json none = Json::array();
    // Missing or malformed choices count as an empty list here, so this loop finds nothing to
    // object to and the final check gets to judge them.
    const Json* found = json::find(item, "choices");
    const Json& choices = found && found->is_array() ? *found : none;
    for (const Json& choice : choices) {
        const Json* image = choice.is_object() ? json::find(choice, "image") : nullptr;
        // A choice without a readable picture is passed over in this loop, which looks only for
        // misleading ones.
        const std::optional<Figure> figure =
            image && image->is_string() ? figureNamed(item, json::toQString(*image)) : std::nullopt;
        const std::optional<double> past =
            figure ? stepsPast(shown, *expected, *figure) : std::nullopt;
        // Exactly two steps past is allowed, since that is how far make goes in rows that do not
        // count things; the tolerance keeps rounding from turning 2 into a rejection. An arrow at
        // 270 degrees in a row of 45 degree steps with its answer at 180 gives 90 / 45 = 2 and
        // passes.
        if (past && *past < 2 - kEps) {
            const Json* id = json::find(choice, "id");
            return rejected(QStringLiteral("choice %1 changes the same way as the row, only %2 "
                                           "step(s) past the answer: it could pass for the next")
                                .arg(id && id->is_string() ? json::toQString(*id) : QString())
                                .arg(*past, 0, 'g', 3));
        }
    }
    // Reached only when the row has a rule and no choice follows it too closely. The predicted
    // picture, not the item's own statement, is what the choices are compared with.
    return checkPictureChoices(
        item, *expected,
        QStringLiteral("read the row's pictures, found for every shape a steady step or a repeat "
                       "of two (or the same shapes added each time) and drew the next picture"));
}

}  // namespace mindwick::generators
