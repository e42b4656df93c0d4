#pragma once
// Motions of the kit: damped springs that end when they settle, timed curves, and the instant
// motion that reduce motion substitutes for springs.
#include <QEasingCurve>

namespace tivro {

struct Za4SpringDescription {
  double mass = 1;
  double stiffness = 100;
  double damping = 20;

  // Mass 1, stiffness 4π²/d², damping ratio 1 − bounce.
  static Za4SpringDescription withDurationAndBounce(double durationSeconds, double bounce);
  bool operator==(const Za4SpringDescription&) const = default;
};

// Closed-form damped spring from `start` with `velocity` (units per second) towards `end`.
class Za4SpringSimulation {
 public:
  static constexpr double kTolerance = 0.001;

  Za4SpringSimulation(Za4SpringDescription spring, double start, double end, double velocity);
  double x(double seconds) const;
  double dx(double seconds) const;
  // Within the tolerance of the target in distance and velocity.
  bool isDone(double seconds) const;
  double end() const { return end_; }

 private:
  enum class Kind { critical, over, under };
  Kind kind_;
  double end_;
  double r1_ = 0, r2_ = 0, c1_ = 0, c2_ = 0, w_ = 0;
};

struct Za4Motion {
  enum class Kind { spring, curve, instant };
  Kind kind = Kind::instant;
  Za4SpringDescription spring;
  int durationMs = 0;
  QEasingCurve curve;

  static Za4Motion springMotion(Za4SpringDescription s) { return {Kind::spring, s, 0, {}}; }
  static Za4Motion curveMotion(int ms, QEasingCurve c) { return {Kind::curve, {}, ms, c}; }
  static Za4Motion instant() { return {}; }
};

namespace Za4Motions {
// 420 ms, bounce 0.15: expand and collapse.
Za4Motion standardSpring();
// 300 ms, bounce 0.1: press scale, sliding indicator, switch knob.
Za4Motion smallSpring();
// Mass 1, stiffness 380, damping ratio 0.85: the side rail.
Za4Motion railSpring();
// Cubic Bézier (0, 0, 0.58, 1).
QEasingCurve easeOut();
// Cubic Bézier (0.2, 0, 0, 1).
QEasingCurve standardEasing();
// Body state changes of every control.
inline constexpr int stateEaseMs = 120;
}  // namespace Za4Motions

}  // namespace tivro
