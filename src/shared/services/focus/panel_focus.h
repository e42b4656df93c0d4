#pragma once
// Which region of the main window holds the keyboard focus, and how commands move the focus into
// a region: each region registers a focus callback under its panel id ("panel.shell.leftSidebar",
// "panel.shell.centerWorkspace", "panel.shell.rightInspector") and reports gaining and losing
// the focus; the focused panel id decides which shortcut scope is active.
#include "shared/services/focus/callback_registry.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tivro {

// The registered focus callbacks by panel id; the state lists the registered ids.
class PanelFocusController : public CallbackRegistry<QString, std::function<void()>> {
 public:
  using Callback = std::function<void()>;

  int registerPanel(const QString& panelId, Callback callback) { return registerCallback(panelId, std::move(callback)); }
  void unregisterPanel(const QString& panelId, int token) { unregisterCallback(panelId, token); }
  // Calls the callback registered under the id; false when there is none.
  bool requestFocus(const QString& panelId) const;
};

extern const ControllerProvider<PanelFocusController> panelFocusControllerProvider;

// The focused panel id, if any.
class ShortcutContextController : public StateController<std::optional<QString>> {
 public:
  ShortcutContextController() : StateController(std::nullopt) {}
  void focusPanel(const QString& panelId) { setState(panelId); }
  // Clears only when the focused panel is still this one: a panel that loses the focus after
  // another gained it leaves the newer value alone.
  void clearPanel(const QString& panelId) {
    if (state() == panelId) setState(std::nullopt);
  }
};

extern const ControllerProvider<ShortcutContextController> shortcutContextControllerProvider;

}  // namespace tivro
