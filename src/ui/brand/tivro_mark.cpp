/*
 * Draws the brand mark and wraps it in a fixed-size widget. TivroMarkPainter does the drawing on
 * whatever painter and box it is given; TivroMark builds one with its current colour at each paint
 * event and passes it a centred square.
 */
#include "ui/brand/tivro_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/za4/za4_accessible.h"

namespace tivro {

void TivroMarkPainter::paint(QPainter& p, const QRectF& box) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.topLeft());
  // The axes scale separately, so a box that is not square stretches the mark.
  p.scale(box.width() / 1024.0, box.height() / 1024.0);
  if (color_) {
    p.setPen(Qt::NoPen);
    p.setBrush(*color_);
    p.drawRoundedRect(QRectF(0, 0, 1024, 1024), 229, 229);
  }
  QPainterPath stroke;
  stroke.moveTo(250, 290);
  stroke.lineTo(250, 560);
  // Half circle of radius 165 through the bottom, from the left upright to the right one.
  stroke.arcTo(QRectF(250, 560 - 165, 330, 330), 180, 180);
  stroke.lineTo(580, 290);
  p.setPen(QPen(Qt::white, 140, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // drawPath would otherwise fill the inside of the open U with the current brush.
  p.setBrush(Qt::NoBrush);
  p.drawPath(stroke);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The dot ends at 700 + 95 = 795, level with the stroke's lower edge at 560 + 165 + 70.
  p.drawEllipse(QPointF(770, 700), 95, 95);
  p.restore();
}

TivroMark::TivroMark(double size, QColor color, QWidget* parent)
    : QWidget(parent), size_(size), color_(color) {
  za4SetAccessibleRole(this, QAccessible::Graphic);
  setAccessibleName(QStringLiteral("Tivro"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TivroMark::setColor(QColor color) {
  if (color == color_) return;
  color_ = color;
  update();
}

QSize TivroMark::sizeHint() const {
  const int s = static_cast<int>(std::ceil(size_));
  return {s, s};
}

void TivroMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double s = std::min(width(), height());
  // A 40 × 30 widget gets a 30 px square at x = 5, y = 0.
  TivroMarkPainter(color_).paint(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s));
}

}  // namespace tivro

#include "moc_tivro_mark.cpp"
