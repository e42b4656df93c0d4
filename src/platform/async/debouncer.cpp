#include "platform/async/debouncer.h"

namespace tivro {

Debouncer::Debouncer(std::shared_ptr<TimerSource> timers, std::chrono::milliseconds delay)
    : timers_(std::move(timers)), delay_(delay) {}

void Debouncer::call(std::function<void()> action) {
  pending_ = std::move(action);
  timer_ = timers_->singleShot(delay_, [this] { fire(); });
}

void Debouncer::cancel() {
  timer_.cancel();
  pending_ = nullptr;
}

void Debouncer::flush() {
  timer_.cancel();
  fire();
}

// The action goes last: it may call again, or destroy the debouncer's owner.
void Debouncer::fire() {
  auto action = std::exchange(pending_, nullptr);
  if (action) action();
}

}  // namespace tivro
