/*
 * Keeps at most one message in the state: a post sets it and starts the expiry timer, and either
 * that timer or a dismissal clears it.
 */
#include "state/messages/shell_messages.h"

namespace tivro {

void ShellMessageController::show(const QString& text) {
  if (text.trimmed().isEmpty()) return;
  setState(ShellMessage{.text = text, .serial = ++serial_});
  // The newer message's time replaces the older one's.
  const Guard alive = guard();
  // The guard stops a timer that outlives the controller from calling setState.
  expiry_ = ref_.read(timerSourceProvider)->singleShot(kShellMessageDuration, [this, alive] {
    if (alive) setState(std::nullopt);
  });
}

void ShellMessageController::dismiss() {
  expiry_.cancel();
  setState(std::nullopt);
}

const ControllerProvider<ShellMessageController> shellMessageProvider(
    [](Ref& ref) { return std::make_shared<ShellMessageController>(ref); }, {.name = "shellMessage"});

}  // namespace tivro
