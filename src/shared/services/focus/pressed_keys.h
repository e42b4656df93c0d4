#pragma once
// The keys held down right now. Qt has no such query, so an application event filter keeps the
// set from presses and releases that are not auto-repeats (X11 sends a release and a press for
// each repeat, flagged as such; those never end a hold). Qt flags a pair only when its press is
// already queued as the release is read; when it is not, the pair arrives unflagged, with one
// server time on both halves. Such a press is recognised here as a repeat, and a release counts
// as one only once the grace has passed without its press. Leaving a window or the application
// clears it, since the key-ups may then go elsewhere. UI thread only.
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

  // Installed on the application the first time it is asked for.
  static PressedKeys& instance();
  // Down, or released so recently that the release may be half of a repeat.
  bool isDown(int qtKey) const;
  // A press Qt did not flag although it is the second half of a repeat.
  bool isRepeat(const QKeyEvent& press) const;
  // The release is the key's last event: no press followed it (a repeat's press would have).
  bool releaseStands(const QKeyEvent& release) const;
  // Takes note of a key event at once, for a filter that acts on it before this one sees it
  // (noting the same event twice changes nothing).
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
