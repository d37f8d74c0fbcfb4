#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform_services.h"

namespace mindwick::host {

// What the Linux desktop asks of the program's look. The environment decides first
// (MINDWICK_REDUCE_MOTION and MINDWICK_DARK: "1", "true" or "yes", or "0", "false" or "no");
// otherwise the GTK settings file, which desktop settings panels write:
// gtk-enable-animations=false asks for calm, gtk-application-prefer-dark-theme=true or a
// gtk-theme-name ending in "-dark" for a dark appearance.
platform::DesktopLook desktopLookFrom(const std::function<QString(const char*)>& environment,
                                      const QString& gtkSettings);

// The same for this session: the real environment and $XDG_CONFIG_HOME/gtk-3.0/settings.ini.
platform::DesktopLook currentDesktopLook();

// "1", "true", "yes" (any case) and "0", "false", "no"; anything else is no answer.
std::optional<bool> readSwitch(const QString& text);

}  // namespace mindwick::host
