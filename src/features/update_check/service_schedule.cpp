/*
 * Chains two timers: the single shot runs the tick once and then arms the periodic one; start
 * drops any earlier run before setting its own.
 */
#include "features/update_check/service_schedule.h"

namespace tivro {

void ServiceSchedule::start(std::shared_ptr<TimerSource> timers, std::chrono::milliseconds first, std::chrono::milliseconds every,
                            std::function<void()> tick) {
  cancel();
  first_ = timers->singleShot(first, [this, timers, every, tick] {
    tick();
    periodic_ = timers->periodic(every, tick);
  });
}

void ServiceSchedule::cancel() {
  first_.cancel();
  periodic_.cancel();
}

}  // namespace tivro
