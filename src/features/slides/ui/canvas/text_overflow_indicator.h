#pragma once
// The "Clipped" badge the editor shows on the primary text element when its text at full size
// does not fit its box.
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace tivro {

class TextOverflowIndicator {
 public:
  static QSizeF size();
  // Paints the badge with its bottom-right corner at `bottomRight`.
  static void paint(QPainter& painter, QPointF bottomRight);
};

}  // namespace tivro
