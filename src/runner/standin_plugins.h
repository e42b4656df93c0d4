#pragma once
// Registration functions for plug-ins whose libraries are not part of the program yet. The
// projection engine and the video player keep their channel names taken and refuse every
// call as an engine that was never initialised does; the platform components the
// application reaches through its own platform layer need nothing on the channel.
#include "platform/channel/plugin_registrar.h"

namespace tivro::runner {

inline constexpr const char* kEngineChannel = "tivro_vovazovor_engine";
inline constexpr const char* kVideoChannel = "tivro_vovazovor_video";

void registerPlatformComponent(PluginRegistrar* registrar);
void registerEngineStandIn(PluginRegistrar* registrar);
void registerVideoStandIn(PluginRegistrar* registrar);

}  // namespace tivro::runner
