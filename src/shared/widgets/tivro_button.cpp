/*
 * Paints a flat icon button whose colours follow one animated hover value, 0 at rest and 1 under
 * the pointer. Enter and leave events start the animation, its callback asks for a repaint, and
 * painting blends the colours from the value of that moment. Sizes in the spec are unscaled and go
 * through the theme's px before use.
 */
#include "shared/widgets/tivro_button.h"

#include <utility>

#include "ui/za4/motion/za4_state_box.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tivro {

TivroButton::TivroButton(TivroButtonSpec params, QWidget* parent)
    : Za4Widget(parent),
      spec_(std::move(params)),
      hover_(this, Za4Motion::curveMotion(hoverMs, QEasingCurve(QEasingCurve::OutCubic)), [this] { update(); }) {
  hover_.jumpTo(0);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TivroButton::setIcon(TivroGlyph icon) {
  if (spec_.icon == icon) return;
  spec_.icon = icon;
  update();
}

QColor TivroButton::currentFill() const { return za4LerpColor(spec_.background, spec_.hoverBackground, hover_.value()); }

QColor TivroButton::currentForeground() const {
  if (!spec_.restingForegroundFromTheme) return spec_.foreground;
  return za4LerpColor(themeForLayout().color(&Za4Colors::text), spec_.foreground, hover_.value());
}

QSize TivroButton::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {qRound(t.px(spec_.width)), qRound(t.px(spec_.height))};
}

void TivroButton::setHovered(bool hovered) {
  // A repeated enter or leave stops here, so it does not start the animation again.
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  hover_.animateTo(hovered ? 1 : 0);
}

void TivroButton::enterEvent(QEnterEvent* e) {
  setHovered(true);
  Za4Widget::enterEvent(e);
}

void TivroButton::leaveEvent(QEvent* e) {
  setHovered(false);
  Za4Widget::leaveEvent(e);
}

void TivroButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    pressed_ = true;
    e->accept();
    return;
  }
  Za4Widget::mousePressEvent(e);
}

void TivroButton::mouseReleaseEvent(QMouseEvent* e) {
  // Only a click that began here: a release whose press went to a control that has gone since
  // (one that closed the screen it was on) is not one.
  const bool pressedHere = std::exchange(pressed_, false);
  // The press is already forgotten at this point, whatever the release turns out to be. Letting go
  // outside the box therefore cancels the tap, and so does releasing another button in between.
  if (e->button() == Qt::LeftButton && pressedHere && rect().contains(e->position().toPoint()) && spec_.onTap) {
    auto tap = spec_.onTap;  // the tap may remove the button
    tap();
    // Returns without touching a member or the base class, since the button may be gone by now.
    return;
  }
  Za4Widget::mouseReleaseEvent(e);
}

void TivroButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  const double radius = t.px(spec_.radius);
  QPainterPath shape;
  if (radius > 0) {
    shape.addRoundedRect(box, radius, radius);
  } else {
    shape.addRect(box);
  }
  p.fillPath(shape, currentFill());
  const double icon = t.px(iconSize);
  // At scale 1 a 46 by 44 box and a 16 px icon put the icon's corner at (15, 14).
  const QRectF iconBox(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon);
  za4PaintGlyph(p, iconBox, spec_.icon, currentForeground());
}

}  // namespace tivro

#include "moc_tivro_button.cpp"
