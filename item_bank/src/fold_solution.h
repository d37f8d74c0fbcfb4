#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "geometry.h"
#include "json_read.h"

namespace mindwick {

struct Item;

enum class HoleShape { circle, square, triangle };

QString nameOf(HoleShape shape);
std::optional<HoleShape> holeShapeNamed(const QString& name);

// One opening in the paper.
struct Hole {
    V c;  // centre
    HoleShape shape = HoleShape::circle;
    V dir{0, -1};  // where a triangle points (a unit vector)
    double r = 0;  // circle radius, half a square's side, triangle's unit
    bool operator==(const Hole&) const = default;
};

struct Fold {
    Line line;
    int keep = 1;    // the sign of the side that stays in place: +1 or -1
    QString phrase;  // for the child: "the top half down onto the bottom half"
    bool operator==(const Fold&) const = default;
};

// The paper seen from above after some folds.
struct FoldStage {
    Polygon region;
    std::vector<Hole> holes;
    bool operator==(const FoldStage&) const = default;
};

// How a paper-folding question works out: the folds in order and the paper at every stage,
// from the open sheet with every opening (stage 0) to the folded paper as it was punched or
// cut (the last stage, one more than folds).
struct FoldSolution {
    std::vector<Fold> folds;
    std::vector<FoldStage> stages;
    bool cut = false;

    // The item record's "solution" object. Throws FormatError for a missing key, a wrong type,
    // an unknown shape, a fold without direction, a keep other than +1 or -1, or a number of
    // stages that is not one more than the folds. "cut" is yes only when it is true; any other
    // value (or none) is no.
    static FoldSolution fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const FoldSolution&) const = default;
};

// The item's worked solution: its additional key "solution" when that is an object of kind
// "paper_folding" that reads cleanly; none otherwise (a malformed one included).
std::optional<FoldSolution> solutionOf(const Item& item);

// The flap of a fold: the part of the stage's paper on the moving side of the fold line, before
// it turns over onto the part that stays.
Polygon flapOf(const FoldStage& stage, const Fold& fold);

}  // namespace mindwick
