#pragma once
// Registration for the platform components the application reaches through its own platform
// layer: they need nothing on a channel. The channel names of the two drawing plug-ins, for the
// runner's checks.
#include "platform/channel/plugin_registrar.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"
#include "tivro_vovazovor_video/tivro_vovazovor_video_plugin.h"

namespace tivro::runner {

inline constexpr const char* kEngineChannel = tivro_vovazovor_engine::kEngineChannel;
inline constexpr const char* kVideoChannel = tivro_vovazovor_video::kVideoChannel;

void registerPlatformComponent(PluginRegistrar* registrar);

}  // namespace tivro::runner
