/*
 * Simulates time with a list of timers that only advance() fires. start() puts a timer in the list
 * and shares it with the returned handle; cancelling through the handle just marks it inactive,
 * and advance() removes such entries before it picks the next one due. Callbacks run synchronously
 * inside advance(), so they may start or cancel timers, or advance the clock, in turn.
 */
#include "platform/async/fake_time.h"

#include <algorithm>

namespace tivro {

struct FakeClock::Timer final : TimerHandle::Impl {
  // What the callback holds goes with it: a callback that holds the clock would keep it for ever.
  void cancel() override {
    active = false;
    callback = nullptr;
  }
  bool isActive() const override { return active; }

  qint64 due = 0;
  qint64 interval = 0;  // 0 for a one-shot timer
  quint64 sequence = 0;
  std::function<void()> callback;
  bool active = true;
};

FakeClock::FakeClock(qint64 startMs) : nowMs_(startMs) {}

FakeClock::~FakeClock() {
  for (auto& timer : timers_) timer->active = false;
}

TimerHandle FakeClock::start(qint64 delay, qint64 interval, std::function<void()> callback) {
  auto timer = std::make_shared<Timer>();
  timer->due = nowMs_ + std::max<qint64>(delay, 0);
  timer->interval = interval;
  timer->sequence = nextSequence_++;
  timer->callback = std::move(callback);
  timers_.push_back(timer);
  return TimerHandle(std::move(timer));
}

TimerHandle FakeClock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback) {
  return start(delay.count(), 0, std::move(callback));
}

TimerHandle FakeClock::periodic(std::chrono::milliseconds interval, std::function<void()> callback) {
  // At least 1 ms: a step of 0 would mark the timer as one-shot.
  const qint64 step = std::max<qint64>(interval.count(), 1);
  return start(step, step, std::move(callback));
}

void FakeClock::advance(std::chrono::milliseconds by) {
  const qint64 target = nowMs_ + std::max<qint64>(by.count(), 0);
  // A new 10 ms periodic timer under advance(25ms) fires at 10 and 20, stays due at 30, and the
  // clock ends at 25.
  for (;;) {
    std::erase_if(timers_, [](const auto& t) { return !t->active; });
    auto next = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
      return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
    });
    if (next == timers_.end() || (*next)->due > target) break;
    auto timer = *next;  // the callback may drop its own handle
    nowMs_ = std::max(nowMs_, timer->due);
    // A copy, because cancel() clears the stored callback, below for a one-shot or from inside the
    // callback itself.
    auto callback = timer->callback;
    // Rearmed or retired before the call, so a nested advance() does not fire the same due time
    // again.
    if (timer->interval > 0) {
      timer->due += timer->interval;
    } else {
      timer->cancel();
    }
    callback();
  }
  // A callback that advanced the clock itself (a fake cost) never sends it back.
  nowMs_ = std::max(nowMs_, target);
}

int FakeClock::activeTimers() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->active; }));
}

std::vector<Override> fakeTimeOverrides(const std::shared_ptr<FakeClock>& time) {
  return {clockProvider.overrideWithValue(time), timerSourceProvider.overrideWithValue(time)};
}

}  // namespace tivro
