/*
 * Checks a macro against the command list, the command shortcuts and the other macros, and builds
 * a normalized copy next to a list of issues. It does not stop at the first problem, so one run
 * reports them together. Rejected steps are left out of the copy, but a trigger that merely
 * conflicts stays in it, so callers must read the issues and not just the macro. Validating a
 * store runs the same check on each macro in turn and keeps only the copies.
 */
#include "shared/services/macros/macro_validator.h"

#include <QSet>
#include <algorithm>

namespace tivro {

namespace {

using Json = nlohmann::ordered_json;

QString quoted(const QString& text) { return u'`' + text + u'`'; }

// `index` counts from 0, while the step numbers in the messages count from 1.
MacroValidationIssue stepIssue(MacroValidationCode code, QString message, qsizetype index) {
  return {code, std::move(message), MacroValidationSeverity::error, index, std::nullopt};
}

MacroValidationIssue plainIssue(MacroValidationCode code, QString message,
                                MacroValidationSeverity severity = MacroValidationSeverity::error) {
  return {code, std::move(message), severity, std::nullopt, std::nullopt};
}

// Recurses into arrays and objects. What reaches the default are the library's binary and
// discarded kinds, which have no JSON form.
bool isJsonValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::string:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return true;
    case Json::value_t::array:
      return std::all_of(value.begin(), value.end(), isJsonValue);
    case Json::value_t::object:
      // Iterating an object yields its values, so keys inside nested objects are not looked at.
      return std::all_of(value.begin(), value.end(), isJsonValue);
    default:
      return false;
  }
}

// An empty object passes, but null or an array does not. Only top-level keys must be more than
// blanks.
bool structuredArgs(const Json& args) {
  if (!args.is_object()) return false;
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (QString::fromStdString(it.key()).trimmed().isEmpty()) return false;
    if (!isJsonValue(it.value())) return false;
  }
  return true;
}

// Sorted by trimmed key; of two keys that trim alike the later one in sorted order wins.
Json normalizedArgs(const Json& args) {
  // Sorting first makes the result independent of the order in which the keys arrive.
  QStringList keys;
  for (auto it = args.begin(); it != args.end(); ++it) keys << QString::fromStdString(it.key());
  std::sort(keys.begin(), keys.end());
  std::map<QString, Json> byTrimmed;
  for (const QString& key : keys) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) continue;
    // For " a" and "a" the space sorts first, so the value of "a" is written last and is the one
    // kept.
    byTrimmed[trimmed] = args.at(key.toStdString());
  }
  // The ordered JSON type keeps insertion order, so the map's sorted order carries over to the
  // result. Nested objects are copied with their keys as they are.
  Json out = Json::object();
  for (const auto& [key, value] : byTrimmed) out[key.toStdString()] = value;
  return out;
}

// A command with every scope and context: a trigger passes when such a command could carry it.
const CommandDefinition& triggerPlaceholder() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const CommandDefinition command{
      .id = QStringLiteral("macro.trigger.binding"),
      .title = QStringLiteral("Macro Trigger"),
      .description = QStringLiteral("Macro trigger"),
      .category = QStringLiteral("Macro"),
      .scopes = {ShortcutScope::global, ShortcutScope::activeWorkspace, ShortcutScope::focusedPanel, ShortcutScope::modal},
      .contexts = {QStringLiteral("workspace.tivro"), QStringLiteral("workspace.scripture"), QStringLiteral("workspace.media"),
                   QStringLiteral("workspace.settings"), QStringLiteral("panel.shell.leftSidebar"),
                   QStringLiteral("panel.shell.centerWorkspace"), QStringLiteral("panel.shell.rightInspector"),
                   QStringLiteral("panel.settings.keyboardShortcuts"), QStringLiteral("modal.commandPalette"),
                   QStringLiteral("modal.quickOpen")},
      .defaultBindings = {},
      .macroEligible = true,
      .safetyLevel = CommandSafetyLevel::safe,
      .handler = [](ProviderContainer&, CommandInvocation) -> QCoro::Task<CommandExecutionResult> {
        co_return CommandExecutionResult::executed();
      }};
  return command;
}

enum class TriggerConflict { none, direct, contextual };

// Expects bindings with the same keystroke and platform; callers compare those first. Different
// scopes can apply at the same moment, hence contextual. The same scope with different contexts,
// such as the left sidebar and the right inspector, does not clash.
TriggerConflict conflictBetween(const ShortcutBinding& a, const ShortcutBinding& b) {
  if (a.scope != b.scope) return TriggerConflict::contextual;
  // A global binding applies everywhere, so its context id is not compared.
  if (a.scope == ShortcutScope::global || a.contextId == b.contextId) return TriggerConflict::direct;
  return TriggerConflict::none;
}

QString scopeText(const ShortcutBinding& binding) {
  if (binding.scope == ShortcutScope::global) return QStringLiteral("scope Global");
  return QStringLiteral("scope ") + shortcutScopeLabel(binding.scope) + QStringLiteral(" · context ") +
         commandContextLabel(binding.contextId);
}

// Shift alone is enough to count.
bool hasModifier(const ShortcutKeystroke& k) { return k.control || k.alt || k.shift || k.meta; }

}  // namespace

bool MacroValidationResult::hasErrors() const {
  return std::any_of(issues.begin(), issues.end(),
                     [](const MacroValidationIssue& i) { return i.severity == MacroValidationSeverity::error; });
}

// Issues stand in the order in which validateMacro finds them: id, name, steps, trigger, live-step
// rules. Empty when there are only warnings.
QString MacroValidationResult::firstErrorMessage() const {
  for (const MacroValidationIssue& issue : issues)
    if (issue.severity == MacroValidationSeverity::error) return issue.message;
  return {};
}

// The pointers refer into `commands`, so the map may be used only while that vector lives and is
// not changed. Of commands with the same id the last one wins.
QHash<QString, const CommandDefinition*> commandsById(const std::vector<CommandDefinition>& commands) {
  QHash<QString, const CommandDefinition*> byId;
  for (const CommandDefinition& command : commands) byId.insert(command.id, &command);
  return byId;
}

// Delay steps and unknown commands do not count as live. Ids are looked up exactly as stored,
// without trimming.
bool macroContainsLiveSteps(const MacroDefinition& macro, const QHash<QString, const CommandDefinition*>& byId) {
  return std::any_of(macro.steps.begin(), macro.steps.end(), [&](const MacroStep& step) {
    const MacroCommandStep* command = step.command();
    if (!command) return false;
    const CommandDefinition* definition = byId.value(command->commandId);
    return definition && definition->safetyLevel != CommandSafetyLevel::safe;
  });
}

// Builds the id map anew on each call; when checking many macros against the same commands, build
// it once and use the other overload.
bool macroContainsLiveSteps(const MacroDefinition& macro, const std::vector<CommandDefinition>& commands) {
  return macroContainsLiveSteps(macro, commandsById(commands));
}

MacroValidationResult MacroValidator::validateMacro(const MacroValidationContext& context,
                                                    const MacroDefinition& macro) const {
  const QHash<QString, const CommandDefinition*> byId = commandsById(context.commands);
  MacroValidationResult result;
  MacroDefinition& out = result.macro;
  QList<MacroValidationIssue>& issues = result.issues;

  // The id loses only its outer blanks, while runs of whitespace inside the name shrink as well: "
  // Go   Live " becomes "Go Live".
  out.id = macro.id.trimmed();
  out.name = macro.name.simplified();
  if (out.id.isEmpty()) issues << plainIssue(MacroValidationCode::emptyMacroId, QStringLiteral("Macro id cannot be empty."));
  if (out.name.isEmpty()) issues << plainIssue(MacroValidationCode::emptyName, QStringLiteral("Macro name is required."));

  for (qsizetype i = 0; i < macro.steps.size(); ++i) {
    const QString number = QString::number(i + 1);
    const MacroStep& step = macro.steps[i];
    if (const MacroDelayStep* delay = step.delay()) {
      // Zero and negative delays are reported and left out of the copy; the step is not corrected
      // to 1ms.
      if (delay->delayMs > 0) {
        out.steps << step;
      } else {
        issues << stepIssue(MacroValidationCode::invalidDelay,
                            QStringLiteral("Step ") + number + QStringLiteral(" delay must be at least 1ms."), i);
      }
      continue;
    }
    // Whatever is not a delay is taken to be a command, so a new kind of step needs its own branch
    // before this dereference.
    const MacroCommandStep& command = *step.command();
    const QString commandId = command.commandId.trimmed();
    const CommandDefinition* definition = byId.value(commandId);
    // The tests build on each other: eligibility can be read only from a command that was found,
    // and args are checked last. A step therefore raises at most one issue.
    if (!definition) {
      issues << stepIssue(MacroValidationCode::unknownCommand,
                          QStringLiteral("Step ") + number + QStringLiteral(" references unknown command ") +
                              quoted(commandId) + u'.',
                          i);
    } else if (!definition->macroEligible) {
      issues << stepIssue(MacroValidationCode::commandNotMacroEligible,
                          QStringLiteral("Step ") + number + QStringLiteral(" cannot use ") + definition->title +
                              QStringLiteral(" because it is not macro-eligible."),
                          i);
    } else if (!structuredArgs(command.args)) {
      issues << stepIssue(MacroValidationCode::invalidArgs,
                          QStringLiteral("Step ") + number +
                              QStringLiteral(" has invalid args. Only JSON-like values are supported."),
                          i);
    } else {
      out.steps << MacroStep(MacroCommandStep{commandId, normalizedArgs(command.args)});
    }
  }
  // Counts the steps that were kept, so a macro whose steps were all rejected gets this error on
  // top of the step errors.
  if (out.steps.isEmpty())
    issues << plainIssue(MacroValidationCode::noSteps, QStringLiteral("Macro must contain at least one step."));

  if (macro.trigger) {
    // Checked as the only binding of the placeholder command, on the trigger's own platform, which
    // need not be the one in use.
    const ShortcutBindingValidationResult check =
        bindings_.validateCommandBindings({*macro.trigger}, triggerPlaceholder(), macro.trigger->platform);
    if (!check.hasErrors() && !check.bindings.isEmpty()) {
      const ShortcutBinding trigger = check.bindings.first();
      // Set before the search for conflicts and kept if one is found. The import review relies on
      // this to know that there is still a trigger to remove.
      out.trigger = trigger;
      // Commands first, in registry order.
      const auto platformBindings = context.bindingsByPlatform.find(trigger.platform);
      // A command id listed twice is handled once, so its conflicts are not reported twice.
      QSet<QString> seen;
      for (const CommandDefinition& listed : context.commands) {
        if (platformBindings == context.bindingsByPlatform.end()) break;
        if (seen.contains(listed.id)) continue;
        seen.insert(listed.id);
        // Never null, because the map was built from this same list.
        const CommandDefinition& command = *byId.value(listed.id);
        for (const ShortcutBinding& binding : platformBindings->second.value(listed.id)) {
          if (!(binding.keystroke == trigger.keystroke)) continue;
          const TriggerConflict kind = conflictBetween(trigger, binding);
          const QString partner = quoted(command.title) + QStringLiteral(" (") + command.category + u')';
          if (kind == TriggerConflict::direct) {
            issues << MacroValidationIssue{MacroValidationCode::triggerDirectConflict,
                                           QStringLiteral("Direct conflict: ") + partner + QStringLiteral(" already uses ") +
                                               scopeText(binding) + u'.',
                                           MacroValidationSeverity::error, std::nullopt, command.title};
          } else if (kind == TriggerConflict::contextual) {
            // Only a warning: the scopes differ, so the trigger can still work where the command's
            // shortcut does not apply.
            issues << MacroValidationIssue{
                MacroValidationCode::triggerContextualShadowing,
                QStringLiteral("Contextual shadowing: ") + partner + QStringLiteral(" uses ") + scopeText(binding) +
                    QStringLiteral(" and may shadow this macro trigger (") + scopeText(trigger) +
                    QStringLiteral("). Command shortcuts take precedence."),
                MacroValidationSeverity::warning, std::nullopt, command.title};
          }
        }
      }
      for (const MacroDefinition& other : context.otherMacros) {
        // Skips the macro itself. The editing id is needed besides the new id because an edit may
        // change the id, and the stored form would then look like a rival with the same trigger.
        // Disabled macros are not skipped.
        if (other.id == out.id || (context.editingMacroId && other.id == *context.editingMacroId)) continue;
        if (!other.trigger || other.trigger->platform != trigger.platform) continue;
        if (!(other.trigger->keystroke == trigger.keystroke)) continue;
        const TriggerConflict kind = conflictBetween(trigger, *other.trigger);
        if (kind == TriggerConflict::direct) {
          issues << MacroValidationIssue{MacroValidationCode::triggerDirectConflict,
                                         QStringLiteral("Direct conflict: macro ") + quoted(other.name) +
                                             QStringLiteral(" already uses ") + scopeText(*other.trigger) + u'.',
                                         MacroValidationSeverity::error, std::nullopt, other.name};
        } else if (kind == TriggerConflict::contextual) {
          issues << MacroValidationIssue{MacroValidationCode::triggerContextualShadowing,
                                         QStringLiteral("Contextual shadowing: macro ") + quoted(other.name) +
                                             QStringLiteral(" uses ") + scopeText(*other.trigger) +
                                             QStringLiteral(" and may shadow this macro trigger (") + scopeText(trigger) +
                                             QStringLiteral(")."),
                                         MacroValidationSeverity::warning, std::nullopt, other.name};
        }
      }
    } else {
      // Only the first message is passed on, and the copy is left without a trigger.
      const QString message = check.issues.isEmpty() ? QStringLiteral("Macro trigger is invalid.") : check.issues.first().message;
      issues << plainIssue(MacroValidationCode::invalidTrigger, message);
    }
  }

  out.description = macro.description.trimmed();
  out.tags = normalizeMacroTags(macro.tags);
  out.enabled = macro.enabled;
  out.requireConfirmation = macro.requireConfirmation;

  // Looks at the copy, so a rejected live step does not count. This has to follow the step and
  // trigger parts, which fill in what the two checks below read.
  const bool live = macroContainsLiveSteps(out, byId);
  if (live && out.trigger && !hasModifier(out.trigger->keystroke)) {
    issues << plainIssue(MacroValidationCode::liveTriggerNeedsModifier,
                         QStringLiteral("This macro has live steps, so its shortcut needs a modifier key (⌘, ⌥, ⌃ or ⇧; "
                                        "Ctrl, Alt, Shift or Win on Windows)."));
  }
  // Only a warning, so a live macro may go without confirmation, whereas a live trigger without a
  // modifier key is an error.
  if (live && !out.requireConfirmation) {
    issues << plainIssue(MacroValidationCode::highRiskRequiresConfirmation,
                         QStringLiteral("Live steps (Go Live, Clear, Black…) run as soon as this macro is triggered. Tick "
                                        "Require confirmation to be asked first."),
                         MacroValidationSeverity::warning);
  }
  return result;
}

MacroStore MacroValidator::validateStore(const std::vector<CommandDefinition>& commands,
                                         const MacroCommandBindings& bindings, const MacroStore& store) const {
  // A schema version of 0 or below becomes 1.
  MacroStore out{store.schemaVersion > 0 ? store.schemaVersion : 1, {}};
  QSet<QString> accepted;
  MacroValidationContext context{commands, {}, bindings, std::nullopt};
  for (const MacroDefinition& macro : store.macros) {
    const QString id = macro.id.trimmed();
    // Macros without an id are dropped, and of those whose ids trim alike, such as "a" and " a",
    // only the first is kept.
    if (id.isEmpty() || accepted.contains(id)) continue;
    accepted.insert(id);
    // Only macros already kept are compared. Conflicts affect nothing but the issues, so this list
    // does not change the resulting store.
    context.otherMacros = out.macros;
    context.editingMacroId = id;
    // Only the copy is taken and the issues are discarded, so a macro that lost all its steps
    // stays in the store with an empty list.
    out.macros << validateMacro(context, macro).macro;
  }
  return out;
}

}  // namespace tivro
