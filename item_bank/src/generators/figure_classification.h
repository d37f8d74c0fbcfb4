#pragma once

#include "generator.h"
#include "motif.h"

namespace mindwick::generators {

// What figures of one group may share: a shape, a number of sides, a shading, a size, a number
// of copies, the corner of a dot or the way they point.
struct Likeness {
    enum Kind { shape, sides, shading, size, count, dot, pointing } kind = shape;
    QString value;
    bool operator==(const Likeness&) const = default;

    bool holdsFor(const Motif& motif) const;
    // "are circles", "have four sides", ...
    QString words() const;
};

// Everything all the given figures share (nothing for no figures).
std::vector<Likeness> sharedBy(const std::vector<Motif>& motifs);

// Figure classification. "figure_classification": three figures go together; the child picks
// the choice that belongs with them (a row of three cells). "figural_classification": the
// choices are the figures themselves, and the child picks the one that does not belong. The
// rule gets harder with the difficulty: the same shape, then shading, then number, then sides
// or a dot's corner across different shapes, and at 5 two likenesses at once, with wrong
// choices that keep one of them.
class FigureClassification : public Generator {
  public:
    explicit FigureClassification(QString key) : m_key(std::move(key)) {}
    QString key() const override { return m_key; }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

  private:
    bool oddOneOut() const { return m_key == u"figural_classification"; }
    QString m_key;
};

}  // namespace mindwick::generators
