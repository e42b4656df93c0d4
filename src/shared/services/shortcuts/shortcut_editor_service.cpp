/*
 * Works out the effect of a key change on one command without storing anything. The service holds
 * copies of the commands, the preset's default overrides and the user's overrides, and its methods
 * are const, so each result describes a hypothetical state built from that snapshot. A preview
 * validates the new keys, turns them into a new set of user overrides through setBindings, then
 * builds a temporary ShortcutsService on that set to find conflicts. Removal takes the same route,
 * starting from the keys now in effect. The safety assessment stands apart and looks only at
 * modifiers and the command's safety level.
 */
#include "shared/services/shortcuts/shortcut_editor_service.h"

#include <algorithm>

namespace tivro {

bool ShortcutSafetyAssessment::hasErrors() const {
  return std::any_of(notices.begin(), notices.end(),
                     [](const ShortcutSafetyNotice& n) { return n.severity == ShortcutSafetyNoticeSeverity::error; });
}

// Applies the extra entries in order on a copy, so base stays untouched. Callers pass the preset
// defaults first and the user's overrides second.
KeyboardShortcutOverrides mergeShortcutOverrides(const KeyboardShortcutOverrides& base, const KeyboardShortcutOverrides& extra) {
  KeyboardShortcutOverrides merged = base;
  for (const KeyboardShortcutOverrideEntry& entry : extra.entries) merged = merged.upsert(entry);
  return merged;
}

ShortcutEditorService::ShortcutEditorService(std::vector<CommandDefinition> commands,
                                             KeyboardShortcutOverrides activePresetDefaults,
                                             KeyboardShortcutOverrides activePresetOverrides, ShortcutPlatform platform)
    : commands_(std::move(commands)),
      activePresetDefaults_(std::move(activePresetDefaults)),
      activePresetOverrides_(std::move(activePresetOverrides)),
      platform_(platform) {
  // Stores positions rather than pointers, so a copied service still refers to its own commands_.
  // With a repeated id, the later position replaces the earlier one.
  for (qsizetype i = 0; i < qsizetype(commands_.size()); ++i) byId_.insert(commands_[i].id, i);
}

// The reference points into commands_ and lives no longer than this service. An unknown id throws
// std::invalid_argument.
const CommandDefinition& ShortcutEditorService::command(const QString& commandId) const {
  const qsizetype i = byId_.value(commandId, -1);
  if (i < 0) throw std::invalid_argument("unregistered command " + commandId.toStdString());
  return commands_[i];
}

QList<ShortcutBinding> ShortcutEditorService::bindingsForCommand(const QString& commandId) const {
  const ShortcutsService service(commands_, activePresetOverrides_,
                                 mergeShortcutOverrides(activePresetDefaults_, activePresetOverrides_), platform_,
                                 activePresetDefaults_, true);
  return service.bindingsForCommand(commandId);
}

// The keys the command has without a user override: the preset's entry if there is one, even an
// empty one, otherwise the declared defaults for this platform. Declared keys are normalised and
// sorted because setBindings compares them, order included, with a validated list.
QList<ShortcutBinding> ShortcutEditorService::baseline(const CommandDefinition& command) const {
  if (const KeyboardShortcutOverrideEntry* entry = activePresetDefaults_.entryFor(command.id, platform_)) return entry->bindings;
  QList<ShortcutBinding> declared;
  for (const ShortcutBinding& binding : command.defaultBindings)
    if (binding.platform == platform_) declared.push_back(ShortcutBindingValidator::normalizeBinding(binding, platform_));
  return ShortcutBindingValidator::sortBindings(std::move(declared));
}

KeyboardShortcutOverrides ShortcutEditorService::setBindings(const QList<ShortcutBinding>& bindings,
                                                             const CommandDefinition& command) const {
  // Bindings that fail validation are dropped silently here; previewBindings reports their issues
  // separately.
  const QList<ShortcutBinding> validated =
      kShortcutBindingValidator.validateCommandBindings(bindings, command, platform_).bindings;
  // Going back to the baseline removes the override instead of storing a copy of it, so the
  // command follows the preset or declared keys again.
  if (validated == baseline(command)) return activePresetOverrides_.remove(command.id, platform_);
  return activePresetOverrides_.upsert({command.id, platform_, validated});
}

ShortcutEditorPreview ShortcutEditorService::previewBindings(const QList<ShortcutBinding>& bindings,
                                                             const QString& commandId) const {
  const CommandDefinition& definition = command(commandId);
  ShortcutEditorPreview preview;
  preview.validation = kShortcutBindingValidator.validateCommandBindings(bindings, definition, platform_);
  // Passes on only the bindings that were accepted, so overrides and conflicts describe what would
  // remain after the bad ones are left out.
  preview.overrides = setBindings(preview.validation.bindings, definition);
  // The side bar toggle keeps a default key another command takes here, so the clash shows.
  const ShortcutsService after(commands_, preview.overrides, mergeShortcutOverrides(activePresetDefaults_, preview.overrides),
                               platform_, activePresetDefaults_, false);
  preview.conflicts = after.conflictDetailsForCommand(commandId);
  return preview;
}

KeyboardShortcutOverrides ShortcutEditorService::removeBindingFromCommand(const QString& commandId,
                                                                          const ShortcutBinding& binding) const {
  // Starts from the effective keys, defaults included. Removing one of two default keys therefore
  // yields an override that lists the other one.
  QList<ShortcutBinding> rest = bindingsForCommand(commandId);
  // Matches by full equality, so the binding must have the same form as those returned by
  // bindingsForCommand.
  rest.removeAll(binding);
  return setBindings(rest, command(commandId));
}

ShortcutSafetyAssessment ShortcutEditorService::assessBindings(const QList<ShortcutBinding>& bindings,
                                                               const CommandDefinition& command) const {
  ShortcutSafetyAssessment assessment;
  if (command.safetyLevel == CommandSafetyLevel::safe) return assessment;
  for (const ShortcutBinding& binding : bindings) {
    const ShortcutKeystroke& key = binding.keystroke;
    // One modifier is enough, and Shift counts: Shift+F5 passes, while plain F5 gives an error for
    // a live-impact command and a warning for a guarded one.
    if (key.control || key.alt || key.shift || key.meta) continue;
    const QString label = key.displayLabel(platform_);
    if (command.safetyLevel == CommandSafetyLevel::liveImpact) {
      assessment.notices.push_back(
          {ShortcutSafetyNoticeSeverity::error,
           label + QStringLiteral(" cannot be assigned because Live Impact commands require modifier keys.")});
    } else {
      assessment.notices.push_back(
          {ShortcutSafetyNoticeSeverity::warning,
           label + QStringLiteral(" is easy to trigger accidentally on a Guarded command. Prefer a more deliberate shortcut.")});
    }
  }
  return assessment;
}

}  // namespace tivro
