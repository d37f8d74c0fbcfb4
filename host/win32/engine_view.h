// What the Windows host needs from the user-interface engine. The host window only manages the
// top-level window; everything inside it is drawn by an EngineView, which the engine integration
// (the Qt Quick side) implements and provides through createEngineView().
#pragma once

#include "win32_api.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mindwick::win32 {

// Where the engine finds what it runs, all inside the "data" folder beside the executable, and the
// arguments handed to the application's entry point.
struct EngineProject {
    std::filesystem::path assetsPath;
    std::filesystem::path unicodeDataPath;  // engines that carry their own tables ignore it
    std::filesystem::path appModulePath;    // the module folder; its parent is the import path
    std::vector<std::string> arguments;     // UTF-8

    static EngineProject inDataFolder(const std::filesystem::path& dataFolder,
                                      std::vector<std::string> arguments) {
        return EngineProject{dataFolder / L"assets", dataFolder / L"unicode.dat",
                             dataFolder / L"Mindwick", std::move(arguments)};
    }
};

// One engine and its view. Destroying the object destroys the view and then the engine.
class EngineView {
  public:
    virtual ~EngineView() = default;

    // Starts the engine and creates a view of width x height device pixels. False when either the
    // engine or the view could not be made; the host then gives up and reports it.
    virtual bool create(int width, int height) = 0;

    // The view's window; the host re-parents it into its client area.
    virtual HWND nativeHandle() const = 0;

    // Registers, in this order: audio player, connectivity, file chooser, time zone, speech
    // synthesiser, share, URL launcher, clipboard, package information.
    virtual void registerPlatformServices() = 0;

    // Every message of the top-level window is offered here first. A value means the engine
    // handled it and the host returns that value; nullopt lets the host handle it (return nullopt
    // for WM_DESTROY, or closing the window will not end the program).
    virtual std::optional<LRESULT> handleMessage(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam) = 0;

    virtual void reloadSystemFonts() = 0;

    // Calls callback once, on the main thread, after the next frame has been drawn. The host
    // window is still hidden then, so the first frame must not wait for it to be shown.
    virtual void onNextFrame(std::function<void()> callback) = 0;

    // Draws a frame even when nothing changed.
    virtual void forceRedraw() = 0;
};

using EngineViewFactory = std::function<std::unique_ptr<EngineView>(const EngineProject&)>;

// Provided by the engine integration linked into the executable. May return nullptr.
std::unique_ptr<EngineView> createEngineView(const EngineProject& project);

}  // namespace mindwick::win32
