/*
 * Turns the selected activity, open overlay, settings section and focused panel into the ids that
 * tell a command where it runs. It depends on its arguments alone and reads no provider, so equal
 * inputs give equal snapshots.
 */
#include "features/commands/commands_providers.h"
#include "shared/services/focus/modal_actions.h"

namespace tivro {

CommandContextSnapshot commandContextFor(ActivityId activity, OverlayType overlay, SettingsSection section,
                                         const std::optional<QString>& focusedPanelId, bool otherOverlayOpen) {
  CommandContextSnapshot context;
  switch (activity) {
    case ActivityId::tivro: context.workspaceContextId = QStringLiteral("workspace.tivro"); break;
    case ActivityId::scripture: context.workspaceContextId = QStringLiteral("workspace.scripture"); break;
    case ActivityId::media:
    case ActivityId::audio: context.workspaceContextId = QStringLiteral("workspace.media"); break;
    case ActivityId::settings:
    case ActivityId::account: context.workspaceContextId = QStringLiteral("workspace.settings"); break;
  }
  if (overlay == OverlayType::commandPalette) context.modalId = QStringLiteral("modal.commandPalette");
  if (overlay == OverlayType::quickOpen) context.modalId = QStringLiteral("modal.quickOpen");
  // The shared id is a last resort: with quick open showing and otherOverlayOpen true, modalId
  // stays modal.quickOpen.
  if (!context.modalId && otherOverlayOpen) context.modalId = kOverlayModalId;
  context.focusedPanelId = focusedPanelId;
  // A panel that really has focus wins; the shortcuts page counts as a focused panel only while
  // none is reported.
  if (!focusedPanelId && activity == ActivityId::settings && section == SettingsSection::keyboardShortcuts) {
    context.focusedPanelId = QStringLiteral("panel.settings.keyboardShortcuts");
  }
  return context;
}

}  // namespace tivro
