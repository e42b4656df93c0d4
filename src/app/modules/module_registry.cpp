/*
 * Appends a batch behind the commands already registered, keeping any duplicates.
 */
#include "app/modules/module_registry.h"

namespace tivro {

void ModuleRegistry::registerCommands(std::span<const CommandDefinition> commands) {
  commands_.insert(commands_.end(), commands.begin(), commands.end());
}

}  // namespace tivro
