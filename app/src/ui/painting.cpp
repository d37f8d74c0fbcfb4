/*
 * Renders shadows as blurred premultiplied images on the CPU and draws them through the caller's
 * painter. One path fills and blurs a fresh image on each call and suits a shape of any outline.
 * The other, for rounded rectangles, first looks in a process-wide template cache guarded by a
 * mutex, blurs a template only on a miss and then stretches slices of it over the target. Both
 * size their margins from the reach of the same three-pass box blur, so the blur and the margins
 * must change together. The wave opacity at the end is a separate pure function.
 */
#include "painting.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <vector>

namespace mindwick {

namespace {

// Caps the radius at half the shorter side: a 40 by 10 rectangle asked for radius 8 gets 5.
QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

// One pass of a box blur along rows (horizontal) or columns, on premultiplied ARGB. Works on
// the raw pixels: scanLine() on a non-const image checks for sharing on every call, which
// made a column pass several times slower than the blur itself.
void boxPass(QImage& image, int radius, bool horizontal) {
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // bits() detaches a shared image once, here, so the writes below reach this image alone.
    QRgb* const bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    // The two steps let one loop serve both directions: a row advances by one pixel, a column by a
    // whole stride.
    const qsizetype lineStep = horizontal ? stride : 1;
    const qsizetype pixelStep = horizontal ? 1 : stride;
    // The results overwrite the image, yet the window still has to subtract original values behind
    // it, so each line is copied first.
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        QRgb* const first = bits + l * lineStep;
        for (int i = 0; i < length; ++i) {
            line[std::size_t(i)] = first[i * pixelStep];
        }
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            // Pixels beyond the ends count as transparent while the divisor stays the full span,
            // so the blur fades out at the image's border.
            if (i < 0 || i >= length) {
                return;
            }
            const QRgb c = line[std::size_t(i)];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        // Fills the window for pixel 0, from -radius to radius; from there each step costs one
        // removal and one addition, whatever the radius.
        for (int i = -radius; i <= radius; ++i) {
            add(i, 1);
        }
        // With radius 1 the span is 3, so a lone alpha of 255 becomes 85 on itself and on both
        // neighbours.
        const int span = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            first[i * pixelStep] =
                qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

}  // namespace

void boxBlur(QImage& image, int radius) {
    if (radius < 1 || image.isNull()) {
        return;
    }
    // The passes read raw 32-bit premultiplied pixels, and averaging those keeps the colour of
    // transparent pixels from bleeding in. An early return above leaves the format as it was.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Each round spreads a pixel by up to `radius` on every side, so three reach 3 * radius; the
    // callers' margins rely on that.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, radius, true);
        boxPass(image, radius, false);
    }
}

void drawSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& color,
                    QPointF offset, double blur, double spread) {
    const QRectF bounds = shape.boundingRect();
    if (bounds.isEmpty() || color.alpha() == 0) {
        return;
    }
    QPainterPath grown = shape;
    if (spread != 0) {
        const QPointF centre = bounds.center();
        QTransform t;
        t.translate(centre.x(), centre.y());
        // Spread is applied by scaling about the centre: a width of 100 with spread 10 scales by
        // 1.2. The floor of 0 stops a large negative spread from mirroring the shape.
        t.scale(std::max(0.0, (bounds.width() + 2 * spread) / bounds.width()),
                std::max(0.0, (bounds.height() + 2 * spread) / bounds.height()));
        t.translate(-centre.x(), -centre.y());
        grown = t.map(shape);
    }
    // Three box passes of radius r spread like a Gaussian of sigma about r.
    const double sigma = blur / 2;
    // A blur of 24 gives sigma 12, radius 12 and a margin of 38, two more than the three passes
    // can reach.
    const int radius = std::max(0, int(std::lround(sigma)));
    const int margin = 3 * radius + 2;
    const qreal scale =
        std::max<qreal>(1.0, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    const QRectF area = grown.boundingRect().adjusted(-margin, -margin, margin, margin);
    QImage image((area.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // QImage is null when the size is too large to allocate; the shadow is then left out.
    if (image.isNull()) {
        return;
    }
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the image's pixels.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-area.topLeft());
        p.fillPath(grown, color);
    }
    // The image is in device pixels, so the radius is scaled too; the pixel ratio set next makes
    // it draw at its logical size.
    boxBlur(image, int(std::lround(radius * scale)));
    image.setDevicePixelRatio(scale);
    painter.drawImage(area.topLeft() + offset, image);
}

void drawRoundedShadow(QPainter& painter, const QRectF& rect, double radius, const QColor& color,
                       QPointF offset, double blur, double spread) {
    if (rect.isEmpty() || color.alpha() == 0) {
        return;
    }
    const QRectF grown = rect.adjusted(-spread, -spread, spread, spread);
    if (grown.width() <= 0 || grown.height() <= 0) {
        return;  // shrunk to nothing by a negative spread
    }
    // The rounding grows and shrinks with the spread: radius 20 with spread -4 gives 16.
    const double r = std::clamp(radius + spread, 0.0, std::min(grown.width(), grown.height()) / 2);
    const int blurRadius = std::max(0, int(std::lround(blur / 2)));
    const int margin = 3 * blurRadius + 2;
    const qreal scale =
        std::max<qreal>(1.0, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    // A corner slice holds the margin, the rounding and room for the blur on the inner side.
    // An axis at least two corners long is drawn from a one-pixel stretched middle; a shorter
    // one is drawn whole, at its own size.
    const int corner = int(std::ceil(r)) + 2 * margin;
    const QRectF area = grown.adjusted(-margin, -margin, margin, margin);
    // With r 16 and blur 8 the margin is 14 and a corner 44, so the area must be at least 89 long
    // to stretch. The template's shape is then 61 and its side 61 + 28 = 89, two corners and one
    // middle pixel.
    const bool wide = area.width() >= 2 * corner + 1;
    const bool tall = area.height() >= 2 * corner + 1;
    const double shapeW = wide ? 1 + 2 * (corner - margin) : grown.width();
    const double shapeH = tall ? 1 + 2 * (corner - margin) : grown.height();
    const QSize side(int(std::ceil(shapeW)) + 2 * margin, int(std::ceil(shapeH)) + 2 * margin);
    // A stretched axis has the same shape size at every length, so long keys of one look share a
    // template. The offset is left out because it only moves the drawing.
    const QString key = QStringLiteral("%1/%2/%3/%4x%5@%6")
                            .arg(r)
                            .arg(blurRadius)
                            .arg(color.rgba())
                            .arg(shapeW)
                            .arg(shapeH)
                            .arg(scale);
    static QMutex lock;
    static QHash<QString, QImage> templates;
    QImage shadow;
    {
        // The lock covers only the lookup and the insert, not the blur. Two threads may build the
        // same template, and the later insert just replaces an equal one.
        QMutexLocker locker(&lock);
        shadow = templates.value(key);
    }
    if (shadow.isNull()) {
        // Drawn in device pixels on a scaled screen; the slices below read it in those.
        shadow = QImage((QSizeF(side) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            QPainter p(&shadow);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            p.fillPath(roundedRect(QRectF(margin, margin, shapeW, shapeH), r), color);
        }
        boxBlur(shadow, int(std::lround(blurRadius * scale)));
        QMutexLocker locker(&lock);
        // The whole cache is dropped once it holds more than 64 templates. The copy in `shadow`
        // shares its pixels by reference count and outlives the clearing.
        if (templates.size() > 64) {
            templates.clear();
        }
        templates.insert(key, shadow);
    }
    struct Slice {
        double at, length;  // in the target
        double from, size;  // in the template
    };
    // Cuts one axis into corner, stretched middle and corner, or into a single piece at the
    // template's own size. Only the middle's length depends on the target.
    const auto slices = [&](bool stretch, double start, double length, int whole) {
        std::vector<Slice> out;
        if (stretch) {
            out = {{start, double(corner), 0, double(corner)},
                   {start + corner, length - 2 * corner, double(corner), 1},
                   {start + length - corner, double(corner), double(corner + 1), double(corner)}};
        } else {
            out = {{start, double(whole), 0, double(whole)}};
        }
        return out;
    };
    const QRectF target = area.translated(offset);
    for (const Slice& row : slices(tall, target.top(), target.height(), side.height())) {
        for (const Slice& column : slices(wide, target.left(), target.width(), side.width())) {
            // The source rectangle is in the template's device pixels, hence the scale; the target
            // stays in logical units.
            painter.drawImage(QRectF(column.at, row.at, column.length, row.length), shadow,
                              QRectF(column.from * scale, row.from * scale, column.size * scale,
                                     row.size * scale));
        }
    }
}

double waveOpacity(int arc, double phase, bool active, bool calm) {
    // Tested before `calm`, so an idle button is faint even with reduced motion.
    if (!active) {
        return 0.25;
    }
    if (calm) {
        return 1.0;
    }
    constexpr double kPi = 3.14159265358979323846;
    // The cosine swings between 0.3 and 1, each arc a third of a cycle behind the one before. At
    // phase 0 arc 0 is at 1 and the others at 0.475; at phase 1/3 arc 1 peaks. Phase 1 equals
    // phase 0, so a loop has no jump.
    return 0.3 + 0.7 * (0.5 + 0.5 * std::cos(2 * kPi * (phase - arc / 3.0)));
}

}  // namespace mindwick
