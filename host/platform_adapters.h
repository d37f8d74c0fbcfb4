#pragma once

#include "platform_services.h"

namespace mindwick::host {

// Registers this platform's services in their fixed order: audio player, connectivity, file
// chooser, time zone, speech synthesiser, share, URL launcher. Facilities that have no adapter
// yet are registered as stand-ins that say they are not available.
void registerPlatformServices(platform::PlatformServices& services);

}  // namespace mindwick::host
