/*
 * Keeps the colours on show, blends them towards a new look when the palette or appearance
 * changes, and hands colours, fonts, key looks and URLs to QML. A setter stores the choice and
 * calls retarget(), which works out the target and starts an animation; each animation step mixes
 * the start and target colours into the current ones and emits changed(). The colour getters read
 * that current mix, so they return in-between values during a blend. Brand fonts live in a
 * process-wide table behind a mutex, filled before fonts are looked up by family and weight.
 */
#include "theme.h"

#include "icon_provider.h"
#include "item_view.h"

#include <QDir>
#include <QEasingCurve>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QPointF>
#include <QQmlEngine>
#include <QRegularExpression>

namespace mindwick {

namespace {

// One row of the type scale; `size` is in pixels and applies when the caller of font() gives none.
struct TypeStyle {
    const char* role;
    const char* family;
    int weight;
    double size;
};

// The brand type scale: Fredoka for display and headings, Nunito for the rest.
constexpr TypeStyle kTypeScale[] = {
    {"displayLarge", "Fredoka", 700, 57},   {"displayMedium", "Fredoka", 700, 45},
    {"displaySmall", "Fredoka", 700, 36},   {"headlineLarge", "Fredoka", 600, 32},
    {"headlineMedium", "Fredoka", 600, 28}, {"headlineSmall", "Fredoka", 600, 24},
    {"titleLarge", "Fredoka", 600, 22},     {"titleMedium", "Nunito", 800, 16},
    {"titleSmall", "Nunito", 800, 14},      {"bodyLarge", "Nunito", 600, 16},
    {"bodyMedium", "Nunito", 600, 14},      {"bodySmall", "Nunito", 700, 12},
    {"labelLarge", "Nunito", 800, 14},      {"labelMedium", "Nunito", 800, 12},
    {"labelSmall", "Nunito", 800, 11},
};

// A function-local static is built on first use, so it doesn't depend on the order in which
// globals are initialised.
QMutex& fontsMutex() {
    static QMutex mutex;
    return mutex;
}

// (family, weight) to the family name the font system uses for that file.
QHash<QString, QString>& loadedFamilies() {
    // The caller must hold fontsMutex() for as long as it uses this reference.
    static QHash<QString, QString> families;
    return families;
}

QString weightKey(const QString& family, int weight) {
    return family + u'/' + QString::number(weight);
}

// Reads the weight from an underscore followed by a digit and two zeros, so "_800" gives 800. A
// name without one counts as regular, 400.
int weightOfFileName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("_(\\d00)"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 400;
}

QVariantList toList(const QList<QColor>& colors) {
    QVariantList list;
    for (const QColor& c : colors) {
        list.append(c);
    }
    return list;
}

// Exact, case-sensitive names; for anything else the caller picks the fallback.
std::optional<ButtonKind> kindNamed(const QString& name) {
    if (name == u"text") {
        return ButtonKind::text;
    }
    if (name == u"outlined") {
        return ButtonKind::outlined;
    }
    if (name == u"filled") {
        return ButtonKind::filled;
    }
    if (name == u"elevated") {
        return ButtonKind::elevated;
    }
    return std::nullopt;
}

}  // namespace

// The first call that registers a font settles the table and later calls return at once, whatever
// folder they name. If nothing was loaded the table stays empty and the next call tries again.
void BrandFonts::load(const QString& dataFolder) {
    QMutexLocker lock(&fontsMutex());
    if (!loadedFamilies().isEmpty()) {
        return;
    }
    const QDir fonts(dataFolder + QStringLiteral("/assets/fonts"));
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(name));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A file Qt cannot load gets no families, and is skipped without stopping the rest.
        if (families.isEmpty()) {
            continue;
        }
        // The part before the first underscore is the brand name used in lookups; the stored value
        // is the name the font itself reports, which may differ by weight.
        const QString family = name.section(u'_', 0, 0);
        loadedFamilies().insert(weightKey(family, weightOfFileName(name)), families.first());
    }
}

QString BrandFonts::familyFor(const QString& family, int weight) {
    QMutexLocker lock(&fontsMutex());
    // Falls back to the plain family name when that weight was not loaded, leaving the match to
    // the font system.
    return loadedFamilies().value(weightKey(family, weight), family);
}

Theme::Theme(const platform::PlatformServices* services, QObject* parent)
    : QObject(parent), m_services(services) {
    if (m_services && !m_services->dataFolder.isEmpty()) {
        BrandFonts::load(m_services->dataFolder);
    }
    // Starts from a look that ignores the desktop, so every colour set is filled before anything
    // compares or blends them.
    m_target = themeFor(m_palette, m_mode, false);
    m_from = m_current = m_target;
    m_blend.setStartValue(0.0);
    m_blend.setEndValue(1.0);
    m_blend.setDuration(kChangeMs);
    // Mixes from the fixed starting colours, not from the previous step, so rounding doesn't build
    // up.
    connect(&m_blend, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_current = m_from.lerp(m_target, value.toDouble());
        emit changed();
    });
    // Lands on the exact target, which retarget() and finishChange() compare against, rather than
    // on a mixed value.
    connect(&m_blend, &QVariantAnimation::finished, this, [this] {
        m_current = m_target;
        emit changed();
    });
    // Now the desktop's dark setting is taken in; finishing the change at once keeps the program
    // from opening with a blend.
    retarget();
    finishChange();
}

Theme* Theme::create(QQmlEngine* engine, QJSEngine*) {
    const platform::PlatformServices* services = platform::PlatformServices::of(engine);
    // Every screen reaches the theme before its first icon, so the icon provider is in place
    // before anything asks it for a picture.
    if (!engine->imageProvider(QStringLiteral("icon"))) {
        engine->addImageProvider(QStringLiteral("icon"),
                                 new IconProvider(services ? services->dataFolder : QString()));
    }
    if (!engine->imageProvider(QStringLiteral("pack"))) {
        engine->addImageProvider(
            QStringLiteral("pack"),
            new PackImageProvider(services ? services->dataFolder : QString()));
    }
    return new Theme(services);
}

// The palette matters only in light looks; the night colours are the same for every palette.
ThemeColors Theme::themeFor(AppPalette palette, ThemeMode mode, bool systemDark) {
    const bool dark = mode == ThemeMode::dark || (mode == ThemeMode::system && systemDark);
    return dark ? ThemeColors::night() : ThemeColors::light(palette);
}

void Theme::setPaletteName(const QString& name) {
    // An unknown name leaves the palette as it is.
    if (const auto palette = paletteNamed(name)) {
        setPalette(*palette);
    }
}

void Theme::setAppearanceName(const QString& name) {
    if (const auto mode = themeModeNamed(name)) {
        setAppearance(*mode);
    }
}

// targetChanged() goes out before the blend starts, so listeners see the new choice while the
// colours are still the old ones. It is emitted even if the colours won't change, as with a new
// palette in the dark look.
void Theme::setPalette(AppPalette palette) {
    if (palette != m_palette) {
        m_palette = palette;
        emit targetChanged();
        retarget();
    }
}

void Theme::setAppearance(ThemeMode mode) {
    if (mode != m_mode) {
        m_mode = mode;
        emit targetChanged();
        retarget();
    }
}

void Theme::retarget() {
    // The desktop is asked anew on each call, and only if the services offer a way to ask;
    // otherwise it counts as light.
    const bool systemDark =
        m_services && m_services->desktopLook && m_services->desktopLook().prefersDark;
    ThemeColors target = themeFor(m_palette, m_mode, systemDark);
    // Returning here leaves a blend already on its way to the same target undisturbed.
    if (target == m_target) {
        return;
    }
    m_blend.stop();
    // Starting from the colours on show avoids a jump when a change arrives in mid-blend. Both
    // ends must be set before start(), since the animation can report a value from within that
    // call.
    m_from = m_current;
    m_target = std::move(target);
    m_blend.start();
}

// Jumps to the target. Stopping an animation early doesn't emit finished(), so the last step is
// done by hand, and changed() is emitted only if the colours really move.
void Theme::finishChange() {
    if (m_blend.state() == QAbstractAnimation::Running) {
        m_blend.stop();
    }
    if (!(m_current == m_target)) {
        m_current = m_target;
        emit changed();
    }
}

// Motion counts as wanted when the desktop cannot be asked.
bool Theme::calm() const {
    return m_services && m_services->desktopLook && m_services->desktopLook().reduceMotion;
}

QVariantMap Theme::colors() const {
    QVariantMap map;
    for (std::size_t i = 0; i < kColorRoleCount; ++i) {
        // The cast needs the roles to be numbered from 0 without gaps up to kColorRoleCount.
        const auto role = ColorRole(i);
        map.insert(nameOf(role), m_current.scheme[role]);
    }
    return map;
}

QVariantList Theme::tiles() const {
    return toList(m_current.brand.tiles);
}

QVariantList Theme::tints() const {
    return toList(m_current.brand.tints);
}

QVariantList Theme::clays() const {
    return toList(m_current.brand.clays);
}

QColor Theme::cardShadowColor() const {
    const std::optional<SoftShadow> shadow = cardShadow(m_current);
    // A look without a card shadow gives a transparent colour, so QML has a colour to bind to
    // either way.
    return shadow ? shadow->color : QColor(Qt::transparent);
}

QString Theme::fredoka() const {
    return BrandFonts::familyFor(QStringLiteral("Fredoka"), 600);
}

QString Theme::nunito() const {
    return BrandFonts::familyFor(QStringLiteral("Nunito"), 600);
}

// Describes each palette in its own brand colours, independent of the current look and of any
// blend.
QVariantList Theme::palettes() const {
    QVariantList list;
    for (AppPalette palette : kPalettes) {
        const PaletteInfo& info = infoOf(palette);
        // The palette's first three tile colours, for its swatch.
        const MindwickColors brand = MindwickColors::of(palette);
        QVariantList swatch;
        for (int i = 0; i < 3; ++i) {
            swatch.append(brand.tile(i));
        }
        list.append(QVariantMap{{QStringLiteral("name"), nameOf(palette)},
                                {QStringLiteral("label"), info.label},
                                {QStringLiteral("seed"), info.seed},
                                {QStringLiteral("background"), info.background},
                                {QStringLiteral("swatch"), swatch}});
    }
    return list;
}

QFont Theme::font(const QString& role, double pixelSize) const {
    // An unknown role keeps this row: Nunito 600 at 14 pixels.
    const TypeStyle* style = &kTypeScale[10];  // body medium
    for (const TypeStyle& s : kTypeScale) {
        if (role == QLatin1String(s.role)) {
            style = &s;
        }
    }
    const QString base = QString::fromLatin1(style->family);
    // The family is looked up by weight because each weight's file may be registered under its own
    // name; the weight is set as well for when one family holds several.
    QFont f(BrandFonts::familyFor(base, style->weight));
    f.setWeight(QFont::Weight(style->weight));
    // A size of 0 or less means the scale's own. Qt takes whole pixels here, so 13.5 becomes 14.
    f.setPixelSize(int(std::lround(pixelSize > 0 ? pixelSize : style->size)));
    return f;
}

// Replaces the colour's opacity rather than multiplying it: a half-transparent colour given 1
// becomes opaque.
QColor Theme::alpha(const QColor& color, double opacity) const {
    QColor c = color;
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

double Theme::easeInOut(double t) const {
    // Built once and shared by later calls. The control points mirror each other, so 0.5 maps to
    // 0.5 with a slow start and end.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

QVariantMap Theme::keyLook(const QVariant& color, const QString& kind, bool enabled, bool hovered,
                           bool pressed, bool focused) const {
    std::optional<QColor> own;
    // A missing value, or one that doesn't convert to a valid colour, falls through to the default
    // of the button's kind; an unknown kind counts as filled.
    if (color.isValid() && !color.isNull()) {
        const QColor c = color.value<QColor>();
        if (c.isValid()) {
            own = c;
        }
    }
    if (!own) {
        own = defaultButtonColor(kindNamed(kind).value_or(ButtonKind::filled), m_current);
    }
    // The namespace is needed because this method hides the free function of the same name.
    const KeyLook look = mindwick::keyLook(m_current, own,
                                           {.enabled = enabled,
                                            .hasContent = true,
                                            .hovered = hovered,
                                            .pressed = pressed,
                                            .focused = focused});
    return {{QStringLiteral("plain"), look.plain},
            {QStringLiteral("face"), look.face},
            {QStringLiteral("edge"), look.edge},
            {QStringLiteral("top"), look.top},
            {QStringLiteral("edgeOffset"), look.edgeOffset},
            {QStringLiteral("contentShift"), look.contentShift},
            {QStringLiteral("focusRing"), look.focusRing}};
}

// `path` is relative to the assets folder and goes without a leading slash.
QUrl Theme::asset(const QString& path) const {
    const QString folder = m_services ? m_services->dataFolder : QString();
    return QUrl::fromLocalFile(folder + QStringLiteral("/assets/") + path);
}

QUrl Theme::icon(const QString& name, const QColor& color, bool filled) const {
    const QString hex = color.name(QColor::HexArgb).mid(1);
    return QUrl(QStringLiteral("image://icon/%1%2/%3")
                    .arg(name, filled ? QStringLiteral("-fill") : QString(), hex));
}

}  // namespace mindwick
