#pragma once
// The runtime's libmpv players.
#include "platform/modules/media_runtime.h"

namespace tivro::media_runtime {

std::unique_ptr<PlayerSession> createMpvPlayer(const PlayerSetup& setup, QString& error);
bool mpvAvailable();

}  // namespace tivro::media_runtime
