#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "json_read.h"

// A picture of a generated question kept as data: the generator writes it into the question
// record (key "figures": picture name → figure), its checker reads what the picture shows from
// it, and the pack builder paints it to PNG and drops the key. So a checker proves the answer
// from the drawing itself, never from how the generator meant it.
namespace mindwick::generators {

// One mark on a figure. Coordinates are logical pixels of the figure, y downwards.
//   kind: "circle", "square", "triangle" (pointing up), "diamond", "pentagon", "hexagon",
//         "star", "arrow" (pointing up), "cross", "heart", "dot", "bead", "polygon" (closed,
//         `points`), "line" (open, `points`), "arc" (centre, radius `r`, from angle `rot`
//         over `span` degrees, clockwise from 12 o'clock), "text" (`text` centred at x, y
//         with cap height about `r`), "car" (a train car of width 2r with `text` on it),
//         "object" (the object table's picture of `text`, drawn in the square of side 2r
//         centred at x, y; see setObjectPainter).
//   r: the size: radius of the shape's circumcircle.
//   rot: turn in degrees, clockwise; mirror: flipped left to right (before turning).
//   fill: "white", "grey", "black", "striped", "dotted", "blue", "yellow", "none" or "#rrggbb".
//   stroke: outline width; 0 draws no outline.
struct Shape {
    QString kind = QStringLiteral("circle");
    double x = 60;
    double y = 60;
    double r = 30;
    double rot = 0;
    double span = 90;
    bool mirror = false;
    QString fill = QStringLiteral("white");
    double stroke = 3;
    std::vector<QPointF> points;
    QString text;

    Json toJson() const;
    // None when a key has the wrong type or the kind or fill is unknown.
    static std::optional<Shape> fromJson(const Json& value);
};

struct Figure {
    QSizeF size{120, 120};
    // A white card behind the shapes; false leaves the picture transparent.
    bool card = true;
    // A thin light border round the card, so cells side by side read as separate pictures.
    bool frame = false;
    std::vector<Shape> shapes;

    Json toJson() const;
    static std::optional<Figure> fromJson(const Json& value);
};

// A 3 x 3 grid of boxes with a text in each (numbers, letters, short words; "?" for the blank),
// 300 by 300. Texts longer than three characters are set smaller so they stay inside the box.
Figure textGridFigure(const std::array<std::array<QString, 3>, 3>& cells);

// Paints a figure at `scale` times its size (2 for the shipped pictures).
QImage paintFigure(const Figure& figure, double scale);

// Draws the picture of object `name` into `box` (already turned and mirrored by the caller).
// Returns false when it has no picture of that name.
using ObjectPainter =
    std::function<bool(QPainter& painter, const QString& name, const QRectF& box)>;
// Sets how "object" shapes are drawn, for every later paintFigure on any thread; set it before
// painting starts. Without one (and for names it does not know) an object is drawn as a plain
// box in a colour of its own name, so pictures of different objects still look different.
void setObjectPainter(ObjectPainter painter);

// Whether two figures look the same: painted small and compared pixel by pixel, allowing for
// the smoothing of edges. Two descriptions of one look (a square turned by 90 degrees, a
// circle mirrored) are the same picture.
bool samePicture(const Figure& a, const Figure& b);

// The figures of a question record ("figures" key), or none when it is missing or malformed.
std::optional<std::vector<std::pair<QString, Figure>>> figuresOf(const Json& item);

// The figure of picture `name` in a record's figures, or none.
std::optional<Figure> figureNamed(const Json& item, const QString& name);

// The outline colour of every figure and the two colours of the nonverbal test's look.
inline constexpr const char* kInk = "#1F2A36";
inline constexpr const char* kBlue = "#2F6FD0";
inline constexpr const char* kYellow = "#F5C518";

}  // namespace mindwick::generators
