#pragma once

#include <optional>

#include "generator.h"

namespace mindwick::generators {

// A word problem kept as data (the record's "problem" key): the text it is told in, its
// answer, and for things a young child counts, the shape they are drawn as (else empty).
//   all_but:  had `total`, gave away all but `kept`, maybe found `more`; asks what is "left"
//             or what is "gone".
//   fraction: `num`/`den` of `total` things are one colour; asks the "part" or the "rest",
//             and the rest may be shared among `share` friends.
//   money:    `items` ({item, price, count}) bought in "cents" or "dollars", maybe paid with
//             `paid` whole dollars; asks what is spent or the change.
//   time:     minutes spent in `parts` of a day; asks the total or, with a `goal` (written in
//             hours when `hours`), the minutes still to go.
//   sharing:  `total` things, `kept` of them kept, the rest shared among `groups` friends.
//   add, take, add_take: `start` things, `more` gained, `less` given away.
struct Story {
    QString text;
    long long answer = 0;
    QString shape;
    QString object;  // for shape "object": the object table's picture the things are drawn as
};

// Reads a problem: none when a field is missing, of the wrong type or out of range, or when
// the problem has no whole answer of zero or more.
std::optional<Story> readStory(const Json& problem);

// Arithmetic word problems. For children who read: written problems with one step at
// difficulty 1 (sharing, "all but", minutes in all, the cost of a few things), then fractions
// of a set, change from whole dollars, minutes still to go, and at 5 three steps. For young
// children the story is read aloud (layout "listen") and the choices are pictures of sets to
// count: getting more, giving away, both, sharing and "all but". The checker rebuilds the stem
// from the stored problem, requires it to be the stem word for word, and computes the answer
// from the problem itself (counting the things in each picture for young children).
class ArithmeticReasoning : public Generator {
  public:
    QString key() const override { return QStringLiteral("arithmetic_reasoning"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

}  // namespace mindwick::generators
