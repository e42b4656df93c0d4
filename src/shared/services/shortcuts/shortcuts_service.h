#pragma once
// The shortcuts in force on one platform: each command's effective bindings, the commands that
// share a key, which command a pressed key stands for, and the label of a command's key.
//
// A value built from the registered commands and the three override layers of the library's
// shortcut state; a change builds a new one. Bindings and conflicts are worked out once in the
// constructor (the conflict scan compares every pair), so queries and resolve only read.
// The state holder lives in features/commands/shortcuts_providers.h.
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "shared/services/commands/command_model.h"
#include "shared/services/shortcuts/shortcut_stores.h"

namespace tivro {

// direct: the two bindings fire in the same place; contextual: same key in different scopes, so
// precedence decides.
enum class ShortcutConflictKind { direct, contextual };

struct ShortcutConflict {
  ShortcutConflictKind kind = ShortcutConflictKind::direct;
  QString otherCommandId{};
  ShortcutBinding binding{};       // this command's
  ShortcutBinding otherBinding{};  // the other command's

  bool operator==(const ShortcutConflict&) const = default;
};

struct ShortcutConflictDetails {
  ShortcutConflict conflict{};
  CommandDefinition otherCommand{};
};

struct CommandShortcutState {
  CommandDefinition definition{};
  QList<ShortcutBinding> bindings{};  // effective
  bool isCustomized = false;
};

enum class ShortcutResolutionStatus { matched, ambiguous, noMatch };

struct ShortcutMatch {
  QString commandId{};
  ShortcutBinding binding{};
  bool operator==(const ShortcutMatch&) const = default;
};

struct ShortcutResolution {
  ShortcutResolutionStatus status = ShortcutResolutionStatus::noMatch;
  std::optional<ShortcutMatch> match{};
  bool operator==(const ShortcutResolution&) const = default;
};

class ShortcutsService {
 public:
  // With yieldMovedDefaults, the side bar toggle gives up a default key another command was
  // given in the effective overrides.
  ShortcutsService(std::vector<CommandDefinition> commands, KeyboardShortcutOverrides activePresetOverrides,
                   KeyboardShortcutOverrides overrides, ShortcutPlatform platform,
                   KeyboardShortcutOverrides activePresetDefaults = {}, bool yieldMovedDefaults = true);
  // No commands, no bindings.
  ShortcutsService() : ShortcutsService({}, {}, {}, kShortcutPlatformInUse) {}

  ShortcutPlatform platform() const { return platform_; }
  const std::vector<CommandDefinition>& commands() const { return commands_; }

  QList<ShortcutBinding> bindingsForCommand(const QString& commandId) const;
  // The label of the command's first effective binding; none without one.
  std::optional<QString> primaryLabelForCommand(const QString& commandId) const;
  // The active preset's keys for the command, else its declared ones.
  QList<ShortcutBinding> defaultBindingsForCommand(const QString& commandId) const;
  // The user changed the command's keys in the active preset.
  bool isCustomized(const QString& commandId) const;
  // Neither the preset nor the user changed the command's keys.
  bool isDefaultBinding(const QString& commandId) const;
  QList<ShortcutConflict> conflictsForCommand(const QString& commandId) const;
  // Direct before contextual, then by the other command's title, then by the other binding's
  // precedence (lowest first); conflicts with unregistered commands are left out.
  std::vector<ShortcutConflictDetails> conflictDetailsForCommand(const QString& commandId) const;
  // Only for registered ids.
  CommandShortcutState commandState(const QString& commandId) const;
  // The command a pressed key stands for in that context: the highest scope that matches; at
  // equal scope a customised command wins over one on its declared keys.
  ShortcutResolution resolve(const ShortcutKeystroke& keystroke, const CommandContextSnapshot& context) const;

 private:
  struct Candidate {
    qsizetype command;
    ShortcutBinding binding;
  };

  std::vector<CommandDefinition> commands_;
  QHash<QString, qsizetype> byId_;
  ShortcutPlatform platform_;
  KeyboardShortcutOverrides activePresetDefaults_;
  KeyboardShortcutOverrides activePresetOverrides_;
  KeyboardShortcutOverrides overrides_;
  std::vector<QList<ShortcutBinding>> bindings_;  // by command index
  std::vector<QList<ShortcutConflict>> conflicts_;
  std::vector<bool> overridden_;  // the effective overrides have an entry
  // Every effective binding by its keystroke, in registry and binding order.
  QHash<ShortcutKeystroke, std::vector<Candidate>> byKeystroke_;
};

}  // namespace tivro
