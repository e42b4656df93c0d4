/*
 * Turns hovering and dragging on a narrow handle into new rail widths. A left press records the
 * pointer and the width, and each move works out a width from that start and hands it to
 * onChanged. The divider does not store the result itself; the owner passes the accepted width
 * back through setRange().
 */
#include "features/shell/shell_resize_divider.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>

namespace tivro {

ShellResizeDivider::ShellResizeDivider(ShellResizeDividerSpec params, QWidget* parent)
    : Za4Widget(parent), spec_(std::move(params)), line_(this, Za4Motion::curveMotion(colorMs, QEasingCurve(QEasingCurve::Linear)), [this] { update(); }) {
  line_.jumpTo(0);
  setCursor(Qt::SizeHorCursor);
  setAttribute(Qt::WA_Hover);
}

void ShellResizeDivider::setRange(double width, double minWidth, double maxWidth) {
  spec_.width = width;
  spec_.minWidth = minWidth;
  spec_.maxWidth = maxWidth;
}

void ShellResizeDivider::dragStart(double globalX) {
  dragStart_ = Drag{globalX, spec_.width};
  refreshLine();
}

void ShellResizeDivider::dragUpdate(double globalX) {
  // Moves can arrive without a drag, for instance with another button held, and are ignored.
  if (!dragStart_) return;
  // The pointer moves in window pixels; widths are before the shell zoom.
  double delta = (globalX - dragStart_->x) / theme().scale;
  // With a scale of 1.25, a pointer going from 1000 to 950 gives -40; on a rail that widens
  // leftwards this becomes 40, so a start width of 300 yields 340.
  if (spec_.dragLeftWidens) delta = -delta;
  // std::clamp needs its bounds in order, so a maximum below the minimum is raised to it and the
  // result is the minimum.
  const double next = std::clamp(dragStart_->width + delta, spec_.minWidth, std::max(spec_.minWidth, spec_.maxWidth));
  if (spec_.onChanged) spec_.onChanged(next);
}

void ShellResizeDivider::dragEnd() {
  if (!dragStart_) return;
  dragStart_.reset();
  refreshLine();
}

// Either state keeps the line lit, so it stays while a drag carries the pointer off the handle.
void ShellResizeDivider::refreshLine() { line_.animateTo(hovering_ || dragging() ? 1 : 0); }

void ShellResizeDivider::enterEvent(QEnterEvent* e) {
  hovering_ = true;
  refreshLine();
  Za4Widget::enterEvent(e);
}

void ShellResizeDivider::leaveEvent(QEvent* e) {
  hovering_ = false;
  refreshLine();
  Za4Widget::leaveEvent(e);
}

void ShellResizeDivider::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return Za4Widget::mousePressEvent(e);
  dragStart(e->globalPosition().x());
}

void ShellResizeDivider::mouseMoveEvent(QMouseEvent* e) { dragUpdate(e->globalPosition().x()); }

void ShellResizeDivider::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) dragEnd();
}

void ShellResizeDivider::paintEvent(QPaintEvent*) {
  if (line_.value() <= 0) return;
  QPainter p(this);
  QColor accent = theme().color(&Za4Colors::accent);
  accent.setAlphaF(accent.alphaF() * line_.value());
  const int x = spec_.lineAtRightEdge ? width() - 1 : 0;
  p.fillRect(QRect(x, 0, 1, height()), accent);
}

}  // namespace tivro

#include "moc_shell_resize_divider.cpp"
