/*
 * Paints a ring with a quarter arc and turns it by repainting the host from a repeater's callback.
 * Show, hide and ambient changes all end in Za4SpinnerTurn::sync, which starts or resets the
 * repeater, while paintEvent just reads its value. Sizes are kept unscaled and pass through the
 * theme when measured or painted.
 */
#include "ui/za4/za4_spinner.h"

#include <QPainter>
#include <cmath>

#include "ui/za4/motion/za4_reduce_motion.h"

namespace tivro {

void za4PaintSpinnerRing(QPainter& p, const QRectF& box, const QColor& color,
                         const QColor& trackColor, double turn, double scale) {
  // The pen straddles the ellipse, so half a stroke is added to the inset: at scale 1 a 16 px box
  // gives a 12 px ellipse whose outer edge lies 1 px inside the box.
  const double inset = 1 * scale, stroke = 2 * scale;
  const QRectF ring = box.adjusted(inset + stroke / 2, inset + stroke / 2, -inset - stroke / 2,
                                   -inset - stroke / 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(trackColor, stroke));
  p.drawEllipse(ring);
  p.translate(box.center());
  p.rotate(turn * 360.0);  // clockwise on screen
  p.translate(-box.center());
  p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
  // From the top, a quarter turn clockwise.
  p.drawArc(ring, 90 * 16, -90 * 16);
  p.restore();
}

Za4SpinnerTurn::Za4SpinnerTurn(QWidget* host)
    : host_(host), turn_(host, 800, [host] { host->update(); }) {}

void Za4SpinnerTurn::sync(bool wanted) {
  if (wanted && !Za4ReduceMotion::of(host_)) {
    turn_.start();
  } else if (turn_.isRunning() || turn_.value() != 0) {
    // Reached when unwanted or under reduce motion; the condition skips the reset when the turn
    // already rests at 0.
    turn_.reset();
  }
}

Za4Spinner::Za4Spinner(double size, QColor color, QColor trackColor, QWidget* parent)
    : Za4Widget(parent), size_(size), color_(color), track_(trackColor), turn_(this) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Za4Spinner::setColors(QColor color, QColor trackColor) {
  if (color == color_ && trackColor == track_) return;
  color_ = color;
  track_ = trackColor;
  update();
}

QSize Za4Spinner::sizeHint() const {
  // Rounded up so a fractional ring fits: 17.6 px asks for 18, and paintEvent centres the ring in
  // it.
  const int s = static_cast<int>(std::ceil(themeForLayout().px(size_)));
  return {s, s};
}

void Za4Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double s = theme().px(size_);
  const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
  za4PaintSpinnerRing(p, box, color_, track_, turn_.value(), theme().scale);
}

void Za4Spinner::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  turn_.sync(true);
}

void Za4Spinner::hideEvent(QHideEvent* e) {
  Za4Widget::hideEvent(e);
  turn_.sync(false);
}

void Za4Spinner::ambientChanged() {
  Za4Widget::ambientChanged();
  turn_.sync(isVisible());
}

}  // namespace tivro

#include "moc_za4_spinner.cpp"
