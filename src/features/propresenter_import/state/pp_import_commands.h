#pragma once
// "Import from ProPresenter…" as a command: the Data page, then the file picker and its scan.
#include "shared/services/commands/command_model.h"

namespace tivro {

class PpImportCommandsModule final : public TivroModule {
 public:
  void registerCommands(ModuleRegistry& registry) const override;
};

}  // namespace tivro
