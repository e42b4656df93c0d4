/*
 * Moves a number towards a target along a curve or a spring and reports it through a callback.
 * animateTo records the start and joins the host's animation clock, whose ticks advance the value
 * until finish or stop leaves the clock. jumpTo skips the motion.
 */
#include "ui/za4/motion/za4_animated_value.h"

#include <QWidget>

#include "ui/za4/motion/za4_reduce_motion.h"

namespace tivro {

Za4AnimatedValue::Za4AnimatedValue(QWidget* host, Za4Motion motion,
                                   std::function<void()> onChange, std::optional<double> from)
    : host_(host), motion_(std::move(motion)), onChange_(std::move(onChange)) {
  if (from) {
    value_ = target_ = *from;
    initialised_ = true;
  }
}

Za4AnimatedValue::~Za4AnimatedValue() { stop(); }

void Za4AnimatedValue::animateTo(double target) {
  // With no starting value there is nothing to move from, so the first target is taken at once.
  if (!initialised_) {
    initialised_ = true;
    jumpTo(target);
    return;
  }
  // Already heading for this target or resting on it; going on would restart the motion. After a
  // stop halfway, the same target does start again.
  if (target == target_ && (running_ || value_ == target)) return;
  target_ = target;
  running_motion_ = effectiveMotion();
  if (running_motion_.kind == Za4Motion::Kind::instant ||
      (running_motion_.kind == Za4Motion::Kind::curve && running_motion_.durationMs <= 0)) {
    jumpTo(target);
    return;
  }
  // The widget may have moved into a window with a clock of its own since the last motion.
  Za4AnimationClock* clock = Za4AnimationClock::of(host_);
  if (clock_ && clock_ != clock) clock_->remove(this);
  clock_ = clock;
  startMs_ = clock_->nowMs();
  from_ = value_;
  if (running_motion_.kind == Za4Motion::Kind::spring) {
    // Starts with the current value and velocity, so a spring given a new target midway carries
    // its speed over.
    sim_.emplace(running_motion_.spring, value_, target, velocity_);
  }
  running_ = true;
  clock_->add(this);
}

void Za4AnimatedValue::jumpTo(double value) {
  stop();
  initialised_ = true;
  const bool changed = value != value_;
  value_ = target_ = value;
  velocity_ = 0;
  if (changed && onChange_) onChange_();
}

void Za4AnimatedValue::stop() {
  if (clock_) clock_->remove(this);
  running_ = false;
  sim_.reset();
}

void Za4AnimatedValue::finish() {
  stop();
  value_ = target_;
  velocity_ = 0;
}

void Za4AnimatedValue::tick(qint64 nowMs) {
  const double elapsedMs = static_cast<double>(nowMs - startMs_);
  if (running_motion_.kind == Za4Motion::Kind::spring && sim_) {
    const double t = elapsedMs / 1000.0;
    if (sim_->isDone(t)) {
      finish();  // snap exactly onto the target
    } else {
      value_ = sim_->x(t);
      velocity_ = sim_->dx(t);
    }
  } else {
    // The duration is above 0 here, because animateTo jumps otherwise. With 50 of 200 ms gone, p
    // is 0.25.
    const double p = std::clamp(elapsedMs / running_motion_.durationMs, 0.0, 1.0);
    if (p >= 1) {
      finish();
    } else {
      const double eased = running_motion_.curve.valueForProgress(p);
      value_ = from_ + (target_ - from_) * eased;
    }
  }
  if (onChange_) onChange_();
}

Za4Motion Za4Spring::effectiveMotion() const {
  return Za4ReduceMotion::movement(host(), Za4AnimatedValue::effectiveMotion());
}

}  // namespace tivro
