/*
 * Works out the colours and offsets that give buttons and cards their raised look, without drawing
 * anything. The background from defaultButtonColor() can be passed to keyLook(), which derives
 * face, edge and top from it by shifts of HSL lightness.
 */
#include "depth.h"

namespace mindwick {

std::optional<QColor> defaultButtonColor(ButtonKind kind, const ThemeColors& theme) {
    switch (kind) {
        case ButtonKind::filled:
            return theme.scheme[ColorRole::primary];
        case ButtonKind::elevated:
            return theme.scheme[ColorRole::surfaceContainerLow];
        case ButtonKind::text:
        case ButtonKind::outlined:
            return std::nullopt;
    }
    return std::nullopt;
}

KeyLook keyLook(const ThemeColors& theme, std::optional<QColor> buttonColor,
                const KeyState& state) {
    KeyLook look;
    if (!state.enabled || !state.hasContent) {
        look.plain = true;
        return look;
    }
    if (!buttonColor || buttonColor->alphaF() < 0.05) {
        look.face = theme.scheme[ColorRole::surfaceContainerLowest];
        look.edge = theme.dark ? shade(look.face, 0.08) : QColor(0xE6DFD0);
    } else {
        look.face = *buttonColor;
        // Taken from the face before the hover change below, so hovering lightens face and top but
        // leaves the edge alone. Lightness 0.40 gives an edge of 0.26.
        look.edge = shade(look.face, -0.14);
    }
    if (state.hovered) {
        look.face = shade(look.face, theme.dark ? 0.04 : 0.03);
    }
    look.top = shade(look.face, 0.04);
    // Edge and shift add up to 4 in both states, so a pressed key sinks while its bottom stays
    // put.
    look.edgeOffset = state.pressed ? 1 : 4;
    look.contentShift = state.pressed ? 3 : 0;
    look.focusRing = state.focused;
    return look;
}

std::optional<SoftShadow> cardShadow(const ThemeColors& theme) {
    if (theme.dark) {
        return std::nullopt;
    }
    QColor color(0x1F4D41);
    color.setAlphaF(0.08f);
    return SoftShadow{color, 6, 18};
}

}  // namespace mindwick
