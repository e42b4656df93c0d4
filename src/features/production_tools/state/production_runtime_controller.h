#pragma once
#include "features/production_tools/models/production_runtime_state.h"
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"

namespace tivro {

// Renews the wall clock every second, so everything derived from it (the output scenes)
// follows. Thread: UI thread only.
class ProductionRuntimeController : public StateController<ProductionRuntimeState> {
 public:
  ProductionRuntimeController(std::shared_ptr<Clock> clock, std::shared_ptr<TimerSource> timers);

 protected:
  void onDispose() override { ticker_.cancel(); }

 private:
  std::shared_ptr<Clock> clock_;
  TimerHandle ticker_;
};

inline const auto productionRuntimeProvider = ControllerProvider<ProductionRuntimeController>(
    [](Ref& ref) {
      return std::make_shared<ProductionRuntimeController>(ref.read(clockProvider),
                                                           ref.read(timerSourceProvider));
    },
    {.name = "productionRuntime"});

}  // namespace tivro
