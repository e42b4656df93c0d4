#include "features/production_tools/state/production_runtime_controller.h"

namespace tivro {

using namespace std::chrono_literals;

ProductionRuntimeController::ProductionRuntimeController(std::shared_ptr<Clock> clock,
                                                         std::shared_ptr<TimerSource> timers)
    : StateController(ProductionRuntimeState{.nowMs = clock->nowMs()}), clock_(std::move(clock)) {
  ticker_ = timers->periodic(1s, [this] {
    ProductionRuntimeState next = state();
    next.nowMs = clock_->nowMs();
    setState(next);
  });
}

}  // namespace tivro
