/*
 * Reads the Windows animation and app theme settings and passes them through the shared decision
 * functions, with a failed read handed on as nullopt.
 */
#include "win32_look.h"

#include "host_decisions.h"
#include "win32_api.h"
#include "win32_window.h"

namespace mindwick::win32 {

Win32Look readWin32Look() {
    BOOL animations = TRUE;
    const std::optional<bool> clientAreaAnimation =
        SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)
            ? std::optional<bool>(animations != FALSE)
            : std::nullopt;
    return {reduceMotion(clientAreaAnimation), appsPreferDark(readAppsUseLightTheme())};
}

}  // namespace mindwick::win32
