#pragma once

#include <QPointF>
#include <memory>
#include <optional>
#include <vector>

#include "generator.h"
#include "object_generators.h"

namespace mindwick::generators {

// What a scene picture shows about where things are, read from its shapes alone: every "object"
// shape is a thing named by its text, a square drawn as an outline is "the box" and a circle
// drawn as an outline is "the circle", which things can be inside. Positions are worked out
// from the shapes' places and sizes, the way a child sees them:
//   inside: drawn wholly within the box or circle outline;
//   above / below: wholly higher or lower, the centres lined up closely enough to overlap;
//   next to: side by side at one height, close, nothing between, both in or both out of the
//            same box. Two things side by side at one height with nothing between are either
//            close or clearly apart (a gap of at least half the picture's width); a scene with
//            a gap between the two, which a child could read either way, is not read at all;
//   between: next to both, one on each side;
//   first / second / last: the place in a row of three or more things side by side, counted
//            from the left.
class Scene {
  public:
    struct Thing {
        QString name;
        bool container = false;
        bool round = false;  // a circle outline; else a box outline or an object's square
        QPointF centre;
        double half = 0;  // half the width of its square (the radius of a circle)
    };

    // None (with the reason) when the figure holds a shape scenes do not use, shows one name
    // twice, or shows two things side by side neither close nor clearly apart.
    static std::optional<Scene> read(const Figure& figure, QString* problem = nullptr);

    bool has(const QString& name) const { return find(name) != nullptr; }
    // Whether `relation` ("inside", "above", "below", "next to", "between", "first", "second",
    // "last") holds for `a` with `b` (and `c` for "between"). False when a named thing is
    // missing.
    bool holds(const QString& relation, const QString& a, const QString& b = {},
               const QString& c = {}) const;

    const std::vector<Thing>& things() const { return m_things; }

  private:
    const Thing* find(const QString& name) const;
    bool inside(const Thing& a, const Thing& b) const;
    // The box or circle `t` is inside, or none.
    const Thing* holder(const Thing& t) const;
    bool above(const Thing& a, const Thing& b) const;
    bool nextTo(const Thing& a, const Thing& b) const;
    // The gap between a and b, edge to edge, when they are side by side at one height with
    // nothing between them and both in or both out of the same box; none otherwise.
    std::optional<double> sideGap(const Thing& a, const Thing& b) const;
    // a's place in its row from the left (0 first), and the row's length; -1 when a is in no
    // row of three or more.
    std::pair<int, int> placeInRow(const Thing& a) const;

    std::vector<Thing> m_things;
};

// Following directions, read aloud to children who do not read yet: "Find the picture where
// the cat is next to the dog." The child picks one of the scene pictures. One object placed
// in, above, below or next to a box or circle at difficulty 1; two objects at 2; between and
// first/second/last in a row at 3; two directions in one sentence at 4; "not" and
// "neither ... nor" at 5. Later levels start at harder forms: level B asks at each difficulty
// the forms of the next one up, level C those of two up, and both stop at the hardest. Each
// wrong scene is wrong in one way the explanation can name: the opposite place, the objects
// swapped, the right place with another object, or another thing in the middle; a scene meant
// to show two things not next to each other puts them on other rows or something between them.
// The record keeps the direction as data ("clue"); the checker says it again, requires it to be
// the stem word for word, reads every choice's scene from its shapes and accepts only when
// exactly one scene follows the whole direction, naming the clause each other scene fails.
class FollowingDirections : public Generator {
  public:
    explicit FollowingDirections(const Json& objects);
    QString key() const override { return QStringLiteral("following_directions"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

    // The direction a clue gives, as read aloud; empty when the clue is malformed or names a
    // thing the object table does not know.
    QString spoken(const Json& clue) const;

  private:
    std::shared_ptr<const ObjectTable> m_table;
};

}  // namespace mindwick::generators
