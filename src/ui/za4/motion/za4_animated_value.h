#pragma once
// A double that moves towards its target on the window's animation clock. A new target
// retargets the running motion from where it is (springs keep their velocity); it never
// restarts from the beginning.
#include <QPointer>
#include <functional>
#include <optional>

#include "ui/za4/motion/za4_clock.h"
#include "ui/za4/motion/za4_motion.h"

class QWidget;

namespace tivro {

class Za4AnimatedValue : public Za4Ticker {
 public:
  // `host` gives the clock (and, for Za4Spring, reduce motion); `onChange` runs on each new value.
  Za4AnimatedValue(QWidget* host, Za4Motion motion, std::function<void()> onChange = {},
                   std::optional<double> from = std::nullopt);
  ~Za4AnimatedValue() override;
  Za4AnimatedValue(const Za4AnimatedValue&) = delete;
  Za4AnimatedValue& operator=(const Za4AnimatedValue&) = delete;

  // The first target is shown at once unless a `from` value was given.
  void animateTo(double target);
  void jumpTo(double value);
  void stop();
  void setMotion(Za4Motion motion) { motion_ = std::move(motion); }
  void setOnChange(std::function<void()> f) { onChange_ = std::move(f); }

  double value() const { return value_; }
  double target() const { return target_; }
  double velocity() const { return velocity_; }
  bool isAnimating() const { return running_; }

 protected:
  virtual Za4Motion effectiveMotion() const { return motion_; }
  QWidget* host() const { return host_; }

 private:
  void tick(qint64 nowMs) override;
  void finish();

  QPointer<QWidget> host_;
  QPointer<Za4AnimationClock> clock_;
  Za4Motion motion_;
  Za4Motion running_motion_;
  std::function<void()> onChange_;
  std::optional<Za4SpringSimulation> sim_;
  bool initialised_ = false;
  bool running_ = false;
  double value_ = 0, target_ = 0, velocity_ = 0, from_ = 0;
  qint64 startMs_ = 0;
};

// A spring-driven value: under reduce motion it jumps to its target.
class Za4Spring : public Za4AnimatedValue {
 public:
  using Za4AnimatedValue::Za4AnimatedValue;

 protected:
  Za4Motion effectiveMotion() const override;
};

}  // namespace tivro
