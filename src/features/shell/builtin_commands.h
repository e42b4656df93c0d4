#pragma once
// The program's commands: the registry's own, the parts each feature contributes from its own
// library (the show's from the shell's actions, scripture's, the ProPresenter import's and the
// media library's), then the audio module. The main window's container binds them; a test that
// runs these commands binds them the same way.
#include "features/commands/commands_providers.h"

namespace tivro {

std::shared_ptr<const CommandContributions> builtInCommandContributions();
Override builtInCommandsOverride();

// The registry with every built-in command, as the program has it.
std::shared_ptr<const ModuleRegistry> makeDefaultModuleRegistry();

}  // namespace tivro
