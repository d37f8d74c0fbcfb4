#pragma once

#include "generator.h"
#include "motif.h"

namespace mindwick::generators {

// Figure series: four figures in a row, then the missing fifth. Each step turns the shape,
// adds one, moves a dot round the corners, or cycles the shading or the size; one rule at
// difficulty 1 to 3 (a turn of an eighth or a cycle of three at 3), two at 4, three at 5.
class FigureSeries : public Generator {
  public:
    explicit FigureSeries(QString key = QStringLiteral("figural_series")) : m_key(std::move(key)) {}
    QString key() const override { return m_key; }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

    // The next figure after `shown` by the series rules that fit every attribute; none (with
    // the reason) when an attribute fits no rule or two rules that disagree.
    static std::optional<Motif> next(const std::vector<Motif>& shown, QString* problem = nullptr);

  private:
    QString m_key;
};

}  // namespace mindwick::generators
