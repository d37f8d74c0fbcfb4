/*
 * Converts figures to and from JSON, paints them with QPainter and compares two of them by their
 * look. Reading is strict: a shape with an unknown kind, fill or wrongly typed value makes the
 * whole figure unreadable, so the painting code can rely on names it knows. Painting goes through
 * the shapes in list order, later ones covering earlier ones, and paintShape picks a way of
 * drawing by kind. Simple kinds start as an outline of radius 1 that is then mirrored, turned,
 * sized and moved. The one piece of shared mutable state is the object painter, which has to be
 * set before any painting begins.
 */
#include "figure.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>

namespace mindwick::generators {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The closed list that Shape::fromJson checks against. A new kind needs an entry here as well as
// code to draw it, or records that use it are rejected.
const QStringList& kinds() {
    static const QStringList list{
        QStringLiteral("circle"),  QStringLiteral("square"),   QStringLiteral("triangle"),
        QStringLiteral("diamond"), QStringLiteral("pentagon"), QStringLiteral("hexagon"),
        QStringLiteral("star"),    QStringLiteral("arrow"),    QStringLiteral("cross"),
        QStringLiteral("heart"),   QStringLiteral("dot"),      QStringLiteral("bead"),
        QStringLiteral("polygon"), QStringLiteral("line"),     QStringLiteral("arc"),
        QStringLiteral("text"),    QStringLiteral("car"),      QStringLiteral("object")};
    return list;
}

// The "#" is required because QColor also understands colour names: "red" would be valid to it but
// is not a fill of this format.
bool knownFill(const QString& fill) {
    static const QStringList named{QStringLiteral("white"),  QStringLiteral("grey"),
                                   QStringLiteral("black"),  QStringLiteral("striped"),
                                   QStringLiteral("dotted"), QStringLiteral("blue"),
                                   QStringLiteral("yellow"), QStringLiteral("none")};
    return named.contains(fill) || (fill.startsWith(u'#') && QColor(fill).isValid());
}

Json point(QPointF p) {
    return Json::array({p.x(), p.y()});
}

// Accepts exactly two numbers. It also reads a figure's size, where x is the width and y the
// height.
std::optional<QPointF> pointOf(const Json& value) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        return std::nullopt;
    }
    return QPointF(value[0].get<double>(), value[1].get<double>());
}

// A regular polygon of `n` corners on the unit circle, the first corner straight up.
QPainterPath regular(int n, double phase = 0) {
    QPolygonF poly;
    for (int i = 0; i < n; ++i) {
        // The angle runs clockwise from straight up because y grows downwards. For n = 4 the
        // corners are (0, -1), (1, 0), (0, 1) and (-1, 0), which is why the diamond is simply a
        // regular four-corner shape.
        const double a = phase + 2 * kPi * i / n;
        poly << QPointF(std::sin(a), -std::cos(a));
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// The outline of a shape of circumradius 1 around the origin, pointing up.
QPainterPath unitPath(const QString& kind) {
    QPainterPath path;
    if (kind == u"circle" || kind == u"dot" || kind == u"bead") {
        path.addEllipse(QPointF(0, 0), 1, 1);
    } else if (kind == u"square") {
        // Half the side that puts the corners at distance 1 from the centre: 0.707 squared, twice,
        // is 1.
        const double h = std::sqrt(0.5);
        path.addRect(QRectF(-h, -h, 2 * h, 2 * h));
    } else if (kind == u"triangle") {
        path = regular(3);
    } else if (kind == u"diamond") {
        path = regular(4);
    } else if (kind == u"pentagon") {
        path = regular(5);
    } else if (kind == u"hexagon") {
        // A phase of 30 degrees puts corners on both sides of the top, so the hexagon has a flat
        // upper edge instead of a point.
        path = regular(6, kPi / 6);
    } else if (kind == u"star") {
        QPolygonF poly;
        // Ten corners 36 degrees apart, alternating between the tips at radius 1 and the notches
        // at 0.45. Even steps are tips, so the first one points up.
        for (int i = 0; i < 10; ++i) {
            const double a = kPi * i / 5;
            const double r = i % 2 == 0 ? 1.0 : 0.45;
            poly << QPointF(r * std::sin(a), -r * std::cos(a));
        }
        path.addPolygon(poly);
        path.closeSubpath();
    } else if (kind == u"arrow") {
        QPolygonF poly{{0, -1},    {0.75, -0.2},  {0.28, -0.2}, {0.28, 1},
                       {-0.28, 1}, {-0.28, -0.2}, {-0.75, -0.2}};
        path.addPolygon(poly);
        path.closeSubpath();
    } else if (kind == u"cross") {
        const double a = 0.3;
        QPolygonF poly{{-a, -1}, {a, -1}, {a, -a}, {1, -a}, {1, a},   {a, a},
                       {a, 1},   {-a, 1}, {-a, a}, {-1, a}, {-1, -a}, {-a, -a}};
        path.addPolygon(poly);
        path.closeSubpath();
    } else if (kind == u"heart") {
        // Starts at the bottom point, curves up the left side to the notch at (0, -0.45) and comes
        // back down the right side with mirrored control points.
        path.moveTo(0, 0.95);
        path.cubicTo(-1.3, 0.05, -0.75, -1.05, 0, -0.45);
        path.cubicTo(0.75, -1.05, 1.3, 0.05, 0, 0.95);
        path.closeSubpath();
    }
    // Kinds without a unit outline, such as "line" or "text", leave the path empty. paintShape
    // deals with them before it asks for one.
    return path;
}

// For striped and dotted fills this is the colour of the marks, not of the ground. The last line
// is meant for "#" colours; "none" has no colour, so callers handle it before coming here.
QColor colourOf(const QString& fill) {
    if (fill == u"white") {
        return Qt::white;
    }
    if (fill == u"grey") {
        return QColor(0x9A, 0xA3, 0xAE);
    }
    if (fill == u"black" || fill == u"striped" || fill == u"dotted") {
        return QColor(QString::fromLatin1(kInk));
    }
    if (fill == u"blue") {
        return QColor(QString::fromLatin1(kBlue));
    }
    if (fill == u"yellow") {
        return QColor(QString::fromLatin1(kYellow));
    }
    return QColor(fill);
}

// Expects the path in figure coordinates, already turned and sized. That keeps stripes and dots
// upright and their spacing independent of the shape's own transform.
void fillShape(QPainter& p, const QPainterPath& path, const Shape& s) {
    if (s.fill == u"none") {
        return;
    }
    if (s.fill == u"striped" || s.fill == u"dotted") {
        // Lays a white ground first, so shapes underneath do not show between the marks.
        p.fillPath(path, Qt::white);
        p.save();
        // Marks are drawn over the whole bounding box and cut to the outline by the clip. The save
        // and restore around it keep the clip and pen from leaking into the next shape.
        p.setClipPath(path, Qt::IntersectClip);
        const QRectF box = path.boundingRect();
        const QColor ink = colourOf(s.fill);
        if (s.fill == u"striped") {
            // Diagonal stripes in figure space, so turning the shape does not turn them.
            p.setPen(QPen(ink, std::max(1.5, s.r / 10)));
            const double step = std::max(4.0, s.r / 3.5);
            // Each line rises to the right at 45 degrees and so shifts by the box's height.
            // Starting that far left of the box is what covers its upper left corner.
            for (double d = -box.height(); d < box.width(); d += step) {
                p.drawLine(QPointF(box.left() + d, box.bottom()),
                           QPointF(box.left() + d + box.height(), box.top()));
            }
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            // At r = 30 the dots are 10 apart with a radius of about 1.7. The first row and column
            // start half a step inside the box.
            const double step = std::max(5.0, s.r / 3);
            for (double y = box.top() + step / 2; y < box.bottom(); y += step) {
                for (double x = box.left() + step / 2; x < box.right(); x += step) {
                    p.drawEllipse(QPointF(x, y), step / 6, step / 6);
                }
            }
        }
        p.restore();
        return;
    }
    p.fillPath(path, colourOf(s.fill));
}

// Returns a reference to the single stored painter, so setting and using it go to the same place.
// It starts empty and has no lock.
ObjectPainter& objectPainter() {
    static ObjectPainter painter;
    return painter;
}

void paintObject(QPainter& p, const Shape& s) {
    p.save();
    // Qt applies the transform added last first: the picture is mirrored, then turned, then moved
    // to its place. The box can therefore be centred on the origin.
    p.translate(s.x, s.y);
    p.rotate(s.rot);
    p.scale(s.mirror ? -1 : 1, 1);
    const QRectF box(-s.r, -s.r, 2 * s.r, 2 * s.r);
    // The first test matters because calling an empty std::function throws. A false result from
    // the painter, for a name it does not know, leads to the same plain box.
    if (!objectPainter() || !objectPainter()(p, s.text, box)) {
        const QColor ink(QString::fromLatin1(kInk));
        p.setPen(QPen(ink, 2));
        // The hue comes from the name's hash, so one name keeps its colour. Two names can still
        // share a hue; the first letters drawn on the box then help to tell them apart.
        p.setBrush(QColor::fromHsv(int(qHash(s.text) % 360), 140, 230));
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 0.2 * s.r, 0.2 * s.r);
        // A corner mark, so a turned or mirrored box looks turned.
        p.setBrush(ink);
        p.drawEllipse(QPointF(-0.55 * s.r, -0.55 * s.r), 0.22 * s.r, 0.22 * s.r);
        QFont font(QStringLiteral("DejaVu Sans"));
        // Qt refuses a pixel size of zero or less, so very small shapes are held at 1.
        font.setPixelSize(std::max(1, int(std::lround(0.35 * s.r))));
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, s.text.left(4));
    }
    p.restore();
}

void paintShape(QPainter& p, const Shape& s) {
    if (s.kind == u"object") {
        paintObject(p, s);
        return;
    }
    const QColor ink(QString::fromLatin1(kInk));
    const QPen outline(ink, s.stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Points are used as figure coordinates exactly as given: x, y, rot and mirror have no effect
    // on these kinds. For a polygon, r still sets the spacing of stripes and dots.
    if (s.kind == u"line" || s.kind == u"polygon") {
        QPainterPath path;
        if (!s.points.empty()) {
            path.moveTo(s.points.front());
            for (std::size_t i = 1; i < s.points.size(); ++i) {
                path.lineTo(s.points[i]);
            }
        }
        // Closing comes before stroking so that the edge from the last point back to the first
        // gets an outline too. A line is neither closed nor filled.
        if (s.kind == u"polygon") {
            path.closeSubpath();
            fillShape(p, path, s);
        }
        if (s.stroke > 0) {
            p.strokePath(path, outline);
        }
        return;
    }
    if (s.kind == u"arc") {
        QPainterPath path;
        const QRectF box(s.x - s.r, s.y - s.r, 2 * s.r, 2 * s.r);
        // Qt measures angles anticlockwise from 3 o'clock.
        path.arcMoveTo(box, 90 - s.rot);
        // The negative sweep makes the arc run clockwise. With rot 0 and span 90 it starts at Qt's
        // 90 degrees, the top, and ends at 0, which is 3 o'clock.
        path.arcTo(box, 90 - s.rot, -s.span);
        p.strokePath(path, outline);
        return;
    }
    if (s.kind == u"text") {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(std::max(1, int(std::lround(s.r * 1.4))));
        p.setFont(font);
        // White is the default fill and would vanish on a white card, so white and "none" both
        // mean ink for text.
        p.setPen(s.fill == u"white" || s.fill == u"none" ? ink : colourOf(s.fill));
        // The box is eight radii wide so that longer strings stay centred without being squeezed.
        // Turning and mirroring are not applied to text.
        p.drawText(QRectF(s.x - 4 * s.r, s.y - s.r, 8 * s.r, 2 * s.r), Qt::AlignCenter, s.text);
        return;
    }
    if (s.kind == u"car") {
        // The body reaches from 0.6 r above the centre to 0.5 r below it. The wheels, centred 0.65
        // r below with radius 0.22 r, overlap its lower edge slightly and are drawn after it.
        const QRectF body(s.x - s.r, s.y - 0.6 * s.r, 2 * s.r, 1.1 * s.r);
        QPainterPath path;
        path.addRoundedRect(body, 0.15 * s.r, 0.15 * s.r);
        fillShape(p, path, s);
        p.strokePath(path, outline);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (double wx : {s.x - 0.55 * s.r, s.x + 0.55 * s.r}) {
            p.drawEllipse(QPointF(wx, s.y + 0.65 * s.r), 0.22 * s.r, 0.22 * s.r);
        }
        if (!s.text.isEmpty()) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setBold(true);
            font.setPixelSize(std::max(1, int(std::lround(0.7 * s.r))));
            p.setFont(font);
            p.setPen(ink);
            p.drawText(body, Qt::AlignCenter, s.text);
        }
        return;
    }
    // The scale step comes last in code and so acts first on the unit outline, mirroring and
    // enlarging it before the turn. Mapping the path, not the painter, keeps the stroke width and
    // fill pattern from being scaled along with it.
    QTransform t;
    t.translate(s.x, s.y);
    t.rotate(s.rot);
    t.scale(s.mirror ? -s.r : s.r, s.r);
    const QPainterPath path = t.map(unitPath(s.kind));
    fillShape(p, path, s);
    // A dot gets no outline even though the default stroke is 3.
    if (s.stroke > 0 && s.kind != u"dot") {
        p.strokePath(path, outline);
    }
}

}  // namespace

// Leaves out values equal to the struct's defaults, which fromJson fills in again. Changing a
// default for rot, mirror or stroke would therefore change what stored records mean, unless the
// conditions here and the old records change too. The span is written only for arcs.
Json Shape::toJson() const {
    Json out{{"kind", json::toStd(kind)}, {"x", x}, {"y", y}, {"r", r}};
    if (rot != 0) {
        out["rot"] = rot;
    }
    if (kind == u"arc") {
        out["span"] = span;
    }
    if (mirror) {
        out["mirror"] = true;
    }
    out["fill"] = json::toStd(fill);
    if (stroke != 3) {
        out["stroke"] = stroke;
    }
    if (!points.empty()) {
        Json list = Json::array();
        for (QPointF p : points) {
            list.push_back(point(p));
        }
        out["points"] = std::move(list);
    }
    if (!text.isEmpty()) {
        out["text"] = json::toStd(text);
    }
    return out;
}

// Missing keys keep their defaults, so an empty object reads as a white circle of radius 30 at
// (60, 60). A key that is present but wrong rejects the shape.
std::optional<Shape> Shape::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    Shape s;
    // True means "no objection", which includes a missing key; only a value that is not a finite
    // number fails.
    const auto number = [&](const char* key, double& into) {
        const Json* v = json::find(value, key);
        if (!v) {
            return true;
        }
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            return false;
        }
        into = v->get<double>();
        return true;
    };
    const auto text = [&](const char* key, QString& into) {
        const Json* v = json::find(value, key);
        if (!v) {
            return true;
        }
        if (!v->is_string()) {
            return false;
        }
        into = json::toQString(*v);
        return true;
    };
    // The checks run left to right and stop at the first failure. Each name is read before it is
    // looked up, so a missing kind or fill is tested with its default and passes.
    if (!text("kind", s.kind) || !kinds().contains(s.kind) || !number("x", s.x) ||
        !number("y", s.y) || !number("r", s.r) || !number("rot", s.rot) ||
        !number("span", s.span) || !number("stroke", s.stroke) || !text("fill", s.fill) ||
        !knownFill(s.fill) || !text("text", s.text)) {
        return std::nullopt;
    }
    if (const Json* m = json::find(value, "mirror")) {
        if (!m->is_boolean()) {
            return std::nullopt;
        }
        s.mirror = m->get<bool>();
    }
    // One bad point rejects the whole shape, because dropping it would quietly change the outline.
    if (const Json* list = json::find(value, "points")) {
        if (!list->is_array()) {
            return std::nullopt;
        }
        for (const Json& p : *list) {
            const std::optional<QPointF> at = pointOf(p);
            if (!at) {
                return std::nullopt;
            }
            s.points.push_back(*at);
        }
    }
    return s;
}

Json Figure::toJson() const {
    Json list = Json::array();
    for (const Shape& s : shapes) {
        list.push_back(s.toJson());
    }
    Json out{{"size", Json::array({size.width(), size.height()})}};
    if (!card) {
        out["card"] = false;
    }
    if (frame) {
        out["frame"] = true;
    }
    out["shapes"] = std::move(list);
    return out;
}

std::optional<Figure> Figure::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    Figure f;
    // A missing size becomes a null value, which pointOf turns down like any other malformed pair.
    const std::optional<QPointF> size = pointOf(value.value("size", Json()));
    const Json* shapes = json::find(value, "shapes");
    // The upper limit bounds the memory a record can ask for: 2000 by 2000 painted at scale 2 is
    // already 4000 by 4000 pixels. The lower limit also keeps samePicture from dividing by zero.
    if (!size || size->x() <= 0 || size->y() <= 0 || size->x() > 2000 || size->y() > 2000 ||
        !shapes || !shapes->is_array()) {
        return std::nullopt;
    }
    f.size = QSizeF(size->x(), size->y());
    if (const Json* card = json::find(value, "card")) {
        if (!card->is_boolean()) {
            return std::nullopt;
        }
        f.card = card->get<bool>();
    }
    if (const Json* frame = json::find(value, "frame")) {
        if (!frame->is_boolean()) {
            return std::nullopt;
        }
        f.frame = frame->get<bool>();
    }
    // A single unreadable shape makes the figure unreadable, so a checker does not reason about a
    // picture with a mark missing. Positions are not compared with the size; a shape may lie
    // partly outside.
    for (const Json& s : *shapes) {
        std::optional<Shape> shape = Shape::fromJson(s);
        if (!shape) {
            return std::nullopt;
        }
        f.shapes.push_back(std::move(*shape));
    }
    return f;
}

Figure textGridFigure(const std::array<std::array<QString, 3>, 3>& cells) {
    Figure figure;
    figure.size = QSizeF(300, 300);
    // Boxes of side 86 on a pitch of 90 leave 4 between neighbours, enough to keep their outlines
    // of width 3 apart. Centres fall at 60, 150 and 240, so the grid spans 17 to 283 of the 300.
    const double side = 86;
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            const double x = 60 + 90 * double(c);
            const double y = 60 + 90 * double(r);
            Shape square;
            square.kind = QStringLiteral("square");
            square.x = x;
            square.y = y;
            // A shape's r is its circumradius, so the side is divided by the square root of 2,
            // giving about 60.8.
            square.r = side / std::sqrt(2.0);
            figure.shapes.push_back(square);
            Shape text;
            text.kind = QStringLiteral("text");
            text.x = x;
            text.y = y;
            const qsizetype n = cells[r][c].size();
            // Up to three characters get r = 16, four get 13 and longer texts 10, which paintShape
            // turns into fonts of 22, 18 and 14 pixels.
            text.r = n <= 3 ? 16 : n == 4 ? 13 : 10;
            text.fill = QStringLiteral("black");
            text.text = cells[r][c];
            // Added after its square, because the square's white fill would cover a text painted
            // earlier.
            figure.shapes.push_back(text);
        }
    }
    return figure;
}

// Replaces the shared painter without locking, so a call during painting on another thread would
// be a data race.
void setObjectPainter(ObjectPainter painter) {
    objectPainter() = std::move(painter);
}

QImage paintFigure(const Figure& figure, double scale) {
    const QSize pixels = (figure.size * scale).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(figure.card ? Qt::white : Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on all drawing is in figure units; stroke widths and font sizes grow with the
    // scale as well.
    p.scale(scale, scale);
    if (figure.frame) {
        p.setPen(QPen(QColor(0xD9, 0xD3, 0xC5), 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 because the pen is 2 wide and centred on the edge: the line covers 0 to 2 and
        // is not cut off by the image border. Drawn before the shapes, so they may cover it.
        p.drawRoundedRect(QRectF(QPointF(1, 1), figure.size - QSizeF(2, 2)), 8, 8);
    }
    for (const Shape& s : figure.shapes) {
        paintShape(p, s);
    }
    // Finishes painting before the image is returned, while the painter object is still in scope.
    p.end();
    return image;
}

bool samePicture(const Figure& a, const Figure& b) {
    if (a.size != b.size) {
        return false;
    }
    // The longer side becomes 48 pixels. The sizes were found equal above, so both images have the
    // same dimensions and can be walked together.
    const double scale = 48.0 / std::max(a.size.width(), a.size.height());
    const QImage x = paintFigure(a, scale);
    const QImage y = paintFigure(b, scale);
    // Smoothing may differ along an edge drawn two ways; a real difference covers more.
    qsizetype differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        // The cast relies on the 32-bit format chosen in paintFigure, where each pixel is one
        // QRgb.
        const QRgb* l = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* r = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // The largest gap of the four channels counts. Alpha is among them, so a figure on a
            // card differs from the same one on a transparent ground.
            const int d = std::max({std::abs(qRed(l[col]) - qRed(r[col])),
                                    std::abs(qGreen(l[col]) - qGreen(r[col])),
                                    std::abs(qBlue(l[col]) - qBlue(r[col])),
                                    std::abs(qAlpha(l[col]) - qAlpha(r[col]))});
            // White against the grey fill differs by 101 in red (255 - 154), just over the limit.
            // A slightly lighter grey would make the two fills compare as the same.
            if (d > 96) {
                ++differing;
            }
        }
    }
    // Same means under one percent of the pixels differ: in a 48 by 48 image of 2304 pixels, 23
    // may and 24 may not. Multiplying avoids the rounding of an integer division. Likeness does
    // not carry over: a like b and b like c does not prove a like c.
    return differing * 100 < qsizetype(x.width()) * x.height();
}

// All or nothing: one malformed figure gives none for the whole record. An empty "figures" object
// is valid and gives an empty list.
std::optional<std::vector<std::pair<QString, Figure>>> figuresOf(const Json& item) {
    const Json* figures = item.is_object() ? json::find(item, "figures") : nullptr;
    if (!figures || !figures->is_object()) {
        return std::nullopt;
    }
    std::vector<std::pair<QString, Figure>> out;
    for (auto it = figures->begin(); it != figures->end(); ++it) {
        std::optional<Figure> f = Figure::fromJson(it.value());
        if (!f) {
            return std::nullopt;
        }
        out.emplace_back(QString::fromStdString(it.key()), std::move(*f));
    }
    return out;
}

// Parses only the figure asked for, so unlike figuresOf it still succeeds when another figure in
// the record is malformed. A missing name and an unreadable figure both give none.
std::optional<Figure> figureNamed(const Json& item, const QString& name) {
    const Json* figures = item.is_object() ? json::find(item, "figures") : nullptr;
    const Json* one =
        figures && figures->is_object() ? json::find(*figures, name.toStdString()) : nullptr;
    return one ? Figure::fromJson(*one) : std::nullopt;
}

}  // namespace mindwick::generators
