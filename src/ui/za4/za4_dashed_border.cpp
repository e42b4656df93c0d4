/*
 * Builds a dashed stroke as geometry: the box is inset, its outline is split into straight lines
 * and quarter arcs, and each dash is measured off along their joined length, so a dash can bend
 * round a corner unbroken. The pieces are then drawn with a solid pen. Distances run clockwise
 * from the left end of the top edge, and the segments must stay in that order.
 */
#include "ui/za4/za4_dashed_border.h"

#include <QPainter>
#include <cmath>
#include <numbers>
#include <vector>

namespace tivro {

namespace {

// One piece of the outline: a straight line or a quarter arc, walked clockwise.
struct OutlineSegment {
  bool arc = false;
  QPointF from, to;        // line
  QRectF arcBox;           // arc: the full circle's box
  double startAngle = 0;   // degrees, Qt convention (counter-clockwise positive)
  double sweep = 0;
  double length = 0;

  // Angles run counter-clockwise while y grows downwards, hence the minus on the sine: 90 degrees
  // is the top of the circle.
  QPointF pointAt(double d) const {
    const double t = length > 0 ? d / length : 0;
    if (!arc) return from + (to - from) * t;
    const double a = (startAngle + sweep * t) * std::numbers::pi / 180.0;
    const QPointF c = arcBox.center();
    const double r = arcBox.width() / 2;
    return {c.x() + r * std::cos(a), c.y() - r * std::sin(a)};
  }

  // Appends the part [a, b] of this segment; the path already stands at pointAt(a).
  void append(QPainterPath& path, double a, double b) const {
    if (!arc) {
      path.lineTo(pointAt(b));
      return;
    }
    const double t0 = a / length, t1 = b / length;
    path.arcTo(arcBox, startAngle + sweep * t0, sweep * (t1 - t0));
  }
};

std::vector<OutlineSegment> outline(const QRectF& r, double radius) {
  const double L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
  const double rr = radius;
  const double arcLength = std::numbers::pi * rr / 2;
  auto line = [](QPointF a, QPointF b) {
    OutlineSegment s;
    s.from = a;
    s.to = b;
    s.length = std::hypot(b.x() - a.x(), b.y() - a.y());
    return s;
  };
  auto corner = [&](QPointF centre, double start) {
    OutlineSegment s;
    s.arc = true;
    s.arcBox = QRectF(centre.x() - rr, centre.y() - rr, 2 * rr, 2 * rr);
    s.startAngle = start;
    s.sweep = -90;
    s.length = arcLength;
    return s;
  };
  std::vector<OutlineSegment> segs{
      line({L + rr, T}, {R - rr, T}),   corner({R - rr, T + rr}, 90),
      line({R, T + rr}, {R, B - rr}),   corner({R - rr, B - rr}, 0),
      line({R - rr, B}, {L + rr, B}),   corner({L + rr, B - rr}, 270),
      line({L, B - rr}, {L, T + rr}),   corner({L + rr, T + rr}, 180),
  };
  // A zero radius gives empty arcs, and a fully rounded side an empty line. Without them, append()
  // always divides by a positive length.
  std::erase_if(segs, [](const OutlineSegment& s) { return s.length <= 0; });
  return segs;
}

}  // namespace

QRectF Za4DashedBorderPainter::outlineRect(const QSizeF& box) const {
  // A stroke of 2 on a 100 x 50 box gives a rectangle from (1, 1) to (99, 49).
  const double h = strokeWidth / 2;
  return QRectF(QPointF(h, h), QPointF(box.width() - h, box.height() - h));
}

double Za4DashedBorderPainter::outlineRadius(const QSizeF& box) const {
  const QRectF r = outlineRect(box);
  const double reduced = std::max(0.0, radius - strokeWidth / 2);
  // Capped at half the shorter side so opposite corners cannot overlap: radius 30 with stroke 2 on
  // a 100 x 50 box is reduced to 29, then to 24.
  return std::min(reduced, std::max(0.0, std::min(r.width(), r.height()) / 2));
}

QPainterPath Za4DashedBorderPainter::dashes(const QSizeF& box) const {
  QPainterPath path;
  const QRectF r = outlineRect(box);
  if (r.width() <= 0 || r.height() <= 0 || dash <= 0) return path;
  const auto segs = outline(r, outlineRadius(box));
  double total = 0;
  for (const auto& s : segs) total += s.length;
  // A negative gap counts as 0, and dash is positive here, so the loop always advances. With dash
  // 6, gap 4 and a total of 93, the last dash runs from 90 to 93.
  const double period = dash + std::max(0.0, gap);
  for (double start = 0; start < total; start += period) {
    const double end = std::min(start + dash, total);
    // Walk the segments that [start, end] covers.
    double offset = 0;
    bool begun = false;
    for (const auto& s : segs) {
      const double a = std::max(start, offset), b = std::min(end, offset + s.length);
      if (a < b) {
        if (!begun) {
          path.moveTo(s.pointAt(a - offset));
          begun = true;
        }
        s.append(path, a - offset, b - offset);
      }
      offset += s.length;
      if (offset >= end) break;
    }
  }
  return path;
}

void Za4DashedBorderPainter::paint(QPainter& painter, const QSizeF& box) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Flat caps keep a dash at its measured length; square or round ones would reach half a stroke
  // into the gap at both ends.
  QPen pen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(dashes(box));
  painter.restore();
}

}  // namespace tivro
