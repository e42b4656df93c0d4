#include "shared/services/focus/panel_focus.h"

namespace tivro {

bool PanelFocusController::requestFocus(const QString& panelId) const {
  const std::optional<Callback> callback = callbackFor(panelId);
  if (!callback) return false;
  (*callback)();
  return true;
}

}  // namespace tivro
