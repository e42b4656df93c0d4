#pragma once
#include "features/production_tools/models/production_runtime_state.h"
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"

namespace tivro {

// Renews the wall clock every second (advancing a running countdown with it), so everything
// derived from it (the output scenes) follows. Holds the stage message and the countdown. Thread: UI thread only.
class ProductionRuntimeController : public StateController<ProductionRuntimeState> {
 public:
  ProductionRuntimeController(std::shared_ptr<Clock> clock, std::shared_ptr<TimerSource> timers);

  // The stage message: a blank text changes nothing; hiding keeps the text.
  void showMessage(const QString& text, RuntimeMessageVariant variant);
  void hideMessage();

  // The countdown. Minutes are clamped to 1..180 and stop the timer.
  void setTimerDurationMinutes(int minutes);
  // Nothing while running, or at zero and below unless it counts up past zero.
  void startTimer();
  void pauseTimer();
  void resetTimer();
  void setCountUpPastZero(bool enabled);

 protected:
  void onDispose() override { ticker_.cancel(); }

 private:
  std::shared_ptr<Clock> clock_;
  TimerHandle ticker_;
};

extern const ControllerProvider<ProductionRuntimeController> productionRuntimeProvider;

}  // namespace tivro
