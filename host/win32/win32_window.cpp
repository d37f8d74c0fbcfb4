#include "win32_window.h"

#include <dwmapi.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace mindwick::win32 {

namespace {

constexpr wchar_t kWindowClassName[] = L"MindwickHostWindow";
constexpr int kProgramIconResource = 101;

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDKs do not name it.
constexpr DWORD kDwmUseImmersiveDarkMode = 20;
// MDT_EFFECTIVE_DPI, from a header we avoid so that Shcore need not be linked.
constexpr int kEffectiveDpi = 0;

constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

// One class serves every host window of the process.
bool g_windowClassRegistered = false;

template <typename Function>
Function lookUp(HMODULE module, const char* name) {
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);

EnableNonClientDpiScalingFunction enableNonClientDpiScalingFunction() {
    static const auto enable = lookUp<EnableNonClientDpiScalingFunction>(
        GetModuleHandleW(L"User32.dll"), "EnableNonClientDpiScaling");
    return enable;
}

// Per-monitor DPI scaling of the caption and borders. Only Windows 10 1607 and later have it;
// elsewhere the frame simply keeps its size.
void enableNonClientDpiScaling(HWND window) {
    if (const auto enable = enableNonClientDpiScalingFunction()) {
        enable(window);
    }
}

// The monitor's effective DPI, or 0 when it cannot be read (which scaleToDpi treats as 96).
unsigned monitorDpi(HMONITOR monitor) {
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = lookUp<GetDpiForMonitorFunction>(
        LoadLibraryExW(L"Shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), "GetDpiForMonitor");
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (monitor == nullptr || getDpiForMonitor == nullptr ||
        FAILED(getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY))) {
        return 0;
    }
    return dpiX;
}

}  // namespace

std::optional<std::uint32_t> readAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme,
                                     RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

Frame deviceFrame(Point origin, Size size) {
    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    return scaleToDpi(Frame{origin, size}, monitorDpi(monitor));
}

bool nonClientDpiScalingAvailable() {
    return enableNonClientDpiScalingFunction() != nullptr;
}

Win32Window::~Win32Window() {
    destroy();
}

bool Win32Window::create(const std::wstring& title, Point origin, Size size) {
    destroy();

    const wchar_t* windowClass = registerWindowClass();
    if (windowClass == nullptr) {
        return false;
    }

    const Frame frame = deviceFrame(origin, size);

    // The window procedure stores `this` when WM_NCCREATE arrives, which also sets m_window.
    const HWND window = CreateWindowExW(
        0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, frame.origin.x, frame.origin.y,
        frame.size.width, frame.size.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        return false;
    }

    applyTitleBarTheme();
    return onCreate();
}

void Win32Window::destroy() {
    onDestroy();
    m_childContent = nullptr;
    if (const HWND window = std::exchange(m_window, nullptr)) {
        DestroyWindow(window);
    }
    unregisterWindowClass();
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            // A null handle means destroy() is already under way and has done the rest.
            if (m_window != nullptr) {
                m_window = nullptr;
                destroy();
            }
            if (m_quitOnClose) {
                PostQuitMessage(0);
            }
            return 0;

        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }

        case WM_SIZE:
            fitChildContent();
            return 0;

        case WM_ACTIVATE:
            // Only on the way in: SetFocus would re-activate us while another window takes over.
            if (m_childContent != nullptr && LOWORD(wparam) != WA_INACTIVE) {
                SetFocus(m_childContent);
            }
            return 0;

        case WM_DWMCOLORIZATIONCOLORCHANGED:
            applyTitleBarTheme();
            return 0;

        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::onCreate() {
    return true;
}

void Win32Window::onDestroy() {}

void Win32Window::setChildContent(HWND content) {
    m_childContent = content;
    if (content == nullptr || m_window == nullptr) {
        return;
    }
    // A window that was top-level must carry WS_CHILD before it gets a parent, or it keeps
    // behaving as a separate window with its own frame and activation.
    const LONG_PTR style = GetWindowLongPtrW(content, GWL_STYLE);
    const LONG_PTR childStyle =
        (style & ~static_cast<LONG_PTR>(WS_POPUP | WS_OVERLAPPEDWINDOW)) | WS_CHILD;
    if (childStyle != style) {
        SetWindowLongPtrW(content, GWL_STYLE, childStyle);
    }
    SetParent(content, m_window);
    fitChildContent();
    SetFocus(content);
}

RECT Win32Window::clientArea() const {
    RECT area{};
    if (m_window != nullptr) {
        GetClientRect(m_window, &area);
    }
    return area;
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam,
                                         LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_window = window;
        enableNonClientDpiScaling(window);
        return DefWindowProcW(window, message, wparam, lparam);
    }

    // Messages that come before WM_NCCREATE (WM_GETMINMAXINFO) have no object yet.
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (message == WM_NCDESTROY) {
        // Last message this window gets; the object may outlive it and be reused.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    return self->messageHandler(window, message, wparam, lparam);
}

const wchar_t* Win32Window::registerWindowClass() {
    if (!g_windowClassRegistered) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &Win32Window::windowProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconResource));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClassName;
        if (RegisterClassExW(&windowClass) == 0) {
            return nullptr;
        }
        g_windowClassRegistered = true;
    }
    return kWindowClassName;
}

void Win32Window::unregisterWindowClass() {
    // Windows refuses while a window of the class still exists (as during WM_DESTROY); the class
    // then stays registered and the next destroy() tries again.
    if (g_windowClassRegistered && UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr))) {
        g_windowClassRegistered = false;
    }
}

void Win32Window::fitChildContent() const {
    if (m_childContent == nullptr) {
        return;
    }
    const RECT area = clientArea();
    MoveWindow(m_childContent, area.left, area.top, area.right - area.left, area.bottom - area.top,
               TRUE);
}

void Win32Window::applyTitleBarTheme() const {
    if (m_window == nullptr) {
        return;
    }
    const std::optional<bool> dark = useDarkTitleBar(readAppsUseLightTheme());
    if (!dark) {
        return;
    }
    const BOOL enabled = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(m_window, kDwmUseImmersiveDarkMode, &enabled, sizeof(enabled));
}

}  // namespace mindwick::win32
