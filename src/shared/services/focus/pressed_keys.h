#pragma once
// The keys held down while a hold is timed. Qt has no such query, so while a hold runs the views
// that take its keys are watched (the focused view and its window, nothing application-wide):
// presses and releases that are not auto-repeats keep the set (X11 sends a release and a press
// for each repeat, flagged as such; those never end a hold). A press a shortcut took never
// reaches a view, so its taker notes it. Qt flags a pair only when its press is already queued
// as the release is read; when it is not, the pair arrives unflagged, with one server time on
// both halves. Such a press is recognised here as a repeat, and a release counts as one only
// once the grace has passed without its press. Leaving the window clears it, since the key-ups
// may then go elsewhere. UI thread only.
#include <QHash>
#include <QObject>
#include <QSet>
#include <chrono>

class QKeyEvent;

namespace tivro {

class PressedKeys : public QObject {
  Q_OBJECT
 public:
  // How long after a release its repeat press may still come.
  static constexpr std::chrono::milliseconds kRepeatPairGrace{50};

  static PressedKeys& instance();
  // Watches the key events `target` receives until unwatched (or until it goes).
  void watch(QObject* target);
  void unwatch(QObject* target);
  // A press taken by a shortcut, which no watched view sees.
  void noteDown(int qtKey, quint64 timestamp = 0);
  // Down, or released so recently that the release may be half of a repeat.
  bool isDown(int qtKey) const;
  // A press Qt did not flag although it is the second half of a repeat.
  bool isRepeat(const QKeyEvent& press) const;
  // The release is the key's last event: no press followed it (a repeat's press would have).
  bool releaseStands(const QKeyEvent& release) const;
  // Takes note of a key event (noting the same event twice changes nothing).
  void observe(const QEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Release {
    quint64 timestamp = 0;
    std::chrono::steady_clock::time_point at{};
  };
  struct Press {
    int key = 0;
    quint64 timestamp = 0;
  };
  PressedKeys() = default;
  QSet<int> down_;
  QHash<int, Release> released_;  // by key, until it is pressed again
  Press repeat_{};                // the last press recognised as a repeat
};

}  // namespace tivro
