#pragma once
// What the user's overrides would become if a command got new keys or lost one, which
// conflicts that would cause, and whether the keys are safe for a command that touches the
// live output. Changes nothing; the shortcuts page hands the result to the shortcuts controller.
#include <QList>
#include <QString>
#include <vector>

#include "shared/services/shortcuts/shortcut_binding_validator.h"
#include "shared/services/shortcuts/shortcuts_service.h"

namespace tivro {

struct ShortcutEditorPreview {
  KeyboardShortcutOverrides overrides{};  // the user's, after the change
  ShortcutBindingValidationResult validation{};
  std::vector<ShortcutConflictDetails> conflicts{};
};

enum class ShortcutSafetyNoticeSeverity { error, warning };

struct ShortcutSafetyNotice {
  ShortcutSafetyNoticeSeverity severity = ShortcutSafetyNoticeSeverity::warning;
  QString message{};
  bool operator==(const ShortcutSafetyNotice&) const = default;
};

struct ShortcutSafetyAssessment {
  QList<ShortcutSafetyNotice> notices{};
  bool hasErrors() const;
};

// The base overrides merged with each extra entry.
KeyboardShortcutOverrides mergeShortcutOverrides(const KeyboardShortcutOverrides& base, const KeyboardShortcutOverrides& extra);

class ShortcutEditorService {
 public:
  ShortcutEditorService(std::vector<CommandDefinition> commands, KeyboardShortcutOverrides activePresetDefaults,
                        KeyboardShortcutOverrides activePresetOverrides, ShortcutPlatform platform);

  const CommandDefinition& command(const QString& commandId) const;  // must be registered
  QList<ShortcutBinding> bindingsForCommand(const QString& commandId) const;
  ShortcutEditorPreview previewBindings(const QList<ShortcutBinding>& bindings, const QString& commandId) const;
  // Removing the last key of a command leaves an empty entry: its keys are off on this platform.
  KeyboardShortcutOverrides removeBindingFromCommand(const QString& commandId, const ShortcutBinding& binding) const;
  ShortcutSafetyAssessment assessBindings(const QList<ShortcutBinding>& bindings, const CommandDefinition& command) const;

 private:
  QList<ShortcutBinding> baseline(const CommandDefinition& command) const;
  // The user overrides with the command's valid keys; none of its own when they equal the baseline.
  KeyboardShortcutOverrides setBindings(const QList<ShortcutBinding>& bindings, const CommandDefinition& command) const;

  std::vector<CommandDefinition> commands_;
  QHash<QString, qsizetype> byId_;
  KeyboardShortcutOverrides activePresetDefaults_;
  KeyboardShortcutOverrides activePresetOverrides_;
  ShortcutPlatform platform_;
};

}  // namespace tivro
