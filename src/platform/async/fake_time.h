#pragma once
// Fake time for tests: one object that is both the clock and the timer source. Nothing moves
// until advance(), which fires the due timers in order of due time (then of creation), with the
// clock set to each timer's due time while it runs.
//
//   auto time = std::make_shared<FakeClock>();
//   ProviderContainer container(fakeTimeOverrides(time));
//   ...                        // the code under test starts a 180 ms debounce
//   time->advance(179ms);      // nothing yet
//   time->advance(1ms);        // fires
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"

#include <vector>

namespace tivro {

class FakeClock final : public Clock, public TimerSource {
 public:
  explicit FakeClock(qint64 startMs = 1'700'000'000'000);
  ~FakeClock() override;

  qint64 nowMs() const override { return nowMs_; }
  TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
  TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> callback) override;

  // Moves the clock forward, firing every timer that falls due on the way (also those the
  // callbacks start). advance(0ms) fires what is due now.
  void advance(std::chrono::milliseconds by);
  int activeTimers() const;

 private:
  struct Timer;
  TimerHandle start(qint64 delay, qint64 interval, std::function<void()> callback);

  qint64 nowMs_;
  quint64 nextSequence_ = 0;
  std::vector<std::shared_ptr<Timer>> timers_;
};

// Overrides clockProvider and timerSourceProvider with `time`.
std::vector<Override> fakeTimeOverrides(const std::shared_ptr<FakeClock>& time);

}  // namespace tivro
