#pragma once
// Runs an action once calls stop coming for a while: a burst of calls gives one run, `delay`
// after the last call, with the action of that last call.
//
//   Debouncer save_{ref.read(timerSourceProvider), 180ms};
//   void setSideBarWidth(double w) { setState(...); save_.call([this] { persistLayout(); }); }
//   void onDispose() override { save_.cancel(); }
//
// flush() runs a pending action at once (a save on exit). Destroying the debouncer cancels it.
#include "platform/async/timer_source.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tivro {

class Debouncer {
 public:
  Debouncer(std::shared_ptr<TimerSource> timers, std::chrono::milliseconds delay);

  void call(std::function<void()> action);
  void cancel();
  void flush();
  bool isPending() const { return static_cast<bool>(pending_); }

 private:
  void fire();

  std::shared_ptr<TimerSource> timers_;
  std::chrono::milliseconds delay_;
  std::function<void()> pending_;
  TimerHandle timer_;
};

}  // namespace tivro
