/*
 * Turns a glyph id into vector paths on a 24-unit grid and paints them scaled into a box. The
 * lookup is a chain of switches: the one here is asked first, its default passes the id to the
 * library glyphs, and their default passes it to the editor glyphs. A result holds one path to
 * stroke and one to fill; if both come back empty, painting falls back to a rounded square and the
 * query for a drawing answers false. Nothing is cached, so each paint or query builds its paths
 * anew.
 */
#include "ui/za4/tivro_icons.h"
#include "ui/za4/tivro_icons_parts.h"

#include <QPainter>
#include <QPainterPath>

namespace tivro {

namespace {

// Strokes are drawn with round caps at this width (grid units); fills as they are.
constexpr double kStroke = 1.8;

using Glyph = TivroGlyphPaths;

QPainterPath polyline(std::initializer_list<QPointF> pts) { return glyphPolyline(pts); }
QPainterPath circle(QPointF c, double r) { return glyphCircle(c, r); }
// The rectangle is x, y, width, height, not two corners: {6, 6, 12, 12} reaches from 6 to 18 on
// both axes.
QPainterPath roundRect(QRectF r, double radius) { return glyphRoundRect(r, radius); }

// The later switches are reached only through the default, so a case here hides the same id in
// them.
Glyph build(TivroGlyph g) {
  namespace I = TivroIcons;
  Glyph out;
  // Both names refer into the result, so what a case adds through them is what the final return
  // hands back.
  QPainterPath& s = out.stroke;
  QPainterPath& f = out.fill;
  switch (g) {
    case I::plus:
      s = polyline({{12, 5}, {12, 19}}); s.addPath(polyline({{5, 12}, {19, 12}})); break;
    case I::minus: s = polyline({{5, 12}, {19, 12}}); break;
    case I::maximize: s = roundRect({6, 6, 12, 12}, 1); break;
    case I::restore:
      s = roundRect({5.5, 8.5, 10, 10}, 1);
      // Only the visible part of the rear window: the line starts on the front window's top edge
      // (y 8.5) and ends on its right edge (x 15.5), so no stroke crosses the front one.
      s.addPath(polyline({{8.5, 8.5}, {8.5, 5.5}, {18.5, 5.5}, {18.5, 15.5}, {15.5, 15.5}}));
      break;
    case I::close:
      s = polyline({{6.5, 6.5}, {17.5, 17.5}}); s.addPath(polyline({{17.5, 6.5}, {6.5, 17.5}}));
      break;
    case I::check: s = polyline({{5, 12.5}, {10, 17.5}, {19, 7}}); break;
    case 0xE026: s = polyline({{7, 12.5}, {10.5, 16}, {17, 8.5}}); break;
    case 0xE033:    // a cloud
    case 0xE02F:    // a cloud with an arrow up into it: cloud backup
    case 0xE031: {  // a cloud struck through: offline
      QPainterPath c;
      c.moveTo(7, 18);
      c.cubicTo(4, 18, 3, 15.5, 3.5, 14);
      c.cubicTo(4, 12, 5.5, 11.2, 7, 11.4);
      c.cubicTo(7.5, 7.5, 10.5, 5.5, 13.5, 6);
      c.cubicTo(16.5, 6.5, 18, 9, 18, 11);
      c.cubicTo(20, 11.2, 21, 13, 20.8, 14.8);
      c.cubicTo(20.5, 16.8, 19, 18, 17, 18);
      c.closeSubpath();
      s = c;
      // The outline above serves all three ids; 0xE033 passes both checks and stays a plain cloud.
      if (g == 0xE031) s.addPath(polyline({{4, 4}, {20, 20}}));
      if (g == 0xE02F) {
        s.addPath(polyline({{12, 16}, {12, 10}}));
        s.addPath(polyline({{9.5, 12.5}, {12, 10}, {14.5, 12.5}}));
      }
      break;
    }
    case 0xE034:  // two arrows passing each other: a library handed between computers
      s = polyline({{4, 8.5}, {19, 8.5}});
      s.addPath(polyline({{15.5, 5}, {19, 8.5}, {15.5, 12}}));
      s.addPath(polyline({{20, 15.5}, {5, 15.5}}));
      s.addPath(polyline({{8.5, 12}, {5, 15.5}, {8.5, 19}}));
      break;
    case 0xE06E:  // an envelope: an e-mail to confirm
      s = roundRect({3.5, 6, 17, 12.5}, 2);
      s.addPath(polyline({{4.5, 7.5}, {12, 13}, {19.5, 7.5}}));
      break;
    case 0xE080:  // a pause sign in a ring: waiting
      s = circle({12, 12}, 8.5);
      s.addPath(polyline({{10, 9}, {10, 15}}));
      s.addPath(polyline({{14, 9}, {14, 15}}));
      break;
    // The up and down chevrons fill the same box, x 7 to 17 and y 9.5 to 14.5, so swapping one for
    // the other does not shift the icon.
    case I::chevronDown: s = polyline({{7, 9.5}, {12, 14.5}, {17, 9.5}}); break;
    case I::chevronUp: s = polyline({{7, 14.5}, {12, 9.5}, {17, 14.5}}); break;
    case I::chevronLeft: s = polyline({{14.5, 7}, {9.5, 12}, {14.5, 17}}); break;
    case I::chevronRight: s = polyline({{9.5, 7}, {14.5, 12}, {9.5, 17}}); break;
    case I::warning: {
      QPainterPath tri = polyline({{12, 3.8}, {21, 19.5}, {3, 19.5}});
      // Three points give only two sides; closing the path draws the left one.
      tri.closeSubpath();
      s = tri;
      s.addPath(polyline({{12, 9.5}, {12, 13.5}}));
      f = circle({12, 16.6}, 1.1);
      break;
    }
    case I::error:
    case I::info: {
      s = circle({12, 12}, 8.5);
      if (g == I::error) {
        s.addPath(polyline({{12, 7.5}, {12, 12.8}}));
        f = circle({12, 16}, 1.1);
      } else {
        s.addPath(polyline({{12, 11}, {12, 16.5}}));
        f = circle({12, 7.8}, 1.1);
      }
      break;
    }
    case I::play: {
      f.moveTo(8, 5.5); f.lineTo(19, 12); f.lineTo(8, 18.5); f.closeSubpath();
      break;
    }
    case I::pause:
      f = roundRect({6.5, 5.5, 3.8, 13}, 1.2); f.addPath(roundRect({13.7, 5.5, 3.8, 13}, 1.2));
      break;
    case I::stop: f = roundRect({6.5, 6.5, 11, 11}, 2); break;
    case I::next:
    case I::previous: {
      QPainterPath tri;
      tri.moveTo(6, 6); tri.lineTo(15, 12); tri.lineTo(6, 18); tri.closeSubpath();
      f = tri;
      f.addPath(roundRect({15.5, 6, 2.6, 12}, 1));
      // Mirrors the finished shape about x = 12 (x becomes 24 - x), so it must come after the bar
      // is added: the tip moves from 15 to 9 and the bar from 15.5..18.1 to 5.9..8.5.
      if (g == I::previous) f = QTransform(-1, 0, 0, 1, 24, 0).map(f);
      break;
    }
    case I::search:
      s = circle({10.5, 10.5}, 6); s.addPath(polyline({{15, 15}, {19.5, 19.5}})); break;
    case I::trash:
      s = polyline({{4.5, 7}, {19.5, 7}});
      s.addPath(polyline({{9.5, 7}, {9.5, 4.5}, {14.5, 4.5}, {14.5, 7}}));
      s.addPath(polyline({{6.5, 7}, {7.5, 19.5}, {16.5, 19.5}, {17.5, 7}}));
      s.addPath(polyline({{10.3, 10.5}, {10.3, 16}})); s.addPath(polyline({{13.7, 10.5}, {13.7, 16}}));
      break;
    case I::send:
      s = polyline({{4, 11.5}, {20, 4}, {13, 20}, {11, 13}, {4, 11.5}});
      s.addPath(polyline({{11, 13}, {20, 4}}));
      break;
    case I::layout:
      s = roundRect({4, 4, 16, 16}, 2.5);
      s.addPath(polyline({{4, 10}, {20, 10}})); s.addPath(polyline({{10, 10}, {10, 20}}));
      break;
    case I::stage:
      s = roundRect({3, 5, 18, 12}, 2);
      s.addPath(polyline({{9, 20}, {15, 20}})); s.addPath(polyline({{12, 17}, {12, 20}}));
      break;
    case I::image:
      s = roundRect({3.5, 4.5, 17, 15}, 2.5);
      s.addPath(polyline({{4, 17}, {9.5, 11.5}, {14, 16}, {16, 14}, {20, 18}}));
      f = circle({15.5, 9}, 1.6);
      break;
    case I::video:
      s = roundRect({3, 6, 12.5, 12}, 2.5);
      s.addPath(polyline({{15.5, 10.5}, {21, 7.5}, {21, 16.5}, {15.5, 13.5}}));
      break;
    case I::audio:
      s = polyline({{9, 17.5}, {9, 5.5}, {19, 4}, {19, 16}});
      s.addPath(circle({7, 17.5}, 2.3)); s.addPath(circle({17, 16}, 2.3));
      break;
    case I::volume:
      s = polyline({{4, 9.5}, {8, 9.5}, {12.5, 5.5}, {12.5, 18.5}, {8, 14.5}, {4, 14.5}, {4, 9.5}});
      // Each moveTo starts a separate subpath; without it a line would join the speaker to the
      // sound waves.
      s.moveTo(16, 9); s.quadTo(18, 12, 16, 15);
      s.moveTo(18.5, 6.5); s.quadTo(22.5, 12, 18.5, 17.5);
      break;
    case I::retry:
    case I::loop: {
      QPainterPath arc;
      // Qt counts angles anticlockwise from three o'clock. The arc starts at 60 degrees, about
      // (15.8, 5.5), and sweeps 300 to end at (19.5, 12), which leaves the gap at the upper right
      // with the arrowhead by the start. Without arcMoveTo, arcTo would first draw a line from the
      // origin.
      arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
      arc.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 300);
      s = arc;
      s.addPath(polyline({{15.8, 3.6}, {16.3, 6.9}, {13, 7.6}}));
      break;
    }
    case I::recent:
      s = circle({12, 12}, 8.5); s.addPath(polyline({{12, 7.5}, {12, 12}, {15.5, 14}})); break;
    case I::more:
      f = circle({6, 12}, 1.6); f.addPath(circle({12, 12}, 1.6)); f.addPath(circle({18, 12}, 1.6));
      break;
    case I::textBox:
      s = roundRect({4, 4, 16, 16}, 2.5);
      s.addPath(polyline({{8.5, 8.5}, {15.5, 8.5}})); s.addPath(polyline({{12, 8.5}, {12, 16}}));
      break;
    case I::eye:
    case I::eyeOff:
      s.moveTo(2.8, 12); s.cubicTo(6, 6, 18, 6, 21.2, 12); s.cubicTo(18, 18, 6, 18, 2.8, 12);
      s.addPath(circle({12, 12}, 3));
      if (g == I::eyeOff) s.addPath(polyline({{4.5, 4.5}, {19.5, 19.5}}));
      break;
    case I::book:
      s = polyline({{12, 6.5}, {12, 19.5}});
      s.addPath(polyline({{12, 6.5}, {8, 5}, {3.5, 5}, {3.5, 18}, {8, 18}, {12, 19.5}}));
      s.addPath(polyline({{12, 6.5}, {16, 5}, {20.5, 5}, {20.5, 18}, {16, 18}, {12, 19.5}}));
      break;
    case I::download:
      s = polyline({{12, 3.5}, {12, 14}}); s.addPath(polyline({{8, 10}, {12, 14}, {16, 10}}));
      s.addPath(polyline({{4, 13}, {4, 19.5}, {20, 19.5}, {20, 13}}));
      break;
    case I::radioOff: s = circle({12, 12}, 8); break;
    case I::radioOn:
      // Odd-even fill: a ring of 9 to 6, a gap, and a dot in the middle.
      f = circle({12, 12}, 9);
      // This relies on odd-even being the default fill rule of QPainterPath: a point 7.5 from the
      // centre lies in one circle and is filled, one at 5 lies in two and stays empty, one at 2
      // lies in three and is filled. A winding fill would give a solid disc.
      f.addPath(circle({12, 12}, 6));
      f.addPath(circle({12, 12}, 3.5));
      break;
    case I::film:
      f.moveTo(9, 7); f.lineTo(17.5, 12); f.lineTo(9, 17); f.closeSubpath();
      break;
    case I::clearAll:
      s = polyline({{3.5, 8}, {12, 4}, {20.5, 8}, {12, 12}, {3.5, 8}});
      // The two lower layers stop short on the right to leave room for the cross.
      s.addPath(polyline({{3.5, 12.5}, {8, 14.6}}));
      s.addPath(polyline({{3.5, 16.5}, {9, 19.1}}));
      s.addPath(polyline({{13.5, 14.5}, {19.5, 20.5}}));
      s.addPath(polyline({{19.5, 14.5}, {13.5, 20.5}}));
      break;
    case I::message:
      s = polyline({{4, 6.5}, {20, 6.5}, {20, 16.5}, {11, 16.5}, {7, 20}, {7, 16.5}, {4, 16.5}, {4, 6.5}});
      break;
    case 0xE01A:    // a gauge turned low: the light performance profile and GPU
    case 0xE028: {  // a gauge at its middle: the balanced profile
      s.moveTo(4, 17);
      // Half a circle of radius 8 about (12, 17): the negative sweep runs clockwise from (4, 17)
      // over the top to (20, 17). The needle and the hub below use the same centre, so all three
      // must move together.
      s.arcTo(QRectF(4, 9, 16, 16), 180, -180);
      s.addPath(g == 0xE01A ? polyline({{12, 17}, {7.5, 13}}) : polyline({{12, 17}, {12, 11}}));
      f = circle({12, 17}, 1.6);
      break;
    }
    default: return buildLibraryGlyph(g);
  }
  return out;
}

}  // namespace

// The first point must be a moveTo, or the line would start at the origin. The path stays open
// unless the caller repeats the first point at the end. An empty list or a single point gives a
// path that counts as empty.
QPainterPath glyphPolyline(std::initializer_list<QPointF> pts) {
  QPainterPath p;
  bool first = true;
  for (const QPointF& pt : pts) {
    if (first) p.moveTo(pt); else p.lineTo(pt);
    first = false;
  }
  return p;
}

QPainterPath glyphCircle(QPointF c, double r) {
  QPainterPath p;
  p.addEllipse(c, r, r);
  return p;
}

QPainterPath glyphRoundRect(QRectF r, double radius) {
  QPainterPath p;
  p.addRoundedRect(r, radius, radius);
  return p;
}

bool tivroGlyphIsDrawn(TivroGlyph glyph) {
  const Glyph g = build(glyph);
  return !g.stroke.isEmpty() || !g.fill.isEmpty();
}

void za4PaintGlyph(QPainter& painter, const QRectF& box, TivroGlyph glyph, const QColor& color) {
  Glyph g = build(glyph);
  if (g.stroke.isEmpty() && g.fill.isEmpty()) g.stroke = roundRect({5, 5, 14, 14}, 3);
  // The shorter side sets the scale and the glyph is centred along the longer one: a 48 by 24 box
  // gives k = 1 and a margin of 12 left and right.
  const double side = std::min(box.width(), box.height());
  const double k = side / 24.0;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
  painter.scale(k, k);
  if (!g.stroke.isEmpty()) {
    // Thin sizes get a slightly heavier line so small icons stay legible.
    const double width = std::max(kStroke, 1.25 / k);
    // The painter's scale applies to the pen too, hence the division by k: at side 12, k is 0.5
    // and the width 2.5 grid units, which comes out as 1.25. The minimum takes over below a side
    // of about 16.7.
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // A brush left on the painter would otherwise fill the closed outlines.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(g.stroke);
  }
  if (!g.fill.isEmpty()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(g.fill);
  }
  painter.restore();
}

}  // namespace tivro
