#pragma once
// The rhythm of a background check: once after a first delay, then at a fixed interval, until
// cancelled. Both checks of the maker's service run this way.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/async/timer_source.h"

namespace tivro {

class ServiceSchedule {
 public:
  void start(std::shared_ptr<TimerSource> timers, std::chrono::milliseconds first, std::chrono::milliseconds every,
             std::function<void()> tick);
  void cancel();
  bool isActive() const { return first_.isActive() || periodic_.isActive(); }

 private:
  TimerHandle first_;
  TimerHandle periodic_;
};

}  // namespace tivro
