#pragma once
// Whether a macro may be saved: checked against the registered commands, the command keys in
// force and the library's other macros. The result is the cleaned macro (steps with an error left
// out, the trigger normalised or dropped) and every issue with the sentence shown to the
// operator; errors block a save, warnings only inform.
#include <QHash>
#include <QList>
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "shared/services/commands/command_model.h"
#include "shared/services/macros/macro_stores.h"
#include "shared/services/shortcuts/shortcut_binding_validator.h"

namespace tivro {

// Per platform, each command's effective bindings.
using MacroCommandBindings = std::map<ShortcutPlatform, QHash<QString, QList<ShortcutBinding>>>;

struct MacroValidationContext {
  std::vector<CommandDefinition> commands{};
  QList<MacroDefinition> otherMacros{};
  MacroCommandBindings bindingsByPlatform{};
  std::optional<QString> editingMacroId{};  // never a conflict partner
};

enum class MacroValidationCode {
  duplicateMacroId,
  emptyMacroId,
  emptyName,
  noSteps,
  unknownCommand,
  commandNotMacroEligible,
  invalidDelay,
  invalidArgs,
  invalidTrigger,
  triggerDirectConflict,
  triggerContextualShadowing,
  highRiskRequiresConfirmation,
  liveTriggerNeedsModifier,
};

enum class MacroValidationSeverity { error, warning };

struct MacroValidationIssue {
  MacroValidationCode code{};
  QString message{};
  MacroValidationSeverity severity = MacroValidationSeverity::error;
  std::optional<qsizetype> stepIndex{};
  std::optional<QString> conflictPartnerName{};  // the command title or the other macro's name

  bool operator==(const MacroValidationIssue&) const = default;
};

struct MacroValidationResult {
  MacroDefinition macro{};  // normalised
  QList<MacroValidationIssue> issues{};

  bool hasErrors() const;
  // The first error's sentence; empty without errors.
  QString firstErrorMessage() const;
};

// A refused macro change; what() and message() are the sentence for the operator.
class MacroValidationException : public std::runtime_error {
 public:
  explicit MacroValidationException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

class MacroValidator {
 public:
  MacroValidationResult validateMacro(const MacroValidationContext& context, const MacroDefinition& macro) const;
  // The stored macros cleaned for use: blank and repeated ids dropped (the first stays), every
  // other macro normalised whatever its issues, so only an invalid trigger is removed.
  MacroStore validateStore(const std::vector<CommandDefinition>& commands, const MacroCommandBindings& bindings,
                           const MacroStore& store) const;

 private:
  ShortcutBindingValidator bindings_{};
};

inline constexpr MacroValidator kMacroValidator{};

// Some command step names a registered command that is guarded or has live impact.
bool macroContainsLiveSteps(const MacroDefinition& macro, const QHash<QString, const CommandDefinition*>& commandsById);
bool macroContainsLiveSteps(const MacroDefinition& macro, const std::vector<CommandDefinition>& commands);

// Later definitions of an id replace earlier ones.
QHash<QString, const CommandDefinition*> commandsById(const std::vector<CommandDefinition>& commands);

}  // namespace tivro
