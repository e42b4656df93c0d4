#pragma once
// The view around the main window's content that turns key presses no focused view used into
// commands and macro runs, with a short hint when something did not happen. In order: a key
// typed into a text field stays there; a macro trigger wins over a command's built-in key but
// never over a key the user or the preset assigned; a command key goes through the live key
// guard, so a stray press never clears or blacks out the audience screen.
#include <QPointer>
#include <optional>

#include "platform/state/provider_container.h"
#include "shared/services/commands/command_model.h"
#include "shared/widgets/single_child_host.h"

class QKeyEvent;

namespace tivro {

class CommandShortcutListener : public SingleChildHost {
  Q_OBJECT
 public:
  CommandShortcutListener(ProviderContainer& container, QWidget* child, QWidget* parent = nullptr);
  ~CommandShortcutListener() override;

  // True when the key was used (it goes no further).
  bool handleKeyPress(const QKeyEvent& event);
  // Acted on once it is known not to be half of a repeat (at once for events without a time).
  void handleKeyRelease(const QKeyEvent& event);

  // The focused view takes typed text: an input-method editor or anything inside a kit field.
  static bool focusIsTextInput();
  // Where keys go, in one place, for every key press of this window: a focused text field keeps
  // its typing keys (only the search key reaches past it); a modal layer (dialog, sheet, menu)
  // keeps every key it uses; an editor the focus lies in comes first; otherwise the shortcuts
  // come before the focused control, so a clicked tile, grid, panel or canvas never swallows
  // them. True when the key was used here.
  bool routeKeyPress(QKeyEvent* event);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Tab and Ctrl+Tab are taken by focus traversal before any view sees them; when one is bound,
  // it is caught first.
  bool isBound(const QKeyEvent& event) const;
  // A window whose focus was cleared (a field that finished editing, a control that went away)
  // gives it to the editor it was in, else to this view, so keys keep arriving.
  void repairFocus();
  void onFocusChanged(QWidget* old, QWidget* now);
  bool ownsKeysOf(const QWidget* target) const;
  void applyKeyRelease(const QKeyEvent& event);
  void showHint(const QString& message, int durationMs);

  ProviderContainer& container_;
  // The press already offered here on its way in, so its travel up through this view does not
  // offer it twice.
  const QKeyEvent* routed_ = nullptr;
  // The innermost editor the focus was last in.
  QPointer<QWidget> lastScope_;
  // The library's macros load with the window, not at the first key.
  ProviderSubscription triggers_;
};

}  // namespace tivro
