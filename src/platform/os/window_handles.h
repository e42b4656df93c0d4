#pragma once
// Window handles that cross channels: opaque 64-bit integers standing for this process's
// windows. A handle is never reused, so a stale one can only ever name no window; the
// registry drops an entry when its window is destroyed.
#include <QObject>
#include <QPointer>
#include <QHash>
#include <QtGlobal>

class QWidget;
class QWindow;

namespace tivro {

// Thread affinity: UI thread only.
class WindowHandleRegistry {
 public:
  // The one registry of the process: handles name windows, which are process-wide.
  static WindowHandleRegistry& instance();

  // The handle of a widget or window, registering it on first use; 0 for null.
  qint64 handleFor(QObject* window);
  // The live object a handle names, or null (0, never issued, or destroyed).
  QObject* resolve(qint64 handle) const;
  QWidget* widget(qint64 handle) const;
  QWindow* window(qint64 handle) const;
  bool exists(qint64 handle) const { return resolve(handle) != nullptr; }

 private:
  QHash<qint64, QPointer<QObject>> objects_;
  QHash<QObject*, qint64> handles_;
  qint64 next_ = 0x10000;  // away from 0 and small integers a caller may send by mistake
};

}  // namespace tivro
