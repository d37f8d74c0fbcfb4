/*
 * Turns a seed colour into full light and dark themes and blends between themes. lchOf() takes a
 * colour from sRGB through linear light and XYZ to CIE lightness, chroma and hue; toneOf() goes
 * back the other way and lowers the chroma until the result fits sRGB. ColorScheme::fromSeed()
 * reads the seed's hue at fixed tones for the colour roles, and ThemeColors lays background, brand
 * colours and overrides over that. shade() and lerpColor() work apart from this, on HSL lightness
 * and plain sRGB channels.
 */
#include "colors.h"

#include <algorithm>
#include <cmath>

namespace mindwick {

namespace {

// Where CIE L*a*b* changes from a cube root to a straight line: (6/29) cubed, about 0.008856.
// Multiplied by kKappa it gives 8, the L* of the same point, which linearOf() tests against.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;
// The D65 white point.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.08883;
constexpr double kPi = 3.14159265358979323846;

// Decodes one sRGB channel to linear light. The straight piece near black ends at 0.04045, which
// maps to about 0.0031308, the limit fromLinear() uses; the two limits must change together.
double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// Takes t relative to the white point, so white gives 1. Both branches meet at 6/29, about 0.2069;
// below that the line keeps the slope finite where a cube root would grow ever steeper.
double labF(double t) {
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

// Tests the cube of f, not f itself, so that it can share kEpsilon with labF(): f = 0.5 gives
// 0.125 and takes the cube, f = 0.1 gives 0.001 and takes the line, which is negative there.
double labFInverse(double f) {
    const double cube = f * f * f;
    return cube > kEpsilon ? cube : (116.0 * f - 16.0) / kKappa;
}

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// Linear sRGB of a CIE L*a*b* colour; channels may fall outside 0 to 1.
Rgb linearOf(double lightness, double a, double b) {
    // Undoes the formulas of lchOf(): lightness alone fixes fy, while a and b move fx and fz away
    // from it. With a = b = 0 all three are equal and the result is a grey.
    const double fy = (lightness + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    const double x = labFInverse(fx) * kWhiteX;
    const double y = (lightness > kKappa * kEpsilon ? fy * fy * fy : lightness / kKappa) * kWhiteY;
    const double z = labFInverse(fz) * kWhiteZ;
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
            -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

bool inGamut(const Rgb& c) {
    // The rounded matrix coefficients can leave a plain grey or white a hair outside 0 to 1.
    // Without this slack such a colour would count as out of gamut; toColor() clamps the excess
    // away.
    constexpr double slack = 1e-7;
    return c.r >= -slack && c.r <= 1 + slack && c.g >= -slack && c.g <= 1 + slack &&
           c.b >= -slack && c.b <= 1 + slack;
}

// Chroma and hue (in degrees) are the polar form of a and b: chroma 20 at hue 90 gives a = 0, b =
// 20.
Rgb lchToLinear(double lightness, double chroma, double hue) {
    const double radians = hue * kPi / 180.0;
    return linearOf(lightness, chroma * std::cos(radians), chroma * std::sin(radians));
}

QColor toColor(const Rgb& linear) {
    auto channel = [](double c) {
        return std::clamp(fromLinear(std::clamp(c, 0.0, 1.0)), 0.0, 1.0);
    };
    return QColor::fromRgbF(float(channel(linear.r)), float(channel(linear.g)),
                            float(channel(linear.b)));
}

// A tonal palette: one hue and chroma read at any tone.
struct Tonal {
    double hue;
    double chroma;
    QColor operator()(double tone) const { return toneOf(hue, chroma, tone); }
};

}  // namespace

QString nameOf(ColorRole role) {
    // Built from the same macro as the enum, so the strings stand in enumerator order and the
    // role's value is the index. A role added to the macro gets its name without a change here.
    static const char* const names[] = {
#define MINDWICK_ROLE_NAME(name) #name,
        MINDWICK_COLOR_ROLES(MINDWICK_ROLE_NAME)
#undef MINDWICK_ROLE_NAME
    };
    return QString::fromLatin1(names[std::size_t(role)]);
}

Lch lchOf(const QColor& color) {
    const QColor rgb = color.toRgb();
    const double r = toLinear(rgb.redF());
    const double g = toLinear(rgb.greenF());
    const double b = toLinear(rgb.blueF());
    // Each sum is divided by the white point, so white gives x = y = z = 1 and thus L* 100 with a
    // and b close to 0. Alpha plays no part.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX;
    const double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / kWhiteY;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ;
    const double fx = labF(x);
    const double fy = labF(y);
    const double fz = labF(z);
    const double lightness = 116.0 * fy - 16.0;
    const double a = 500.0 * (fx - fy);
    const double bb = 200.0 * (fy - fz);
    double hue = std::atan2(bb, a) * 180.0 / kPi;
    // atan2 gives -180 to 180 degrees; negative angles move up a full turn, so -30 becomes 330.
    // For greys a and b are zero or rounding noise, so their hue carries no meaning.
    if (hue < 0) {
        hue += 360.0;
    }
    return {lightness, std::hypot(a, bb), hue};
}

QColor toneOf(double hue, double chroma, double tone) {
    tone = std::clamp(tone, 0.0, 100.0);
    // Zero chroma is the grey of this tone, kept as the answer until a more colourful trial fits.
    // Near tones 0 and 100 hardly anything else does, so those come out as black and white.
    Rgb best = lchToLinear(tone, 0.0, hue);
    if (const Rgb full = lchToLinear(tone, chroma, hue); inGamut(full)) {
        return toColor(full);
    }
    // The most colourful in-gamut colour of this tone and hue, up to the chroma asked for.
    double low = 0.0;
    // Bisection: `low` is a chroma that fits and `high` one that does not, which holds at the
    // start because a fitting full chroma has already returned. 24 halvings narrow a range of 80
    // to about 0.000005.
    double high = chroma;
    for (int i = 0; i < 24; ++i) {
        const double mid = (low + high) / 2;
        const Rgb trial = lchToLinear(tone, mid, hue);
        if (inGamut(trial)) {
            low = mid;
            best = trial;
        } else {
            high = mid;
        }
    }
    return toColor(best);
}

QColor shade(const QColor& color, double delta) {
    const QColor hsl = color.toHsl();
    // The delta is added, not multiplied, and whatever passes the limit is lost: 0.95 moved by
    // 0.16 stops at 1, which is white.
    const float lightness = std::clamp(hsl.lightnessF() + float(delta), 0.0f, 1.0f);
    // Greys have no hue (-1); any hue does for them.
    const float hue = std::max(hsl.hslHueF(), 0.0f);
    return QColor::fromHslF(hue, hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
}

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    // t is not limited first: outside 0 to 1 it extrapolates and each channel is clamped by
    // itself. From 0.2 to 0.6 at t = 0.25 gives 0.3.
    auto mix = [t](float p, float q) { return std::clamp(float(p + (q - p) * t), 0.0f, 1.0f); };
    return QColor::fromRgbF(mix(x.redF(), y.redF()), mix(x.greenF(), y.greenF()),
                            mix(x.blueF(), y.blueF()), mix(x.alphaF(), y.alphaF()));
}

ColorScheme ColorScheme::fromSeed(const QColor& seed, bool dark) {
    const Lch s = lchOf(seed);
    // The floor of 24 gives even a greyish seed a coloured primary. A stronger chroma passes
    // through, and toneOf() trims it separately for each tone.
    const Tonal primary{s.hue, std::max(s.chroma, 24.0)};
    const Tonal secondary{s.hue, 16.0};
    // The hue wraps round the circle: 330 + 60 becomes 30.
    const Tonal tertiary{std::fmod(s.hue + 60.0, 360.0), 28.0};
    const Tonal neutral{s.hue, 4.0};
    const Tonal variant{s.hue, 8.0};
    const Tonal error{30.0, 80.0};

    ColorScheme c;
    using R = ColorRole;
    // Tones (light, dark) per role.
    auto put = [&](R role, const Tonal& palette, double light, double night) {
        c.set(role, palette(dark ? night : light));
    };
    // A role and its "on" partner lie far apart in tone so that text stands out: primary 40 with
    // onPrimary 100 in light, 80 with 20 in dark. Every role is set here or just below; one added
    // to the macro without a line here would stay an invalid QColor.
    put(R::primary, primary, 40, 80);
    put(R::onPrimary, primary, 100, 20);
    put(R::primaryContainer, primary, 90, 30);
    put(R::onPrimaryContainer, primary, 10, 90);
    put(R::secondary, secondary, 40, 80);
    put(R::onSecondary, secondary, 100, 20);
    put(R::secondaryContainer, secondary, 90, 30);
    put(R::onSecondaryContainer, secondary, 10, 90);
    put(R::tertiary, tertiary, 40, 80);
    put(R::onTertiary, tertiary, 100, 20);
    put(R::tertiaryContainer, tertiary, 90, 30);
    put(R::onTertiaryContainer, tertiary, 10, 90);
    put(R::error, error, 40, 80);
    put(R::onError, error, 100, 20);
    put(R::errorContainer, error, 90, 30);
    put(R::onErrorContainer, error, 10, 90);
    put(R::surface, neutral, 98, 6);
    put(R::onSurface, neutral, 10, 90);
    put(R::surfaceVariant, variant, 90, 30);
    put(R::onSurfaceVariant, variant, 30, 80);
    put(R::surfaceContainerLowest, neutral, 100, 4);
    put(R::surfaceContainerLow, neutral, 96, 10);
    put(R::surfaceContainer, neutral, 94, 12);
    put(R::surfaceContainerHigh, neutral, 92, 17);
    put(R::surfaceContainerHighest, neutral, 90, 22);
    put(R::outline, variant, 50, 60);
    put(R::outlineVariant, variant, 80, 30);
    put(R::inverseSurface, neutral, 20, 90);
    put(R::onInverseSurface, neutral, 95, 20);
    put(R::inversePrimary, primary, 80, 40);
    c.set(R::shadow, Qt::black);
    c.set(R::scrim, Qt::black);
    return c;
}

QColor MindwickColors::tile(int i) const {
    if (tiles.isEmpty()) {
        return QColor(Qt::transparent);
    }
    // In C++ the remainder keeps the sign of i, so n is added before a second remainder. With n =
    // 3, i = -1 gives -1, then 2; i = 7 gives 1, then 4, then 1.
    const int n = int(tiles.size());
    return tiles[((i % n) + n) % n];
}

MindwickColors MindwickColors::lerp(const MindwickColors& other, double t) const {
    auto blend = [t](const QList<QColor>& mine, const QList<QColor>& theirs) {
        QList<QColor> out;
        out.reserve(mine.size());
        for (qsizetype i = 0; i < mine.size(); ++i) {
            out.append(i < theirs.size() ? lerpColor(mine[i], theirs[i], t) : mine[i]);
        }
        return out;
    };
    return {blend(tiles, other.tiles), blend(tints, other.tints), blend(clays, other.clays),
            lerpColor(ink, other.ink, t), lerpColor(hero, other.hero, t)};
}

MindwickColors MindwickColors::of(AppPalette palette) {
    auto c = [](const char* hex) { return QColor(QLatin1String(hex)); };
    switch (palette) {
        case AppPalette::forest:
            // The values fill the fields by position: tiles, tints, clays, ink, hero. Ink and hero
            // have the same type, so reordering them in the struct would swap them without an
            // error.
            return {{c("#B64A33"), c("#3E5BA9"), c("#2F6F5E")},
                    {c("#E3F0EB"), c("#F8E4DC"), c("#E3E8F6")},
                    {c("#2F6F5E"), c("#B64A33"), c("#3E5BA9")},
                    c("#1F4D41"),
                    c("#1F4D41")};
        case AppPalette::sunrise:
            return {{c("#C2410C"), c("#7C3AED"), c("#0F766E")},
                    {c("#FDE9DC"), c("#EEE6FD"), c("#DDF2EF")},
                    {c("#C2410C"), c("#7C3AED"), c("#0F766E")},
                    c("#7C2D12"),
                    c("#7C2D12")};
        case AppPalette::ocean:
            return {{c("#1D4ED8"), c("#6D28D9"), c("#0E7490")},
                    {c("#E0E9FB"), c("#EDE5FB"), c("#DCF0F4")},
                    {c("#1D4ED8"), c("#6D28D9"), c("#0E7490")},
                    c("#1E3A8A"),
                    c("#1E3A8A")};
        case AppPalette::berry:
            return {{c("#BE185D"), c("#6D28D9"), c("#B45309")},
                    {c("#F8E1EC"), c("#EDE5FB"), c("#FBEBD9")},
                    {c("#BE185D"), c("#6D28D9"), c("#B45309")},
                    c("#831843"),
                    c("#831843")};
    }
    // A value that no case handles takes the forest colours; that case returns at once, so the
    // call goes only one level deep.
    return of(AppPalette::forest);
}

MindwickColors MindwickColors::night() {
    auto c = [](const char* hex) { return QColor(QLatin1String(hex)); };
    // Unlike in the light palettes, ink and hero differ here: the ink is pale and the hero dark.
    return {{c("#9A3F2C"), c("#3E5BA9"), c("#2F6F5E")},
            {c("#1F3A33"), c("#3A2621"), c("#232F4A")},
            {c("#8FD6BF"), c("#F2A58F"), c("#9CC3F0")},
            c("#CDEFE3"),
            c("#1B4A3E")};
}

const PaletteInfo& infoOf(AppPalette palette) {
    static const std::array<PaletteInfo, 4> infos{{
        {AppPalette::forest, QStringLiteral("Owl Forest"), QColor(0x2F6F5E), QColor(0xFBF8F2)},
        {AppPalette::sunrise, QStringLiteral("Sunrise"), QColor(0xC2410C), QColor(0xFFF6EE)},
        {AppPalette::ocean, QStringLiteral("Ocean"), QColor(0x1D4ED8), QColor(0xF1F5FB)},
        {AppPalette::berry, QStringLiteral("Berry"), QColor(0xBE185D), QColor(0xFBF3F7)},
    }};
    // The palette's value is the index, so the rows must keep the order of the enum. The table is
    // static, so the reference stays valid.
    return infos[std::size_t(palette)];
}

ThemeColors ThemeColors::light(AppPalette palette) {
    const PaletteInfo& info = infoOf(palette);
    ThemeColors theme;
    theme.dark = false;
    theme.scheme = ColorScheme::fromSeed(info.seed, false);
    // Has to follow fromSeed(), which puts the seed's hue at tone 40 in this role. onPrimary keeps
    // its generated colour.
    theme.scheme.set(ColorRole::primary, info.seed);
    theme.background = info.background;
    theme.brand = MindwickColors::of(palette);
    return theme;
}

const ThemeColors& ThemeColors::night() {
    static const ThemeColors theme = [] {
        ThemeColors t;
        t.dark = true;
        t.scheme = ColorScheme::fromSeed(QColor(0x2F6F5E), true);
        using R = ColorRole;
        // Laid over the generated scheme; roles not listed, such as error and tertiary, keep their
        // generated tones. QColor ignores the alpha byte of a QRgb, so these six-digit values are
        // opaque.
        const std::pair<R, QRgb> overrides[] = {
            {R::primary, 0x8FD6BF},
            {R::onPrimary, 0x0B2A22},
            {R::secondary, 0x9CC3F0},
            {R::secondaryContainer, 0x24426A},
            {R::onSecondaryContainer, 0xE1ECFB},
            {R::tertiaryContainer, 0x3A3560},
            {R::surface, 0x111C2E},
            {R::onSurface, 0xE6ECF5},
            {R::onSurfaceVariant, 0xB5C2D6},
            {R::surfaceContainerLowest, 0x18263D},
            {R::surfaceContainerLow, 0x162338},
            {R::surfaceContainer, 0x1A2A42},
            {R::surfaceContainerHigh, 0x1F314D},
            {R::surfaceContainerHighest, 0x253A59},
            {R::outline, 0x5B7090},
            {R::outlineVariant, 0x34486A},
        };
        for (const auto& [role, rgb] : overrides) {
            t.scheme.set(role, QColor(rgb));
        }
        t.background = QColor(0x0E1828);
        t.brand = MindwickColors::night();
        return t;
    }();
    return theme;
}

ThemeColors ThemeColors::lerp(const ThemeColors& other, double t) const {
    ThemeColors out;
    // A flag cannot be blended, so it flips halfway: 0.49 keeps this theme's value, 0.5 takes the
    // other's.
    out.dark = t < 0.5 ? dark : other.dark;
    for (std::size_t i = 0; i < kColorRoleCount; ++i) {
        const auto role = ColorRole(i);
        out.scheme.set(role, lerpColor(scheme[role], other.scheme[role], t));
    }
    out.background = lerpColor(background, other.background, t);
    out.brand = brand.lerp(other.brand, t);
    return out;
}

}  // namespace mindwick
