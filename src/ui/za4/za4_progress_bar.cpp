/*
 * Draws a pill-shaped track with a fill: a fraction when a value is set, otherwise a segment that
 * sweeps across. sync() decides from the value, the reduce-motion setting and the visibility
 * whether the sweep runs, and it is called when the value changes, when the bar is shown and on
 * ambient changes. fillRect() and paintEvent() each work out the segment with the same formula, so
 * a change to one belongs in the other too.
 */
#include "ui/za4/za4_progress_bar.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_views.h"

namespace tivro {

Za4ProgressBar::Za4ProgressBar(std::optional<double> value, double barHeight, QWidget* parent)
    : Za4Widget(parent), value_(value), barHeight_(barHeight), sweep_(this, sweepMs, [this] { update(); }) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(QStringLiteral("Progress"));
}

void Za4ProgressBar::setValue(std::optional<double> value) {
  value_ = value;
  sync();
  update();
}

void Za4ProgressBar::setBarHeight(double height) {
  barHeight_ = height;
  updateGeometry();
  update();
}

void Za4ProgressBar::setColor(std::optional<QColor> color) {
  color_ = color;
  update();
}

void Za4ProgressBar::setTrackColor(std::optional<QColor> color) {
  trackColor_ = color;
  update();
}

void Za4ProgressBar::sync() {
  // The constructor doesn't start the sweep, since the widget isn't visible yet; showEvent() does,
  // once isVisible() is true.
  if (!value_ && !Za4ReduceMotion::of(this) && isVisible()) {
    sweep_.start();
  } else if (sweep_.isRunning()) {
    sweep_.reset();
  }
}

void Za4ProgressBar::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  sync();
}

void Za4ProgressBar::hideEvent(QHideEvent* e) {
  Za4Widget::hideEvent(e);
  sweep_.reset();
}

void Za4ProgressBar::ambientChanged() {
  Za4Widget::ambientChanged();
  sync();
}

QSize Za4ProgressBar::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {za4Ceil(t.px(120)), za4Ceil(t.px(barHeight_))};
}

QSize Za4ProgressBar::minimumSizeHint() const { return {0, sizeHint().height()}; }

QRectF Za4ProgressBar::trackRect() const {
  const double h = themeForLayout().px(barHeight_);
  // Centred when the widget is taller than the bar: a height of 20 with a bar of 4 puts the top at
  // 8.
  return {0, (height() - h) / 2, static_cast<double>(width()), h};
}

QRectF Za4ProgressBar::fillRect() const {
  const QRectF track = trackRect();
  const double w = track.width();
  if (value_) {
    return {track.left(), track.top(), w * std::clamp(*value_, 0.0, 1.0), track.height()};
  }
  // Without motion the segment rests visibly at the left edge instead of just outside it.
  const double left = Za4ReduceMotion::of(this) ? 0 : -w / 3 + sweep_.value() * (w + w / 3);
  // With w = 120 the segment is 40 wide, and its left edge goes from -40 at sweep 0 through 40 at
  // 0.5 to 120 at 1. The intersection trims it to the track, so the width is zero at both ends.
  return QRectF(track.left() + left, track.top(), w / 3, track.height()).intersected(track);
}

void Za4ProgressBar::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track = trackRect();
  const double r = track.height() / 2;
  QPainterPath clip;
  clip.addRoundedRect(track, r, r);
  p.setClipPath(clip);
  p.setPen(Qt::NoPen);
  p.setBrush(trackColor_.value_or(t.color(&Za4Colors::fillP)));
  p.drawRoundedRect(track, r, r);
  const QRectF fill = fillRect();
  if (fill.width() > 0) {
    p.setBrush(color_.value_or(t.color(&Za4Colors::accent)));
    // The sweeping segment keeps its pill ends; it enters and leaves through the track's clip.
    QRectF pill = fill;
    if (!value_) {
      const double w = track.width();
      const double left = Za4ReduceMotion::of(this) ? 0 : -w / 3 + sweep_.value() * (w + w / 3);
      pill = QRectF(track.left() + left, track.top(), w / 3, track.height());
    }
    p.drawRoundedRect(pill, r, r);
  }
}

}  // namespace tivro

#include "moc_za4_progress_bar.cpp"
