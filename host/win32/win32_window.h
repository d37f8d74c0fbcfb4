// A top-level window of the host: owns its handle, keeps one child content window sized to the
// client area, follows DPI and light/dark changes, and can end the message loop when it closes.
#pragma once

#include "host_decisions.h"
#include "win32_api.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mindwick::win32 {

// The AppsUseLightTheme value of the current user, or nullopt when it cannot be read.
std::optional<std::uint32_t> readAppsUseLightTheme();

// The device-pixel frame of a window at this logical origin and size, for the DPI of the
// monitor nearest the origin.
Frame deviceFrame(Point origin, Size size);

// Whether this Windows scales the caption and borders per monitor (EnableNonClientDpiScaling,
// Windows 10 1607 and later).
bool nonClientDpiScalingAvailable();

class Win32Window {
  public:
    Win32Window() = default;
    virtual ~Win32Window();

    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, not yet shown. Origin and size are logical pixels, scaled for the DPI
    // of the monitor nearest the origin. Any earlier window of this object is destroyed first.
    // False when Windows refuses the window or onCreate() does.
    bool create(const std::wstring& title, Point origin, Size size);

    // Runs onDestroy() and destroys the window if there is one. Safe to call more than once.
    void destroy();

    HWND handle() const { return m_window; }

    // When set, destroying the window posts WM_QUIT and so ends the message loop.
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

  protected:
    // Receives every message once the window exists. Overrides pass what they do not handle on
    // to this implementation.
    virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Runs right after the window is created; returning false makes create() fail.
    virtual bool onCreate();

    // Runs when the window goes away, before the handle is cleared; may run more than once.
    virtual void onDestroy();

    // Puts content inside this window, filling the client area, and gives it the focus.
    void setChildContent(HWND content);
    HWND childContent() const { return m_childContent; }

    RECT clientArea() const;

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam,
                                       LPARAM lparam) noexcept;
    static const wchar_t* registerWindowClass();
    static void unregisterWindowClass();

    void fitChildContent() const;
    void applyTitleBarTheme() const;

    HWND m_window = nullptr;
    HWND m_childContent = nullptr;
    bool m_quitOnClose = false;
};

}  // namespace mindwick::win32
