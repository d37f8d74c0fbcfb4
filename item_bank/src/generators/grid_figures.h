#pragma once

#include <vector>

#include "generator.h"

namespace mindwick::generators {

// The rules a 3x3 grid may follow in one attribute of its cells (shape, shading, size, count or
// turn), simplest first. A rule fits when it explains all eight shown cells; it then gives the
// missing bottom-right cell's value.
struct CellRule {
    QString name;  // "same everywhere", "same across each row", "same down each column",
                   // "steps across and down", "each once in every row and column"
    double value = 0;
};
// `shown` holds the eight shown values row by row, the bottom-right cell left out. Steps are
// tried only for `ordered` values; a `period` (360 for turns) makes values wrap around.
std::vector<CellRule> gridRules(const std::vector<double>& shown, bool ordered, double period = 0);

// The repeat rules of a tiled design that fit its visible tiles and settle every hidden one,
// simplest (smallest repeating block) first: the design repeats every `across` tiles along a
// row and every `down` rows, each repeat of rows starting `shift` tiles further along. `tiles`
// holds the tile ids row by row, empty strings where the design is hidden.
struct RepeatRule {
    int across = 1;
    int down = 1;
    int shift = 0;
    std::vector<QString> hidden;  // the ids the rule gives the hidden tiles, row by row
};
std::vector<RepeatRule> repeatRules(const std::vector<std::vector<QString>>& tiles);

// A 3x3 grid of figures with the bottom-right cell missing, drawn as one stem picture, for
// "pattern_matrix" (black, grey, white and striped figures) and "serial_reasoning" (blue,
// yellow and white figures; colour only ever changes together with the shape). At difficulty
// 1 one attribute changes in one direction, at 2 and 3 one attribute forms a Latin square or
// steps across and down, and at 4 and 5 two or three attributes change at once. The grid's
// cells are kept as data; the checker verifies that the stem picture shows them, works out
// every attribute's rule from the eight shown cells and draws the cell the rules give.
class GridMatrix : public Generator {
  public:
    // Throws std::invalid_argument for another key.
    explicit GridMatrix(const QString& key);
    QString key() const override { return m_key; }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

  private:
    QString m_key;
    bool m_nonverbal = false;
};

// A large tiled design with a rectangular piece missing, for "pattern_completion": tiles that
// repeat across and down, lines and arcs that run on across tiles, and designs that are mirror
// images of themselves or look the same turned upside down. The piece grows from one tile to
// two and four with difficulty, and from difficulty 4 lines cross the gap. The checker verifies
// that the stem picture shows the design's data, works out the repeat or symmetry from the
// visible tiles and draws the missing piece.
class PatternCompletion : public Generator {
  public:
    QString key() const override { return QStringLiteral("pattern_completion"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

}  // namespace mindwick::generators
