#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <array>

#include "settings.h"

namespace mindwick {

// The colour roles of a scheme, in the order QML and the gallery list them.
#define MINDWICK_COLOR_ROLES(X) \
    X(primary)                  \
    X(onPrimary)                \
    X(primaryContainer)         \
    X(onPrimaryContainer)       \
    X(secondary)                \
    X(onSecondary)              \
    X(secondaryContainer)       \
    X(onSecondaryContainer)     \
    X(tertiary)                 \
    X(onTertiary)               \
    X(tertiaryContainer)        \
    X(onTertiaryContainer)      \
    X(error)                    \
    X(onError)                  \
    X(errorContainer)           \
    X(onErrorContainer)         \
    X(surface)                  \
    X(onSurface)                \
    X(surfaceVariant)           \
    X(onSurfaceVariant)         \
    X(surfaceContainerLowest)   \
    X(surfaceContainerLow)      \
    X(surfaceContainer)         \
    X(surfaceContainerHigh)     \
    X(surfaceContainerHighest)  \
    X(outline)                  \
    X(outlineVariant)           \
    X(inverseSurface)           \
    X(onInverseSurface)         \
    X(inversePrimary)           \
    X(shadow)                   \
    X(scrim)

enum class ColorRole {
#define MINDWICK_ROLE_ENUM(name) name,
    MINDWICK_COLOR_ROLES(MINDWICK_ROLE_ENUM)
#undef MINDWICK_ROLE_ENUM
};
inline constexpr std::size_t kColorRoleCount = std::size_t(ColorRole::scrim) + 1;
QString nameOf(ColorRole role);

// A full set of colour roles, light or dark.
class ColorScheme {
  public:
    // A harmonious scheme around a seed colour: tonal palettes of the seed's hue (primary), a
    // calmer one of the same hue (secondary), one turned by 60 degrees (tertiary), near-greys
    // tinted with the hue (surfaces and outlines) and a red one (errors), each read at the
    // tones a light or dark scheme uses. Tones are CIE L* lightness, so roles of the same tone
    // look equally light whatever their hue.
    static ColorScheme fromSeed(const QColor& seed, bool dark);

    QColor operator[](ColorRole role) const { return m_colors[std::size_t(role)]; }
    void set(ColorRole role, const QColor& color) { m_colors[std::size_t(role)] = color; }
    bool operator==(const ColorScheme&) const = default;

  private:
    std::array<QColor, kColorRoleCount> m_colors;
};

// A colour of the given hue and chroma (CIE LCh, D65) at a tone (L*, 0 to 100), with the chroma
// reduced as far as needed to stay inside sRGB.
QColor toneOf(double hue, double chroma, double tone);
// The CIE L*, chroma and hue of an sRGB colour.
struct Lch {
    double lightness = 0;
    double chroma = 0;
    double hue = 0;
};
Lch lchOf(const QColor& color);

// The colour with its HSL lightness moved by `delta` and kept within 0 to 1; alpha unchanged.
QColor shade(const QColor& color, double delta);
// Linear blend of each channel, alpha included: t = 0 gives a, 1 gives b.
QColor lerpColor(const QColor& a, const QColor& b, double t);

// The program's own brand colours, carried by every theme.
struct MindwickColors {
    QList<QColor> tiles;  // section tiles and palette swatches
    QList<QColor> tints;  // soft background tints
    QList<QColor> clays;  // clay tiles in the light themes
    QColor ink;           // the wordmark and large headings
    QColor hero;          // hero card, hero backdrop and the today card

    static MindwickColors of(AppPalette palette);
    static MindwickColors night();

    // tiles[i mod n], never negative; transparent when there are no tiles.
    QColor tile(int i) const;
    // Between this and `other` at fraction t: lists element by element over this list's length
    // (an element `other` lacks stays as it is here).
    MindwickColors lerp(const MindwickColors& other, double t) const;
    bool operator==(const MindwickColors&) const = default;
};

// A palette's label, seed and page background.
struct PaletteInfo {
    AppPalette palette;
    QString label;
    QColor seed;
    QColor background;
};
const PaletteInfo& infoOf(AppPalette palette);

// Everything colour about one theme.
struct ThemeColors {
    bool dark = false;
    ColorScheme scheme;
    QColor background;  // the page (scaffold) background
    MindwickColors brand;

    // The light theme of a palette: the seed's light scheme with the seed itself as primary.
    static ThemeColors light(AppPalette palette);
    // The night theme: the same whatever the palette; built once.
    static const ThemeColors& night();

    ThemeColors lerp(const ThemeColors& other, double t) const;
    bool operator==(const ThemeColors&) const = default;
};

}  // namespace mindwick
