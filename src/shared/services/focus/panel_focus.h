#pragma once
// Which region of the main window holds the keyboard focus, and how commands move the focus into
// a region: each region registers a focus callback under its panel id and reports gaining and
// losing the focus; the focused panel id decides which shortcut scope is active.
#include "platform/state/state.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace tivro {

// The registered focus callbacks by panel id; the state lists the registered ids.
class PanelFocusController : public StateController<QStringList> {
 public:
  using Callback = std::function<void()>;
  PanelFocusController() : StateController(QStringList()) {}

  // Replaces any earlier entry of the id; the token identifies this registration.
  int registerPanel(const QString& panelId, Callback callback);
  // Removes the entry only when it is still the one made with `token`.
  void unregisterPanel(const QString& panelId, int token);
  // Calls the callback registered under the id; false when there is none.
  bool requestFocus(const QString& panelId) const;
  bool isRegistered(const QString& panelId) const { return entries_.contains(panelId); }

 private:
  struct Entry {
    int token;
    Callback callback;
  };
  void publish();
  QHash<QString, Entry> entries_;
  int nextToken_ = 1;
};

inline const auto panelFocusControllerProvider = ControllerProvider<PanelFocusController>(
    [](Ref&) { return std::make_shared<PanelFocusController>(); }, {.name = "panelFocusController"});

// The focused panel id, if any.
class ShortcutContextController : public StateController<std::optional<QString>> {
 public:
  ShortcutContextController() : StateController(std::nullopt) {}
  void focusPanel(const QString& panelId) { setState(panelId); }
  // Clears only when the focused panel is still this one.
  void clearPanel(const QString& panelId) {
    if (state() == panelId) setState(std::nullopt);
  }
};

inline const auto shortcutContextControllerProvider = ControllerProvider<ShortcutContextController>(
    [](Ref&) { return std::make_shared<ShortcutContextController>(); }, {.name = "shortcutContextController"});

}  // namespace tivro
