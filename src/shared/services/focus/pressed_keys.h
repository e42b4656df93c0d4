#pragma once
// The keys held down right now. Qt has no such query, so an application event filter keeps the
// set from presses and releases that are not auto-repeats (X11 sends a release and a press for
// each repeat, flagged as such; those never end a hold). Leaving a window or the application
// clears it, since the key-ups may then go elsewhere. UI thread only.
#include <QObject>
#include <QSet>

namespace tivro {

class PressedKeys : public QObject {
  Q_OBJECT
 public:
  // Installed on the application the first time it is asked for.
  static PressedKeys& instance();
  bool isDown(int qtKey) const { return down_.contains(qtKey); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PressedKeys() = default;
  QSet<int> down_;
};

}  // namespace tivro
