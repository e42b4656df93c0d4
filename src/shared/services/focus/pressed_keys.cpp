/*
 * Keeps a set of held keys and the last release of each key that came up, fed by an event filter
 * and by direct notes from shortcuts. A press moves its key from the releases to the set, a
 * release moves it back, and comparing the server times of the two tells an unflagged repeat from
 * a new press.
 */
#include "shared/services/focus/pressed_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "shared/services/focus/live_key_guard.h"

namespace tivro {

PressedKeys& PressedKeys::instance() {
  static PressedKeys* keys = [] {
    auto* k = new PressedKeys;
    if (QCoreApplication* app = QCoreApplication::instance()) k->setParent(app);
    return k;
  }();
  return *keys;
}

void PressedKeys::watch(QObject* target) {
  if (target) target->installEventFilter(this);
}

void PressedKeys::unwatch(QObject* target) {
  if (target) target->removeEventFilter(this);
}

void PressedKeys::noteDown(int qtKey, quint64 timestamp) {
  const auto it = released_.constFind(qtKey);
  // This has to be looked up before the release is removed. A release and a press both stamped 500
  // make a repeat; a press stamped 530 does not. Seeing the same press again finds no release and
  // leaves repeat_ as it was.
  if (timestamp != 0 && it != released_.constEnd() && it->timestamp == timestamp) repeat_ = {qtKey, timestamp};
  released_.remove(qtKey);
  down_.insert(qtKey);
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
  // The equal times tie the answer to this very release, not to a later one of the same key.
  return !down_.contains(release.key()) && it != released_.constEnd() && it->timestamp == release.timestamp();
}

bool PressedKeys::eventFilter(QObject* watched, QEvent* event) {
  observe(event);
  return QObject::eventFilter(watched, event);
}

void PressedKeys::observe(const QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:  // a press on its way to the shortcuts
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Seen once per widget the event travels through; every step below may run again.
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->isAutoRepeat()) break;
      const quint64 time = key->timestamp();
      if (event->type() != QEvent::KeyRelease) {
        // The first sighting takes the key out of the set, so a further sighting fails here and
        // cannot renew the time the grace counts from.
        noteDown(key->key(), time);
      } else if (down_.remove(key->key())) {
        released_.insert(key->key(), {time, std::chrono::steady_clock::now()});
      }
      break;
    }
    case QEvent::WindowDeactivate:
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
