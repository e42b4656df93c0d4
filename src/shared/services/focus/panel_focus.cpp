#include "shared/services/focus/panel_focus.h"

#include <algorithm>

namespace tivro {

int PanelFocusController::registerPanel(const QString& panelId, Callback callback) {
  const int token = nextToken_++;
  entries_.insert(panelId, {token, std::move(callback)});
  publish();
  return token;
}

void PanelFocusController::unregisterPanel(const QString& panelId, int token) {
  const auto it = entries_.constFind(panelId);
  if (it == entries_.constEnd() || it->token != token) return;
  entries_.erase(it);
  publish();
}

bool PanelFocusController::requestFocus(const QString& panelId) const {
  const auto it = entries_.constFind(panelId);
  if (it == entries_.constEnd() || !it->callback) return false;
  const Callback callback = it->callback;  // the callback may change the map
  callback();
  return true;
}

void PanelFocusController::publish() {
  QStringList ids = entries_.keys();
  std::sort(ids.begin(), ids.end());
  setState(ids);
}

}  // namespace tivro
