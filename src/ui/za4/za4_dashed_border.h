#pragma once
// A dashed outline of a rounded rectangle drawn over a view: armed and no-signal tally marks,
// drop highlights, empty-state frames, placeholder tiles.
#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace tivro {

struct Za4DashedBorderPainter {
  QColor color;
  double strokeWidth = 1;
  double radius = 0;
  double dash = 6;
  double gap = 4;

  // The outline the stroke is centred on: the box inset by half the stroke, so the whole
  // stroke lies inside the box.
  QRectF outlineRect(const QSizeF& box) const;
  // The corner radius reduced by half the stroke (never below 0).
  double outlineRadius(const QSizeF& box) const;
  // One open sub-path per dash, cut along the outline from its start.
  QPainterPath dashes(const QSizeF& box) const;
  void paint(QPainter& painter, const QSizeF& box) const;

  bool shouldRepaint(const Za4DashedBorderPainter& old) const { return !(*this == old); }
  bool operator==(const Za4DashedBorderPainter&) const = default;
};

}  // namespace tivro
