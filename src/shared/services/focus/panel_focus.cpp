/*
 * Moves the focus into a panel by running its registered callback, and defines the providers of
 * both focus controllers.
 */
#include "shared/services/focus/panel_focus.h"

namespace tivro {

bool PanelFocusController::requestFocus(const QString& panelId) const {
  // A copy of the callback, so it stays alive even if running it unregisters the panel.
  const std::optional<Callback> callback = callbackFor(panelId);
  if (!callback) return false;
  (*callback)();
  return true;
}

const ControllerProvider<PanelFocusController> panelFocusControllerProvider(
    [](Ref&) { return std::make_shared<PanelFocusController>(); }, {.name = "panelFocusController"});

const ControllerProvider<ShortcutContextController> shortcutContextControllerProvider(
    [](Ref&) { return std::make_shared<ShortcutContextController>(); }, {.name = "shortcutContextController"});

}  // namespace tivro
