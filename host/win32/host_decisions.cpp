/*
 * Turns values gathered from Windows into plain answers: scaled sizes, theme and motion choices,
 * UTF-8 text, the argument list and the console action. The functions keep no state between calls,
 * so their order does not matter. An input that could not be read arrives as nullopt or as a DPI
 * of 0 and leads to a fixed fallback instead of an error.
 */
#include "host_decisions.h"

#include <algorithm>
#include <climits>

namespace mindwick::win32 {

namespace {

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; nothing is checked here, since
// utf16ToUtf8 pairs or refuses surrogates first.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

int scaleToDpi(int logical, unsigned dpi) {
    const std::int64_t effectiveDpi = dpi == 0 ? kBaseDpi : dpi;
    // Widened to 64 bits before multiplying, as a large coordinate times the DPI can overflow int.
    const std::int64_t product = std::int64_t{logical} * effectiveDpi;
    // Integer division drops the fraction, so half the divisor is added with the product's sign:
    // 10 at 120 dpi gives 1200, then 1248 / 96 = 13, and -10 gives -13.
    const std::int64_t half = kBaseDpi / 2;
    const std::int64_t scaled =
        product >= 0 ? (product + half) / kBaseDpi : (product - half) / kBaseDpi;
    return static_cast<int>(std::clamp<std::int64_t>(scaled, INT_MIN, INT_MAX));
}

Frame scaleToDpi(const Frame& logical, unsigned dpi) {
    return Frame{
        Point{scaleToDpi(logical.origin.x, dpi), scaleToDpi(logical.origin.y, dpi)},
        Size{scaleToDpi(logical.size.width, dpi), scaleToDpi(logical.size.height, dpi)},
    };
}

bool reduceMotion(std::optional<bool> clientAreaAnimation) {
    return clientAreaAnimation.has_value() && !*clientAreaAnimation;
}

bool appsPreferDark(std::optional<std::uint32_t> appsUseLightTheme) {
    return useDarkTitleBar(appsUseLightTheme).value_or(false);
}

std::optional<bool> useDarkTitleBar(std::optional<std::uint32_t> appsUseLightTheme) {
    if (!appsUseLightTheme) {
        return std::nullopt;
    }
    return *appsUseLightTheme == 0;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i];
        if (isHighSurrogate(codePoint)) {
            // The end of the text is tested first, so a trailing high surrogate never causes a
            // read past it.
            if (i + 1 == text.size() || !isLowSurrogate(text[i + 1])) {
                return std::nullopt;
            }
            const char32_t low = text[++i];
            // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        } else if (isLowSurrogate(codePoint)) {
            return std::nullopt;
        }
        appendUtf8(out, codePoint);
    }
    return out;
}

std::vector<std::string> applicationArguments(std::span<const std::u16string_view> commandLine,
                                              const Utf16ToUtf8& toUtf8) {
    std::vector<std::string> arguments;
    // Without this return, size() - 1 would wrap around and subspan(1) would start past the end.
    if (commandLine.empty()) {
        return arguments;
    }
    arguments.reserve(commandLine.size() - 1);
    for (const std::u16string_view argument : commandLine.subspan(1)) {
        arguments.push_back(toUtf8(argument).value_or(std::string()));
    }
    return arguments;
}

ConsoleAction consoleAction(bool attachedToParentConsole, bool debuggerPresent) {
    if (!attachedToParentConsole && debuggerPresent) {
        return ConsoleAction::AllocateAndReopenStreams;
    }
    return ConsoleAction::None;
}

}  // namespace mindwick::win32
