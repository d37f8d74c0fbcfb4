#pragma once

#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>

#include "platform_services.h"

namespace mindwick::host {

// What the adapters need from the host once its engine view exists: the engine and its window
// (file dialogs are drawn in it) and the data folder (packaged clips are played from it).
struct HostParts {
    QQmlEngine* engine = nullptr;
    QQuickWindow* window = nullptr;
    QString dataFolder;
};

// Registers this platform's services in their fixed order: audio player, connectivity, file
// chooser, time zone, speech synthesiser, share, URL launcher, clipboard, package information.
// Facilities this platform lacks (sharing on Linux desktops) are registered as stand-ins that say
// they are not available.
void registerPlatformServices(platform::PlatformServices& services, const HostParts& parts);

}  // namespace mindwick::host
