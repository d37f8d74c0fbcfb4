#pragma once

#include "fold_solution.h"
#include "generator.h"

namespace mindwick::generators {

// Paper folding (CogAT): a square sheet is folded one to three times, then holes are punched
// through it (children who read) or shapes are cut out of it (young children); which picture
// shows the sheet opened up again? Difficulty 1 is one fold and one hole, 2 is two folds, 3
// adds a second hole or a diagonal fold, 4 has two or three folds with a diagonal and holes of
// different shapes, and 5 three folds with a diagonal and several holes of different shapes.
//
// The record carries the worked solution (key "solution": every stage from the open sheet to
// the paper as it was punched), one picture per fold and one of the punched paper (the assets
// "fig/{id}-stepN.svg"), and the choices as pictures of the open sheet. The checker replays the
// folds from the open sheet, unfolds the punched holes again, redraws the step pictures, and
// then looks for the one choice that shows the unfolded holes. Every picture is 120 by 120 with
// the sheet drawn from 10 to 110, openings in ink.
class PaperFolding : public Generator {
  public:
    QString key() const override { return QStringLiteral("paper_folding"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

// Spatial visualization (NNAT levels C to F): a row of two pictures and an empty cell, and the
// empty cell is the two laid over each other. Parts keep their size and place; only blue,
// yellow and outlines are used, and white lets the picture beneath show through. Difficulty adds
// parts (two at 1, up to six at 5); for children who read, harder items may ask for the result
// turned, which the stem says and the record keeps as "overlay": {"turn": degrees}.
//
// The checker lays cell 2 over cell 1 (turned as stated) and finds the one choice that looks
// like it, after making sure the order of laying them does not matter and that no two choices
// differ only in blue and yellow.
class SpatialVisualization : public Generator {
  public:
    QString key() const override { return QStringLiteral("spatial_visualization"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

}  // namespace mindwick::generators
