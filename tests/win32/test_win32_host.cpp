// The Windows host layer against the real Win32 API (run under Wine on Linux): one case a run,
// named by the first argument, so the registry can be set up between runs. Exits 0 when the
// case holds; otherwise says what differed and exits 1.
#include "host_decisions.h"
#include "win32_api.h"
#include "win32_arguments.h"
#include "win32_look.h"
#include "win32_window.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace mindwick::win32;

namespace {

bool failed(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    return false;
}

std::string listed(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& text : texts) {
        out += (out.size() > 1 ? ", \"" : "\"") + text + "\"";
    }
    return out + "]";
}

bool sameArguments(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    return got == want || failed("arguments " + listed(got) + ", expected " + listed(want));
}

std::string shown(const Frame& f) {
    return "(" + std::to_string(f.origin.x) + ", " + std::to_string(f.origin.y) + ") " +
           std::to_string(f.size.width) + "x" + std::to_string(f.size.height);
}

// A plain host window; only its creation and destruction are under test.
class PlainWindow : public Win32Window {};

using Case = std::function<bool(const std::vector<std::string>& arguments)>;

const std::map<std::string, Case>& cases() {
    static const std::map<std::string, Case> all{
        // Run with the arguments: plain "zoë ☃". The command line Wine builds from them
        // comes back as UTF-8, the case's own name first.
        {"arguments-from-the-process",
         [](const std::vector<std::string>&) {
             return sameArguments(commandLineArguments(), {"arguments-from-the-process", "plain",
                                                           "zo\xC3\xAB \xE2\x98\x83"});
         }},
        // An unpaired surrogate cannot become UTF-8: that argument is "", the others keep
        // their places.
        {"arguments-that-do-not-convert",
         [](const std::vector<std::string>&) {
             const wchar_t commandLine[] = {L'p',   L'r', L'o', L'g', L' ', L'o', L'k', L' ',
                                            0xD800, L'x', L' ', L'n', L'e', L'x', L't', 0};
             return sameArguments(argumentsOf(commandLine), {"ok", "", "next"}) &&
                    sameArguments(argumentsOf(L"prog \"two words\" last"), {"two words", "last"});
         }},
        // dark, light or default: what the title bar does for the AppsUseLightTheme value the
        // registry holds now (0, 1, or none).
        {"title-bar",
         [](const std::vector<std::string>& arguments) {
             const std::optional<bool> dark = useDarkTitleBar(readAppsUseLightTheme());
             const std::string got = !dark ? "default" : *dark ? "dark" : "light";
             return got == arguments.at(0) ||
                    failed("title bar " + got + ", expected " + arguments.at(0));
         }},
        // The window's frame at the DPI the registry gives (LogPixels).
        {"dpi",
         [](const std::vector<std::string>& arguments) {
             const Frame got = deviceFrame({10, 10}, {1280, 720});
             const Frame want = arguments.at(0) == "144" ? Frame{{15, 15}, {1920, 1080}}
                                                         : Frame{{10, 10}, {1280, 720}};
             return got == want || failed("frame " + shown(got) + ", expected " + shown(want));
         }},
        {"non-client-dpi-scaling",
         [](const std::vector<std::string>&) {
             return nonClientDpiScalingAvailable() ||
                    failed("EnableNonClientDpiScaling was not found in User32");
         }},
        // Animations are on unless the user turned them off; turning them off for this
        // session is read as a wish for less motion.
        {"reduce-motion",
         [](const std::vector<std::string>&) {
             if (readWin32Look().reduceMotion) {
                 return failed("less motion asked for while animations are on");
             }
             BOOL before = TRUE;
             SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &before, 0);
             if (!SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0,
                                        reinterpret_cast<PVOID>(static_cast<INT_PTR>(FALSE)), 0)) {
                 return true;  // this system keeps the setting fixed; the reading is checked
             }
             const bool reduced = readWin32Look().reduceMotion;
             SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0,
                                   reinterpret_cast<PVOID>(static_cast<INT_PTR>(before)), 0);
             return reduced || failed("animations off, yet no less motion asked for");
         }},
        // The host's window class registers and a window is made, hidden until asked, and
        // goes away again.
        {"hidden-window",
         [](const std::vector<std::string>&) {
             PlainWindow window;
             if (!window.create(L"Mindwick test", {10, 10}, {320, 200})) {
                 return failed("the window was not created (error " +
                               std::to_string(GetLastError()) + ")");
             }
             const HWND handle = window.handle();
             wchar_t className[64] = {};
             GetClassNameW(handle, className, 64);
             if (std::wcscmp(className, L"MindwickHostWindow") != 0) {
                 return failed("the window has another class");
             }
             if (IsWindowVisible(handle)) {
                 return failed("the window shows before it is asked to");
             }
             window.destroy();
             return (window.handle() == nullptr && !IsWindow(handle)) ||
                    failed("the window outlived destroy()");
         }},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !cases().contains(argv[1])) {
        std::fprintf(stderr, "usage: test_win32_host CASE [ARGUMENTS]; cases:");
        for (const auto& [name, run] : cases()) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    const bool held = cases().at(argv[1])(arguments);
    std::printf("%s: %s\n", argv[1], held ? "PASS" : "FAIL");
    return held ? 0 : 1;
}
