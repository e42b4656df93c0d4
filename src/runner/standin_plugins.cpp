/*
 * Accepts a registrar, null included, and returns without touching it.
 */
#include "runner/standin_plugins.h"

namespace tivro::runner {

void registerPlatformComponent(PluginRegistrar*) {}

}  // namespace tivro::runner
