/*
 * Computes and draws a dashed box outline, and shows a child widget at a reduced scale. ScaleBox
 * keeps its child as a hidden top-level widget, sizes it to its own preference and renders it
 * through a scaled painter, so hit tests have to map points back into the child's coordinates.
 */
#include "features/output_windows/ui/dashed_frame.h"

#include <QPainter>
#include <algorithm>

namespace tivro {
namespace {

constexpr double kDashEvery = 10;
constexpr double kDashLength = 6;

// Dashes along one side from `from` in `direction` (a unit vector) for `length` pixels.
void addSide(QList<QLineF>& lines, QPointF from, QPointF direction, double length) {
  // The last dash is cut at the corner: a length of 25 gives 0 to 6, 10 to 16 and 20 to 25. A
  // length of 0 gives none.
  for (double d = 0; d < length; d += kDashEvery) {
    const double end = std::min(d + kDashLength, length);
    lines << QLineF(from + direction * d, from + direction * end);
  }
}

}  // namespace

double DashedFrame::strokeWidth() const { return std::clamp(strokeWidth_, 1.0, 4.0); }

QList<QLineF> DashedFrame::segments(QSizeF size) const {
  QList<QLineF> lines;
  const double w = size.width();
  const double h = size.height();
  addSide(lines, {0, 0}, {1, 0}, w);
  addSide(lines, {w, 0}, {0, 1}, h);
  addSide(lines, {w, h}, {-1, 0}, w);
  addSide(lines, {0, h}, {0, -1}, h);
  return lines;
}

void DashedFrame::paint(QPainter& painter, QSizeF size) const {
  painter.save();
  painter.setPen(QPen(QColor::fromRgba(kColor), strokeWidth()));
  painter.drawLines(segments(size));
  painter.restore();
}

ScaleBox::ScaleBox(double scale, QWidget* child, QWidget* parent) : QWidget(parent), scale_(scale), child_(child) {
  if (child) {
    // Drawn only through this box, never on screen by itself.
    child->setParent(nullptr);
    // Has to be set before show(), or the parentless child would open as a window of its own.
    child->setAttribute(Qt::WA_DontShowOnScreen);
    child->show();
    layoutChild();
  }
}

// The child has no Qt parent to delete it. If it was destroyed elsewhere the pointer is null, and
// deleting null does nothing.
ScaleBox::~ScaleBox() { delete child_.data(); }

void ScaleBox::layoutChild() {
  if (!child_) return;
  // A widget without a size hint reports -1 by -1; the last step raises that to 1 by 1.
  const QSize natural = child_->sizeHint().expandedTo(child_->minimumSizeHint()).expandedTo(QSize(1, 1));
  child_->resize(natural);
}

QSize ScaleBox::sizeHint() const {
  if (!child_) return {0, 0};
  const QSizeF scaled = QSizeF(child_->size()) * scale_;
  return scaled.toSize();
}

QWidget* ScaleBox::childWidgetAt(QPointF point) const {
  if (!child_) return nullptr;
  const QPoint inChild = mapToChild(point).toPoint();
  if (!child_->rect().contains(inChild)) return nullptr;
  QWidget* deepest = child_->childAt(inChild);
  return deepest ? deepest : child_.data();
}

void ScaleBox::paintEvent(QPaintEvent*) {
  if (!child_) return;
  // Repeated on each paint, since the child's preferred size may have changed with its content.
  layoutChild();
  QPainter painter(this);
  painter.scale(scale_, scale_);
  child_->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

}  // namespace tivro

#include "moc_dashed_frame.cpp"
