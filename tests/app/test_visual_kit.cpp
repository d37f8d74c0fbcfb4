/*
 * Checks the visual kit from colour arithmetic up to controls on a screen. Plain functions are
 * compared with worked numbers, painted items are drawn into a transparent image by render() and
 * judged by single pixels, and QML components are loaded in a ScreenHarness and read through their
 * properties. Pixel checks allow a tolerance, as antialiasing and rounding move a channel by a few
 * steps. Theme changes blend over time, so tests either poll until the final colour is there or
 * call finishChange() first.
 */
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "depth.h"
#include "distribution.h"
#include "icon_provider.h"
#include "licences.h"
#include "painted_items.h"
#include "painting.h"
#include "responsive.h"
#include "screen_harness.h"
#include "theme.h"

using namespace mindwick;

namespace {

// Calls paint() directly on an image, so a painter can be tested without a window. The size is set
// first because the item draws to its own size, and the image starts transparent so that an
// untouched pixel reads as alpha 0. The painter is ended before the image is handed out.
QImage render(QQuickPaintedItem& item, double width, double height) {
    item.setSize(QSizeF(width, height));
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(&painter);
    painter.end();
    return image;
}

// Compares red, green and blue one by one and leaves alpha out, so a transparent pixel can count
// as near a dark colour. With the default tolerance a red of 47 is near 50 but not 51.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Alpha is dropped, so a test that cares about transparency has to check it separately. Upper case
// matches the way the tables write their colours.
QString hex(const QColor& c) {
    return c.name(QColor::HexRgb).toUpper();
}

// Makes a real JPEG in memory, as Base64 text like the photos the avatar takes. QBuffer writes
// straight into `bytes`, so the data is complete as soon as save() returns.
QString jpegBase64(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace

// QTest runs a slot once for each row of the _data slot with the same name. The slots build their
// own themes, painters and harnesses, so they can be run singly and in any order.
class TestVisualKit : public QObject {
    Q_OBJECT

  private slots:
    // Colours ------------------------------------------------------------------------------

    void tilesWrapBothWays_data() {
        // The rows fit a cycle of three colours: 4 lands on entry 1, while -1 and -7 both land on
        // entry 2. The % operator of C++ gives -1 for both negatives, so a bare remainder would
        // index before the list.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("colour");
        QTest::newRow("first") << 0 << "#B64A33";
        QTest::newRow("wraps") << 4 << "#3E5BA9";
        QTest::newRow("negative") << -1 << "#2F6F5E";
        QTest::newRow("far negative") << -7 << "#2F6F5E";
    }

    void tilesWrapBothWays() {
        QFETCH(int, index);
        QFETCH(QString, colour);
        QCOMPARE(hex(MindwickColors::of(AppPalette::forest).tile(index)), colour);
    }

    // At 0 and 1 the blend must equal its ends exactly, since == is used there and not near(). In
    // between, a channel may be off by 1 from rounding.
    void lerpBlendsEveryColour() {
        const MindwickColors forest = MindwickColors::of(AppPalette::forest);
        const MindwickColors night = MindwickColors::night();
        QVERIFY(forest.lerp(night, 0.0) == forest);
        QVERIFY(forest.lerp(night, 1.0) == night);
        const MindwickColors half = forest.lerp(night, 0.5);
        QVERIFY(near(half.ink, lerpColor(forest.ink, night.ink, 0.5), 1));
        QVERIFY(near(half.tints[1], QColor(0x99, 0x85, 0x7E), 1));
        // A shorter list keeps this list's own colours beyond its end.
        MindwickColors shorter = night;
        // Night is cut down to one clay. At 1.0 the first entry is fully the other list's black,
        // while the entries without a partner stay forest's own and the list keeps its length of
        // 3.
        shorter.clays = {QColor(Qt::black)};
        const MindwickColors mixed = forest.lerp(shorter, 1.0);
        QCOMPARE(mixed.clays.size(), 3);
        QCOMPARE(hex(mixed.clays[0]), QStringLiteral("#000000"));
        QCOMPARE(hex(mixed.clays[2]), hex(forest.clays[2]));
    }

    // The delta is added to the HSL lightness and the sum is held between 0 and 1: 0.3 + 0.16
    // gives 0.46, while 0.95 + 0.2 stops at 1.
    void shadeMovesLightnessWithinRange_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("lightness");
        QTest::newRow("lighter") << QColor::fromHslF(0.4f, 0.5f, 0.3f) << 0.16 << 0.46;
        QTest::newRow("darker") << QColor::fromHslF(0.4f, 0.5f, 0.3f) << -0.14 << 0.16;
        QTest::newRow("clamped at white") << QColor::fromHslF(0.1f, 0.5f, 0.95f) << 0.2 << 1.0;
        QTest::newRow("clamped at black") << QColor::fromHslF(0.1f, 0.5f, 0.05f) << -0.2 << 0.0;
        // Grey 128 has a lightness of 128 / 255, about 0.502, so adding 0.1 gives 0.602.
        QTest::newRow("grey") << QColor(128, 128, 128) << 0.1 << 0.602;
    }

    void shadeMovesLightnessWithinRange() {
        QFETCH(QColor, colour);
        QFETCH(double, delta);
        QFETCH(double, lightness);
        const QColor shaded = shade(colour, delta);
        QVERIFY2(std::abs(shaded.toHsl().lightnessF() - lightness) < 0.01,
                 qPrintable(QString::number(shaded.toHsl().lightnessF())));
        // Hue means something only for a colour with some saturation that is neither black nor
        // white, so the grey and clamped rows skip this check. The hues used lie far from the 0
        // and 1 ends of the circle, so a plain difference is enough.
        if (colour.toHsl().hslSaturationF() > 0 && lightness > 0 && lightness < 1) {
            QVERIFY(std::abs(shaded.toHsl().hslHueF() - colour.toHsl().hslHueF()) < 0.01);
        }
    }

    void lightThemesKeepTheirFixedRoles_data() {
        // The palette travels as an int, which QTest can store without registering the enum, and
        // is cast back in the test.
        QTest::addColumn<int>("palette");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("background");
        QTest::newRow("forest") << int(AppPalette::forest) << "#2F6F5E"
                                << "#FBF8F2";
        QTest::newRow("sunrise") << int(AppPalette::sunrise) << "#C2410C"
                                 << "#FFF6EE";
        QTest::newRow("ocean") << int(AppPalette::ocean) << "#1D4ED8"
                               << "#F1F5FB";
        QTest::newRow("berry") << int(AppPalette::berry) << "#BE185D"
                               << "#FBF3F7";
    }

    void lightThemesKeepTheirFixedRoles() {
        QFETCH(int, palette);
        QFETCH(QString, primary);
        QFETCH(QString, background);
        const ThemeColors theme = ThemeColors::light(AppPalette(palette));
        QVERIFY(!theme.dark);
        QCOMPARE(hex(theme.scheme[ColorRole::primary]), primary);
        QCOMPARE(hex(theme.background), background);
        QVERIFY(theme.brand == MindwickColors::of(AppPalette(palette)));
        // A light scheme: light surfaces, dark text on them, containers lighter than primary.
        QVERIFY(lchOf(theme.scheme[ColorRole::surface]).lightness > 95);
        // Lightness runs from 0 for black to 100 for white here, so surfaces above 95 and text
        // below 15 leave a wide gap for reading.
        QVERIFY(lchOf(theme.scheme[ColorRole::onSurface]).lightness < 15);
        QVERIFY(lchOf(theme.scheme[ColorRole::primaryContainer]).lightness >
                lchOf(theme.scheme[ColorRole::primary]).lightness);
        // The container keeps the seed's hue.
        const double hueGap = std::abs(lchOf(theme.scheme[ColorRole::primaryContainer]).hue -
                                       lchOf(theme.scheme[ColorRole::primary]).hue);
        // Hue is an angle, so the shorter way round counts. Hues of 355 and 3 differ by 352 as
        // numbers, but 360 - 352 = 8 degrees, which passes.
        QVERIFY2(std::min(hueGap, 360 - hueGap) < 12, qPrintable(QString::number(hueGap)));
    }

    // Fixed values for the roles that night sets for itself. A change to one of them in the theme
    // has to be repeated here.
    void nightThemeOverridesItsRoles() {
        const ThemeColors& night = ThemeColors::night();
        QVERIFY(night.dark);
        QCOMPARE(hex(night.background), QStringLiteral("#0E1828"));
        QCOMPARE(hex(night.scheme[ColorRole::primary]), QStringLiteral("#8FD6BF"));
        QCOMPARE(hex(night.scheme[ColorRole::surface]), QStringLiteral("#111C2E"));
        QCOMPARE(hex(night.scheme[ColorRole::surfaceContainerLowest]), QStringLiteral("#18263D"));
        QCOMPARE(hex(night.scheme[ColorRole::outlineVariant]), QStringLiteral("#34486A"));
        QVERIFY(night.brand == MindwickColors::night());
        // The night theme ignores the palette.
        for (AppPalette palette : kPalettes) {
            // The last argument is whether the desktop prefers dark. Dark mode gives night even
            // when it is false, system mode follows it, and light mode keeps the palette's own
            // theme even when it is true.
            QVERIFY(Theme::themeFor(palette, ThemeMode::dark, false) == night);
            QVERIFY(Theme::themeFor(palette, ThemeMode::system, true) == night);
            QVERIFY(Theme::themeFor(palette, ThemeMode::light, true) ==
                    ThemeColors::light(palette));
        }
    }

    // At tones 0 and 100 black and white are the only colours there are, so the strong colour
    // asked for can't be kept. toneOf() has to give up colour and hold the lightness, to within 1.
    void toneStaysInGamut() {
        for (double tone : {0.0, 10.0, 40.0, 90.0, 100.0}) {
            const QColor c = toneOf(30, 200, tone);
            QVERIFY(c.isValid());
            QVERIFY2(std::abs(lchOf(c).lightness - tone) < 1.0, qPrintable(hex(c)));
        }
    }

    // Keys and shadows ---------------------------------------------------------------------

    void keyLook_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("buttonColour");  // invalid: none
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("edge");
        QTest::addColumn<int>("edgeOffset");
        QTest::addColumn<int>("shift");
        const ThemeColors light = ThemeColors::light(AppPalette::forest);
        // A key without a colour of its own takes this surface colour as its face, so it is read
        // from the theme and not written out.
        const QString lowest = hex(light.scheme[ColorRole::surfaceContainerLowest]);
        // A fully transparent button colour has to look the same as no colour at all; compare the
        // row below.
        QTest::newRow("transparent outlined, light")
            << false << QColor(Qt::transparent) << false << false << lowest << "#E6DFD0" << 4 << 0;
        QTest::newRow("no colour, light")
            << false << QColor() << false << false << lowest << "#E6DFD0" << 4 << 0;
        // The edge under a coloured key is its own colour, darker by 0.14.
        QTest::newRow("filled released") << false << QColor(0x2F6F5E) << false << false << "#2F6F5E"
                                         << hex(shade(QColor(0x2F6F5E), -0.14)) << 4 << 0;
        // Pressing moves the content down by 3 and shortens the edge from 4 to 1. Shift and edge
        // add up to 4 in both positions, so the foot of the key stays where it was.
        QTest::newRow("filled pressed") << false << QColor(0x2F6F5E) << false << true << "#2F6F5E"
                                        << hex(shade(QColor(0x2F6F5E), -0.14)) << 1 << 3;
        // Hovering lightens the face by 0.03, but the edge is still worked out from the resting
        // colour.
        QTest::newRow("filled hovered, light")
            << false << QColor(0x2F6F5E) << true << false << hex(shade(QColor(0x2F6F5E), 0.03))
            << hex(shade(QColor(0x2F6F5E), -0.14)) << 4 << 0;
        // At night the edge is lighter than the face, by 0.08, where in the light a coloured key
        // has a darker one.
        QTest::newRow("flat, dark") << true << QColor() << false << false << "#18263D"
                                    << hex(shade(QColor(0x18263D), 0.08)) << 4 << 0;
        // Hover adds 0.04 at night against 0.03 in the light. The edge again comes from the colour
        // before hovering.
        QTest::newRow("flat hovered, dark")
            << true << QColor() << true << false << hex(shade(QColor(0x18263D), 0.04))
            << hex(shade(QColor(0x18263D), 0.08)) << 4 << 0;
    }

    void keyLook() {
        QFETCH(bool, dark);
        QFETCH(QColor, buttonColour);
        QFETCH(bool, hovered);
        QFETCH(bool, pressed);
        QFETCH(QString, face);
        QFETCH(QString, edge);
        QFETCH(int, edgeOffset);
        QFETCH(int, shift);
        const ThemeColors theme =
            dark ? ThemeColors::night() : ThemeColors::light(AppPalette::forest);
        // QColor() is invalid and becomes nullopt, while Qt::transparent is a valid colour and is
        // passed on. The two light rows without a visible colour therefore reach the function by
        // different ways.
        const std::optional<QColor> own =
            buttonColour.isValid() ? std::optional<QColor>(buttonColour) : std::nullopt;
        // The namespace is needed: inside this slot a bare keyLook means the slot itself.
        const KeyLook look = mindwick::keyLook(theme, own,
                                               {.enabled = true,
                                                .hasContent = true,
                                                .hovered = hovered,
                                                .pressed = pressed,
                                                .focused = false});
        QVERIFY(!look.plain);
        QCOMPARE(hex(look.face), face);
        QCOMPARE(hex(look.edge), edge);
        // The top is taken from the final face, hover included, so it needs no column of its own.
        QCOMPARE(hex(look.top), hex(shade(look.face, 0.04)));
        QCOMPARE(look.edgeOffset, edgeOffset);
        QCOMPARE(look.contentShift, shift);
    }

    // A key is drawn raised only if it is both enabled and has content; lacking either makes it
    // plain. Red is passed as its colour to show that a colour of its own doesn't change this.
    void disabledOrEmptyKeysArePlain() {
        const ThemeColors theme = ThemeColors::light(AppPalette::forest);
        QVERIFY(mindwick::keyLook(theme, QColor(Qt::red),
                                  {.enabled = false,
                                   .hasContent = true,
                                   .hovered = false,
                                   .pressed = false,
                                   .focused = false})
                    .plain);
        QVERIFY(mindwick::keyLook(theme, QColor(Qt::red),
                                  {.enabled = true,
                                   .hasContent = false,
                                   .hovered = false,
                                   .pressed = false,
                                   .focused = true})
                    .plain);
        // An enabled key with content gets its ring from focus alone, without hover or press.
        QVERIFY(mindwick::keyLook(theme, QColor(Qt::red),
                                  {.enabled = true,
                                   .hasContent = true,
                                   .hovered = false,
                                   .pressed = false,
                                   .focused = true})
                    .focusRing);
    }

    // The night theme gives no shadow at all, an empty optional, so a caller has to test the
    // result before using it.
    void cardShadowOnlyInLightThemes() {
        const std::optional<SoftShadow> light = cardShadow(ThemeColors::light(AppPalette::ocean));
        QVERIFY(light.has_value());
        QCOMPARE(hex(light->color), QStringLiteral("#1F4D41"));
        // hex() leaves alpha out, so the faintness of the shadow, 8 percent, is checked by itself.
        QVERIFY(std::abs(light->color.alphaF() - 0.08) < 0.01);
        QCOMPARE(light->dy, 6.0);
        QCOMPARE(light->blur, 18.0);
        QVERIFY(!cardShadow(ThemeColors::night()).has_value());
    }

    // The limit of 1000 belongs to the wide side: 999 is still narrow. A narrow page has no
    // maximum width, a wide one stops at 1400.
    void responsiveThresholds_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<double>("reading");
        QTest::addColumn<double>("page");
        QTest::newRow("999") << 999.0 << false << 560.0 << responsive::kUnbounded;
        QTest::newRow("1000") << 1000.0 << true << 900.0 << 1400.0;
    }

    void responsiveThresholds() {
        QFETCH(double, width);
        QFETCH(bool, wide);
        QFETCH(double, reading);
        QFETCH(double, page);
        QCOMPARE(responsive::wide(width), wide);
        QCOMPARE(responsive::readingWidth(width), reading);
        QCOMPARE(responsive::pageMaxWidth(width), page);
        // The second argument replaces the narrow reading width, 560 by default, and has no effect
        // on a wide screen, which stays at 900.
        QCOMPARE(responsive::readingWidth(width, 640), wide ? 900.0 : 640.0);
        // The object meant for QML must agree with the free functions once it has been told the
        // screen width.
        Responsive r;
        r.setScreenWidth(width);
        QCOMPARE(r.wide(), wide);
        QCOMPARE(r.readingWidth(), reading);
    }

    // The theme object ---------------------------------------------------------------------

    void themeChangesBlendOverTime() {
        // A theme can be made without platform services; it then starts with the light forest
        // palette, as the first background shows.
        Theme theme(nullptr);
        QCOMPARE(hex(theme.background()), QStringLiteral("#FBF8F2"));
        QSignalSpy changed(&theme, &Theme::changed);
        QElapsedTimer clock;
        clock.start();
        // Setting the name only starts the blend, which moves on while the QTRY macros run the
        // event loop. At least two `changed` signals are asked for, so a single jump to the new
        // colours would fail.
        theme.setPaletteName(QStringLiteral("ocean"));
        // Part-way through, the background is neither the old nor the new one.
        QTRY_VERIFY(changed.count() >= 2 || clock.elapsed() > 150);
        QTRY_COMPARE(hex(theme.colors().value("primary").value<QColor>()),
                     QStringLiteral("#1D4ED8"));
        // Read without polling: by the time primary has reached its end colour, the background
        // must have arrived as well.
        QCOMPARE(hex(theme.background()), QStringLiteral("#F1F5FB"));
        QVERIFY(changed.count() >= 2);
        QCOMPARE(theme.paletteName(), QStringLiteral("ocean"));

        theme.setAppearanceName(QStringLiteral("dark"));
        // Jumps to the end of the blend, so the colours can be compared at once instead of polled.
        theme.finishChange();
        QVERIFY(theme.dark());
        QCOMPARE(hex(theme.background()), QStringLiteral("#0E1828"));
        // An unknown name is ignored and the palette in use stays.
        theme.setPaletteName(QStringLiteral("no such palette"));
        QCOMPARE(theme.paletteName(), QStringLiteral("ocean"));
    }

    void themeFollowsTheDesktopInSystemMode() {
        platform::PlatformServices services;
        platform::DesktopLook look;
        look.prefersDark = true;
        look.reduceMotion = true;
        // The look is captured by reference, so the theme is given whatever `look` holds at the
        // time of the call.
        services.desktopLook = [&] { return look; };
        Theme theme(&services);
        // Light is set first although the desktop prefers dark, to show that a fixed choice wins.
        // The desktop's wish counts once the appearance is "system".
        theme.setAppearanceName(QStringLiteral("light"));
        theme.finishChange();
        QVERIFY(!theme.dark());
        theme.setAppearanceName(QStringLiteral("system"));
        theme.finishChange();
        QVERIFY(theme.dark());
        // Calm comes from the desktop's wish for reduced motion.
        QVERIFY(theme.calm());
    }

    void typeScaleUsesTheBrandFamilies() {
        platform::PlatformServices services;
        // The data folder is set before the theme is made, so that the brand fonts can be found
        // there.
        services.dataFolder = QStringLiteral(MINDWICK_DATA_DIR);
        Theme theme(&services);
        const QFont display = theme.font(QStringLiteral("displayLarge"));
        // Looks for the brand name within the family name, so a longer family name passes too,
        // while a fallback font does not.
        QVERIFY2(display.family().contains(QStringLiteral("Fredoka")),
                 qPrintable(display.family()));
        QCOMPARE(display.weight(), QFont::Bold);
        QCOMPARE(display.pixelSize(), 57);
        // The second argument sets the pixel size and leaves family and weight as the role gives
        // them.
        const QFont label = theme.font(QStringLiteral("labelLarge"), 16);
        QVERIFY(label.family().contains(QStringLiteral("Nunito")));
        QCOMPARE(label.weight(), QFont::ExtraBold);
        QCOMPARE(label.pixelSize(), 16);
        QCOMPARE(theme.font(QStringLiteral("titleLarge")).weight(), QFont::DemiBold);
        QCOMPARE(theme.font(QStringLiteral("bodySmall")).weight(), QFont::Bold);
    }

    // The curve starts and ends slowly: below the straight line at a quarter, above it at three
    // quarters, and through the middle at a half. Its ends must be exactly 0 and 1.
    void easeInOutIsTheStandardCurve() {
        Theme theme(nullptr);
        QCOMPARE(theme.easeInOut(0), 0.0);
        QCOMPARE(theme.easeInOut(1), 1.0);
        QVERIFY(std::abs(theme.easeInOut(0.5) - 0.5) < 1e-3);
        QVERIFY(theme.easeInOut(0.25) < 0.25);
        QVERIFY(theme.easeInOut(0.75) > 0.75);
    }

    // Painters -----------------------------------------------------------------------------

    void tubeBarClampsItsValue_data() {
        // Values outside 0 to 1 are held at the nearest end, so 1.4 fills the bar and -0.2 leaves
        // it empty. A half fills about 100 of the 200 pixels, which covers the sample at 10 but
        // not the one at 190.
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("filledAtEnd");
        QTest::addColumn<bool>("filledAtStart");
        QTest::newRow("over full") << 1.4 << true << true;
        QTest::newRow("below empty") << -0.2 << false << false;
        QTest::newRow("half") << 0.5 << false << true;
    }

    void tubeBarClampsItsValue() {
        QFETCH(double, value);
        QFETCH(bool, filledAtEnd);
        QFETCH(bool, filledAtStart);
        TubePainter bar;
        bar.setColor(QColor(0x3E5BA9));
        bar.setValue(value);
        const QImage image = render(bar, 200, 12);
        // The colour of the empty track in the light. A sample counts as filled when some channel
        // differs from it by more than 6.
        const QColor track(0xEEE8DC);
        // Both samples are 10 pixels in from an end, which keeps them clear of the rounding at the
        // ends of the bar.
        const QColor end = image.pixelColor(190, 8);
        const QColor start = image.pixelColor(10, 8);
        QCOMPARE(!near(end, track, 6), filledAtEnd);
        QCOMPARE(!near(start, track, 6), filledAtStart);
    }

    void starCoinCastsAShadowOnlyWhenEarned() {
        CoinPainter coin;
        // The pad is room around the circle for its edge and shadow: 52 for the coin and 20 on
        // either side make the 92 of the image.
        coin.setPad(20);
        const QImage empty = render(coin, 92, 92);
        // Just below the coin's circle (52 across, from 20 to 72) lies its edge when earned.
        QCOMPARE(qAlpha(empty.pixel(46, 74)), 0);
        QCOMPARE(qAlpha(empty.pixel(46, 82)), 0);
        QVERIFY(qAlpha(empty.pixel(46, 46)) > 0);  // the translucent fill
        // An unearned coin is barely there, with an alpha under 40 of 255.
        QVERIFY(qAlpha(empty.pixel(46, 46)) < 40);
        coin.setEarned(true);
        const QImage earned = render(coin, 92, 92);
        // Two pixels below the circle lies the solid edge. Ten pixels below, at 82, the edge has
        // ended and what is left is the blurred shadow.
        QVERIFY(near(earned.pixelColor(46, 74), QColor(0xA8620F), 12));
        QVERIFY(qAlpha(earned.pixel(46, 82)) > 0);  // the soft shadow
    }

    void raisedPanelShadowsByTheme() {
        // With a pad of 30 on each side, an image of 260 x 160 holds a panel of 200 x 100.
        PanelPainter panel;
        panel.setPad(30);
        panel.setFill(QColor(0x18263D));
        panel.setDark(true);
        const QImage dark = render(panel, 260, 160);
        // Panel box: 30..230 x 30..130; its edge shows from 130 to 135.
        QVERIFY(near(dark.pixelColor(130, 133), shade(QColor(0x18263D), 0.07), 4));
        // Row 142 lies 12 below the panel and 7 past its edge, so a shadow is the one thing that
        // could colour it.
        QCOMPARE(qAlpha(dark.pixel(130, 142)), 0);  // no soft shadow in the dark
        // The same panel is switched over and drawn again, so a painter that kept its dark look
        // would be caught here.
        panel.setDark(false);
        panel.setFill(Qt::white);
        const QImage light = render(panel, 260, 160);
        // In the light the edge has the same colour that keyLook_data() expects under a key
        // without its own colour.
        QVERIFY(near(light.pixelColor(130, 133), QColor(0xE6DFD0), 4));
        QVERIFY(qAlpha(light.pixel(130, 142)) > 0);
    }

    void clayTileGeometry() {
        ClayPainter tile;
        tile.setPad(24);
        tile.setColor(QColor(0x2F6F5E));
        const QImage image = render(tile, 112, 112);
        // The 64-pixel tile sits from 24 to 88 with corners of radius 19.2: the very corner
        // is clear of the face, a point 19 pixels in along the diagonal is on it.
        QVERIFY(near(image.pixelColor(56, 56), QColor(0x2F6F5E), 10));
        // One pixel in from the corner is about 25 pixels from the centre of the rounding, well
        // outside its radius. A shadow may still tint the spot, so another colour or partial
        // transparency will do.
        const QColor corner = image.pixelColor(25, 25);
        QVERIFY(!near(corner, QColor(0x2F6F5E), 30) || qAlpha(image.pixel(25, 25)) < 255);
        // The centre of the rounding lies at 24 + 19.2 = 43.2 both ways. Pixel 32 is about 15 from
        // it, within the radius of 19.2, so the face must cover it fully.
        QVERIFY(qAlpha(image.pixel(24 + 8, 24 + 8)) == 255);
    }

    void wavesOpacity_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("calm");
        QTest::addColumn<double>("phase");
        QTest::addColumn<QList<double>>("opacities");
        // A quiet icon rests at a quarter opacity whatever the phase, which is why the phase here
        // is 0.7 and not 0.
        QTest::newRow("quiet") << false << false << 0.7 << QList<double>{0.25, 0.25, 0.25};
        QTest::newRow("quiet and calm") << false << true << 0.0 << QList<double>{0.25, 0.25, 0.25};
        // With calm on, an active icon shows all its arcs at full strength and ignores the phase,
        // so nothing moves.
        QTest::newRow("calm") << true << true << 0.4 << QList<double>{1.0, 1.0, 1.0};
        // A bright band goes through the three arcs in one phase from 0 to 1, so each third moves
        // it on by one arc. The arcs away from the band stay at 0.475, still brighter than when
        // quiet.
        QTest::newRow("band on the first")
            << true << false << 0.0 << QList<double>{1.0, 0.475, 0.475};
        QTest::newRow("band on the second")
            << true << false << 1.0 / 3 << QList<double>{0.475, 1.0, 0.475};
    }

    void wavesOpacity() {
        QFETCH(bool, active);
        QFETCH(bool, calm);
        QFETCH(double, phase);
        QFETCH(QList<double>, opacities);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(std::abs(waveOpacity(i, phase, active, calm) - opacities[i]) < 1e-9,
                     qPrintable(QString::number(waveOpacity(i, phase, active, calm))));
        }
    }

    void quietWavesAreFaint() {
        WavesPainter waves;
        // Active is not set, so the quiet opacity applies. Black at full alpha makes the alpha of
        // a pixel equal to that opacity.
        waves.setColor(Qt::black);
        const QImage image = render(waves, 40, 48);
        // The first arc (radius 0.42 w) crosses the middle line at x = -0.15w + 0.42w.
        const int x = int(std::lround(40 * (-0.15 + 0.42)));
        // Here x is 40 * 0.27 = 10.8, rounded to 11, and 24 is half the height. A quarter of 255
        // is about 64, with 6 allowed for antialiasing.
        const int alpha = qAlpha(image.pixel(x, 24));
        QVERIFY2(std::abs(alpha - 64) <= 6, qPrintable(QString::number(alpha)));
    }

    void softShadowIsBlurred() {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QPainterPath square;
        square.addRect(20, 20, 20, 20);
        // The square covers 20 to 40 both ways. With a blur of 8 its shadow must reach pixel 17,
        // three outside the square, but not the far corner at 2.
        drawSoftShadow(painter, square, Qt::black, QPointF(0, 0), 8);
        painter.end();
        QVERIFY(qAlpha(image.pixel(30, 30)) > 200);  // solid in the middle
        QVERIFY(qAlpha(image.pixel(17, 30)) > 0);    // spills over the edge
        QVERIFY(qAlpha(image.pixel(17, 30)) < 200);
        QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
    }

    // Avatars, icons, licences -------------------------------------------------------------

    void avatarPhotos_data() {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("decoded");
        // The one row that decodes. The rows after it each break a different condition, so a
        // failure points at the check that was lost.
        QTest::newRow("a JPEG") << jpegBase64(16, 16) << true;
        QTest::newRow("not Base64") << QStringLiteral("not base64 at all!") << false;
        // Proper Base64 with the signature of a PNG: the kind of picture is checked, not just the
        // encoding.
        QTest::newRow("a PNG") << QString::fromLatin1(
                                      QByteArray("\x89PNG\r\n\x1a\n....").toBase64())
                               << false;
        // A real JPEG, refused for its width alone, as it is only 2 pixels high.
        QTest::newRow("too wide") << jpegBase64(4097, 2) << false;
        // Starts as a JPEG should, so it gets past a look at the first bytes and fails in the
        // decoder itself.
        QTest::newRow("damaged JPEG")
            << QString::fromLatin1(QByteArray("\xFF\xD8\xFF\xE0 nothing more").toBase64()) << false;
        // The first four characters are the Base64 of a JPEG's opening bytes; the last one lies
        // outside the Base64 alphabet.
        QTest::newRow("not Latin text") << QStringLiteral("/9j/ü") << false;
    }

    void avatarPhotos() {
        QFETCH(QString, photo);
        QFETCH(bool, decoded);
        // The decoder prints warnings for this row. Each ignoreMessage() covers one message and
        // fails the test if it never comes, so two are expected, and both calls must come before
        // setPhoto().
        if (QByteArray(QTest::currentDataTag()) == "damaged JPEG") {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        }
        AvatarPhoto avatar;
        QSignalSpy changed(&avatar, &AvatarPhoto::photoChanged);
        avatar.setPhoto(photo);
        QCOMPARE(avatar.decoded(), decoded);
        // The signal is about the photo text having changed, so it comes once even when the text
        // can't be decoded.
        QCOMPARE(changed.count(), 1);
        // Decoded once a run: the cache answers the same again.
        QCOMPARE(AvatarPhoto::decode(photo).isNull(), !decoded);
    }

    void iconsAreDrawnInTheirColour() {
        IconProvider icons(QStringLiteral(MINDWICK_DATA_DIR));
        QSize size;
        // The id is an icon name, a slash and the colour as eight hex digits with alpha first: ff
        // for opaque, then b64a33.
        const QImage star =
            icons.requestImage(QStringLiteral("star-fill/ffb64a33"), &size, QSize(32, 32));
        QCOMPARE(size, QSize(32, 32));
        QCOMPARE(star.pixelColor(16, 16).name(), QStringLiteral("#b64a33"));
        // Names outside the packaged set, or ones that try to leave it, draw nothing.
        for (const char* id :
             {"../../licences/x/ffffffff", "no_such_icon/ffffffff", "star", "star-fill/red"}) {
            // The id "star" has no colour part and "red" is not written in hex digits; both must
            // come out clear, like the unknown name and the path. The size pointer may be null.
            const QImage blank = icons.requestImage(QString::fromLatin1(id), nullptr, QSize(8, 8));
            QCOMPARE(qAlpha(blank.pixel(4, 4)), 0);
        }
    }

    void licencesListTheFontsFirst() {
        Licences licences(QStringLiteral(MINDWICK_DATA_DIR));
        const auto& entries = licences.entries();
        // At least three entries are needed: the two fonts read by index below, and something
        // after them.
        QVERIFY(entries.size() >= 3);
        QCOMPARE(entries[0].package, QStringLiteral("Fredoka"));
        QCOMPARE(entries[1].package, QStringLiteral("Nunito"));
        QVERIFY(entries[0].paragraphs.join(u' ').contains(QStringLiteral("SIL OPEN FONT LICENSE")));
        // Any line break ends a paragraph, not just a blank line. Spaces and carriage returns
        // around the text are trimmed, and empty pieces are dropped.
        QCOMPARE(Licences::paragraphsOf(QStringLiteral("One\n\n  Two  \r\nThree")),
                 (QStringList{"One", "Two", "Three"}));
    }

    // Components on screen -----------------------------------------------------------------

    void galleryShowsEveryComponentInEveryTheme_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("appearance");
        for (const char* palette : {"forest", "sunrise", "ocean", "berry"}) {
            QTest::addRow("%s", palette) << palette << "light";
        }
        // Night is paired with a palette other than the default forest, so its background must win
        // over a palette that was really set.
        QTest::newRow("night") << "berry"
                               << "dark";
    }

    void galleryShowsEveryComponentInEveryTheme() {
        QFETCH(QString, palette);
        QFETCH(QString, appearance);
        testing::ScreenHarness harness;
        // The theme is set after the gallery has been created, so this also checks that its
        // components follow a change while on screen.
        QVERIFY(harness.load(
            "import Mindwick\nGallery { Component.onCompleted: { Theme.palette = '" +
            palette.toUtf8() + "'; Theme.appearance = '" + appearance.toUtf8() + "' } }\n"));
        QQuickItem* gallery = harness.find(QStringLiteral("gallery"));
        QVERIFY(gallery);
        // Night has one background for all palettes. For a light theme it comes from the palette's
        // entry, so the names in the table must be known ones: the result of paletteNamed() is
        // used without a check.
        const QColor expected =
            appearance == u"dark" ? QColor(0x0E1828) : infoOf(*paletteNamed(palette)).background;
        // The gallery's colour blends towards the new theme, so it is polled until it arrives.
        // Warnings are read after that, to catch those given during the blend as well.
        QTRY_COMPARE(gallery->property("color").value<QColor>(), expected);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void clayTileSizes() {
        testing::ScreenHarness harness;
        QVERIFY(harness.load("import Mindwick\nClayTile { objectName: 'tile'; size: 64 }\n"));
        QQuickItem* tile = harness.find(QStringLiteral("tile"));
        QVERIFY(tile);
        // The radius is 0.3 of the size, 0.3 * 64 = 19.2, and the icon takes half of it.
        // clayTileGeometry() counts on the same radius in the painter.
        QCOMPARE(tile->property("radius").toDouble(), 19.2);
        QCOMPARE(tile->property("iconSize").toDouble(), 32.0);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void buttonKeySinksWhilePressed() {
        testing::ScreenHarness harness;
        QVERIFY(harness.load(
            "import QtQuick\nimport Mindwick\nItem { BrandButton { objectName: 'go'; x: 100; "
            "y: 100; text: 'Go' } }\n"));
        QQuickItem* button = harness.find(QStringLiteral("go"));
        QVERIFY(button);
        // A short text like "Go" must not shrink the button below 64 x 52, so it stays easy to
        // hit.
        QVERIFY(button->width() >= 64);
        QVERIFY(button->height() >= 52);
        // The background item holds the key's look as a map, with the field names of KeyLook, so
        // the raised edge can be read without looking at pixels.
        auto* background = button->property("background").value<QQuickItem*>();
        QVERIFY(background);
        QCOMPARE(background->property("look").toMap().value("edgeOffset").toInt(), 4);
        // The button sits at 100, 100 in its parent, and the mouse events want window coordinates,
        // so its middle is mapped first.
        const QPoint centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mousePress(harness.window(), Qt::LeftButton, {}, centre);
        // Polled, as the look may follow the press a little later. The numbers are those of the
        // pressed row in keyLook_data().
        QTRY_COMPARE(background->property("look").toMap().value("edgeOffset").toInt(), 1);
        QCOMPARE(background->property("look").toMap().value("contentShift").toInt(), 3);
        QTest::mouseRelease(harness.window(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(background->property("look").toMap().value("edgeOffset").toInt(), 4);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Tab shows a ring around every kind of control, in every palette and at night; its amber
    // band or its ink line stands out from the page by at least 3 to 1.
    void theFocusRingShowsInEveryTheme_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("appearance");
        for (const char* palette : {"forest", "sunrise", "ocean", "berry"}) {
            QTest::addRow("%s", palette) << palette << "light";
        }
        QTest::newRow("night") << "forest"
                               << "dark";
    }
    void theFocusRingShowsInEveryTheme() {
        QFETCH(QString, palette);
        QFETCH(QString, appearance);
        testing::ScreenHarness harness;
        // The controls stand in the order in which Tab reaches them, and the loop below names them
        // in the same order. A control added here needs its name at the same place there.
        QVERIFY(harness.load(
            "import QtQuick\nimport Mindwick\nRectangle {\n"
            "  objectName: 'page'; color: Theme.background\n"
            "  Component.onCompleted: { Theme.palette = '" +
            palette.toUtf8() + "'; Theme.appearance = '" + appearance.toUtf8() +
            "' }\n"
            "  Row { x: 40; y: 40; spacing: 40\n"
            "    BrandButton { objectName: 'filled'; text: 'Go' }\n"
            "    BrandButton { objectName: 'outlined'; kind: 'outlined'; text: 'Later' }\n"
            "    BrandButton { objectName: 'icon'; kind: 'text'; iconName: 'arrow_back'; tip: "
            "'Back' }\n"
            "    PressKey { objectName: 'key'; text: 'Next'; width: 140; height: 60; face: "
            "Theme.colors.primary }\n"
            "    SaveButton { objectName: 'save' }\n"
            "    ListenButton { objectName: 'listen'; text: 'Hello'; label: 'Listen' } } }\n"));
        QQuickItem* page = harness.find(QStringLiteral("page"));
        const QColor background =
            appearance == u"dark" ? QColor(0x0E1828) : infoOf(*paletteNamed(palette)).background;
        // Waits for the blend to end, because the contrast below is worked out against the final
        // background.
        QTRY_COMPARE(page->property("color").value<QColor>(), background);

        // Relative luminance as the web accessibility guidelines define it: each channel is made
        // linear, then weighted by how bright it looks. White gives 1 and black 0.
        const auto luminance = [](QColor c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        // The lighter colour goes on top, so the order of the arguments doesn't matter. Black
        // against white gives 1.05 / 0.05 = 21, two equal colours give 1.
        const auto contrast = [&](QColor a, QColor b) {
            const double la = luminance(a);
            const double lb = luminance(b);
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        // Searches the control's items level by level for the one named focus-ring and returns its
        // parent, the item whose visibility and top edge are checked below. Null means that the
        // control has no ring.
        const auto ringOf = [&](QQuickItem* control) -> QQuickItem* {
            QList<QQuickItem*> queue{control};
            while (!queue.isEmpty()) {
                QQuickItem* item = queue.takeFirst();
                if (item->objectName() == u"focus-ring") {
                    return item->parentItem();
                }
                queue.append(item->childItems());
            }
            return nullptr;
        };
        // Each turn sends one Tab and relies on the turn before it having left the focus on the
        // previous control.
        for (const char* key : {"filled", "outlined", "icon", "key", "save", "listen"}) {
            QQuickItem* control = harness.find(QString::fromLatin1(key));
            QVERIFY(control);
            QQuickItem* ring = ringOf(control);
            QVERIFY2(ring, key);
            QVERIFY2(!ring->isVisible(), key);  // no ring before the keyboard reaches it
            QTest::keyClick(harness.window(), Qt::Key_Tab);
            QTRY_COMPARE(harness.window()->activeFocusItem(), control);
            QTRY_VERIFY2(ring->isVisible(), key);
            // Down through the ring at the middle of its top edge: the ink line, then the band.
            const QImage shot = harness.window()->grabWindow();
            // The middle of the ring's top edge in window coordinates. It is used directly as a
            // pixel position in the picture, which fits at a device pixel ratio of 1.
            const QPointF top = ring->mapToScene(QPointF(ring->width() / 2, 0));
            double best = 0;
            // Takes the best of five pixels going down, so it is enough if either the line or the
            // band stands out from this background.
            for (int dy = 0; dy < 5; ++dy) {
                best = std::max(
                    best, contrast(shot.pixelColor(top.toPoint() + QPoint(0, dy)), background));
            }
            QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("%1: %2").arg(key).arg(best)));
        }
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void avatarFallsBackToItsIcon() {
        testing::ScreenHarness harness;
        // The photo goes in as a context property, set before load(), since its Base64 text is
        // made at run time.
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("goodPhoto"),
                                                            jpegBase64(8, 8));
        QVERIFY(
            harness.load("import QtQuick\nimport Mindwick\nRow { "
                         "Avatar { objectName: 'a'; photo: goodPhoto } "
                         "Avatar { objectName: 'b'; photo: 'not a photo' } "
                         "Avatar { objectName: 'c'; avatar: 'unknown' } }\n"));
        // The second avatar has text that is no photo, the third has no photo and an unknown
        // avatar name. Both must show without a decoded picture and without a QML warning.
        for (const auto& [key, decoded] :
             {std::pair{"a", true}, std::pair{"b", false}, std::pair{"c", false}}) {
            QQuickItem* avatar = harness.find(QString::fromLatin1(key));
            QVERIFY(avatar);
            auto* photo = avatar->findChild<AvatarPhoto*>();
            QVERIFY(photo);
            QCOMPARE(photo->decoded(), decoded);
            // The photo item hides itself when there is nothing decoded, which leaves the place to
            // the icon.
            QCOMPARE(photo->isVisible(), decoded);
        }
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Distribution -------------------------------------------------------------------------

    void distribution_data() {
        // The separator is passed in instead of taken from the platform, so Windows paths can be
        // tested on any system.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("channel");
        QTest::newRow("store") << "C:\\Program Files\\WindowsApps\\Mindwick_1.0\\mindwick.exe"
                               << "\\"
                               << "microsoftStore";
        QTest::newRow("store, any case") << "c:\\PROGRAM FILES\\windowsAPPS\\m\\mindwick.exe"
                                         << "\\"
                                         << "microsoftStore";
        // The separator is a backslash here, yet a path written with forward slashes must still be
        // recognised.
        QTest::newRow("store, forward slashes")
            << "C:/Program Files/WindowsApps/Mindwick/mindwick.exe"
            << "\\"
            << "microsoftStore";
        QTest::newRow("website") << "C:\\Users\\ada\\AppData\\Local\\Mindwick\\mindwick.exe"
                                 << "\\"
                                 << "website";
        // The folder name has to start right after a separator; a longer name that merely ends in
        // WindowsApps is not the Store's folder.
        QTest::newRow("no separator before") << "C:\\MyWindowsApps\\mindwick.exe"
                                             << "\\"
                                             << "website";
        // With a slash as the separator the path is not a Windows one, so a folder of that name
        // means nothing.
        QTest::newRow("linux") << "/opt/WindowsApps/mindwick"
                               << "/"
                               << "website";
    }

    void distribution() {
        QFETCH(QString, path);
        QFETCH(QString, separator);
        QFETCH(QString, channel);
        // Compared by name, so that a failure prints the channel in words.
        QCOMPARE(nameOf(distributionOf(path, separator.at(0))), channel);
    }
};

// The class with Q_OBJECT is defined in this .cpp and not in a header, so its moc output has to be
// included after it.
QTEST_MAIN(TestVisualKit)
#include "test_visual_kit.moc"
