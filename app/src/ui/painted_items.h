#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <optional>

// The decorative painters of the visual kit. Gradients, soft shadows and clipping are drawn with
// QPainter so the program looks the same under the software renderer (tests, screenshots,
// machines without a GPU). A painter with a `pad` draws its shape inset by that much and uses
// the margin for shadows; its QML component places it with negative margins.
namespace mindwick {

class PaddedPainter : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(double pad READ pad WRITE setPad NOTIFY padChanged)

  public:
    explicit PaddedPainter(QQuickItem* parent = nullptr);
    double pad() const { return m_pad; }
    void setPad(double pad);

  signals:
    void padChanged();

  protected:
    // The box the shape fills: the item less the pad on every side.
    QRectF box() const;
    // Repaints when a property changes.
    template <typename T>
    void assign(T& field, const T& value) {
        if (field != value) {
            field = value;
            update();
        }
    }

  private:
    double m_pad = 0;
};

// A glossy clay tile: rounded square, diagonal gradient, highlight spot and a soft shadow.
class ClayPainter : public PaddedPainter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor)

  public:
    using PaddedPainter::PaddedPainter;
    QColor color() const { return m_color; }
    void setColor(const QColor& c) { assign(m_color, c); }
    void paint(QPainter* painter) override;

  private:
    QColor m_color = QColor(0x2F6F5E);
};

// A rounded progress tube: track, top border and a gradient fill for `value` (clamped 0..1).
class TubePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(bool dark READ dark WRITE setDark)

  public:
    explicit TubePainter(QQuickItem* parent = nullptr);
    double value() const { return m_value; }
    void setValue(double v);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);
    bool dark() const { return m_dark; }
    void setDark(bool d);
    void paint(QPainter* painter) override;

  private:
    double m_value = 0;
    QColor m_color = QColor(0x2F6F5E);
    bool m_dark = false;
};

// The splash screen's rings and dots.
class RingsPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

  public:
    explicit RingsPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

// Three sound-wave arcs beside the listen button's owl.
class WavesPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double phase READ phase WRITE setPhase)
    Q_PROPERTY(bool active READ active WRITE setActive)
    Q_PROPERTY(bool calm READ calm WRITE setCalm)
    Q_PROPERTY(QColor color READ color WRITE setColor)

  public:
    explicit WavesPainter(QQuickItem* parent = nullptr);
    double phase() const { return m_phase; }
    void setPhase(double p);
    bool active() const { return m_active; }
    void setActive(bool a);
    bool calm() const { return m_calm; }
    void setCalm(bool c);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);
    void paint(QPainter* painter) override;

  private:
    double m_phase = 0;
    bool m_active = false;
    bool m_calm = false;
    QColor m_color = QColor(0x2F6F5E);
};

// The hero card's rounded gradient with the sunburst behind its content.
class HeroCardPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor hero READ hero WRITE setHero)

  public:
    static constexpr double kRadius = 32;
    explicit HeroCardPainter(QQuickItem* parent = nullptr);
    QColor hero() const { return m_hero; }
    void setHero(const QColor& c);
    void paint(QPainter* painter) override;

  private:
    QColor m_hero = QColor(0x1F4D41);
};

// The home screen's hero backdrop: gradient block with rounded bottom corners and two glows.
class HeroBackdropPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor hero READ hero WRITE setHero)

  public:
    static constexpr double kRadius = 36;
    explicit HeroBackdropPainter(QQuickItem* parent = nullptr);
    QColor hero() const { return m_hero; }
    void setHero(const QColor& c);
    void paint(QPainter* painter) override;

  private:
    QColor m_hero = QColor(0x1F4D41);
};

// The golden podium the owl stands in.
class PodiumPainter : public PaddedPainter {
    Q_OBJECT
    QML_ELEMENT

  public:
    using PaddedPainter::PaddedPainter;
    void paint(QPainter* painter) override;
};

// A reward star's coin, earned (gold) or not (translucent).
class CoinPainter : public PaddedPainter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool earned READ earned WRITE setEarned)

  public:
    using PaddedPainter::PaddedPainter;
    bool earned() const { return m_earned; }
    void setEarned(bool e) { assign(m_earned, e); }
    void paint(QPainter* painter) override;

  private:
    bool m_earned = false;
};

// A raised panel: rounded fill with a solid edge below and, in light themes, a soft shadow.
class PanelPainter : public PaddedPainter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill READ fill WRITE setFill)
    Q_PROPERTY(bool dark READ dark WRITE setDark)

  public:
    static constexpr double kRadius = 24;
    static constexpr double kEdge = 5;
    using PaddedPainter::PaddedPainter;
    QColor fill() const { return m_fill; }
    void setFill(const QColor& c) { assign(m_fill, c); }
    bool dark() const { return m_dark; }
    void setDark(bool d) { assign(m_dark, d); }
    void paint(QPainter* painter) override;

  private:
    QColor m_fill = Qt::white;
    bool m_dark = false;
};

// A picture from a file, scaled about its centre and clipped to a rounded rectangle (or a
// circle) on a fill colour, with an optional soft shadow.
class RoundedImage : public PaddedPainter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom)
    Q_PROPERTY(double radius READ radius WRITE setRadius)
    Q_PROPERTY(QColor fill READ fill WRITE setFill)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(double shadowOffset READ shadowOffset WRITE setShadowOffset)
    Q_PROPERTY(double shadowBlur READ shadowBlur WRITE setShadowBlur)

  public:
    using PaddedPainter::PaddedPainter;
    QUrl source() const { return m_source; }
    void setSource(const QUrl& url);
    double zoom() const { return m_zoom; }
    void setZoom(double z) { assign(m_zoom, z); }
    double radius() const { return m_radius; }
    void setRadius(double r) { assign(m_radius, r); }
    QColor fill() const { return m_fill; }
    void setFill(const QColor& c) { assign(m_fill, c); }
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& c) { assign(m_shadowColor, c); }
    double shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(double v) { assign(m_shadowOffset, v); }
    double shadowBlur() const { return m_shadowBlur; }
    void setShadowBlur(double v) { assign(m_shadowBlur, v); }
    void paint(QPainter* painter) override;

  protected:
    // The picture to draw; null when there is none.
    virtual QImage picture() const;

  private:
    QUrl m_source;
    QImage m_image;
    double m_zoom = 1;
    double m_radius = 0;
    QColor m_fill = Qt::transparent;
    QColor m_shadowColor = Qt::transparent;
    double m_shadowOffset = 0;
    double m_shadowBlur = 0;
};

// A child's photo in a circle. The photo is Base64 JPEG text; each text is decoded once per
// run (a process-wide cache that never forgets), and a text that is not valid Base64, not a
// JPEG or too large is remembered as undecodable: `decoded` is then false and the avatar shows
// its icon instead.
class AvatarPhoto : public RoundedImage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString photo READ photo WRITE setPhoto NOTIFY photoChanged)
    Q_PROPERTY(bool decoded READ decoded NOTIFY photoChanged)

  public:
    // Limits for a photo: the text, and the picture's sides.
    static constexpr qsizetype kMaxTextLength = 4 * 1024 * 1024;
    static constexpr int kMaxSide = 4096;

    using RoundedImage::RoundedImage;
    QString photo() const { return m_photo; }
    void setPhoto(const QString& text);
    bool decoded() const { return !m_decoded.isNull(); }

    // The cached decoding of a photo text; a null image when it cannot be decoded.
    static QImage decode(const QString& text);
    // The same without the cache.
    static QImage read(const QString& text);

  signals:
    void photoChanged();

  protected:
    QImage picture() const override { return m_decoded; }

  private:
    QString m_photo;
    QImage m_decoded;
};

// The soft shadow of a rounded rectangle filling the box, grown by `spread`: the shadows under
// raised keys and cards. Placed by its component; painted again only when its size or look
// changes.
class ShadowPainter : public PaddedPainter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(double radius READ radius WRITE setRadius)
    Q_PROPERTY(double blur READ blur WRITE setBlur)
    Q_PROPERTY(double spread READ spread WRITE setSpread)

  public:
    using PaddedPainter::PaddedPainter;
    QColor color() const { return m_color; }
    void setColor(const QColor& c) { assign(m_color, c); }
    double radius() const { return m_radius; }
    void setRadius(double r) { assign(m_radius, r); }
    double blur() const { return m_blur; }
    void setBlur(double b) { assign(m_blur, b); }
    double spread() const { return m_spread; }
    void setSpread(double s) { assign(m_spread, s); }
    void paint(QPainter* painter) override;

  private:
    QColor m_color = QColor(0, 0, 0, 40);
    double m_radius = 0;
    double m_blur = 0;
    double m_spread = 0;
};

}  // namespace mindwick
