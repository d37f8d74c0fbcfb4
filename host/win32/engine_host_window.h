// The program's main window: a Win32Window whose whole client area is the engine's view.
#pragma once

#include "engine_view.h"
#include "win32_window.h"

#include <memory>

namespace mindwick::win32 {

class EngineHostWindow : public Win32Window {
  public:
    EngineHostWindow(EngineProject project, EngineViewFactory makeView);
    ~EngineHostWindow() override;

  protected:
    LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool onCreate() override;
    void onDestroy() override;

  private:
    EngineProject m_project;
    EngineViewFactory m_makeView;
    std::unique_ptr<EngineView> m_view;
};

}  // namespace mindwick::win32
