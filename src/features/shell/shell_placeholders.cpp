/*
 * Fills a widget with one palette colour and draws one-pixel lines just inside the chosen edges.
 */
#include "features/shell/shell_placeholders.h"

#include "ui/za4/za4_views.h"

#include <QPainter>

namespace tivro {

// The fill is a pointer to a palette member, not a colour, so each paint looks it up in the theme
// current at that moment.
ShellSurface::ShellSurface(quint32 Za4Colors::*fill, Qt::Edges hairlines, QWidget* parent)
    : Za4Widget(parent), fill_(fill), hairlines_(hairlines) {}

void ShellSurface::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(fill_));
  const QColor line = t.color(&Za4Colors::sep);
  const QRect r = rect();
  if (hairlines_ & Qt::TopEdge) p.fillRect(QRect(0, 0, r.width(), 1), line);
  if (hairlines_ & Qt::BottomEdge) p.fillRect(QRect(0, r.height() - 1, r.width(), 1), line);
  if (hairlines_ & Qt::LeftEdge) p.fillRect(QRect(0, 0, 1, r.height()), line);
  if (hairlines_ & Qt::RightEdge) p.fillRect(QRect(r.width() - 1, 0, 1, r.height()), line);
}

}  // namespace tivro

#include "moc_shell_placeholders.cpp"
