/*
 * Eases the painted states of a control: blends decorations, scales on press and runs a repeating
 * phase. Za4StateBox holds two decorations and a progress between them, and works out the blend on
 * demand; a new target takes the blend of that moment as its start. Progress and scale ask the
 * host to repaint on change, while the repeater sits on the animation clock itself and reports
 * through its callback.
 */
#include "ui/za4/motion/za4_state_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_theme.h"

namespace tivro {

// Channels are mixed weighted by alpha and then divided back, so a transparent end lends no
// colour: opaque red to transparent black at 0.5 gives pure red at alpha 0.5, not a dark red.
QColor za4LerpColor(const QColor& a, const QColor& b, double t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  const double aa = a.alphaF(), ba = b.alphaF();
  const double alpha = aa + (ba - aa) * t;
  // Both ends are fully transparent here, and the mix below would divide by zero.
  if (alpha <= 0) return QColor(0, 0, 0, 0);
  auto mix = [&](double ca, double cb) {
    return std::clamp((ca * aa + (cb * ba - ca * aa) * t) / alpha, 0.0, 1.0);
  };
  return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                          mix(a.blueF(), b.blueF()), alpha);
}

Za4Decoration Za4Decoration::lerp(const Za4Decoration& a, const Za4Decoration& b, double t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  Za4Decoration d;
  d.color = za4LerpColor(a.color, b.color, t);
  d.borderColor = za4LerpColor(a.borderColor, b.borderColor, t);
  d.borderWidth = a.borderWidth + (b.borderWidth - a.borderWidth) * t;
  // If either radius reaches za4Pill, the new radius applies from the first step; smaller ones
  // blend.
  d.radius = (a.radius >= za4Pill || b.radius >= za4Pill) ? b.radius
                                                          : a.radius + (b.radius - a.radius) * t;
  return d;
}

void za4PaintDecoration(QPainter& painter, const QRectF& rect, const Za4Decoration& d) {
  // Half the shorter side is the limit: radius 50 on an 80 by 20 box becomes 10.
  const double r = std::min(d.radius, std::min(rect.width(), rect.height()) / 2);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  if (d.color.alpha() > 0) {
    painter.setBrush(d.color);
    painter.drawRoundedRect(rect, r, r);
  }
  if (d.borderWidth > 0 && d.borderColor.alpha() > 0) {
    const double bw = d.borderWidth;
    // The ring between the outline and the inner outline, filled odd-even: the rasteriser
    // draws it as it is, where subtracting the paths would first cut them into polygons.
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(rect, r, r);
    // Taking the border width off the radius keeps both arcs on one centre, so the ring is equally
    // thick around corners: radius 8 with width 2 gives 6.
    const double ir = std::max(0.0, r - bw);
    const QRectF inner = rect.adjusted(bw, bw, -bw, -bw);
    // When the borders meet there is no inner outline, and the border colour fills the whole
    // shape.
    if (inner.width() > 0 && inner.height() > 0) ring.addRoundedRect(inner, ir, ir);
    painter.setBrush(d.borderColor);
    painter.drawPath(ring);
  }
  painter.restore();
}

Za4StateBox::Za4StateBox(QWidget* host)
    : host_(host),
      progress_(host,
                Za4Motion::curveMotion(Za4Motions::stateEaseMs, Za4Motions::easeOut()),
                [host] {
                  if (host) host->update();
                },
                1.0) {}

void Za4StateBox::setTarget(const Za4Decoration& target) {
  const auto theme = Za4Theme::find(host_);
  const size_t key = theme ? qHash(*theme, 1) : 0;
  const bool themeChanged = key != themeKey_;
  themeKey_ = key;
  // Nothing to ease while nobody can see it (a control still being built or hidden), nor
  // when the whole appearance changes.
  if (!hasTarget_ || !host_ || !host_->isVisible() || themeChanged) {
    hasTarget_ = true;
    // With both ends equal, the blend is the target whatever the progress.
    from_ = to_ = target;
    progress_.jumpTo(1);
    return;
  }
  // Setting the same target again lets a running ease go on instead of restarting it.
  if (target == to_) return;
  // Must come before to_ and the progress change, so an interrupted ease continues from the look
  // it had reached.
  from_ = current();
  to_ = target;
  progress_.jumpTo(0);
  progress_.animateTo(1);
}

Za4Decoration Za4StateBox::current() const {
  return Za4Decoration::lerp(from_, to_, progress_.value());
}

Za4PressScale::Za4PressScale(QWidget* host, double pressedScale)
    : host_(host),
      pressedScale_(pressedScale),
      spring_(host, Za4Motions::smallSpring(), [host] { host->update(); }, 1.0) {}

void Za4PressScale::setPressed(bool pressed) {
  spring_.animateTo(pressed && !Za4ReduceMotion::of(host_) ? pressedScale_ : 1.0);
}

void Za4PressScale::apply(QPainter& painter, const QRectF& rect) const {
  const double s = scale();
  if (s == 1.0) return;
  const QPointF c = rect.center();
  // Keeps the centre fixed: at scale 0.9 a rect 100 wide draws in by 5 on each side. The transform
  // stays on the painter after the call.
  painter.translate(c);
  painter.scale(s, s);
  painter.translate(-c);
}

Za4Repeater::Za4Repeater(QWidget* host, int periodMs, std::function<void()> onChange)
    : host_(host), periodMs_(periodMs), onChange_(std::move(onChange)) {}

Za4Repeater::~Za4Repeater() {
  // The clock holds a bare pointer to this object and would otherwise tick it after its
  // destruction.
  if (clock_) clock_->remove(this);
}

void Za4Repeater::start() {
  if (running_) return;
  clock_ = Za4AnimationClock::of(host_);
  // Resume from the current phase.
  startMs_ = clock_->nowMs() - static_cast<qint64>(value_ * periodMs_);
  running_ = true;
  clock_->add(this);
}

void Za4Repeater::reset() {
  if (clock_) clock_->remove(this);
  running_ = false;
  const bool changed = value_ != 0;
  value_ = 0;
  if (changed && onChange_) onChange_();
}

void Za4Repeater::tick(qint64 nowMs) {
  // The remainder wraps the phase into 0 up to, but not including, 1: with a period of 1000, 2250
  // ms after the start gives 0.25. The period must not be zero.
  value_ = static_cast<double>((nowMs - startMs_) % periodMs_) / periodMs_;
  if (onChange_) onChange_();
}

}  // namespace tivro
