/*
 * Solves damped springs in closed form and builds the kit's preset springs and easing curves. The
 * simulation's constructor picks one of three solutions by the sign of damping² − 4 · mass ·
 * stiffness and fixes the coefficients from the starting offset and velocity. Position and
 * velocity are then computed directly for a given time, without stepping, so a late or skipped
 * frame adds no error.
 */
#include "ui/za4/motion/za4_motion.h"

#include <cmath>
#include <numbers>

namespace tivro {

// A duration of 0.42 with bounce 0.15 gives stiffness of about 223.8 and damping of about 25.4.
// The duration must not be zero, as its square divides.
Za4SpringDescription Za4SpringDescription::withDurationAndBounce(double d, double bounce) {
  const double stiffness = 4 * std::numbers::pi * std::numbers::pi / (d * d);
  const double ratio = 1 - bounce;
  return {1, stiffness, ratio * 2 * std::sqrt(stiffness)};
}

Za4SpringSimulation::Za4SpringSimulation(Za4SpringDescription s, double start, double end,
                                         double velocity)
    : end_(end) {
  const double x0 = start - end;
  const double cmk = s.damping * s.damping - 4 * s.mass * s.stiffness;
  // The other branches divide by a multiple of the root of |cmk|, which would blow up the
  // coefficients near zero.
  if (std::abs(cmk) < 1e-9) {
    kind_ = Kind::critical;
    r1_ = -s.damping / (2 * s.mass);
    c1_ = x0;
    c2_ = velocity - r1_ * x0;
  } else if (cmk > 0) {
    kind_ = Kind::over;
    r1_ = (-s.damping - std::sqrt(cmk)) / (2 * s.mass);
    r2_ = (-s.damping + std::sqrt(cmk)) / (2 * s.mass);
    // Solves c1 + c2 = x0 and r1 · c1 + r2 · c2 = velocity, so the motion begins at the given
    // position and speed.
    c2_ = (velocity - r1_ * x0) / (r2_ - r1_);
    c1_ = x0 - c2_;
  } else {
    kind_ = Kind::under;
    w_ = std::sqrt(-cmk) / (2 * s.mass);
    r1_ = -s.damping / (2 * s.mass);
    c1_ = x0;
    c2_ = (velocity - r1_ * x0) / w_;
  }
}

double Za4SpringSimulation::x(double t) const {
  switch (kind_) {
    case Kind::critical: return end_ + (c1_ + c2_ * t) * std::exp(r1_ * t);
    case Kind::over: return end_ + c1_ * std::exp(r1_ * t) + c2_ * std::exp(r2_ * t);
    case Kind::under:
      return end_ + std::exp(r1_ * t) * (c1_ * std::cos(w_ * t) + c2_ * std::sin(w_ * t));
  }
  return end_;
}

double Za4SpringSimulation::dx(double t) const {
  switch (kind_) {
    case Kind::critical: {
      const double e = std::exp(r1_ * t);
      return r1_ * (c1_ + c2_ * t) * e + c2_ * e;
    }
    case Kind::over: return c1_ * r1_ * std::exp(r1_ * t) + c2_ * r2_ * std::exp(r2_ * t);
    case Kind::under: {
      const double e = std::exp(r1_ * t);
      const double c = std::cos(w_ * t), s = std::sin(w_ * t);
      return e * ((c2_ * w_ + r1_ * c1_) * c + (r1_ * c2_ - c1_ * w_) * s);
    }
  }
  return 0;
}

bool Za4SpringSimulation::isDone(double t) const {
  // Both tests are needed: a bouncing spring passes its end at speed, and stands still for a
  // moment at the peak of an overshoot.
  return std::abs(x(t) - end_) < kTolerance && std::abs(dx(t)) < kTolerance;
}

namespace Za4Motions {

Za4Motion standardSpring() {
  return Za4Motion::springMotion(Za4SpringDescription::withDurationAndBounce(0.42, 0.15));
}

Za4Motion smallSpring() {
  return Za4Motion::springMotion(Za4SpringDescription::withDurationAndBounce(0.3, 0.1));
}

Za4Motion railSpring() { return Za4Motion::springMotion({1, 380, 33.13910077234887}); }

static QEasingCurve bezier(double x1, double y1, double x2, double y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // The segment starts at an implicit (0, 0); QEasingCurve needs the spline to end at (1, 1).
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

QEasingCurve easeOut() { return bezier(0, 0, 0.58, 1); }
QEasingCurve standardEasing() { return bezier(0.2, 0, 0, 1); }

}  // namespace Za4Motions

}  // namespace tivro
