/*
 * Keeps the clock value, the countdown and the stage message in one state, which is changed by
 * copying it, editing the copy and publishing that whole. The one-second tick renews the clock and
 * the countdown in a single publication, so the two agree. Starting turns the time left into an
 * end time, and pausing turns it back.
 */
#include "features/production_tools/state/production_runtime_controller.h"

#include <algorithm>

namespace tivro {

using namespace std::chrono_literals;

// The base class is initialised before `clock_`, so the parameter is read before it is moved away.
ProductionRuntimeController::ProductionRuntimeController(std::shared_ptr<Clock> clock,
                                                         std::shared_ptr<TimerSource> timers)
    : StateController(ProductionRuntimeState{.nowMs = clock->nowMs()}), clock_(std::move(clock)) {
  // The callback holds a plain `this`, so the ticker has to be cancelled on disposal, before the
  // controller goes.
  ticker_ = timers->periodic(1s, [this] {
    ProductionRuntimeState next = state();
    next.nowMs = clock_->nowMs();
    next.timer = advanceCountdown(next.timer, next.nowMs);
    setState(next);
  });
}

void ProductionRuntimeController::showMessage(const QString& text, RuntimeMessageVariant variant) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return;
  ProductionRuntimeState next = state();
  next.message = {.text = trimmed, .variant = variant, .visible = true, .shownAtMs = clock_->nowMs()};
  setState(next);
}

void ProductionRuntimeController::hideMessage() {
  ProductionRuntimeState next = state();
  next.message.visible = false;
  setState(next);
}

void ProductionRuntimeController::setTimerDurationMinutes(int minutes) {
  ProductionRuntimeState next = state();
  const qint64 ms = qint64(std::clamp(minutes, 1, 180)) * 60000;
  next.timer.initialDurationMs = ms;
  next.timer.remainingMs = ms;
  // The end time and the running flag are dropped together, because an end time belongs to a
  // running timer only.
  next.timer.endAtMs.reset();
  next.timer.isRunning = false;
  setState(next);
}

void ProductionRuntimeController::startTimer() {
  ProductionRuntimeState next = state();
  // Starting again while running would count from the time left at the last tick and so hand back
  // the time since.
  if (next.timer.isRunning || (next.timer.remainingMs <= 0 && !next.timer.countUpPastZero)) return;
  next.nowMs = clock_->nowMs();
  // With 90000 left at 1000000 the end is 1090000. With -5000 left it lies five seconds in the
  // past, so a count past zero goes on from where it was paused.
  next.timer.endAtMs = next.nowMs + next.timer.remainingMs;
  next.timer.isRunning = true;
  setState(next);
}

void ProductionRuntimeController::pauseTimer() {
  ProductionRuntimeState next = state();
  if (!next.timer.isRunning) return;
  next.nowMs = clock_->nowMs();
  // Advances to this moment first, since the stored time left is only as fresh as the last tick.
  next.timer = advanceCountdown(next.timer, next.nowMs).copyWith({.isRunning = false, .clearEndAtMs = true});
  setState(next);
}

void ProductionRuntimeController::resetTimer() {
  ProductionRuntimeState next = state();
  next.nowMs = clock_->nowMs();
  // The count-up setting is kept; only the time and the running state go back.
  next.timer.remainingMs = next.timer.initialDurationMs;
  next.timer.endAtMs.reset();
  next.timer.isRunning = false;
  setState(next);
}

void ProductionRuntimeController::setCountUpPastZero(bool enabled) {
  ProductionRuntimeState next = state();
  next.timer = withCountUpPastZero(next.timer, enabled);
  setState(next);
}

const ControllerProvider<ProductionRuntimeController> productionRuntimeProvider(
    [](Ref& ref) {
      return std::make_shared<ProductionRuntimeController>(ref.read(clockProvider),
                                                           ref.read(timerSourceProvider));
    },
    {.name = "productionRuntime"});

}  // namespace tivro
