#pragma once
// The command definitions that the command modules register, in registration order.
#include "platform/state/state.h"

#include <QString>
#include <span>
#include <vector>

namespace tivro {

// A registered command. The command registry fills in what a command does; the list only keeps
// what was registered and in which order.
struct CommandDefinition {
  QString id;
  QString title;
  bool operator==(const CommandDefinition&) const = default;
};

class ModuleRegistry {
 public:
  void registerCommand(CommandDefinition command) { commands_.push_back(std::move(command)); }
  void registerCommands(std::span<const CommandDefinition> commands);
  // A new copy on every call: changing the registry later does not change a list returned before.
  const std::vector<CommandDefinition> commands() const { return commands_; }

 private:
  std::vector<CommandDefinition> commands_;
};

// The registry with the default modules registered into it: the command palette module, then
// the audio module (none of them has commands yet).
inline const auto moduleRegistryProvider = Provider<std::shared_ptr<ModuleRegistry>>(
    [](Ref&) { return std::make_shared<ModuleRegistry>(); }, {.name = "moduleRegistry"});

}  // namespace tivro
