#pragma once

#include "generator.h"
#include "motif.h"

namespace mindwick::generators {

// Figure analogies in a two by two grid: the first picture changes into the second; the same
// changes make the third into the missing fourth. One change at difficulty 1 and 2 (the harder
// one turns, adds sides or moves a dot), two at 3 and 4, three at 5. The nonverbal test's look
// uses blue, yellow and white only, and never a change from blue to yellow alone, so no answer
// rests on telling two colours apart.
class FigureAnalogies : public Generator {
  public:
    // "figure_matrices", "figural_analogies" or "reasoning_by_analogy" (the nonverbal look).
    explicit FigureAnalogies(QString key) : m_key(std::move(key)) {}
    QString key() const override { return m_key; }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

    // The fourth picture by the changes from `a` to `b`, made to `c`; none with the reason
    // when they do not carry over in one way only.
    static std::optional<Motif> completed(const Motif& a, const Motif& b, const Motif& c,
                                          QString* problem = nullptr);

  private:
    bool nonverbalLook() const { return m_key == u"reasoning_by_analogy"; }
    QString m_key;
};

}  // namespace mindwick::generators
