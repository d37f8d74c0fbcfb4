#include "engine_host_window.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace mindwick::win32 {

EngineHostWindow::EngineHostWindow(EngineProject project, EngineViewFactory makeView)
    : m_project(std::move(project)), m_makeView(std::move(makeView)) {}

// Destroy here, while the view and the overrides still exist; the base destructor would only
// reach its own onDestroy().
EngineHostWindow::~EngineHostWindow() {
    destroy();
}

bool EngineHostWindow::onCreate() {
    if (!Win32Window::onCreate()) {
        return false;
    }

    const RECT area = clientArea();
    m_view = m_makeView ? m_makeView(m_project) : nullptr;
    if (!m_view || !m_view->create(area.right - area.left, area.bottom - area.top) ||
        m_view->nativeHandle() == nullptr) {
        std::fputs("Failed to create view controller.\n", stderr);
        m_view.reset();
        return false;
    }

    m_view->registerPlatformServices();
    setChildContent(m_view->nativeHandle());

    // Showing the window before anything is drawn would flash an empty frame.
    m_view->onNextFrame([this] {
        if (handle() != nullptr) {
            ShowWindow(handle(), SW_SHOWMAXIMIZED);
        }
    });
    // An idle application would otherwise never produce that first frame.
    m_view->forceRedraw();
    return true;
}

void EngineHostWindow::onDestroy() {
    m_view.reset();
    Win32Window::onDestroy();
}

LRESULT EngineHostWindow::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (m_view) {
        if (const std::optional<LRESULT> result =
                m_view->handleMessage(window, message, wparam, lparam)) {
            return *result;
        }
    }
    if (message == WM_FONTCHANGE && m_view) {
        m_view->reloadSystemFonts();
    }
    return Win32Window::messageHandler(window, message, wparam, lparam);
}

}  // namespace mindwick::win32
