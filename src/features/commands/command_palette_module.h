#pragma once
// The built-in commands, in their table's order: the registry's own (palette, modal, layout,
// navigation, settings), then the parts the features contribute from their own libraries (the
// show's, scripture's, the import's and the media workspace's), then window and view.
#include "shared/services/commands/command_model.h"

#include <memory>
#include <vector>

namespace tivro {

class CommandPaletteModule final : public TivroModule {
 public:
  explicit CommandPaletteModule(std::vector<std::shared_ptr<const TivroModule>> featureParts = {})
      : featureParts_(std::move(featureParts)) {}
  void registerCommands(ModuleRegistry& registry) const override;

 private:
  std::vector<std::shared_ptr<const TivroModule>> featureParts_;
};

}  // namespace tivro
