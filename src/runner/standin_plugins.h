#pragma once
// Registration functions for plug-ins whose libraries are not part of the program yet. The
// video player keeps its channel name taken and refuses every call as a player that was never
// initialised does; the platform components the application reaches through its own platform
// layer need nothing on the channel.
#include "platform/channel/plugin_registrar.h"

namespace tivro::runner {

inline constexpr const char* kEngineChannel = "tivro_vovazovor_engine";
inline constexpr const char* kVideoChannel = "tivro_vovazovor_video";

void registerPlatformComponent(PluginRegistrar* registrar);
void registerVideoStandIn(PluginRegistrar* registrar);

}  // namespace tivro::runner
