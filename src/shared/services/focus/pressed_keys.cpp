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

bool PressedKeys::isDown(int qtKey) const {
  if (down_.contains(qtKey)) return true;
  const auto it = released_.constFind(qtKey);
  // A release without a server time (made by the program itself) is never half of a repeat.
  return it != released_.constEnd() && it->timestamp != 0 &&
         std::chrono::steady_clock::now() - it->at < kRepeatPairGrace;
}

bool PressedKeys::isRepeat(const QKeyEvent& press) const {
  return press.timestamp() != 0 && repeat_.key == press.key() && repeat_.timestamp == press.timestamp();
}

bool PressedKeys::releaseStands(const QKeyEvent& release) const {
  const auto it = released_.constFind(release.key());
  return !down_.contains(release.key()) && it != released_.constEnd() && it->timestamp == release.timestamp();
}

bool PressedKeys::eventFilter(QObject* watched, QEvent* event) {
  observe(event);
  return QObject::eventFilter(watched, event);
}

void PressedKeys::observe(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Seen once per widget the event travels through; every step below may run again.
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->isAutoRepeat()) break;
      const quint64 time = key->timestamp();
      if (event->type() == QEvent::KeyPress) {
        const auto it = released_.constFind(key->key());
        if (time != 0 && it != released_.constEnd() && it->timestamp == time) repeat_ = {key->key(), time};
        released_.remove(key->key());
        down_.insert(key->key());
      } else if (down_.remove(key->key())) {
        released_.insert(key->key(), {time, std::chrono::steady_clock::now()});
      }
      break;
    }
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::ApplicationStateChange:
      down_.clear();
      released_.clear();
      repeat_ = {};
      break;
    default:
      break;
  }
}

LiveKeyDownQuery platformKeyDownQuery() {
  return [](const LiveKey& key) { return PressedKeys::instance().isDown(key.code); };
}

}  // namespace tivro

#include "moc_pressed_keys.cpp"
