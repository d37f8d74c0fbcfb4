#pragma once

#include <QString>
#include <vector>

// Plane geometry on the paper of folding questions: the sheet is the unit square, x to the
// right and y downwards.
namespace mindwick {

struct V {
    double x = 0;
    double y = 0;

    V operator+(V o) const { return {x + o.x, y + o.y}; }
    V operator-(V o) const { return {x - o.x, y - o.y}; }
    V operator*(double k) const { return {x * k, y * k}; }
    bool operator==(const V&) const = default;
    double length() const;
    // The vector divided by its length; the zero vector has no direction (callers check).
    V unit() const;
    // "({x}, {y})" with three decimals each.
    QString text() const;
};

struct Line {
    V point;
    V dir;  // along the line, any non-zero length
    bool operator==(const Line&) const = default;
};

using Polygon = std::vector<V>;

// Points within this distance of a line count as on it.
inline constexpr double kOnLine = 1e-9;

// The signed side of `p` for `line`, times `side`; at least -kOnLine is the kept side.
double sideOf(V p, const Line& line, double side);

// The part of `polygon` on the kept side of `line` (side +1 or -1): one plane of
// Sutherland-Hodgman. Vertices on the line stay and add no crossing point; the result may be
// empty.
Polygon clip(const Polygon& polygon, const Line& line, double side);

// The average of the points; (0, 0) for none.
V centroid(const Polygon& points);

}  // namespace mindwick
