#pragma once
// Whether shortcut bindings may be saved for a command: the ones that pass come back normalised
// and sorted, every problem as an issue with a code and the sentence shown to the operator. The
// validator only reports; callers refuse a save (ShortcutBindingValidationException) or, when
// loading stored data, keep what passed.
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "shared/services/commands/command_model.h"
#include "shared/services/shortcuts/shortcut_stores.h"

namespace tivro {

enum class ShortcutBindingValidationSeverity { error };

enum class ShortcutBindingValidationCode {
  wrongPlatform,
  unsupportedBinding,
  modifierOnly,
  disallowedScope,
  missingContext,
  scopeContextMismatch,
  disallowedContext,
  duplicateBinding,
  duplicateOverrideEntry,
  unknownCommand,
};

struct ShortcutBindingValidationIssue {
  ShortcutBindingValidationCode code{};
  QString message{};
  ShortcutBindingValidationSeverity severity = ShortcutBindingValidationSeverity::error;
  std::optional<ShortcutBinding> binding{};  // normalised; none for override-level issues

  bool operator==(const ShortcutBindingValidationIssue&) const = default;
};

struct ShortcutBindingValidationResult {
  QList<ShortcutBinding> bindings{};
  QList<ShortcutBindingValidationIssue> issues{};
  bool hasErrors() const;
};

struct ShortcutOverrideValidationIssue {
  ShortcutBindingValidationIssue issue{};
  bool operator==(const ShortcutOverrideValidationIssue&) const = default;
};

struct ShortcutOverridesValidationResult {
  KeyboardShortcutOverrides overrides{};
  QList<ShortcutOverrideValidationIssue> issues{};
  bool hasErrors() const;
};

// A refused change of shortcuts; what() and message() are the first error's sentence.
class ShortcutBindingValidationException : public std::runtime_error {
 public:
  explicit ShortcutBindingValidationException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

class ShortcutBindingValidator {
 public:
  ShortcutBindingValidationResult validateCommandBindings(const QList<ShortcutBinding>& bindings,
                                                          const CommandDefinition& command,
                                                          ShortcutPlatform platform) const;
  ShortcutOverridesValidationResult validateOverrides(const std::vector<CommandDefinition>& commands,
                                                      const KeyboardShortcutOverrides& overrides) const;

  // normalizedForPlatform, and a global binding loses its context.
  static ShortcutBinding normalizeBinding(const ShortcutBinding& binding, ShortcutPlatform platform);
  // By serialized keystroke, then scope precedence (highest first), then context id.
  static QList<ShortcutBinding> sortBindings(QList<ShortcutBinding> bindings);
};

inline constexpr ShortcutBindingValidator kShortcutBindingValidator{};

}  // namespace tivro
