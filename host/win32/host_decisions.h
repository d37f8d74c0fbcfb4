// Decisions the Windows host makes, kept free of <windows.h> so they build and are tested on
// every platform. The Win32 code only gathers the inputs and applies the answers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mindwick::win32 {

// The DPI Windows treats as 100 % scaling.
inline constexpr unsigned kBaseDpi = 96;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Frame {
    Point origin;
    Size size;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// Logical pixels to device pixels: value * dpi / 96, halves rounded away from zero (as MulDiv
// does). A dpi of 0 means the monitor's DPI could not be read and counts as 96.
int scaleToDpi(int logical, unsigned dpi);
Frame scaleToDpi(const Frame& logical, unsigned dpi);

// Whether to switch the title bar to dark, given the AppsUseLightTheme registry value (nullopt
// when the read failed). nullopt means leave the title bar as the system draws it.
std::optional<bool> useDarkTitleBar(std::optional<std::uint32_t> appsUseLightTheme);

// UTF-16 to UTF-8, nullopt for text that is not valid UTF-16 (an unpaired surrogate). Behaves as
// WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, ...) does, except that empty text is fine.
std::optional<std::string> utf16ToUtf8(std::u16string_view text);

using Utf16ToUtf8 = std::function<std::optional<std::string>(std::u16string_view)>;

// The application's arguments from the split command line: the program name (first entry) is
// dropped and every other entry converted in order; one that does not convert becomes "" so
// positions stay as the user typed them.
std::vector<std::string> applicationArguments(std::span<const std::u16string_view> commandLine,
                                              const Utf16ToUtf8& toUtf8);

// Whether the user asked for animations to be switched off, from SPI_GETCLIENTAREAANIMATION
// (nullopt when the query failed: animations stay on).
bool reduceMotion(std::optional<bool> clientAreaAnimation);

// Whether apps should look dark, from the AppsUseLightTheme registry value (nullopt when it
// could not be read: light).
bool appsPreferDark(std::optional<std::uint32_t> appsUseLightTheme);

enum class ConsoleAction {
    None,                      // keep the parent's console, or have none at all
    AllocateAndReopenStreams,  // open a console of our own and point stdout/stderr at it
};

// A GUI process has no console. Output goes to the console of whoever started us; failing that,
// a console is opened only under a debugger so a plain start from Explorer shows no window.
ConsoleAction consoleAction(bool attachedToParentConsole, bool debuggerPresent);

}  // namespace mindwick::win32
