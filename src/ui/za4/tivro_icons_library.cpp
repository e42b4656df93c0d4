// The glyphs of the library: categories, the folder icon set and the sidebar's actions.
#include "ui/za4/tivro_icons_parts.h"

namespace tivro {

// Second link of the lookup chain, reached when the main switch has no case for the id. Its own
// default goes on to the editor glyphs and returns their result whole, so nothing may be added to
// the paths before the switch: it would be lost for those ids.
TivroGlyphPaths buildLibraryGlyph(TivroGlyph g) {
  namespace I = TivroIcons;
  TivroGlyphPaths out;
  QPainterPath& s = out.stroke;
  QPainterPath& f = out.fill;
  // Builds a new path on each call, so a case can add strokes to its own copy. The last point
  // repeats the first to close the outline.
  const auto folderOutline = [] {
    return glyphPolyline({{3.5, 18.5}, {3.5, 5.5}, {9.5, 5.5}, {11.5, 8}, {20.5, 8}, {20.5, 18.5}, {3.5, 18.5}});
  };
  switch (g) {
    case I::photos:
      s = glyphRoundRect({3.5, 8, 13, 11.5}, 2);
      // The rear photo shows only where the front one leaves it free: the line starts on the front
      // frame's top edge at (7.5, 8) and ends on its right edge at (16.5, 15).
      s.addPath(glyphPolyline({{7.5, 8}, {7.5, 4.5}, {20.5, 4.5}, {20.5, 15}, {16.5, 15}}));
      s.addPath(glyphPolyline({{4, 17.5}, {8, 13.5}, {11.5, 16.5}, {16, 13}}));
      break;
    case I::media:
      s = glyphRoundRect({3.5, 4.5, 17, 15}, 2.5);
      // The triangle goes into the fill path and the frame into the stroke path, because the
      // painter strokes one without filling it and fills the other without an outline.
      f.moveTo(10, 8.5); f.lineTo(15.5, 12); f.lineTo(10, 15.5); f.closeSubpath();
      break;
    case I::sort:
      s = glyphPolyline({{8, 19}, {8, 5}}); s.addPath(glyphPolyline({{4.5, 8.5}, {8, 5}, {11.5, 8.5}}));
      s.addPath(glyphPolyline({{16, 5}, {16, 19}})); s.addPath(glyphPolyline({{12.5, 15.5}, {16, 19}, {19.5, 15.5}}));
      break;
    case I::bible:
      s = glyphRoundRect({5, 3.5, 14, 17}, 1.5);
      s.addPath(glyphPolyline({{8, 3.5}, {8, 20.5}}));
      // The cross stands at x 13.5, midway between the spine line at 8 and the cover's edge at 19.
      s.addPath(glyphPolyline({{13.5, 7}, {13.5, 15}})); s.addPath(glyphPolyline({{11, 9.5}, {16, 9.5}}));
      break;
    case I::chat:
      s = glyphRoundRect({3.5, 4.5, 17, 12}, 3);
      // The tail starts and ends on the bubble's lower edge, y 4.5 + 12 = 16.5; if the bubble's
      // height changes, these points must follow.
      s.addPath(glyphPolyline({{8, 16.5}, {7, 20}, {12, 16.5}}));
      break;
    case I::event:
      s = glyphRoundRect({3.5, 5, 17, 15}, 2.5);
      s.addPath(glyphPolyline({{3.5, 10}, {20.5, 10}}));
      s.addPath(glyphPolyline({{8, 3}, {8, 7}})); s.addPath(glyphPolyline({{16, 3}, {16, 7}}));
      f = glyphRoundRect({13, 13, 4, 4}, 1);
      break;
    case I::clipboard:
      s = glyphRoundRect({5, 5, 14, 16}, 2);
      // The clip spans y 3 to 7 and so straddles the board's top edge at 5.
      s.addPath(glyphRoundRect({9, 3, 6, 4}, 1.5));
      s.addPath(glyphPolyline({{8.5, 11}, {15.5, 11}})); s.addPath(glyphPolyline({{8.5, 15}, {13.5, 15}}));
      break;
    case I::props:
      s = glyphPolyline({{12, 3}, {20, 7.5}, {20, 16.5}, {12, 21}, {4, 16.5}, {4, 7.5}, {12, 3}});
      // The three inner edges meet at (12, 12) and turn the hexagon into a cube seen from above.
      s.addPath(glyphPolyline({{4, 7.5}, {12, 12}, {20, 7.5}})); s.addPath(glyphPolyline({{12, 12}, {12, 21}}));
      break;
    case I::templates:
      s = glyphRoundRect({3.5, 3.5, 13, 9.5}, 1.5);
      s.addPath(glyphRoundRect({7.5, 10.5, 13, 9.5}, 1.5));
      s.addPath(glyphPolyline({{10.5, 14}, {17.5, 14}})); s.addPath(glyphPolyline({{10.5, 16.8}, {15, 16.8}}));
      break;
    case I::edit:
      s = glyphPolyline({{4, 20}, {5, 15.5}, {16, 4.5}, {19.5, 8}, {8.5, 19}, {4, 20}});
      s.addPath(glyphPolyline({{13.5, 7}, {17, 10.5}}));
      break;
    case I::dragHandle:
      // Two columns by three rows, each dot 1.6 in radius and 6 units from the next, so the dots
      // never overlap; under the odd-even rule an overlap would be left unpainted.
      for (double y : {6.0, 12.0, 18.0}) {
        f.addPath(glyphCircle({9, y}, 1.6));
        f.addPath(glyphCircle({15, y}, 1.6));
      }
      break;
    case I::document:
      s = glyphPolyline({{6, 3.5}, {14, 3.5}, {19, 8.5}, {19, 20.5}, {6, 20.5}, {6, 3.5}});
      s.addPath(glyphPolyline({{14, 3.5}, {14, 8.5}, {19, 8.5}}));
      s.addPath(glyphPolyline({{9, 13}, {16, 13}})); s.addPath(glyphPolyline({{9, 16.5}, {16, 16.5}}));
      break;
    case I::filmStrip:
      s = glyphRoundRect({4, 3.5, 16, 17}, 2);
      s.addPath(glyphPolyline({{8, 3.5}, {8, 20.5}})); s.addPath(glyphPolyline({{16, 3.5}, {16, 20.5}}));
      // The rungs run from the outer edges (4 and 20) to the inner lines (8 and 16), so the
      // perforations close on both sides.
      for (double y : {8.0, 12.0, 16.0}) {
        s.addPath(glyphPolyline({{4, y}, {8, y}}));
        s.addPath(glyphPolyline({{16, y}, {20, y}}));
      }
      break;
    case I::folder: s = folderOutline(); break;
    case I::folderAdd:
      s = folderOutline();
      s.addPath(glyphPolyline({{12, 10.5}, {12, 16}})); s.addPath(glyphPolyline({{9.25, 13.25}, {14.75, 13.25}}));
      break;
    case I::grid:
      // Squares of 7 at 4 and 13 cover 4..11 and 13..20, which leaves a gap of 2 and equal margins
      // of 4.
      for (QPointF at : {QPointF(4, 4), QPointF(13, 4), QPointF(4, 13), QPointF(13, 13)})
        s.addPath(glyphRoundRect({at.x(), at.y(), 7, 7}, 1.5));
      break;
    case I::history: {
      // A clock face drawn anticlockwise from its arrow, which points back in time.
      const QRectF face(4, 4, 16, 16);
      // Sets the start on the circle, about (4.5, 9.3), which is also the corner of the arrowhead
      // below; a change of angle must move the arrowhead too.
      s.arcMoveTo(face, 160);
      // A negative sweep runs clockwise in Qt: from 160 degrees over the top and round to 220,
      // leaving a gap of 60 degrees on the left below the arrow.
      s.arcTo(face, 160, -300);
      s.addPath(glyphPolyline({{3.6, 6.4}, {4.5, 9.3}, {7.4, 8.3}}));
      s.addPath(glyphPolyline({{12, 8}, {12, 12}, {15, 14}}));
      break;
    }
    case I::inbox:
      s = glyphPolyline({{3.5, 13}, {3.5, 19.5}, {20.5, 19.5}, {20.5, 13}});
      s.addPath(glyphPolyline({{3.5, 13}, {8.5, 13}, {10, 15.5}, {14, 15.5}, {15.5, 13}, {20.5, 13}}));
      s.addPath(glyphPolyline({{6, 13}, {7.5, 5}, {16.5, 5}, {18, 13}}));
      break;
    case I::library:
      s = glyphRoundRect({4, 5, 4, 14}, 1); s.addPath(glyphRoundRect({9.5, 5, 4, 14}, 1));
      // The last book leans, so it is a closed four-sided line instead of a rounded rectangle.
      s.addPath(glyphPolyline({{15, 6}, {18.5, 5}, {21, 18}, {17.5, 19}, {15, 6}}));
      s.addPath(glyphPolyline({{3, 21}, {21, 21}}));
      break;
    case I::goTo:
      s = glyphPolyline({{7, 17}, {17, 7}}); s.addPath(glyphPolyline({{9.5, 7}, {17, 7}, {17, 14.5}}));
      break;
    case I::magic:
      s = glyphPolyline({{4, 20}, {14.5, 9.5}});
      s.addPath(glyphPolyline({{17.5, 3.5}, {17.5, 9.5}})); s.addPath(glyphPolyline({{14.5, 6.5}, {20.5, 6.5}}));
      f = glyphCircle({9, 5}, 1.1); f.addPath(glyphCircle({20, 14}, 1.1));
      break;
    case I::importFiles:
      // A page with an arrow coming into it from the left.
      s = glyphPolyline({{9, 8}, {9, 3.5}, {15, 3.5}, {19.5, 8}, {19.5, 20.5}, {9, 20.5}, {9, 16}});
      s.addPath(glyphPolyline({{15, 3.5}, {15, 8}, {19.5, 8}}));
      s.addPath(glyphPolyline({{3.5, 12}, {13, 12}})); s.addPath(glyphPolyline({{10, 9}, {13, 12}, {10, 15}}));
      break;
    case I::allMedia:
      // A picture in front of a second frame.
      s = glyphRoundRect({3.5, 7.5, 13, 12}, 2);
      // The rear frame is an open line that keeps clear of the front one: three units above its
      // top edge (7.5) and four to the right of its right edge (16.5).
      s.addPath(glyphPolyline({{7.5, 4.5}, {18.5, 4.5}, {20.5, 6.5}, {20.5, 15.5}}));
      s.addPath(glyphPolyline({{4, 17.5}, {8, 13.5}, {11, 16}, {13, 14}, {16, 17}}));
      f = glyphCircle({12.5, 11}, 1.3);
      break;
    case I::propsLayer:
      // Two stacked layers, the upper one drawn whole.
      s = glyphPolyline({{12, 4}, {20.5, 8.5}, {12, 13}, {3.5, 8.5}, {12, 4}});
      // The lower layers repeat the front edges of the top one, moved down by 4 and then by 8: its
      // lowest corner at y 13 becomes 17 and 21.
      s.addPath(glyphPolyline({{3.5, 12.5}, {12, 17}, {20.5, 12.5}}));
      s.addPath(glyphPolyline({{3.5, 16.5}, {12, 21}, {20.5, 16.5}}));
      break;
    case I::backgroundLayer:
      // A full frame with a landscape filling it: what stands behind everything else.
      s = glyphRoundRect({3.5, 4.5, 17, 15}, 2);
      // The hills are closed along y 19.5, the frame's lower edge (4.5 + 15), so no gap shows
      // between the two.
      f.moveTo(3.5, 17.5); f.lineTo(9, 11); f.lineTo(13, 15); f.lineTo(15.5, 12.5); f.lineTo(20.5, 17.5);
      f.lineTo(20.5, 19.5); f.lineTo(3.5, 19.5); f.closeSubpath();
      // The sun reaches down to y 10.1 and the highest hill starts at 11. They share one odd-even
      // path, so an overlap would cut a hole.
      f.addPath(glyphCircle({16, 8.5}, 1.6));
      break;
    case I::announcement:
      s = glyphPolyline({{4, 10}, {4, 14}, {7, 14}, {16, 18.5}, {16, 5.5}, {7, 10}, {4, 10}});
      s.addPath(glyphPolyline({{7, 14}, {8.5, 19.5}, {11, 19.5}, {10, 15.5}}));
      s.moveTo(19, 9.5); s.quadTo(21, 12, 19, 14.5);
      break;
    case I::song:
      s = glyphPolyline({{14, 17}, {14, 4}, {19, 6.5}});
      // The head's right edge, 11.5 + 2.5, falls exactly on the stem at x 14.
      s.addPath(glyphCircle({11.5, 17}, 2.5));
      break;
    case I::notes:
      s = glyphRoundRect({5, 3.5, 14, 17}, 2);
      s.addPath(glyphPolyline({{8.5, 8}, {15.5, 8}})); s.addPath(glyphPolyline({{8.5, 11.5}, {15.5, 11.5}}));
      s.addPath(glyphPolyline({{8.5, 15}, {12.5, 15}}));
      break;
    case I::palette:
      s.moveTo(12, 3.5);
      s.cubicTo(6.5, 3.5, 3.5, 7.5, 3.5, 12); s.cubicTo(3.5, 17, 7.5, 20.5, 12, 20.5);
      s.cubicTo(14, 20.5, 14.5, 18.5, 13.5, 17); s.cubicTo(12.5, 15.5, 13.5, 14, 15.5, 14);
      // The last curve returns to the starting point (12, 3.5), which closes the outline without
      // closeSubpath.
      s.lineTo(17.5, 14); s.cubicTo(19.5, 14, 20.5, 12.5, 20.5, 11); s.cubicTo(20.5, 6.5, 16.5, 3.5, 12, 3.5);
      f = glyphCircle({8, 11}, 1.3); f.addPath(glyphCircle({10.5, 7.5}, 1.3)); f.addPath(glyphCircle({15, 7.8}, 1.3));
      break;
    case I::slideshow:
      s = glyphRoundRect({3, 4, 18, 12}, 1.5);
      s.addPath(glyphPolyline({{8.5, 20.5}, {12, 16}, {15.5, 20.5}}));
      f.moveTo(10.5, 7.5); f.lineTo(14.5, 10); f.lineTo(10.5, 12.5); f.closeSubpath();
      break;
    case I::playlist:
      s = glyphPolyline({{4, 6.5}, {15, 6.5}}); s.addPath(glyphPolyline({{4, 11}, {15, 11}}));
      s.addPath(glyphPolyline({{4, 15.5}, {10, 15.5}}));
      // The head's centre plus its radius, 15.7 + 1.8, gives 17.5, the x of the stem.
      s.addPath(glyphPolyline({{17.5, 17.5}, {17.5, 10}, {20.5, 11.5}})); s.addPath(glyphCircle({15.7, 17.5}, 1.8));
      break;
    case I::rocket:
      // The right and left sides mirror each other about x 12 (16 against 8, 15 against 9), so a
      // change to one control point needs its counterpart.
      s.moveTo(12, 3); s.cubicTo(16, 6, 16, 12, 15, 16); s.lineTo(9, 16); s.cubicTo(8, 12, 8, 6, 12, 3);
      s.addPath(glyphPolyline({{9, 12}, {6, 15}, {6, 18.5}, {9, 16}}));
      s.addPath(glyphPolyline({{15, 12}, {18, 15}, {18, 18.5}, {15, 16}}));
      s.addPath(glyphPolyline({{10.5, 18.5}, {12, 21}, {13.5, 18.5}}));
      f = glyphCircle({12, 9}, 1.6);
      break;
    case I::timer:
      s = glyphCircle({12, 13.5}, 7.5);
      // The button's stem ends at y 6, the top of the dial (13.5 - 7.5).
      s.addPath(glyphPolyline({{10, 3.5}, {14, 3.5}})); s.addPath(glyphPolyline({{12, 3.5}, {12, 6}}));
      s.addPath(glyphPolyline({{12, 13.5}, {12, 9.5}})); s.addPath(glyphPolyline({{18, 7.5}, {19.5, 6}}));
      break;
    case I::tv:
      s = glyphRoundRect({3, 7, 18, 12.5}, 2);
      s.addPath(glyphPolyline({{8.5, 3}, {12, 7}, {15.5, 3}}));
      break;
    case I::person:
      s = glyphCircle({12, 8}, 3.8);
      // The shoulders are an open curve that peaks at y 16, clear of the head, whose lower edge is
      // at 11.8.
      s.moveTo(4.5, 20.5); s.cubicTo(5.5, 14.5, 18.5, 14.5, 19.5, 20.5);
      break;
    case I::people:
      s = glyphCircle({9, 8.5}, 3.2);
      s.moveTo(3, 19.5); s.cubicTo(3.8, 14.2, 14.2, 14.2, 15, 19.5);
      s.addPath(glyphCircle({16.5, 8}, 2.6));
      // The rear person gets only the right shoulder, so that the curve does not run through the
      // front one.
      s.moveTo(16.5, 13.8); s.cubicTo(19, 13.8, 20.8, 15.8, 21.2, 19);
      break;
    case I::clapper:
      s = glyphRoundRect({3.5, 10, 17, 10}, 1.5);
      // The clapstick is hinged at (3.5, 10), the body's top left corner, and rises to y 8 on the
      // right, so it stands open by two units there.
      s.addPath(glyphPolyline({{3.5, 10}, {3, 6.2}, {20, 4}, {20.5, 8}, {3.5, 10}}));
      s.addPath(glyphPolyline({{8, 5.6}, {9.5, 9.3}})); s.addPath(glyphPolyline({{13, 5}, {14.5, 8.7}}));
      break;
    default: return buildEditorGlyph(g);
  }
  return out;
}

}  // namespace tivro
