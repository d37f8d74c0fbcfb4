/*
 * Draws the decorated parts of the interface, such as tiles, bars, cards, coins and pictures, with
 * QPainter inside Qt Quick items. Setters store a value and ask for a repaint only when it
 * changed; paint() then draws everything afresh from the stored values and the item's size. Items
 * that cast shadows draw in box(), the item's area less a margin, because paint outside the item
 * is lost. Layers go from back to front: shadow, edge, face, highlight. Pictures are decoded when
 * their source is set, not while painting.
 */
#include "painted_items.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "colors.h"
#include "painting.h"

namespace mindwick {

namespace {

// Replaces the colour's alpha and does not multiply it; a caller that wants to keep the colour's
// own alpha has to multiply it in, as WavesPainter does.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    // The cap at half the shorter side lets callers ask for too much on purpose: a bar 100 by 10
    // with radius 10 gets 5, which makes fully round ends.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// PaddedPainter -------------------------------------------------------------------------------

PaddedPainter::PaddedPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void PaddedPainter::setPad(double pad) {
    if (pad != m_pad) {
        m_pad = pad;
        emit padChanged();
        update();
    }
}

QRectF PaddedPainter::box() const {
    // An item of 100 by 60 with a pad of 20 leaves 60 by 20. A pad above half a side makes the box
    // negative in size, which is why the paint methods check for an empty box first.
    return boundingRect().adjusted(m_pad, m_pad, -m_pad, -m_pad);
}

// ClayPainter ---------------------------------------------------------------------------------

void ClayPainter::paint(QPainter* painter) {
    const QRectF b = box();
    // The shorter side scales the corner radius and the highlight, so the tile keeps its look at
    // any size. The shadow's offset and blur are fixed.
    const double a = std::min(b.width(), b.height());
    if (a <= 0) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath tile = roundedRect(b, 0.3 * a);
    drawSoftShadow(*painter, tile, withAlpha(shade(m_color, -0.2), 0.45), QPointF(0, 6), 12, -3);

    QLinearGradient face(b.topLeft(), b.bottomRight());
    face.setColorAt(0.0, shade(m_color, 0.16));
    face.setColorAt(0.5, m_color);
    face.setColorAt(1.0, shade(m_color, -0.08));
    painter->fillPath(tile, face);

    // For a = 100 the spot is 34 by 22, set 12 in and 10 down. The glow's radius is half the
    // shorter side, 11, so it has faded out before it reaches the left and right ends.
    const QRectF spot(b.left() + 0.12 * a, b.top() + 0.1 * a, 0.34 * a, 0.22 * a);
    QRadialGradient glow(spot.center(), std::min(spot.width(), spot.height()) / 2);
    glow.setColorAt(0.0, withAlpha(Qt::white, 0.7));
    glow.setColorAt(1.0, withAlpha(Qt::white, 0.0));
    painter->setPen(Qt::NoPen);
    painter->setBrush(glow);
    painter->drawRoundedRect(spot, spot.height() / 2, spot.height() / 2);
}

// TubePainter ---------------------------------------------------------------------------------

TubePainter::TubePainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void TubePainter::setValue(double v) {
    if (v != m_value) {
        m_value = v;
        update();
    }
}

void TubePainter::setColor(const QColor& c) {
    if (c != m_color) {
        m_color = c;
        update();
    }
}

void TubePainter::setDark(bool d) {
    if (d != m_dark) {
        m_dark = d;
        update();
    }
}

void TubePainter::paint(QPainter* painter) {
    const QRectF track = boundingRect();
    const double h = track.height();
    if (track.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor trackColor = m_dark ? QColor(0x2A3833) : QColor(0xEEE8DC);
    const QPainterPath trackPath = roundedRect(track, h);
    painter->fillPath(trackPath, trackColor);
    painter->save();
    // The clip makes the thin dark line along the top follow the round ends of the track. Save and
    // restore keep it from applying to the fill drawn later.
    painter->setClipPath(trackPath);
    painter->fillRect(QRectF(track.left(), track.top(), track.width(), 1.5),
                      shade(trackColor, -0.06));
    painter->restore();

    const double fraction = std::clamp(m_value, 0.0, 1.0);
    if (fraction <= 0) {
        return;
    }
    // The corner radius is capped again for the fill: at 2 % of a track 200 wide and 10 high, the
    // fill is 4 wide and its radius 2, so a small value shows as a narrow rounded sliver.
    const QRectF fill(track.left(), track.top(), track.width() * fraction, h);
    QLinearGradient gradient(fill.topLeft(), fill.bottomLeft());
    gradient.setColorAt(0.0, shade(m_color, 0.18));
    gradient.setColorAt(0.55, m_color);
    gradient.setColorAt(1.0, shade(m_color, -0.08));
    painter->fillPath(roundedRect(fill, h), gradient);
}

// RingsPainter --------------------------------------------------------------------------------

RingsPainter::RingsPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void RingsPainter::paint(QPainter* painter) {
    const QRectF r = boundingRect();
    // Only the centre follows the item's size. The circles have fixed radii, so a small item cuts
    // them off and a large one leaves space around them.
    const QPointF c(r.width() / 2, r.height() * 0.4);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    const QColor cream(0xFBF8F2);
    painter->setPen(QPen(withAlpha(cream, 0.06), 1.5));
    painter->drawEllipse(c, 320, 320);
    painter->setPen(QPen(withAlpha(cream, 0.08), 1.5));
    painter->drawEllipse(c, 240, 240);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withAlpha(QColor(0x7FC8B2), 0.10));
    painter->drawEllipse(c, 165, 165);

    struct Dot {
        double x, y, radius;
        QRgb color;
    };
    constexpr Dot dots[] = {{-0.36, -0.22, 4, 0xF2A33A},
                            {0.33, -0.14, 3, 0x7FC8B2},
                            {0.4, 0.06, 5, 0xE0644B},
                            {-0.28, 0.17, 2.5, 0xFBF8F2}};
    for (const Dot& d : dots) {
        painter->setBrush(QColor(d.color));
        // Offsets are fractions of a fixed 390 by 844 area, not of the item, so the dots keep
        // their places relative to the rings: the first lies 140.4 left of the centre and 185.7
        // above it.
        painter->drawEllipse(c + QPointF(d.x * 390, d.y * 844), d.radius, d.radius);
    }
}

// WavesPainter --------------------------------------------------------------------------------

WavesPainter::WavesPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void WavesPainter::setPhase(double p) {
    if (p != m_phase) {
        m_phase = p;
        update();
    }
}

void WavesPainter::setActive(bool a) {
    if (a != m_active) {
        m_active = a;
        update();
    }
}

void WavesPainter::setCalm(bool c) {
    if (c != m_calm) {
        m_calm = c;
        update();
    }
}

void WavesPainter::setColor(const QColor& c) {
    if (c != m_color) {
        m_color = c;
        update();
    }
}

void WavesPainter::paint(QPainter* painter) {
    const double w = width();
    const double h = height();
    // The arcs share a centre to the left of the item. With radii of 0.42, 0.69 and 0.96 of the
    // width, they cross the middle line at 0.27, 0.54 and 0.81 of it.
    const QPointF centre(-0.15 * w, h / 2);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const double radius = (0.42 + 0.27 * i) * w;
        QPen pen(withAlpha(m_color, waveOpacity(i, m_phase, m_active, m_calm) * m_color.alphaF()),
                 0.07 * h);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        // From 0.6 rad above the horizontal to 0.6 rad below it (Qt counts angles
        // anticlockwise, in sixteenths of a degree).
        const int start = int(std::lround(0.6 * 180 / kPi * 16));
        // A negative span runs clockwise. The start is 550 sixteenths (34.4 degrees) and the span
        // -1100, so the arc ends at -550, the mirror image of its start.
        const int span = -int(std::lround(1.2 * 180 / kPi * 16));
        painter->drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                         start, span);
    }
}

// HeroCardPainter -----------------------------------------------------------------------------

HeroCardPainter::HeroCardPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void HeroCardPainter::setHero(const QColor& c) {
    if (c != m_hero) {
        m_hero = c;
        update();
    }
}

void HeroCardPainter::paint(QPainter* painter) {
    const QRectF card = boundingRect();
    if (card.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedRect(card, kRadius);
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0.0, shade(m_hero, 0.06));
    fill.setColorAt(1.0, shade(m_hero, -0.07));
    painter->fillPath(shape, fill);

    // The sunburst: 18 rays, faded out from its centre, 460 across, its top 160 above the card.
    constexpr int kSize = 460;
    constexpr int kSectors = 18;
    // The rays get an image of their own because the DestinationIn step below scales the alpha of
    // everything already there; done straight on the card, it would erase the card's fill too.
    QImage burst(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    burst.fill(Qt::transparent);
    {
        QPainter p(&burst);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(QColor(0xF2A33A), 0.16));
        // Each sector is 20 degrees, and its ray covers 35 % of that: 7 degrees of ray, then 13 of
        // gap.
        const double sector = 360.0 / kSectors;
        for (int i = 0; i < kSectors; ++i) {
            // Clockwise from the right, as the sweep runs.
            p.drawPie(QRectF(0, 0, kSize, kSize), -int(std::lround(i * sector * 16)),
                      -int(std::lround(0.35 * sector * 16)));
        }
        // Only the mask's alpha counts, not its colour. Of the 230 radius, the inner 15 % (34.5)
        // keeps the rays whole, and they fade to nothing at 70 % (161).
        QRadialGradient mask(QPointF(kSize / 2.0, kSize / 2.0), kSize / 2.0);
        mask.setColorAt(0.0, Qt::black);
        mask.setColorAt(0.15, Qt::black);
        mask.setColorAt(0.7, Qt::transparent);
        mask.setColorAt(1.0, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(QRectF(0, 0, kSize, kSize), mask);
    }
    painter->save();
    painter->setClipPath(shape);
    // The burst reaches 230 from its centre and starts 160 above the card, so its centre lies 70
    // below the card's top edge. The clip removes what sticks out. The inner painter has ended by
    // now, as it must before its image is drawn.
    painter->drawImage(QPointF(card.center().x() - kSize / 2.0, card.top() - 160), burst);
    painter->restore();
}

// HeroBackdropPainter -------------------------------------------------------------------------

HeroBackdropPainter::HeroBackdropPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void HeroBackdropPainter::setHero(const QColor& c) {
    if (c != m_hero) {
        m_hero = c;
        update();
    }
}

void HeroBackdropPainter::paint(QPainter* painter) {
    const QRectF r = boundingRect();
    if (r.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // Square top corners, rounded bottom ones.
    const double radius = std::min({kRadius, r.width() / 2, r.height() / 2});
    QPainterPath shape;
    shape.moveTo(r.topLeft());
    shape.lineTo(r.topRight());
    shape.lineTo(r.right(), r.bottom() - radius);
    // The corner itself is the control point, so the curve leaves the side and meets the bottom
    // edge without a kink.
    shape.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
    shape.lineTo(r.left() + radius, r.bottom());
    shape.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
    shape.closeSubpath();

    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0.0, shade(m_hero, 0.05));
    fill.setColorAt(1.0, shade(m_hero, -0.06));
    painter->fillPath(shape, fill);

    painter->save();
    painter->setClipPath(shape);
    painter->setPen(Qt::NoPen);
    auto glow = [&](const QRectF& circle, const QColor& color) {
        QRadialGradient g(circle.center(), circle.width() / 2);
        g.setColorAt(0.0, color);
        g.setColorAt(1.0, withAlpha(color, 0.0));
        painter->setBrush(g);
        painter->drawEllipse(circle);
    };
    // The circles hang over the edges, and the clip cuts them. The first is centred 70 in from the
    // right and 60 below the top; the second 110 in from the right and 40 above the bottom.
    glow(QRectF(r.right() + 80 - 300, r.top() - 90, 300, 300), shade(m_hero, 0.16));
    glow(QRectF(r.right() - 10 - 200, r.bottom() + 60 - 200, 200, 200),
         withAlpha(QColor(0xF2A33A), 0.18));
    painter->restore();
}

// PodiumPainter -------------------------------------------------------------------------------

void PodiumPainter::paint(QPainter* painter) {
    const QRectF b = box();
    if (b.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath ellipse;
    ellipse.addEllipse(b);
    drawSoftShadow(*painter, ellipse, withAlpha(Qt::black, 0.3), QPointF(0, 12), 16);
    // The same ellipse moved down by 6 leaves a dark crescent below the face drawn over it, which
    // reads as the podium's thickness. It passes the box by 6, so the pad must leave room for it
    // as well as for the shadow.
    painter->fillPath(ellipse.translated(0, 6), QColor(0x8A520D));
    const double shorter = std::min(b.width(), b.height());
    // The light comes from above the middle: for a box 200 by 80 the gradient's centre is 16
    // higher than the box's, with a radius of 96.
    QRadialGradient gold(QPointF(b.center().x(), b.center().y() - 0.4 * b.height() / 2),
                         1.2 * shorter);
    gold.setColorAt(0.0, QColor(0xF6D48C));
    gold.setColorAt(0.5, QColor(0xF2A33A));
    gold.setColorAt(1.0, QColor(0xB8701A));
    painter->fillPath(ellipse, gold);
}

// CoinPainter ---------------------------------------------------------------------------------

void CoinPainter::paint(QPainter* painter) {
    const QRectF b = box();
    if (b.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath coin;
    coin.addEllipse(b);
    const double half = std::min(b.width(), b.height()) / 2;
    if (m_earned) {
        drawSoftShadow(*painter, coin, withAlpha(Qt::black, 0.35), QPointF(0, 8), 10);
        painter->fillPath(coin.translated(0, 4), QColor(0xA8620F));
        // The highlight sits up and to the left: for a coin 100 across, 17.5 left of the centre
        // and 22.5 above it. Past the gradient's radius its last colour carries on to the lower
        // right rim.
        QRadialGradient gold(b.center() + QPointF(-0.35 * half, -0.45 * half), half);
        gold.setColorAt(0.05, QColor(0xFFF0C4));
        gold.setColorAt(0.4, QColor(0xFFC56B));
        gold.setColorAt(1.0, QColor(0xE4901F));
        painter->fillPath(coin, gold);
    } else {
        painter->fillPath(coin, withAlpha(Qt::white, 0.08));
        painter->setPen(QPen(withAlpha(QColor(0xFBF8F2), 0.35), 2));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its line, so an inset of 1 puts the ring's outer side
        // right on the box.
        painter->drawEllipse(b.adjusted(1, 1, -1, -1));
    }
}

// PanelPainter --------------------------------------------------------------------------------

void PanelPainter::paint(QPainter* painter) {
    const QRectF b = box();
    if (b.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath panel = roundedRect(b, kRadius);
    if (!m_dark) {
        drawRoundedShadow(*painter, b, kRadius, withAlpha(QColor(0x1F4D41), 0.10), QPointF(0, 10),
                          20, -8);
    }
    // Drawn before the panel, so only the lowest kEdge pixels stay visible. On dark it is a
    // lighter tone of the fill; on light it is a fixed beige.
    painter->fillPath(panel.translated(0, kEdge), m_dark ? shade(m_fill, 0.07) : QColor(0xE6DFD0));
    painter->fillPath(panel, m_fill);
}

// RoundedImage --------------------------------------------------------------------------------

void RoundedImage::setSource(const QUrl& url) {
    if (url == m_source) {
        return;
    }
    m_source = url;
    // Cleared first, so a URL that is not a local file leaves no picture, and paint() then stops
    // after shadow and fill.
    m_image = QImage();
    if (url.isLocalFile()) {
        // The program's own pictures (the owls): a handful of files, each decoded once per run.
        static QMutex lock;
        // Shared by all items and keyed by URL; the lock is held while a file is decoded, so two
        // items cannot decode the same one at once. A failed read is stored too, as a null image,
        // and is not tried again while it stays here.
        static QHash<QUrl, QImage> decoded;
        QMutexLocker locker(&lock);
        const auto known = decoded.constFind(url);
        if (known != decoded.constEnd()) {
            m_image = *known;
        } else {
            QImageReader reader(url.toLocalFile());
            reader.setAutoTransform(true);
            m_image = reader.read();
            // Tested before the insert, so the table holds up to 33 pictures and is then emptied
            // as a whole. Items already showing one keep it, since QImage shares its data by
            // reference count.
            if (decoded.size() > 32) {
                decoded.clear();
            }
            decoded.insert(url, m_image);
        }
    }
    update();
}

QImage RoundedImage::picture() const {
    return m_image;
}

void RoundedImage::paint(QPainter* painter) {
    const QRectF b = box();
    if (b.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = roundedRect(b, m_radius);
    if (m_shadowColor.alpha() > 0) {
        drawSoftShadow(*painter, shape, m_shadowColor, QPointF(0, m_shadowOffset), m_shadowBlur);
    }
    if (m_fill.alpha() > 0) {
        painter->fillPath(shape, m_fill);
    }
    const QImage image = picture();
    if (image.isNull()) {
        return;
    }
    // Cover the box, then zoom about its centre.
    const double cover = std::max(b.width() / image.width(), b.height() / image.height()) * m_zoom;
    // The larger of the two ratios fills the box and lets the other direction run over: a picture
    // of 200 by 400 in a box of 100 by 100 scales by 0.5 to 100 by 200, and the clip cuts 50 above
    // and 50 below.
    const QSizeF size(image.width() * cover, image.height() * cover);
    const QRectF target(b.center().x() - size.width() / 2, b.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter->save();
    painter->setClipPath(shape);
    painter->drawImage(target, image);
    painter->restore();
}

// AvatarPhoto ---------------------------------------------------------------------------------

QImage AvatarPhoto::decode(const QString& text) {
    // Keyed by the whole encoded text, so items showing the same photo share one decoded image.
    // Rejected text is remembered as a null image. Calls have to come from one thread at a time.
    static QHash<QString, QImage> cache;
    if (const auto it = cache.constFind(text); it != cache.cend()) {
        return *it;
    }
    QImage image = read(text);
    cache.insert(text, image);
    return image;
}

QImage AvatarPhoto::read(const QString& text) {
    const bool latin =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
    // Cheap checks come first: the length is limited before anything is decoded. A null image is
    // the answer to every refusal here and below.
    if (text.isEmpty() || text.size() > kMaxTextLength || !latin) {
        return {};
    }
    auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Decoding stops at the first character that is not Base64, and the data must begin with the
    // JPEG marker bytes before an image reader sees it.
    if (!result || !result.decoded.startsWith("\xFF\xD8\xFF")) {
        return {};
    }
    QBuffer buffer(&result.decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    // Read before the picture is decoded, so an oversized one is turned away without memory being
    // spent on its pixels. The limit is the same for both sides, so a rotation applied later by
    // setAutoTransform makes no difference; a side of exactly kMaxSide passes.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) {
        return {};
    }
    return reader.read();
}

void AvatarPhoto::setPhoto(const QString& text) {
    if (text == m_photo) {
        return;
    }
    m_photo = text;
    // Set before the signal goes out, so that a handler of photoChanged already finds the new
    // picture. Text that cannot be decoded is still kept as the photo, with a null image beside
    // it.
    m_decoded = text.isEmpty() ? QImage() : decode(text);
    emit photoChanged();
    update();
}

// ShadowPainter -------------------------------------------------------------------------------

void ShadowPainter::paint(QPainter* painter) {
    const QRectF b = box();
    if (b.width() <= 0 || b.height() <= 0 || m_color.alpha() == 0) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // Draws the shadow alone and with no offset, so it spreads evenly round the box; whatever
    // casts it has to be drawn by another item.
    drawRoundedShadow(*painter, b, m_radius, m_color, QPointF(0, 0), m_blur, m_spread);
}

}  // namespace mindwick
