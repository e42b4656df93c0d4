#include "ui/za4/motion/za4_timer.h"

#include <QWidget>

namespace tivro {

Za4Timer::Za4Timer(QWidget* host) : host_(host) {}

Za4Timer::~Za4Timer() { cancel(); }

qint64 Za4Timer::nowMs() const { return Za4AnimationClock::of(host_)->nowMs(); }

void Za4Timer::start(int ms, std::function<void()> onFire) {
  cancel();
  clock_ = Za4AnimationClock::of(host_);
  deadline_ = clock_->nowMs() + ms;
  onFire_ = std::move(onFire);
  active_ = true;
  clock_->add(this);
}

void Za4Timer::cancel() {
  if (clock_) clock_->remove(this);
  active_ = false;
  onFire_ = nullptr;
}

void Za4Timer::tick(qint64 nowMs) {
  if (!active_ || nowMs < deadline_) return;
  auto fire = std::move(onFire_);
  cancel();
  // The callback may destroy the owner of this timer: nothing is touched after it.
  if (fire) fire();
}

}  // namespace tivro
