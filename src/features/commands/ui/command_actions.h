#pragma once
// The show's keys as Qt actions. Every command is a QAction whose shortcuts are the keys that
// resolve to it in the current context (the same resolution as before: a macro trigger wins
// over a built-in key but never over a key the user or the preset assigned; the highest scope
// wins), and every macro with a trigger is one too. The actions sit on the show's surface with
// Qt::WidgetWithChildrenShortcut, so Qt's own shortcut map decides where a key goes:
//   - an overlay (dialog, sheet, popover, menu) lies outside the surface: none of these keys
//     reach past it;
//   - a focused text field keeps its typing keys through ShortcutOverride; while a field has
//     the focus only the workspace search key runs, and only with no overlay open;
//   - an editor inside the surface takes the keys it uses through ShortcutOverride, so the
//     innermost wins; a key that changes what the audience sees never runs from it.
// The actions are switched when the context changes (an overlay opens or closes, the workspace
// or the keys change); where the focus lies is asked when a key comes, and a key of ours that
// does not run from there is handed to the focused view in its ShortcutOverride.
// A triggered key runs through CommandsService::execute and the live key guard; while the guard
// holds a key, its release is watched on the focused view and the window only.
#include <QAction>
#include <QHash>
#include <QPointer>
#include <optional>

#include "platform/state/provider_container.h"
#include "shared/services/commands/command_model.h"
#include "shared/services/shortcuts/shortcut_keystroke.h"
#include "shared/widgets/single_child_host.h"

class QKeyEvent;

namespace tivro {

// Where the keyboard focus lies, as far as the show's keys care.
enum class KeySurface { show, textInput, editor, elsewhere };

// Runs a command as its key would, from a view's own key beside the actions (the show grid's
// arrows): a refused run is told in the key hint on the view's window. For a command without a
// live key rule.
void runCommandFromKey(QWidget* view, ProviderContainer& container, const QString& commandId);

class CommandActions : public QObject {
  Q_OBJECT
 public:
  // The actions are added to `surface`; the registry lives as long as it.
  CommandActions(ProviderContainer& container, QWidget* surface);
  ~CommandActions() override;

  // The action of a command, or null for an id not registered.
  QAction* action(const QString& commandId) const;
  KeySurface surfaceOf(const QWidget* focus) const;
  // Whether the command's key runs with the focus on that surface, with or without an overlay.
  static bool runsFrom(const CommandDefinition& command, KeySurface surface, bool overlayOpen);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class KeyAction;
  class FocusKeys;
  void assignKeys();
  // Actions are on unless an overlay is open; where the focus lies is asked at the key.
  void applyContext();
  bool leavesToFocus(const ShortcutKeystroke& keystroke, KeySurface surface) const;
  void onKey(const ShortcutKeystroke& keystroke, int qtKey);
  void watchHold();
  void endHoldWatch();
  void onRelease(const QKeyEvent& event);
  void applyRelease(int qtKey, const QString& keyId);
  void showHint(const QString& message, int durationMs);
  bool overlayOpen() const;
  KeyAction* actionFor(const QString& key, const QString& text);

  ProviderContainer& container_;
  QPointer<QWidget> surface_;
  QHash<QString, KeyAction*> actions_;  // "command:<id>", "macro:<id>", "refused"
  QPointer<QObject> holdFocus_;
  QPointer<QWidget> holdWindow_;
  std::vector<ProviderSubscription> watches_;
};

// The main window's content with the show's keys on it. It takes the focus when the window
// opens and when a click lands on a part of it that takes none, so the keys are in reach.
class ShowKeysHost : public SingleChildHost {
  Q_OBJECT
 public:
  ShowKeysHost(ProviderContainer& container, QWidget* child, QWidget* parent = nullptr);
  CommandActions& actions() const { return *actions_; }

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  ProviderContainer& container_;
  CommandActions* actions_;
  QPointer<QObject> modalStack_;
};

}  // namespace tivro
