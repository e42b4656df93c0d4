#pragma once
// The primary and cancel actions of the open modal overlay ("modal.commandPalette",
// "modal.quickOpen"), for the modal commands. The overlay registers one binding under its ids.
#include "shared/services/focus/callback_registry.h"

#include <QString>
#include <functional>

namespace tivro {

struct ModalActionBinding {
  std::function<bool()> confirm;  // true when the modal carried out its primary action
  std::function<bool()> cancel;   // true when the modal closed itself
};

class ModalActionController : public CallbackRegistry<QString, ModalActionBinding> {
 public:
  // False when nothing is registered under the id.
  bool confirm(const QString& modalId) const {
    const auto binding = callbackFor(modalId);
    return binding && binding->confirm && binding->confirm();
  }
  bool cancel(const QString& modalId) const {
    const auto binding = callbackFor(modalId);
    return binding && binding->cancel && binding->cancel();
  }
};

extern const ControllerProvider<ModalActionController> modalActionControllerProvider;

// The context id of any other overlay open over the main window (a dialog, sheet, popover or
// menu): the window's modal stack reports whether one is open.
inline const QString kOverlayModalId = QStringLiteral("modal.overlay");

class OpenOverlayController : public StateController<bool> {
 public:
  OpenOverlayController() : StateController(false) {}
  void setOpen(bool open) { setState(open); }
};

extern const ControllerProvider<OpenOverlayController> openOverlayControllerProvider;

}  // namespace tivro
