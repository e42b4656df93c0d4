/*
 * The window itself carries the state in two dynamic properties: the owner's flags are read and
 * written there only while the held property is valid.
 */
#include "platform/os/output_window_flags.h"

#include <QVariant>
#include <QWindow>

namespace tivro {

Qt::WindowFlags ownWindowFlags(const QWindow& window) {
  if (!window.property(kOutputHeldFlags).isValid()) return window.flags();
  return Qt::WindowFlags(window.property(kOutputOwnFlags).toInt());
}

bool keepOwnFlagsWhileHeld(QWindow* window, Qt::WindowFlags flags) {
  if (!window || !window->property(kOutputHeldFlags).isValid()) return false;
  window->setProperty(kOutputOwnFlags, int(flags));
  return true;
}

}  // namespace tivro
