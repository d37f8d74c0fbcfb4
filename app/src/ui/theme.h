#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QUrl>
#include <QVariantAnimation>
#include <QVariantList>
#include <QVariantMap>

#include "colors.h"
#include "depth.h"
#include "platform_services.h"

class QQmlEngine;
class QJSEngine;

namespace mindwick {

// The one theme of the program, reachable from every QML file as `Theme`: the colours of the
// household's palette (or the night theme), the brand type scale and shapes, and a few helpers.
// The application shell sets `palette` and `appearance` from the household's settings; a change
// blends every colour from the old theme to the new one over 200 ms.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString palette READ paletteName WRITE setPaletteName NOTIFY targetChanged)
    Q_PROPERTY(QString appearance READ appearanceName WRITE setAppearanceName NOTIFY targetChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(bool calm READ calm NOTIFY changed)
    Q_PROPERTY(QVariantMap colors READ colors NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QVariantList tints READ tints NOTIFY changed)
    Q_PROPERTY(QVariantList clays READ clays NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor hero READ hero NOTIFY changed)
    Q_PROPERTY(bool cardShadowVisible READ cardShadowVisible NOTIFY changed)
    Q_PROPERTY(QColor cardShadowColor READ cardShadowColor NOTIFY changed)
    Q_PROPERTY(QString fredoka READ fredoka CONSTANT)
    Q_PROPERTY(QString nunito READ nunito CONSTANT)
    Q_PROPERTY(QVariantList palettes READ palettes CONSTANT)

    // Component shapes.
    Q_PROPERTY(double buttonRadius READ buttonRadius CONSTANT)
    Q_PROPERTY(double buttonMinWidth READ buttonMinWidth CONSTANT)
    Q_PROPERTY(double buttonMinHeight READ buttonMinHeight CONSTANT)
    Q_PROPERTY(double cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(double sheetRadius READ sheetRadius CONSTANT)
    Q_PROPERTY(double dialogRadius READ dialogRadius CONSTANT)
    Q_PROPERTY(double cardShadowOffset READ cardShadowOffset CONSTANT)
    Q_PROPERTY(double cardShadowBlur READ cardShadowBlur CONSTANT)
    Q_PROPERTY(int changeMs READ changeMs CONSTANT)

  public:
    static constexpr int kChangeMs = 200;

    explicit Theme(const platform::PlatformServices* services, QObject* parent = nullptr);
    static Theme* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The theme the settings ask for, before any blending.
    static ThemeColors themeFor(AppPalette palette, ThemeMode mode, bool systemDark);

    QString paletteName() const { return nameOf(m_palette); }
    QString appearanceName() const { return nameOf(m_mode); }
    void setPaletteName(const QString& name);
    void setAppearanceName(const QString& name);
    void setPalette(AppPalette palette);
    void setAppearance(ThemeMode mode);

    // The colours in force now (part-way through a change while it blends).
    const ThemeColors& current() const { return m_current; }
    bool dark() const { return m_current.dark; }
    bool calm() const;
    QVariantMap colors() const;
    QColor background() const { return m_current.background; }
    QVariantList tiles() const;
    QVariantList tints() const;
    QVariantList clays() const;
    QColor ink() const { return m_current.brand.ink; }
    QColor hero() const { return m_current.brand.hero; }
    bool cardShadowVisible() const { return cardShadow(m_current).has_value(); }
    QColor cardShadowColor() const;
    QString fredoka() const;
    QString nunito() const;
    // [{name, label, seed, background}] in the order a palette picker shows them.
    QVariantList palettes() const;

    // The brand type scale: the style's family, weight and size; `pixelSize` > 0 overrides the
    // size. Roles: displayLarge … labelSmall.
    Q_INVOKABLE QFont font(const QString& role, double pixelSize = 0) const;
    Q_INVOKABLE QColor tile(int i) const { return m_current.brand.tile(i); }
    Q_INVOKABLE QColor shade(const QColor& color, double delta) const {
        return mindwick::shade(color, delta);
    }
    Q_INVOKABLE QColor alpha(const QColor& color, double opacity) const;
    // The standard ease-in-out curve (cubic 0.42, 0, 0.58, 1) at t in 0..1.
    Q_INVOKABLE double easeInOut(double t) const;
    // The raised-key look of a button of `kind` ("text", "outlined", "filled", "elevated"):
    // {plain, face, edge, top, edgeOffset, contentShift, focusRing}. `color` is the button's
    // own background, or undefined for the kind's default.
    Q_INVOKABLE QVariantMap keyLook(const QVariant& color, const QString& kind, bool enabled,
                                    bool hovered, bool pressed, bool focused) const;
    // A packaged asset ("brand/owl-icon.png") as a file address.
    Q_INVOKABLE QUrl asset(const QString& path) const;
    // An icon of the packaged set in a colour, drawn at any size by the icon provider.
    Q_INVOKABLE QUrl icon(const QString& name, const QColor& color, bool filled = false) const;

    double buttonRadius() const { return kButtonRadius; }
    double buttonMinWidth() const { return kButtonMinWidth; }
    double buttonMinHeight() const { return kButtonMinHeight; }
    double cardRadius() const { return kCardRadius; }
    double sheetRadius() const { return kSheetRadius; }
    double dialogRadius() const { return kDialogRadius; }
    double cardShadowOffset() const { return kCardShadowOffset; }
    double cardShadowBlur() const { return kCardShadowBlur; }
    int changeMs() const { return kChangeMs; }

    // Ends a running blend at once (tests and screenshots).
    void finishChange();

  signals:
    void changed();
    void targetChanged();

  private:
    void retarget();

    const platform::PlatformServices* m_services;
    AppPalette m_palette = AppPalette::forest;
    ThemeMode m_mode = ThemeMode::system;
    ThemeColors m_from;
    ThemeColors m_target;
    ThemeColors m_current;
    QVariantAnimation m_blend;

    static constexpr double kButtonRadius = 18;
    static constexpr double kButtonMinWidth = 64;
    static constexpr double kButtonMinHeight = 52;
    static constexpr double kCardRadius = 22;
    static constexpr double kSheetRadius = 28;
    static constexpr double kDialogRadius = 28;
    static constexpr double kCardShadowOffset = 6;
    static constexpr double kCardShadowBlur = 18;
};

// Loads the brand fonts from the packaged assets once per process and gives the family names
// the font system knows them by, per weight.
class BrandFonts {
  public:
    static void load(const QString& dataFolder);
    // The family to ask for to get `family` ("Fredoka" or "Nunito") at `weight`.
    static QString familyFor(const QString& family, int weight);
};

}  // namespace mindwick
