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

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Tab and Ctrl+Tab are taken by focus traversal before any view sees them; when one is bound,
  // it is caught first.
  bool isBound(const QKeyEvent& event) const;
  void applyKeyRelease(const QKeyEvent& event);
  void showHint(const QString& message, int durationMs);

  ProviderContainer& container_;
  // The library's macros load with the window, not at the first key.
  ProviderSubscription triggers_;
};

}  // namespace tivro
