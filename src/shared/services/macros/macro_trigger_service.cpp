/*
 * Finds the macro for a keystroke in one pass over the service's list, keeping the highest scope
 * precedence seen and the number of macros that share it. A tie at the top is reported as
 * ambiguous, without a match, so list order never decides.
 */
#include "shared/services/macros/macro_trigger_service.h"

namespace tivro {

namespace {

bool appliesIn(const ShortcutBinding& trigger, const CommandContextSnapshot& context) {
  switch (trigger.scope) {
    case ShortcutScope::global:
      return true;
    case ShortcutScope::activeWorkspace:
      return trigger.contextId == context.workspaceContextId;
    case ShortcutScope::focusedPanel:
      // The id must be present before it is compared, so a panel trigger never applies while no
      // panel has focus.
      return context.focusedPanelId && trigger.contextId == context.focusedPanelId;
    case ShortcutScope::modal:
      return context.modalId && trigger.contextId == context.modalId;
  }
  return false;
}

}  // namespace

MacroTriggerResolution MacroTriggerService::resolve(const ShortcutKeystroke& keystroke,
                                                    const CommandContextSnapshot& context) const {
  const MacroDefinition* best = nullptr;
  int bestPrecedence = 0;
  int atBest = 0;
  for (const MacroDefinition& macro : macros_) {
    if (!macro.enabled || !macro.trigger || macro.trigger->platform != platform_) continue;
    if (!(macro.trigger->keystroke == keystroke) || !appliesIn(*macro.trigger, context)) continue;
    const int precedence = shortcutScopePrecedence(macro.trigger->scope);
    if (precedence > bestPrecedence) {
      best = &macro;
      bestPrecedence = precedence;
      // The count restarts here, so a tie at a lower precedence is forgotten.
      atBest = 1;
    } else if (precedence == bestPrecedence) {
      ++atBest;
    }
  }
  if (!best) return {};
  if (atBest > 1) return {MacroTriggerResolutionStatus::ambiguous, std::nullopt};
  return {MacroTriggerResolutionStatus::matched, MacroTriggerMatch{best->id, *best->trigger}};
}

}  // namespace tivro
