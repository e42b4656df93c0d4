#pragma once
// A shortcuts service in which each listed command has the given global Windows chords, first
// one first; for views that show command keys.
#include <memory>
#include <utility>
#include <vector>

#include "shared/services/shortcuts/shortcuts_service.h"

namespace tivro::test {

inline std::shared_ptr<const ShortcutsService> shortcutsWithKeys(
    const std::vector<std::pair<QString, QList<ShortcutKeystroke>>>& keys) {
  std::vector<CommandDefinition> commands;
  for (const auto& [id, chords] : keys) {
    CommandDefinition command{.id = id, .title = id, .scopes = {ShortcutScope::global}};
    for (const ShortcutKeystroke& chord : chords) command.defaultBindings.push_back({.keystroke = chord});
    commands.push_back(std::move(command));
  }
  return std::make_shared<const ShortcutsService>(std::move(commands), KeyboardShortcutOverrides{},
                                                  KeyboardShortcutOverrides{}, ShortcutPlatform::windows);
}

}  // namespace tivro::test
