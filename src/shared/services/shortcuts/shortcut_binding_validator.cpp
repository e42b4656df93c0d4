/*
 * Checks shortcut bindings at two levels: the list of one command, and a whole set of overrides,
 * which runs the first check for each entry of a registered command. A binding is normalised
 * before it is judged, and one that raises an issue is left out while the loop goes on, so a
 * single call gathers the problems of the whole list. Nothing here throws on a bad binding;
 * callers read the issues or take the accepted bindings. Because the accepted list comes back
 * normalised and sorted, two such lists can be compared directly with ==.
 */
#include "shared/services/shortcuts/shortcut_binding_validator.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace tivro {
namespace {

using Code = ShortcutBindingValidationCode;

ShortcutBindingValidationIssue issue(Code code, QString message, std::optional<ShortcutBinding> binding = std::nullopt) {
  return {.code = code, .message = std::move(message), .binding = std::move(binding)};
}

}  // namespace

bool ShortcutBindingValidationResult::hasErrors() const {
  return std::any_of(issues.begin(), issues.end(),
                     [](const auto& i) { return i.severity == ShortcutBindingValidationSeverity::error; });
}

bool ShortcutOverridesValidationResult::hasErrors() const {
  return std::any_of(issues.begin(), issues.end(),
                     [](const auto& i) { return i.issue.severity == ShortcutBindingValidationSeverity::error; });
}

// The returned copy carries the requested platform whatever the given one said, so a caller that
// cares about a mismatch must look at the original binding.
ShortcutBinding ShortcutBindingValidator::normalizeBinding(const ShortcutBinding& binding, ShortcutPlatform platform) {
  ShortcutBinding normalized = binding.normalizedForPlatform(platform);
  if (normalized.scope == ShortcutScope::global) normalized.contextId.reset();
  return normalized;
}

QList<ShortcutBinding> ShortcutBindingValidator::sortBindings(QList<ShortcutBinding> bindings) {
  // Scope precedence is compared in reverse: for the same keys, a modal binding comes before a
  // global one. An absent context sorts as an empty string, ahead of any named one.
  std::stable_sort(bindings.begin(), bindings.end(), [](const ShortcutBinding& a, const ShortcutBinding& b) {
    const int byKey = a.keystroke.serialized().compare(b.keystroke.serialized());
    if (byKey != 0) return byKey < 0;
    const int pa = shortcutScopePrecedence(a.scope), pb = shortcutScopePrecedence(b.scope);
    if (pa != pb) return pa > pb;
    return a.contextId.value_or(QString()) < b.contextId.value_or(QString());
  });
  return bindings;
}

ShortcutBindingValidationResult ShortcutBindingValidator::validateCommandBindings(const QList<ShortcutBinding>& bindings,
                                                                                  const CommandDefinition& command,
                                                                                  ShortcutPlatform platform) const {
  ShortcutBindingValidationResult result;
  QSet<QString> kept;
  for (const ShortcutBinding& given : bindings) {
    const ShortcutBinding binding = normalizeBinding(given, platform);
    const qsizetype before = result.issues.size();
    const auto report = [&](Code code, QString message) { result.issues.push_back(issue(code, std::move(message), binding)); };
    // Must test the given binding: the normalised copy already has the target platform and would
    // never differ.
    if (given.platform != platform) {
      report(Code::wrongPlatform, QStringLiteral("Bindings for ") + shortcutPlatformLabel(platform) +
                                      QStringLiteral(" cannot be saved with ") + shortcutPlatformLabel(given.platform) +
                                      QStringLiteral(" metadata."));
    }
    if (!binding.keystroke.isSupported()) {
      report(Code::unsupportedBinding,
             QStringLiteral("This shortcut is malformed or unsupported. Capture it again before saving."));
    } else if (binding.keystroke.isModifierOnly()) {
      report(Code::modifierOnly, QStringLiteral("Modifier-only shortcuts are not supported."));
    }
    const QString scopeLabel = shortcutScopeLabel(binding.scope);
    // Scope and context are checked even when the keystroke was refused, so one binding can raise
    // several issues at once.
    if (!command.scopes.contains(binding.scope)) {
      report(Code::disallowedScope, command.title + QStringLiteral(" does not allow shortcuts in ") + scopeLabel + u'.');
    }
    if (binding.scope != ShortcutScope::global) {
      if (!binding.contextId) {
        report(Code::missingContext, scopeLabel + QStringLiteral(" shortcuts must target a specific context."));
      } else {
        const QString contextLabel = commandContextLabel(binding.contextId);
        // The prefix and the command's own context list are separate tests. A workspace binding
        // aimed at "panel.x" fails the first, and also the second if the command does not list
        // "panel.x".
        if (!binding.contextId->startsWith(shortcutScopeContextPrefix(binding.scope))) {
          report(Code::scopeContextMismatch, scopeLabel + QStringLiteral(" shortcuts cannot target ") + contextLabel + u'.');
        }
        if (!command.contexts.contains(*binding.contextId)) {
          report(Code::disallowedContext,
                 command.title + QStringLiteral(" does not allow shortcuts in ") + contextLabel + u'.');
        }
      }
    }
    // Any issue added since the count was taken belongs to this binding, so it is dropped here. It
    // also never reaches the duplicate check, which therefore compares accepted bindings only.
    if (result.issues.size() != before) continue;
    const QString identity = binding.identityKey();
    // The first copy stays and later ones are reported. Identity is taken after normalising, so
    // key ids that differ only in case or outer spaces count as the same.
    if (kept.contains(identity)) {
      report(Code::duplicateBinding,
             QStringLiteral("Each command can only use one copy of the same shortcut per platform, scope, and context."));
      continue;
    }
    kept.insert(identity);
    result.bindings.push_back(binding);
  }
  result.bindings = sortBindings(std::move(result.bindings));
  return result;
}

ShortcutOverridesValidationResult ShortcutBindingValidator::validateOverrides(
    const std::vector<CommandDefinition>& commands, const KeyboardShortcutOverrides& overrides) const {
  // Holds pointers into the commands argument, which must stay unchanged during the call. If an id
  // occurs twice, the later definition is used.
  QHash<QString, const CommandDefinition*> byId;
  for (const CommandDefinition& command : commands) byId.insert(command.id, &command);

  ShortcutOverridesValidationResult result;
  // Ordered by key: command id, ":", platform name.
  std::map<QString, KeyboardShortcutOverrideEntry> byKey;
  for (const KeyboardShortcutOverrideEntry& entry : overrides.entries) {
    const QString key = entry.commandId + u':' + shortcutPlatformName(entry.platform);
    if (byKey.contains(key)) {
      result.issues.push_back({issue(Code::duplicateOverrideEntry,
                                     QStringLiteral("Only one override entry is allowed per command and platform."))});
    }
    // A repeated key is reported above, yet its entry still replaces the earlier one, so the last
    // entry is the one validated.
    byKey[key] = entry;
  }
  for (const auto& [key, entry] : byKey) {
    const CommandDefinition* command = byId.value(entry.commandId);
    if (!command) {
      result.issues.push_back({issue(Code::unknownCommand,
                                     QStringLiteral("The shortcut override references a command that is no longer registered."))});
      continue;
    }
    ShortcutBindingValidationResult checked = validateCommandBindings(entry.bindings, *command, entry.platform);
    for (ShortcutBindingValidationIssue& found : checked.issues) result.issues.push_back({std::move(found)});
    // The entry is kept even when no binding passed. An entry with an empty list is not the same
    // as no entry, since it still overrides the command's defaults.
    result.overrides.entries.push_back({entry.commandId, entry.platform, std::move(checked.bindings)});
  }
  return result;
}

}  // namespace tivro
