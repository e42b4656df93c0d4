#include "shared/services/focus/pressed_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "shared/services/focus/live_key_guard.h"

namespace tivro {

PressedKeys& PressedKeys::instance() {
  static PressedKeys* keys = [] {
    auto* k = new PressedKeys;
    if (QCoreApplication* app = QCoreApplication::instance()) {
      k->setParent(app);
      app->installEventFilter(k);
    }
    return k;
  }();
  return *keys;
}

bool PressedKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->isAutoRepeat()) break;
      if (event->type() == QEvent::KeyPress) {
        down_.insert(key->key());
      } else {
        down_.remove(key->key());
      }
      break;
    }
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::ApplicationStateChange:
      down_.clear();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

LiveKeyDownQuery platformKeyDownQuery() {
  return [](const LiveKey& key) { return PressedKeys::instance().isDown(key.code); };
}

}  // namespace tivro
