#pragma once
// The show's and the presentation's commands: stepping cues and slides, going live, the clears,
// black and logo. The shell's actions on the show own them; the program adds them to the
// command registry after the registry's own palette, layout and navigation commands.
#include "shared/services/commands/command_model.h"

namespace tivro {

class ShowCommandsModule final : public TivroModule {
 public:
  void registerCommands(ModuleRegistry& registry) const override;
};

}  // namespace tivro
