#pragma once
// The scripture workspace's commands: the resolved passage to Preview, live, the service or
// new slides, through the scripture action controller.
#include "shared/services/commands/command_model.h"

namespace tivro {

class ScriptureCommandsModule final : public TivroModule {
 public:
  void registerCommands(ModuleRegistry& registry) const override;
};

}  // namespace tivro
