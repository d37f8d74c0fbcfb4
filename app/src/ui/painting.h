#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace mindwick {

// A soft shadow of `shape`: its outline grown by `spread` (shrunk when negative), moved by
// `offset` and blurred by a Gaussian of the given blur radius, as design tools define it
// (sigma = radius / 2). Drawn with QPainter only, so it looks the same on every renderer.
void drawSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& color,
                    QPointF offset, double blur, double spread = 0);

// The same for a rounded rectangle, drawn from a small blurred template in nine slices
// (corners as they are, edges and middle stretched), so a wide key or panel costs no more than
// a small one; a side too short for two corners is drawn whole. Templates are kept per look and
// screen scale.
void drawRoundedShadow(QPainter& painter, const QRectF& rect, double radius, const QColor& color,
                       QPointF offset, double blur, double spread = 0);

// Blurs an image's pixels in place with three box blurs of `radius`, close to a Gaussian.
void boxBlur(QImage& image, int radius);

// The opacity of sound-wave arc i (0, 1, 2) of the listen button at `phase` (0 to 1): faint when
// not talking, full when motion is reduced, else a bright band travelling outwards.
double waveOpacity(int arc, double phase, bool active, bool calm);

}  // namespace mindwick
