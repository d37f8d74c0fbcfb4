/*
 * Makes and checks listening questions in which a spoken direction, such as one object being next
 * to another, fits one of several drawn scenes. make writes the direction as a clue, lays out the
 * right scene and a set of wrong ones, turns each layout into a figure and keeps a wrong figure
 * only if Scene::read can read it and failedClause finds a clause it breaks. check starts from the
 * record alone and goes through the same directionOf, stemOf, Scene::read and failedClause. The
 * layout coordinates and the limits used by Scene therefore depend on each other and have to be
 * changed together.
 */
#include "following_directions.h"

#include <QSet>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "motif.h"

namespace mindwick::generators {

namespace {

// A square's r runs from centre to corner, so half its side times this is r; the same factor gives
// the corner reach of an object's square.
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kWidth = 160;
constexpr double kHeight = 120;
// Inside: clear of the outline by this much.
constexpr double kClear = 2;
// Next to: at most this far apart (and overlapping by no more than kTouch).
constexpr double kNear = 24;
// A gap is negative when edges overlap, so next to covers gaps from -2 to 24.
constexpr double kTouch = 2;

// These strings are at once the values stored in a clue, the words spoken in the stem and the keys
// compared in holds. A changed spelling alters all three, and stored clues with the old one are
// turned down by clauseOf.
const QString kBox = QStringLiteral("box");
const QString kCircle = QStringLiteral("circle");
const QString kInside = QStringLiteral("inside");
const QString kAbove = QStringLiteral("above");
const QString kBelow = QStringLiteral("below");
const QString kNextTo = QStringLiteral("next to");
const QString kBetween = QStringLiteral("between");
const QString kFirst = QStringLiteral("first");
const QString kSecond = QStringLiteral("second");
const QString kLast = QStringLiteral("last");

bool isHolder(const QString& name) {
    return name == kBox || name == kCircle;
}

bool inRow(const QString& relation) {
    return relation == kFirst || relation == kSecond || relation == kLast;
}

// Gives an empty string for a missing key, a value that is not a string or a non-object, so
// callers test for emptiness instead of type.
QString stringAt(const Json& object, std::string_view key) {
    const Json* value = object.is_object() ? json::find(object, key) : nullptr;
    return value && value->is_string() ? json::toQString(*value) : QString();
}

// One position in a direction: "the cat is (not) next to the dog".
struct Clause {
    // b is empty for a place in the row, and c is set for between alone; a names the thing whose
    // place is told.
    QString relation;
    QString a;
    QString b;
    QString c;
    bool negated = false;
};

// A direction: clauses that must all hold, or (neither) two clauses that must both fail.
struct Direction {
    std::vector<Clause> clauses;
    bool neither = false;
};

Clause clauseWith(const QString& relation, const QString& a, const QString& b = {},
                  const QString& c = {}) {
    Clause clause;
    clause.relation = relation;
    clause.a = a;
    clause.b = b;
    clause.c = c;
    return clause;
}

// "inside the box", "between the dog and the ball", "first in the row".
QString placeWords(const Clause& clause) {
    if (inRow(clause.relation)) {
        return clause.relation + QStringLiteral(" in the row");
    }
    if (clause.relation == kBetween) {
        return QStringLiteral("between the %1 and the %2").arg(clause.b, clause.c);
    }
    return QStringLiteral("%1 the %2").arg(clause.relation, clause.b);
}

// "the cat is next to the dog"; `negated` says it the other way round.
QString said(const Clause& clause, bool negated) {
    return QStringLiteral("the %1 is %2%3")
        .arg(clause.a, negated ? QStringLiteral("not ") : QString(), placeWords(clause));
}

// Turns a stored clause into a Clause or refuses it. a must be an object of the table, so the box
// and the circle serve as landmarks and not as the subject. Each relation takes an exact set of
// names, and an extra or missing one refuses the clause.
std::optional<Clause> clauseOf(const ObjectTable& table, const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    static const QStringList relations{kInside,  kAbove, kBelow,  kNextTo,
                                       kBetween, kFirst, kSecond, kLast};
    Clause clause = clauseWith(stringAt(value, "relation"), stringAt(value, "a"),
                               stringAt(value, "b"), stringAt(value, "c"));
    if (const Json* no = json::find(value, "not")) {
        if (!no->is_boolean()) {
            return std::nullopt;
        }
        clause.negated = no->get<bool>();
    }
    if (!relations.contains(clause.relation) || !table.object(clause.a)) {
        return std::nullopt;
    }
    // Presence is tested, not content: a clause with an empty c still counts as having c, and is
    // refused unless the relation is between.
    const bool hasB = json::find(value, "b") != nullptr;
    const bool hasC = json::find(value, "c") != nullptr;
    if (inRow(clause.relation)) {
        return hasB || hasC ? std::nullopt : std::optional<Clause>(clause);
    }
    if (hasC != (clause.relation == kBetween)) {
        return std::nullopt;
    }
    if (clause.relation == kBetween) {
        const bool fine = table.object(clause.b) && table.object(clause.c) &&
                          clause.b != clause.c && clause.a != clause.b && clause.a != clause.c;
        return fine ? std::optional<Clause>(clause) : std::nullopt;
    }
    if (clause.relation == kInside) {
        return isHolder(clause.b) ? std::optional<Clause>(clause) : std::nullopt;
    }
    const bool fine = (table.object(clause.b) || isHolder(clause.b)) && clause.b != clause.a;
    return fine ? std::optional<Clause>(clause) : std::nullopt;
}

// The direction a clue gives, or none when it is malformed.
std::optional<Direction> directionOf(const ObjectTable& table, const Json& clue) {
    // Reads either form into one Direction. The all form holds one or two clauses of its own; the
    // neither form stores one relation and one landmark with two names, and is spread out into two
    // clauses here.
    if (!clue.is_object()) {
        return std::nullopt;
    }
    const QString kind = stringAt(clue, "kind");
    Direction direction;
    if (kind == QStringLiteral("all")) {
        const Json* clauses = json::find(clue, "clauses");
        if (!clauses || !clauses->is_array() || clauses->empty() || clauses->size() > 2) {
            return std::nullopt;
        }
        for (const Json& value : *clauses) {
            std::optional<Clause> clause = clauseOf(table, value);
            if (!clause) {
                return std::nullopt;
            }
            direction.clauses.push_back(*clause);
        }
        return direction;
    }
    if (kind == QStringLiteral("neither")) {
        const Json* names = json::find(clue, "names");
        if (!names || !names->is_array() || names->size() != 2) {
            return std::nullopt;
        }
        direction.neither = true;
        for (const Json& name : *names) {
            // The same relation and b go into both clauses, which lets stemOf take the place words
            // from the first one. A not in the clue is left out, since neither already says that
            // both must fail.
            Json value{{"relation", clue.value("relation", Json())},
                       {"a", name},
                       {"b", clue.value("b", Json())}};
            std::optional<Clause> clause = clauseOf(table, value);
            if (!clause || clause->relation == kBetween) {
                return std::nullopt;
            }
            direction.clauses.push_back(*clause);
        }
        if (direction.clauses[0].a == direction.clauses[1].a) {
            return std::nullopt;
        }
        return direction;
    }
    return std::nullopt;
}

// Gives, for instance, "Find the picture where neither the cat nor the dog is inside the box."
// check compares a record's stem with this text exactly, so a new wording makes records with the
// old wording fail.
QString stemOf(const Direction& direction) {
    if (direction.neither) {
        const Clause& first = direction.clauses.front();
        return QStringLiteral("Find the picture where neither the %1 nor the %2 is %3.")
            .arg(first.a, direction.clauses.back().a, placeWords(first));
    }
    QStringList clauses;
    for (const Clause& clause : direction.clauses) {
        clauses.append(said(clause, clause.negated));
    }
    return QStringLiteral("Find the picture where %1.").arg(clauses.join(QStringLiteral(" and ")));
}

// The clause of the direction a scene fails, as said ("the cat is not next to the dog"), or
// empty when the scene follows it all.
QString failedClause(const Scene& scene, const Direction& direction) {
    // Presence comes first, because holds is false for a missing object, and a negated or neither
    // clause would then count as followed by a scene that leaves the object out.
    for (const Clause& clause : direction.clauses) {
        for (const QString& name : {clause.a, clause.b, clause.c}) {
            if (!name.isEmpty() && !scene.has(name)) {
                return QStringLiteral("there is no %1").arg(name);
            }
        }
    }
    for (const Clause& clause : direction.clauses) {
        const bool holds = scene.holds(clause.relation, clause.a, clause.b, clause.c);
        // A plain clause fails when holds equals negated: "not next to" has negated true, so it
        // fails if the two are next to each other. Under neither a clause fails when it holds. The
        // words returned describe what the scene does show.
        if (direction.neither ? holds : holds == clause.negated) {
            return said(clause, direction.neither ? false : !clause.negated);
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Making scenes.

// One thing placed in a scene: an object (r: half its square), the box (r: half its side) or
// the circle (r: its radius).
struct Put {
    QString name;
    double x = 0;
    double y = 0;
    double r = 0;
};
using Layout = std::vector<Put>;

// An empty name is a place left free and draws nothing. The box's half side is stored as the
// square's centre-to-corner r, 32 becoming about 45.25, and Scene::read divides it back.
Figure sceneFigure(const Layout& layout) {
    Figure figure;
    figure.size = QSizeF(kWidth, kHeight);
    figure.frame = true;
    // Outlines first, so what is inside them is drawn over them.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Put& put : layout) {
            if (put.name.isEmpty() || isHolder(put.name) != (pass == 0)) {
                continue;
            }
            Shape s;
            s.x = put.x;
            s.y = put.y;
            if (put.name == kBox) {
                s.kind = QStringLiteral("square");
                s.r = put.r * kSqrt2;
                s.fill = QStringLiteral("none");
            } else if (put.name == kCircle) {
                s.kind = QStringLiteral("circle");
                s.r = put.r;
                s.fill = QStringLiteral("none");
            } else {
                s.kind = QStringLiteral("object");
                s.text = put.name;
                s.r = put.r;
            }
            figure.shapes.push_back(s);
        }
    }
    return figure;
}

// 160 - x swaps left and right, so 56 becomes 104, and leaves y and sizes alone. Inside, above,
// below and next to survive this; first and last would not, and the row layouts are not passed
// through here.
Layout mirrored(Layout layout, bool mirror) {
    if (mirror) {
        for (Put& put : layout) {
            put.x = kWidth - put.x;
        }
    }
    return layout;
}

QString otherHolder(const QString& holder) {
    return holder == kBox ? kCircle : kBox;
}

// One object and the box or circle: the object inside, above, below or next to it.
Layout alone(const QString& object, const QString& holder, const QString& where, bool left) {
    // The sizes leave each relation clear of its limit. Inside the circle an object of half 15
    // reaches 15 * 1.414 = 21.2, within 36 - 2; beside the holder the gap is 104 - 56 - 24 - 16 =
    // 8, well under kNear. left matters for next to alone, as the other places are centred.
    const bool box = holder == kBox;
    if (where == kInside) {
        return {{holder, 80, 60, box ? 32.0 : 36.0}, {object, 80, 60, 15}};
    }
    if (where == kAbove) {
        return {{holder, 80, 86, box ? 22.0 : 24.0}, {object, 80, 34, 16}};
    }
    if (where == kBelow) {
        return {{holder, 80, 34, box ? 22.0 : 24.0}, {object, 80, 88, 16}};
    }
    return mirrored({{holder, 56, 60, 24}, {object, 104, 60, 16}}, left);
}

// Two objects, one above the other.
Layout stacked(const QString& top, const QString& bottom, double x) {
    // The upper object ends at 30 + 18 = 48 and the lower starts at 90 - 18 = 72, and both share
    // x, so Scene::above holds.
    return {{top, x, 30, 18}, {bottom, x, 90, 18}};
}

// Two objects side by side, close.
Layout sideBySide(const QString& left, const QString& right) {
    return {{left, 58, 60, 18}, {right, 102, 60, 18}};
}

// Three objects in a row.
Layout row(const QString& a, const QString& b, const QString& c) {
    // Neighbours are 48 - 36 = 12 apart, next to each other. The outer two have the middle one
    // between them, so sideGap gives nothing for them.
    return {{a, 32, 60, 18}, {b, 80, 60, 18}, {c, 128, 60, 18}};
}

// The box or circle on one side with one or two objects inside and up to two outside in a row
// beside it. Empty names leave a place empty. With the place right beside the box empty, the
// farther thing moves down into the corner: at the end of the row, with nothing between, it
// would be neither plainly next to the box nor plainly far from it.
Layout holding(const QString& holder, const QString& in1, const QString& in2, const QString& out1,
               const QString& out2, bool mirror) {
    Layout layout{{holder, 46, 60, holder == kBox ? 30.0 : 32.0}};
    if (in2.isEmpty()) {
        layout.push_back({in1, 46, 60, 14});
    } else {
        // Two objects fit in the box alone: each reaches 16 + 12 = 28, which is 30 - 2. In the
        // circle the corner test gives 16 + 12 * 1.414 = 33, past 32 - 2, so callers give in2 only
        // with the box.
        layout.push_back({in1, 46, 44, 12});
        layout.push_back({in2, 46, 76, 12});
    }
    // At 104 the gap to the box is 104 - 46 - 30 - 14 = 14, so this place is next to it; a thing
    // at 138 is cut off from the box by the one at 104.
    layout.push_back({out1, 104, 60, 14});
    if (out1.isEmpty()) {
        layout.push_back({out2, 132, 100, 14});
    } else {
        layout.push_back({out2, 138, 60, 14});
    }
    return mirrored(layout, mirror);
}

// The box or circle low on one side with places inside it, above it, right next to it and
// farther off (beside the one next to it: alone there it would be neither plainly next to the
// box nor plainly far from it).
Layout besideHolder(const QString& holder, const QString& in, const QString& above,
                    const QString& near, const QString& far, bool mirror) {
    // near is 106 - 50 - 26 - 16 = 14 from the box, so next to it. above ends at 36, over the
    // box's top edge at 46, and stands on the same x, so it is above and not beside.
    return mirrored({{holder, 50, 72, holder == kBox ? 26.0 : 28.0},
                     {in, 50, 72, 13},
                     {above, 50, 22, 14},
                     {near, 106, 72, 16},
                     {far, 142, 72, 14}},
                    mirror);
}

// An object on top of another with places beside each: `top` above `bottom`, `nearTop` and
// `nearBottom` beside them, `far` beyond `nearBottom` (which must not be empty then).
Layout tower(const QString& top, const QString& bottom, const QString& nearTop,
             const QString& nearBottom, const QString& far, bool mirror) {
    // Objects in a pair are 98 - 58 - 32 = 8 apart sideways, and the two levels are 56 apart, too
    // far in height for sideGap. So nearTop is next to top but not to bottom.
    return mirrored({{top, 58, 32, 16},
                     {bottom, 58, 88, 16},
                     {nearTop, 98, 32, 16},
                     {nearBottom, 98, 88, 16},
                     {far, 140, 88, 14}},
                    mirror);
}

// A wrong scene and the one way it is wrong, as said ("the cat is above the dog").
struct Wrong {
    Layout layout;
    QString why;
};

// What one form of direction fills in before the shared steps at the end of make. The clue is
// stored in the record and is also what the candidates are judged by, so it has to agree with
// answer.
struct Draft {
    Json clue;
    Layout answer;
    std::vector<Wrong> wrong;  // candidates, best first
    QString needed;            // the explanation's sentences before the tempting one
    bool tempting = true;      // whether to name the first wrong scene's fault
};

// Empty names are left out rather than written as empty strings, because clauseOf counts a key
// that is present as given.
Json clauseJson(const QString& relation, const QString& a, const QString& b = {},
                const QString& c = {}, bool negated = false) {
    Json clause{{"relation", json::toStd(relation)}, {"a", json::toStd(a)}};
    if (!b.isEmpty()) {
        clause["b"] = json::toStd(b);
    }
    if (!c.isEmpty()) {
        clause["c"] = json::toStd(c);
    }
    if (negated) {
        clause["not"] = true;
    }
    return clause;
}

Json allOf(const std::vector<Json>& clauses) {
    Json list = Json::array();
    for (const Json& clause : clauses) {
        list.push_back(clause);
    }
    return Json{{"kind", "all"}, {"clauses", std::move(list)}};
}

// The objects scenes use: singular things a young child names at once, each clear in a small
// picture.
const QStringList& sceneObjects() {
    static const QStringList names{
        QStringLiteral("apple"),      QStringLiteral("banana"),      QStringLiteral("pear"),
        QStringLiteral("strawberry"), QStringLiteral("lemon"),       QStringLiteral("carrot"),
        QStringLiteral("cat"),        QStringLiteral("dog"),         QStringLiteral("rabbit"),
        QStringLiteral("pig"),        QStringLiteral("cow"),         QStringLiteral("horse"),
        QStringLiteral("duck"),       QStringLiteral("bird"),        QStringLiteral("fish"),
        QStringLiteral("bee"),        QStringLiteral("butterfly"),   QStringLiteral("ladybug"),
        QStringLiteral("car"),        QStringLiteral("bus"),         QStringLiteral("truck"),
        QStringLiteral("kite"),       QStringLiteral("balloon"),     QStringLiteral("teddy bear"),
        QStringLiteral("drum"),       QStringLiteral("guitar"),      QStringLiteral("book"),
        QStringLiteral("cup"),        QStringLiteral("cookie"),      QStringLiteral("cupcake"),
        QStringLiteral("donut"),      QStringLiteral("soccer ball"), QStringLiteral("basketball"),
        QStringLiteral("umbrella"),   QStringLiteral("key"),         QStringLiteral("sneaker"),
        QStringLiteral("pencil")};
    return names;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<Scene> Scene::read(const Figure& figure, QString* problem) {
    const auto fail = [&](const QString& why) -> std::optional<Scene> {
        if (problem) {
            *problem = why;
        }
        return std::nullopt;
    };
    Scene scene;
    for (const Shape& s : figure.shapes) {
        Thing t;
        t.centre = QPointF(s.x, s.y);
        if (s.r <= 0) {
            return fail(QStringLiteral("a shape has no size"));
        }
        if (s.kind == u"object" && !s.text.isEmpty()) {
            // A turned object's square reaches farther out.
            const double turn = qDegreesToRadians(s.rot);
            // A square turned by 45 degrees spans 1.414 times its half, so r 16 becomes 22.6.
            t.name = s.text;
            t.half = s.r * (std::abs(std::cos(turn)) + std::abs(std::sin(turn)));
        } else if ((s.kind == u"square" || s.kind == u"circle") && s.fill == u"none") {
            t.container = true;
            t.round = s.kind == u"circle";
            t.name = t.round ? kCircle : kBox;
            // A box turned by a quarter looks unturned, so the angle is taken modulo 90; a
            // deviation of 0.01 degrees on either side is still accepted.
            const double turn = std::fmod(std::abs(s.rot), 90.0);
            if (!t.round && turn > 0.01 && turn < 89.99) {
                return fail(QStringLiteral("a box is turned"));
            }
            t.half = t.round ? s.r : s.r / kSqrt2;
        } else {
            return fail(QStringLiteral("a scene has a shape of kind %1").arg(s.kind));
        }
        // Later lookups go by name and take the first match, so a second thing of the same name
        // could not be told apart. It also limits a scene to one box and one circle.
        if (scene.has(t.name)) {
            return fail(QStringLiteral("a scene shows two of the %1").arg(t.name));
        }
        scene.m_things.push_back(t);
    }
    // Two things on one line with nothing between them are next to each other to a young
    // child unless the gap is plainly wide: a gap in between could be read either way.
    const double apart = figure.size.width() / 2;
    for (const Thing& a : scene.m_things) {
        for (const Thing& b : scene.m_things) {
            // Comparing addresses takes each pair once. In a picture 160 wide a gap of 8 reads as
            // next to, a gap from 80 on as apart, and a gap of 40 makes the scene unreadable.
            const std::optional<double> gap = &a < &b ? scene.sideGap(a, b) : std::nullopt;
            if (gap && *gap > kNear && *gap < apart) {
                return fail(QStringLiteral("the %1 and the %2 are side by side, neither next to "
                                           "each other nor clearly apart")
                                .arg(a.name, b.name));
            }
        }
    }
    return scene;
}

// The pointer goes into m_things and is null when the scene has no such thing. Other methods
// compare these addresses to tell things apart, so they must be given elements of m_things, not
// copies.
const Scene::Thing* Scene::find(const QString& name) const {
    for (const Thing& t : m_things) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

// A box or circle is never inside another. For a circle the object's corner counts, its half times
// the square root of two; for a box each axis is tested by itself. An object of half 14 in the
// middle of a circle of 32 needs 19.8 and has 30.
bool Scene::inside(const Thing& a, const Thing& b) const {
    if (!b.container || a.container) {
        return false;
    }
    const double dx = std::abs(a.centre.x() - b.centre.x());
    const double dy = std::abs(a.centre.y() - b.centre.y());
    if (b.round) {
        return std::hypot(dx, dy) + a.half * kSqrt2 <= b.half - kClear;
    }
    return dx + a.half <= b.half - kClear && dy + a.half <= b.half - kClear;
}

const Scene::Thing* Scene::holder(const Thing& t) const {
    for (const Thing& c : m_things) {
        if (inside(t, c)) {
            return &c;
        }
    }
    return nullptr;
}

// y grows downwards, so a's lower edge must be at or over b's upper edge, with 1 of overlap
// allowed. The centres must also line up to within the smaller half, which keeps diagonal
// neighbours out. holds gets below by swapping the two.
bool Scene::above(const Thing& a, const Thing& b) const {
    if (&a == &b || inside(a, b) || inside(b, a)) {
        return false;
    }
    return a.centre.y() + a.half <= b.centre.y() - b.half + 1 &&
           std::abs(a.centre.x() - b.centre.x()) < std::min(a.half, b.half);
}

// The distance between the facing edges along x, negative when they overlap, or nothing when the
// two are not side by side. One inside the box and one outside never are, since their holders
// differ.
std::optional<double> Scene::sideGap(const Thing& a, const Thing& b) const {
    if (&a == &b || inside(a, b) || inside(b, a) || holder(a) != holder(b)) {
        return std::nullopt;
    }
    if (std::abs(a.centre.y() - b.centre.y()) > 0.5 * std::min(a.half, b.half)) {
        return std::nullopt;
    }
    const double lo = std::min(a.centre.x(), b.centre.x());
    const double hi = std::max(a.centre.x(), b.centre.x());
    const bool between = std::any_of(m_things.begin(), m_things.end(), [&](const Thing& t) {
        // A box or circle around the pair can have its centre between them without separating
        // them, so it does not count as a thing in between.
        const bool holdsThem = t.container && (inside(a, t) || inside(b, t));
        return &t != &a && &t != &b && !holdsThem && t.centre.x() > lo && t.centre.x() < hi &&
               std::abs(t.centre.y() - a.centre.y()) < a.half + t.half;
    });
    if (between) {
        return std::nullopt;
    }
    return std::abs(a.centre.x() - b.centre.x()) - a.half - b.half;
}

bool Scene::nextTo(const Thing& a, const Thing& b) const {
    const std::optional<double> gap = sideGap(a, b);
    return gap && *gap >= -kTouch && *gap <= kNear;
}

// Gives the index from the left and the length of the row a stands in, or -1 as index when there
// is none. A row is made of loose objects at a's height, at least three, each next to the one
// after it, so one wide gap or a box in the middle means no row.
std::pair<int, int> Scene::placeInRow(const Thing& a) const {
    if (a.container || holder(a)) {
        return {-1, 0};
    }
    std::vector<const Thing*> line;
    for (const Thing& t : m_things) {
        if (!t.container && !holder(t) &&
            std::abs(t.centre.y() - a.centre.y()) <= 0.5 * std::min(a.half, t.half)) {
            line.push_back(&t);
        }
    }
    const int n = int(line.size());
    if (n < 3) {
        return {-1, n};
    }
    std::sort(line.begin(), line.end(),
              [](const Thing* l, const Thing* r) { return l->centre.x() < r->centre.x(); });
    for (int i = 0; i + 1 < n; ++i) {
        if (!nextTo(*line[std::size_t(i)], *line[std::size_t(i + 1)])) {
            return {-1, n};
        }
    }
    return {int(std::find(line.begin(), line.end(), &a) - line.begin()), n};
}

bool Scene::holds(const QString& relation, const QString& a, const QString& b,
                  const QString& c) const {
    const Thing* x = find(a);
    if (!x) {
        return false;
    }
    if (inRow(relation)) {
        const auto [at, n] = placeInRow(*x);
        return at >= 0 && at == (relation == kFirst ? 0 : relation == kSecond ? 1 : n - 1);
    }
    const Thing* y = find(b);
    if (!y) {
        return false;
    }
    if (relation == kInside) {
        return inside(*x, *y);
    }
    if (relation == kAbove) {
        return above(*x, *y);
    }
    if (relation == kBelow) {
        return above(*y, *x);
    }
    if (relation == kNextTo) {
        return nextTo(*x, *y);
    }
    if (relation == kBetween) {
        const Thing* z = find(c);
        // Being next to both is not enough: y and z must lie on opposite sides of x, so the two
        // comparisons have to differ.
        return z && z != y && nextTo(*x, *y) && nextTo(*x, *z) &&
               (y->centre.x() < x->centre.x()) != (z->centre.x() < x->centre.x());
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

FollowingDirections::FollowingDirections(const Json& objects)
    : m_table(std::make_shared<const ObjectTable>(objects)) {}

QString FollowingDirections::spoken(const Json& clue) const {
    const std::optional<Direction> direction = directionOf(*m_table, clue);
    return direction ? stemOf(*direction) : QString();
}

// Each form fills a Draft, and the steps after the forms pick the wrong scenes, place the answer
// and write the record. A draw that cannot supply enough wrong scenes returns nothing. Throws when
// the table knows fewer than eight usable scene objects.
Json FollowingDirections::make(const Request& request) const {
    requireChoices(request);
    const ObjectTable& table = *m_table;
    // Later levels start at harder forms, so a child moving up meets new directions: B at
    // each difficulty asks the forms of the next one up, C of two up, both stopping at the
    // hardest.
    const int lift = request.level == QStringLiteral("B")   ? 1
                     : request.level == QStringLiteral("C") ? 2
                                                            : 0;
    // Level B at difficulty 3 asks the forms of 4; level C at 4 would reach 6 and stays at 5.
    const int difficulty = std::min(5, std::clamp(request.difficulty, 1, 5) + lift);
    std::vector<const ObjectTable::Object*> pool;
    for (const QString& name : sceneObjects()) {
        const ObjectTable::Object* object = table.object(name);
        if (object && !object->categories.isEmpty() &&
            (object->phrase.startsWith(QStringLiteral("a ")) ||
             object->phrase.startsWith(QStringLiteral("an ")))) {
            pool.push_back(object);
        }
    }
    if (pool.size() < 8) {
        throw std::runtime_error("the object table has too few objects for scenes");
    }
    // The forms of direction each difficulty asks.
    static const std::vector<std::vector<QString>> forms{
        {kInside, kAbove, kBelow, kNextTo},
        {kAbove, kBelow, kNextTo, kInside},
        {kBetween, kFirst, kLast, kSecond},
        {QStringLiteral("in and beside"), QStringLiteral("above and beside"),
         QStringLiteral("first and last")},
        {QStringLiteral("not next to"), QStringLiteral("not inside"), QStringLiteral("neither")}};
    // Each form listed for a difficulty needs a branch in that difficulty's block; the last else
    // there takes whatever form is not named before it.
    const std::vector<QString>& asked = forms[std::size_t(difficulty - 1)];

    // Lives outside the draw so that it counts across draws: the first ten use the spread, later
    // ones pick at random.
    int tries = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        // Keep to the pack's spread while it works; a draw that keeps failing gives way.
        const bool spread = tries++ < 10;
        const std::optional<int> first =
            spread ? spreadPick(request, int(pool.size()), 0) : std::nullopt;
        const std::optional<int> formAt =
            spread ? spreadPick(request, int(asked.size()), 7) : std::nullopt;
        const QString form =
            asked[std::size_t(formAt ? *formAt : rng.between(0, int(asked.size()) - 1))];
        // The named objects: the first from the spread, the others at random.
        std::vector<const ObjectTable::Object*> chosen{first ? pool[std::size_t(*first)]
                                                             : rng.pick(pool)};
        std::vector<const ObjectTable::Object*> rest = pool;
        std::erase(rest, chosen.front());
        rng.shuffle(rest);
        chosen.insert(chosen.end(), rest.begin(), rest.begin() + 3);
        const QString x = chosen[0]->name;
        const QString y = chosen[1]->name;
        const QString z = chosen[2]->name;
        const QString w = chosen[3]->name;
        const QString k = rng.chance(50) ? kBox : kCircle;
        const bool m = rng.chance(50);
        Draft draft;
        const auto wrong = [&](const Layout& layout, const QString& why) {
            draft.wrong.push_back({layout, why});
        };
        const auto only = [](const QString& what) {
            return QStringLiteral("Only this picture has %1.").arg(what);
        };

        if (difficulty == 1) {
            const Clause clause = clauseWith(form, x, k);
            draft.clue = allOf({clauseJson(form, x, k)});
            draft.answer = alone(x, k, form, m);
            draft.needed = only(QStringLiteral("the %1 %2").arg(x, placeWords(clause)));
            for (const QString& where : {kInside, kAbove, kBelow, kNextTo}) {
                if (where != form) {
                    wrong(alone(x, k, where, m), said(clauseWith(where, x, k), false));
                }
            }
            wrong(alone(y, k, form, m), said(clauseWith(form, y, k), false));
            wrong(alone(x, otherHolder(k), form, m),
                  said(clauseWith(form, x, otherHolder(k)), false));
        } else if (difficulty == 2) {
            // One x serves all stacked scenes of a question, so the column stands in the same
            // place in the answer and in the wrong ones.
            const double at = rng.pick(std::vector<double>{60, 80, 100});
            const auto says = [](const QString& relation, const QString& a, const QString& b) {
                return said(clauseWith(relation, a, b), false);
            };
            if (form == kInside) {
                draft.clue = allOf({clauseJson(kInside, x, k)});
                draft.answer = holding(k, x, {}, y, {}, m);
                draft.needed = only(QStringLiteral("the %1 inside the %2").arg(x, k));
                wrong(holding(k, y, {}, x, {}, m), says(kInside, y, k));
                wrong(holding(otherHolder(k), x, {}, y, {}, m), says(kInside, x, otherHolder(k)));
                wrong(holding(k, z, {}, x, y, m), says(kInside, z, k));
                wrong(holding(k, {}, {}, x, y, m),
                      QStringLiteral("nothing is inside the %1").arg(k));
            } else if (form == kNextTo) {
                draft.clue = allOf({clauseJson(kNextTo, x, y)});
                draft.answer = m ? sideBySide(x, y) : sideBySide(y, x);
                draft.needed = only(QStringLiteral("the %1 next to the %2").arg(x, y));
                wrong(stacked(x, y, at), says(kAbove, x, y));
                wrong(stacked(y, x, at), says(kBelow, x, y));
                // With w between them, x and y are in one row and yet not next to each other.
                wrong(m ? row(x, w, y) : row(y, w, x),
                      QStringLiteral("the %1 is between the %2 and the %3").arg(w, x, y));
                wrong(m ? sideBySide(z, y) : sideBySide(y, z), says(kNextTo, z, y));
            } else {
                // Above and below share this branch. For below, x takes the lower place in
                // stacked, so the answer is stacked(y, x).
                const bool up = form == kAbove;
                draft.clue = allOf({clauseJson(form, x, y)});
                draft.answer = up ? stacked(x, y, at) : stacked(y, x, at);
                draft.needed = only(QStringLiteral("the %1 %2 the %3").arg(x, form, y));
                wrong(up ? stacked(y, x, at) : stacked(x, y, at), says(up ? kBelow : kAbove, x, y));
                wrong(m ? sideBySide(x, y) : sideBySide(y, x), says(kNextTo, x, y));
                wrong(up ? stacked(z, y, at) : stacked(y, z, at), says(form, z, y));
                wrong(up ? stacked(x, z, at) : stacked(z, x, at), says(form, x, z));
            }
        } else if (difficulty == 3) {
            const auto middle = [](const QString& name) {
                return QStringLiteral("the %1 is in the middle").arg(name);
            };
            if (form == kBetween) {
                draft.clue = allOf({clauseJson(kBetween, x, y, z)});
                draft.answer = m ? row(y, x, z) : row(z, x, y);
                draft.needed =
                    only(QStringLiteral("the %1 between the %2 and the %3").arg(x, y, z));
                // Three objects have six orders. The two with x in the middle are both right, so
                // the four others are the candidates, plus one with a stranger in the middle.
                wrong(row(x, y, z), middle(y));
                wrong(row(y, z, x), middle(z));
                wrong(row(z, y, x), middle(y));
                wrong(row(x, z, y), middle(z));
                wrong(m ? row(y, w, z) : row(z, w, y), middle(w));
            } else {
                const int place = form == kFirst ? 0 : form == kSecond ? 1 : 2;
                draft.clue = allOf({clauseJson(form, x)});
                const auto placed = [&](int at, bool swap) {
                    // Inserting x at the wanted index pushes the others along: place 1 gives y, x,
                    // z, or z, x, y when swapped. The two other places in both orders make four
                    // wrong rows.
                    std::vector<QString> names{swap ? z : y, swap ? y : z};
                    names.insert(names.begin() + at, x);
                    return row(names[0], names[1], names[2]);
                };
                draft.answer = placed(place, m);
                draft.needed = QStringLiteral("The row starts on the left. ") +
                               only(QStringLiteral("the %1 %2 in the row").arg(x, form));
                for (int at = 0; at < 3; ++at) {
                    if (at != place) {
                        const QString where = at == 0 ? kFirst : at == 1 ? kSecond : kLast;
                        for (bool swap : {false, true}) {
                            wrong(placed(at, swap),
                                  QStringLiteral("the %1 is %2 in the row").arg(x, where));
                        }
                    }
                }
            }
        } else if (difficulty == 4) {
            if (form == QStringLiteral("in and beside")) {
                draft.clue = allOf({clauseJson(kInside, x, k), clauseJson(kNextTo, y, k)});
                draft.answer = besideHolder(k, x, {}, y, {}, m);
                draft.needed =
                    only(QStringLiteral("the %1 inside the %2 and the %3 next to it").arg(x, k, y));
                // Each wrong scene breaks at least one clause, and the reason names one that it
                // does break. In the fourth, y is in line with the box but w stands between, so y
                // is not next to it.
                const QString notIn = said(clauseWith(kInside, x, k), true);
                const QString notBeside = said(clauseWith(kNextTo, y, k), true);
                wrong(besideHolder(k, x, y, {}, {}, m), notBeside);
                wrong(besideHolder(k, y, {}, x, {}, m), notIn);
                wrong(besideHolder(k, {}, x, y, {}, m), notIn);
                wrong(besideHolder(k, x, {}, w, y, m), notBeside);
                wrong(besideHolder(k, z, {}, y, x, m), notIn);
            } else if (form == QStringLiteral("above and beside")) {
                draft.clue = allOf({clauseJson(kAbove, x, y), clauseJson(kNextTo, z, y)});
                draft.answer = tower(x, y, {}, z, {}, m);
                draft.needed = only(
                    QStringLiteral("the %1 above the %2 and the %3 next to the %2").arg(x, y, z));
                const QString notAbove = said(clauseWith(kAbove, x, y), true);
                const QString notBeside = said(clauseWith(kNextTo, z, y), true);
                wrong(tower(y, x, z, {}, {}, m), notAbove);
                wrong(tower(x, y, {}, w, z, m), notBeside);
                wrong(tower(z, y, {}, x, {}, m), notAbove);
                // Here z stands beside x, a level over y, so the first clause holds and the second
                // fails.
                wrong(tower(x, y, z, {}, {}, m), notBeside);
            } else {
                // One order of the three fits, x, z, y, since both ends are fixed; there is no
                // mirroring here, as it would swap first and last.
                draft.clue = allOf({clauseJson(kFirst, x), clauseJson(kLast, y)});
                draft.answer = row(x, z, y);
                draft.needed = QStringLiteral("The row starts on the left. ") +
                               only(QStringLiteral("the %1 first and the %2 last").arg(x, y));
                const QString notFirst = said(clauseWith(kFirst, x), true);
                const QString notLast = said(clauseWith(kLast, y), true);
                wrong(row(y, z, x), notFirst);
                wrong(row(x, y, z), notLast);
                wrong(row(z, x, y), notFirst);
                wrong(row(z, y, x), notFirst);
            }
        } else {
            // The needed sentence already says what is wrong in the other pictures, so no single
            // wrong scene is named as well.
            draft.tempting = false;
            if (form == QStringLiteral("not next to")) {
                draft.clue = allOf({clauseJson(kNextTo, x, y, {}, true)});
                draft.answer = m ? row(x, z, y) : row(y, z, x);
                const QString beside = said(clauseWith(kNextTo, x, y), false);
                draft.needed = QStringLiteral("In the other pictures, %1.").arg(beside);
                wrong(row(x, y, z), beside);
                wrong(row(y, x, z), beside);
                wrong(row(z, x, y), beside);
                wrong(row(z, y, x), beside);
            } else if (form == QStringLiteral("not inside")) {
                draft.clue = allOf({clauseJson(kInside, x, k, {}, true)});
                const bool near = rng.chance(50);
                // x stands right beside the holder or off in the corner; both follow the
                // direction, as it asks only that x is not inside.
                draft.answer = near ? holding(k, y, {}, x, {}, m) : holding(k, y, {}, {}, x, m);
                const QString in = said(clauseWith(kInside, x, k), false);
                draft.needed = QStringLiteral("In the other pictures, %1.").arg(in);
                wrong(holding(k, x, {}, y, {}, m), in);
                wrong(holding(k, x, {}, {}, y, m), in);
                wrong(holding(k, x, {}, y, {}, !m), in);
                if (k == kBox) {
                    wrong(holding(k, x, y, {}, {}, m), in);
                }
            } else {
                draft.clue = Json{{"kind", "neither"},
                                  {"names", Json::array({json::toStd(x), json::toStd(y)})},
                                  {"relation", json::toStd(kInside)},
                                  {"b", json::toStd(k)}};
                // z is inside so that the holder is not empty, while both named objects are
                // outside. One of them inside is enough to make a scene wrong.
                draft.answer = m ? holding(k, z, {}, x, y, m) : holding(k, z, {}, y, x, m);
                draft.needed =
                    QStringLiteral("In the other pictures, the %1 or the %2 is inside the %3.")
                        .arg(x, y, k);
                const auto in = [&](const QString& name) {
                    return said(clauseWith(kInside, name, k), false);
                };
                wrong(holding(k, x, {}, y, z, m), in(x));
                wrong(holding(k, y, {}, x, z, m), in(y));
                wrong(holding(k, x, {}, z, y, !m), in(x));
                if (k == kBox) {
                    wrong(holding(k, x, y, z, {}, m), in(x));
                }
            }
        }
        rng.shuffle(draft.wrong);

        // The first wrong scenes that fail the direction and look unlike the others.
        const std::optional<Direction> direction = directionOf(table, draft.clue);
        // Reading the clue back means that the candidates are judged by exactly what is stored and
        // later checked.
        if (!direction) {
            return std::nullopt;
        }
        const Figure answer = sceneFigure(draft.answer);
        std::vector<std::pair<Figure, QString>> offered;
        for (const Wrong& candidate : draft.wrong) {
            if (int(offered.size()) == request.choices - 1) {
                break;
            }
            const Figure figure = sceneFigure(candidate.layout);
            // Candidates that Scene::read finds unclear, that follow the direction after all or
            // that look like a picture already taken are passed over.
            const std::optional<Scene> scene = Scene::read(figure);
            const bool alike = samePicture(figure, answer) ||
                               std::any_of(offered.begin(), offered.end(), [&](const auto& other) {
                                   return samePicture(figure, other.first);
                               });
            if (scene && !failedClause(*scene, *direction).isEmpty() && !alike) {
                offered.emplace_back(figure, candidate.why);
            }
        }
        if (int(offered.size()) != request.choices - 1) {
            return std::nullopt;
        }
        rng.shuffle(offered);
        // An answerAt past the end puts the answer last. Its empty reason marks it, so the search
        // for a tempting picture below skips it.
        offered.insert(offered.begin() + std::min<std::ptrdiff_t>(request.answerAt,
                                                                  std::ptrdiff_t(offered.size())),
                       {answer, QString()});
        Json choices = Json::array();
        Json figures = Json::object();
        QString tempting;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const QString picture = pictureName(request, letter(int(i)));
            choices.push_back(
                Json{{"id", json::toStd(letter(int(i)))}, {"image", json::toStd(picture)}});
            figures[picture.toStdString()] = offered[i].first.toJson();
            // The first wrong picture in the shown order is the one named; its letter is known
            // only now, after the answer is in place.
            if (tempting.isEmpty() && !offered[i].second.isEmpty()) {
                tempting =
                    QStringLiteral("In picture %1, %2.").arg(letter(int(i)), offered[i].second);
            }
        }
        if (wordCount(draft.needed + u' ' + answerSentence(request)) > kMostWords) {
            draft.needed = QStringLiteral("Only this picture fits everything you heard.");
        }
        Json item = itemRecord(
            *this, request, stemOf(*direction), choices,
            youngExplanation(draft.needed, draft.tempting ? tempting : QString(), request));
        item["layout"] = Json{{"type", "listen"}};
        item["clue"] = draft.clue;
        item["figures"] = std::move(figures);
        return item;
    });
}

// Works out the right choice anew from the clue and the drawn shapes, without the reasons make
// kept. The first problem found rejects the item.
Check FollowingDirections::check(const Json& item) const {
    if (!item.is_object()) {
        return rejected(QStringLiteral("the record is not an object"));
    }
    const Json* layout = json::find(item, "layout");
    if (!layout || stringAt(*layout, "type") != QStringLiteral("listen")) {
        return rejected(QStringLiteral("no listen layout"));
    }
    const Json* clue = json::find(item, "clue");
    const std::optional<Direction> direction = clue ? directionOf(*m_table, *clue) : std::nullopt;
    if (!direction) {
        return rejected(QStringLiteral("no direction the checker can say"));
    }
    const QString stem = stemOf(*direction);
    if (stemTextOf(item) != stem) {
        return rejected(
            QStringLiteral("the stem is not its direction said aloud: \"%1\"").arg(stem));
    }
    const Json* choices = json::find(item, "choices");
    if (!choices || !choices->is_array() || choices->size() < 2) {
        return rejected(QStringLiteral("no choices"));
    }
    std::vector<std::pair<QString, Figure>> shown;
    QStringList matching;
    QStringList failing;
    for (const Json& choice : *choices) {
        const QString id = stringAt(choice, "id");
        const std::optional<Figure> figure = figureNamed(item, stringAt(choice, "image"));
        if (id.isEmpty() || !figure) {
            return rejected(QStringLiteral("a choice has no drawn picture"));
        }
        // Scene::read takes half the picture's width as clearly apart, so pictures of one size are
        // read by the same measure.
        if (!shown.empty() && figure->size != shown.front().second.size) {
            return rejected(QStringLiteral("the choices' pictures differ in size"));
        }
        QString problem;
        const std::optional<Scene> scene = Scene::read(*figure, &problem);
        // make passes over a wrong scene that cannot be read; here a single one rejects the whole
        // item.
        if (!scene) {
            return rejected(QStringLiteral("choice %1: %2").arg(id, problem));
        }
        const QString why = failedClause(*scene, *direction);
        if (why.isEmpty()) {
            matching.append(id);
        } else {
            failing.append(QStringLiteral("%1: %2").arg(id, why));
        }
        shown.emplace_back(id, *figure);
    }
    // Two equal pictures would both follow or both break the direction, and a child could not
    // choose between them.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (samePicture(shown[i].second, shown[j].second)) {
                return rejected(QStringLiteral("choices %1 and %2 look the same")
                                    .arg(shown[i].first, shown[j].first));
            }
        }
    }
    // matching may hold none, one or several ids; onlyChoice gets the list as it is, and the note
    // is worded for the case of one.
    return onlyChoice(item, matching, [&](const QString& right) {
        return QStringLiteral(
                   "checker: read where things are in every scene from its shapes; only choice "
                   "%1 follows \"%2\"; %3")
            .arg(right, stem, failing.join(QStringLiteral("; ")));
    });
}

}  // namespace mindwick::generators
