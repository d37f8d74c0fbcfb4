/*
 * Measures points against a directed line and cuts polygons along it: clip asks sideOf for a
 * signed distance at both ends of each edge and builds a new vertex list, leaving its input
 * unchanged.
 */
#include "geometry.h"

#include <cmath>

namespace mindwick {

double V::length() const {
    return std::hypot(x, y);
}

V V::unit() const {
    const double l = length();
    return {x / l, y / l};
}

QString V::text() const {
    return QStringLiteral("(%1, %2)").arg(x, 0, 'f', 3).arg(y, 0, 'f', 3);
}

double sideOf(V p, const Line& line, double side) {
    const V u = line.dir.unit();
    const V d = p - line.point;
    // The cross product with a unit vector is a distance, so kOnLine means the same for any length
    // of dir.
    return (u.x * d.y - u.y * d.x) * side;
}

Polygon clip(const Polygon& polygon, const Line& line, double side) {
    Polygon out;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const V r = polygon[i];
        const V s = polygon[(i + 1) % n];
        const double a = sideOf(r, line, side);
        const double b = sideOf(s, line, side);
        if (a >= -kOnLine) {
            out.push_back(r);
        }
        if ((a > kOnLine && b < -kOnLine) || (a < -kOnLine && b > kOnLine)) {
            // Here a and b differ by more than twice kOnLine, so the divisor is not zero; a = 0.25
            // and b = -0.75 give a point a quarter of the way from r to s.
            out.push_back(r + (s - r) * (a / (a - b)));
        }
    }
    return out;
}

V centroid(const Polygon& points) {
    if (points.empty()) {
        return {};
    }
    V sum;
    for (const V& p : points) {
        sum = sum + p;
    }
    return sum * (1.0 / double(points.size()));
}

}  // namespace mindwick
