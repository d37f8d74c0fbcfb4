#pragma once

#include <QColor>
#include <optional>

#include "colors.h"

namespace mindwick {

// The kinds of button the brand theme styles.
enum class ButtonKind { text, outlined, filled, elevated };

// A button's background colour when neither it nor the theme sets one: filled buttons take the
// primary role, elevated ones the low surface container; text and outlined buttons have none.
std::optional<QColor> defaultButtonColor(ButtonKind kind, const ThemeColors& theme);

struct KeyState {
    bool enabled = true;
    bool hasContent = true;
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
};

// How a button is drawn as a raised key: a face with a vertical gradient from `top` to `face`
// and a solid edge below it, `edgeOffset` pixels deep; pressed, the whole key sinks by
// `contentShift`. Plain keys (disabled or empty buttons) draw no key at all.
struct KeyLook {
    static constexpr double kRadius = 18;
    static constexpr double kFocusWidth = 3;
    static constexpr QRgb kFocusColor = 0xF2A33A;

    bool plain = false;
    QColor face;
    QColor edge;
    QColor top;
    int edgeOffset = 4;
    int contentShift = 0;
    bool focusRing = false;
};

// `buttonColor` is the button's own background for its states, if any; a colour fainter than
// 5 % opacity counts as none (a flat button on the surface).
KeyLook keyLook(const ThemeColors& theme, std::optional<QColor> buttonColor, const KeyState& state);

// A soft shadow: colour, offset downwards and blur radius.
struct SoftShadow {
    QColor color;
    double dy = 0;
    double blur = 0;
};
// Cards cast one in light themes and none in dark ones.
std::optional<SoftShadow> cardShadow(const ThemeColors& theme);

}  // namespace mindwick
