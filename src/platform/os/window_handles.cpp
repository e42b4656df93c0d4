/*
 * Two maps mirror each other, object to handle and handle to object; issuing fills both and the
 * window's destruction empties both.
 */
#include "platform/os/window_handles.h"

#include <QWidget>
#include <QWindow>

namespace tivro {

WindowHandleRegistry& WindowHandleRegistry::instance() {
  // Never destroyed: a window that outlives static destruction must still find it.
  static auto* registry = new WindowHandleRegistry;
  return *registry;
}

qint64 WindowHandleRegistry::handleFor(QObject* window) {
  if (!window) return 0;
  if (auto it = handles_.constFind(window); it != handles_.constEnd()) return *it;
  const qint64 handle = next_++;
  objects_.insert(handle, window);
  handles_.insert(window, handle);
  // Both entries must go with the window: a later object at the same address would otherwise get
  // the old handle. The pointer serves only as a key here.
  QObject::connect(window, &QObject::destroyed, window, [this, window, handle] {
    handles_.remove(window);
    objects_.remove(handle);
  });
  return handle;
}

QObject* WindowHandleRegistry::resolve(qint64 handle) const {
  const auto it = objects_.constFind(handle);
  return it == objects_.constEnd() ? nullptr : it->data();
}

// A live handle of the other kind gives null as well.
QWidget* WindowHandleRegistry::widget(qint64 handle) const { return qobject_cast<QWidget*>(resolve(handle)); }

QWindow* WindowHandleRegistry::window(qint64 handle) const { return qobject_cast<QWindow*>(resolve(handle)); }

}  // namespace tivro
