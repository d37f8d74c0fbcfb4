/*
 * Reads and writes the worked solution of a paper-folding question as JSON. fromJson() goes
 * through the small readers in the unnamed namespace, which fetch a value, test its type and
 * report a bad one through json::fail(), so a solution it returns has passed those tests. toJson()
 * writes the same keys back, plus the "kind" that solutionOf() looks for before it parses.
 * flapOf() then works on one stage and one fold of such a solution.
 */
#include "fold_solution.h"

#include <cmath>

#include "item.h"

namespace mindwick {

namespace {

const QString kWhere = QStringLiteral("paper-folding solution");

// A value that is not an object is treated like one where the key is missing, so callers can pass
// array elements straight in. The result refers into the given object and must not outlive it. The
// code relies on json::fail() not returning, because value is null at that point.
const Json& required(const Json& object, std::string_view key) {
    const Json* value = object.is_object() ? json::find(object, key) : nullptr;
    if (!value) {
        json::fail(kWhere, key, "is missing");
    }
    return *value;
}

double number(const Json& object, std::string_view key) {
    const Json& value = required(object, key);
    if (!value.is_number()) {
        json::fail(kWhere, key, "must be a number");
    }
    const double n = value.get<double>();
    // An infinity or NaN would spoil the geometry, and a NaN would also make operator== false for
    // a solution compared with its own copy.
    if (!std::isfinite(n)) {
        json::fail(kWhere, key, "must be a finite number");
    }
    return n;
}

// Takes the value itself rather than the object that holds it, so it reads both a keyed point and
// the bare elements of a region; key only names the place in the error text.
V point(const Json& value, std::string_view key) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        json::fail(kWhere, key, "must be [x, y]");
    }
    const V v{value[0].get<double>(), value[1].get<double>()};
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        json::fail(kWhere, key, "must be finite [x, y]");
    }
    return v;
}

V pointAt(const Json& object, std::string_view key) {
    return point(required(object, key), key);
}

const Json& array(const Json& object, std::string_view key) {
    const Json& value = required(object, key);
    if (!value.is_array()) {
        json::fail(kWhere, key, "must be an array");
    }
    return value;
}

// The inverse of point(): the two-element form written here is the one that point() accepts.
Json pair(V v) {
    return Json::array({v.x, v.y});
}

Hole holeFrom(const Json& object) {
    Hole hole;
    hole.c = pointAt(object, "c");
    hole.r = number(object, "r");
    const Json& shape = required(object, "shape");
    const std::optional<HoleShape> named =
        shape.is_string() ? holeShapeNamed(json::toQString(shape)) : std::nullopt;
    if (!named) {
        json::fail(kWhere, "shape", "must be \"circle\", \"square\" or \"triangle\"");
    }
    hole.shape = *named;
    hole.dir = pointAt(object, "dir");
    return hole;
}

}  // namespace

QString nameOf(HoleShape shape) {
    switch (shape) {
        case HoleShape::circle:
            return QStringLiteral("circle");
        case HoleShape::square:
            return QStringLiteral("square");
        case HoleShape::triangle:
            return QStringLiteral("triangle");
    }
    // Reached only by a value outside the enumerators, since each named shape has returned above.
    return QStringLiteral("circle");
}

std::optional<HoleShape> holeShapeNamed(const QString& name) {
    // Comparing with nameOf() gives reading and writing one shared spelling. The match is exact,
    // so "Circle" yields nullopt.
    for (HoleShape shape : {HoleShape::circle, HoleShape::square, HoleShape::triangle}) {
        if (nameOf(shape) == name) {
            return shape;
        }
    }
    return std::nullopt;
}

FoldSolution FoldSolution::fromJson(const Json& object) {
    if (!object.is_object()) {
        throw FormatError(kWhere + QStringLiteral(": must be an object"));
    }
    FoldSolution solution;
    solution.cut = json::isTrue(json::find(object, "cut"));
    for (const Json& f : array(object, "folds")) {
        Fold fold;
        fold.line.point = pointAt(f, "point");
        fold.line.dir = pointAt(f, "dir");
        // A line with direction (0, 0) has no two sides, so neither keep nor flapOf() would have a
        // meaning for it.
        if (fold.line.dir.length() == 0) {
            json::fail(kWhere, "dir", "must not be (0, 0)");
        }
        const double keep = number(f, "keep");
        // keep is read as a double, so 1.0 passes as well as 1; after this test the cast to int
        // loses nothing.
        if (keep != 1 && keep != -1) {
            json::fail(kWhere, "keep", "must be 1 or -1");
        }
        fold.keep = int(keep);
        const Json& phrase = required(f, "phrase");
        if (!phrase.is_string()) {
            json::fail(kWhere, "phrase", "must be a text");
        }
        fold.phrase = json::toQString(phrase);
        solution.folds.push_back(std::move(fold));
    }
    for (const Json& s : array(object, "stages")) {
        FoldStage stage;
        for (const Json& p : array(s, "region")) {
            stage.region.push_back(point(p, "region"));
        }
        for (const Json& h : array(s, "holes")) {
            stage.holes.push_back(holeFrom(h));
        }
        solution.stages.push_back(std::move(stage));
    }
    // Fold i leads from stage i to stage i + 1, so two folds need three stages and a sheet without
    // folds needs one.
    if (solution.stages.size() != solution.folds.size() + 1) {
        json::fail(kWhere, "stages", "must be one more than the folds");
    }
    return solution;
}

Json FoldSolution::toJson() const {
    Json foldList = Json::array();
    for (const Fold& fold : folds) {
        foldList.push_back(Json{{"point", pair(fold.line.point)},
                                {"dir", pair(fold.line.dir)},
                                {"keep", fold.keep},
                                {"phrase", json::toStd(fold.phrase)}});
    }
    Json stageList = Json::array();
    for (const FoldStage& stage : stages) {
        Json region = Json::array();
        for (const V& p : stage.region) {
            region.push_back(pair(p));
        }
        Json holes = Json::array();
        for (const Hole& hole : stage.holes) {
            holes.push_back(Json{{"c", pair(hole.c)},
                                 {"r", hole.r},
                                 {"shape", json::toStd(nameOf(hole.shape))},
                                 {"dir", pair(hole.dir)}});
        }
        stageList.push_back(Json{{"region", std::move(region)}, {"holes", std::move(holes)}});
    }
    // fromJson() does not read "kind", but solutionOf() returns none for an object without it.
    return Json{{"kind", "paper_folding"},
                {"cut", cut},
                {"folds", std::move(foldList)},
                {"stages", std::move(stageList)}};
}

std::optional<FoldSolution> solutionOf(const Item& item) {
    const Json* solution = item.extra("solution");
    if (!solution || !solution->is_object()) {
        return std::nullopt;
    }
    const Json* kind = json::find(*solution, "kind");
    if (!kind || !kind->is_string() || kind->get<std::string>() != "paper_folding") {
        return std::nullopt;
    }
    try {
        // Only FormatError is turned into none; any other exception goes on to the caller.
        return FoldSolution::fromJson(*solution);
    } catch (const FormatError&) {
        // Malformed content has no worked solution; the question itself still works.
        return std::nullopt;
    }
}

Polygon flapOf(const FoldStage& stage, const Fold& fold) {
    // keep names the side that stays, so its negative selects the moving side: keep 1 clips to
    // side -1. The stage has to be the one before the fold, stages[i] for folds[i], because
    // afterwards the flap has already turned over.
    return clip(stage.region, fold.line, -fold.keep);
}

}  // namespace mindwick
