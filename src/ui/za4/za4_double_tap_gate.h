#pragma once
// Tells a double tap from a single one: a second tap within 275 ms of the first completes a
// pair; a third tap right after a pair starts a new one.
#include <optional>

#include "ui/za4/motion/za4_timer.h"

namespace tivro {

class Za4DoubleTapGate {
 public:
  static constexpr int windowMs = 275;

  // `host` gives the clock the window runs on.
  explicit Za4DoubleTapGate(QWidget* host);
  // Registers a tap; true when it completes a double tap.
  bool tap();
  bool isPending() const { return pending_; }
  void cancel();

 private:
  Za4Timer timer_;
  bool pending_ = false;
  std::optional<qint64> lastTap_;
};

// Registers a tap with `gate`, runs `onTap`, then `onDoubleTap` when the tap completes a pair:
// a double click runs the tap twice and the double tap once. The handlers are copied first,
// since a tap may remove the control that owns the gate.
void za4TapThroughGate(Za4DoubleTapGate& gate, std::function<void()> onTap,
                       std::function<void()> onDoubleTap);

}  // namespace tivro
