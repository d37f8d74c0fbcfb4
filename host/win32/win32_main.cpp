// Entry point of the Windows build: console, COM, arguments, then the host window and the
// message loop.
#include "engine_host_window.h"
#include "engine_view.h"
#include "host_decisions.h"
#include "win32_api.h"

#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cassert>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace mindwick::win32;

constexpr wchar_t kWindowTitle[] = L"Mindwick Gifted Test Prep";
constexpr Point kWindowOrigin{10, 10};
constexpr Size kWindowSize{1280, 720};

void reopenStandardStreams() {
    FILE* reopened = nullptr;
    const bool outputOpen = freopen_s(&reopened, "CONOUT$", "w", stdout) == 0;
    const bool errorOpen = freopen_s(&reopened, "CONOUT$", "w", stderr) == 0;
    if (outputOpen && !errorOpen) {
        _dup2(_fileno(stdout), 2);
    }
    // The C++ streams went bad writing to the missing console; point them at the new one. Qt
    // writes through the C streams, so it follows without being told.
    std::ios::sync_with_stdio();
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
    std::wcout.clear();
    std::wcerr.clear();
    std::wclog.clear();
}

void setUpConsole() {
    const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
    const bool debugger = !attached && IsDebuggerPresent() != FALSE;
    if (consoleAction(attached, debugger) == ConsoleAction::AllocateAndReopenStreams &&
        AllocConsole()) {
        reopenStandardStreams();
    }
}

// Balances a successful CoInitializeEx; S_FALSE (already initialised) counts as success.
class ComApartment {
  public:
    ComApartment() : m_initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (m_initialized) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool m_initialized;
};

std::optional<std::string> wideToUtf8(std::u16string_view text) {
    // WideCharToMultiByte rejects a zero length rather than returning an empty string.
    if (text.empty()) {
        return std::string();
    }
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int wideLength = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, nullptr,
                                           0, nullptr, nullptr);
    if (length <= 0) {
        return std::nullopt;
    }
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, utf8.data(), length,
                            nullptr, nullptr) != length) {
        return std::nullopt;
    }
    assert(utf16ToUtf8(text) == utf8);  // the portable converter follows the same rules
    return utf8;
}

std::vector<std::string> commandLineArguments() {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (split == nullptr) {
        return {};
    }
    std::vector<std::u16string_view> commandLine;
    commandLine.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        commandLine.emplace_back(reinterpret_cast<const char16_t*>(split[i]));
    }
    std::vector<std::string> arguments = applicationArguments(commandLine, wideToUtf8);
    LocalFree(split);
    return arguments;
}

std::filesystem::path executableFolder() {
    // Long paths can exceed MAX_PATH; grow until the name fits (32767 is the system's limit).
    std::wstring path(MAX_PATH, L'\0');
    while (path.size() <= 32768) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            break;
        }
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
    return {};  // "data" is then looked for in the current folder
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    setUpConsole();
    const ComApartment com;

    EngineHostWindow window(
        EngineProject::inDataFolder(executableFolder() / L"data", commandLineArguments()),
        &createEngineView);
    if (!window.create(kWindowTitle, kWindowOrigin, kWindowSize)) {
        window.destroy();
        return 1;
    }
    window.setQuitOnClose(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
