/*
 * Pairs taps by comparing clock readings, while the timer only clears the pending flag once the
 * window has run out.
 */
#include "ui/za4/za4_double_tap_gate.h"

namespace tivro {

Za4DoubleTapGate::Za4DoubleTapGate(QWidget* host) : timer_(host) {}

bool Za4DoubleTapGate::tap() {
  const qint64 now = timer_.nowMs();
  const bool isDouble = pending_ && lastTap_ && now - *lastTap_ <= windowMs;
  timer_.cancel();
  if (isDouble) {
    pending_ = false;
    lastTap_.reset();
    return true;
  }
  pending_ = true;
  lastTap_ = now;
  // The window includes its last millisecond: a tap exactly 275 ms later still pairs.
  timer_.start(windowMs + 1, [this] { pending_ = false; });
  return false;
}

void Za4DoubleTapGate::cancel() {
  timer_.cancel();
  pending_ = false;
  lastTap_.reset();
}

void za4TapThroughGate(Za4DoubleTapGate& gate, std::function<void()> onTap,
                       std::function<void()> onDoubleTap) {
  // The gate is asked before the handlers run, because `onTap` may destroy it; from here on only
  // the local result is used.
  const bool isDouble = gate.tap();
  if (onTap) onTap();
  if (isDouble && onDoubleTap) onDoubleTap();
}

}  // namespace tivro
