// Entry point of the Windows build: console, COM, arguments, then the host window and the
// message loop.
#include "engine_host_window.h"
#include "engine_view.h"
#include "host_decisions.h"
#include "win32_api.h"
#include "win32_arguments.h"

#include <io.h>
#include <objbase.h>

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
