// The glyphs of the slide editor's panels.
#include "ui/za4/tivro_icons_parts.h"

namespace tivro {
namespace {

// Horizontal bars at rows 6, 10, 14, 18 from x0 to x1 each.
QPainterPath bars(std::initializer_list<std::pair<double, double>> spans) {
  // Rows are counted from the top, so a list of three spans fills rows 6, 10 and 14. A sixth span
  // would land at y 26, outside the grid.
  QPainterPath p;
  double y = 6;
  for (const auto& [a, b] : spans) {
    p.addPath(glyphPolyline({{a, y}, {b, y}}));
    y += 4;
  }
  return p;
}

}  // namespace

// Last link of the lookup chain: an id without a case here returns with both paths empty, which
// the callers take to mean that the glyph has no drawing.
TivroGlyphPaths buildEditorGlyph(TivroGlyph g) {
  namespace I = TivroIcons;
  TivroGlyphPaths out;
  QPainterPath& s = out.stroke;
  switch (g) {
    case I::lock:
      s = glyphRoundRect({5, 10.5, 14, 10}, 2);
      s.moveTo(8, 10.5); s.lineTo(8, 7.5); s.cubicTo(8, 2.5, 16, 2.5, 16, 7.5); s.lineTo(16, 10.5);
      break;
    case I::lockOpen:
      s = glyphRoundRect({5, 10.5, 14, 10}, 2);
      // The right leg ends at y 6.5, four units above the body's top edge at 10.5; the closed lock
      // runs it down to that edge.
      s.moveTo(8, 10.5); s.lineTo(8, 7.5); s.cubicTo(8, 2.5, 16, 2.5, 16, 6.5);
      break;
    case I::shape: s = glyphRoundRect({4.5, 4.5, 15, 15}, 2.5); break;
    case I::textAlignLeft: s = bars({{4, 20}, {4, 14}, {4, 20}, {4, 12}}); break;
    // The short rows, 7 to 17 and 8 to 16, are both centred on x 12, the middle of the long ones.
    case I::textAlignCenter: s = bars({{4, 20}, {7, 17}, {4, 20}, {8, 16}}); break;
    case I::textAlignRight: s = bars({{4, 20}, {10, 20}, {4, 20}, {12, 20}}); break;
    case I::textAlignJustify: s = bars({{4, 20}, {4, 20}, {4, 20}, {4, 20}}); break;
    case I::alignLeft:
      s = glyphPolyline({{4, 3.5}, {4, 20.5}});
      s.addPath(glyphRoundRect({7, 6, 12, 4}, 1)); s.addPath(glyphRoundRect({7, 14, 7, 4}, 1));
      break;
    case I::alignCenter:
      s = glyphPolyline({{12, 3.5}, {12, 20.5}});
      s.addPath(glyphRoundRect({5, 6, 14, 4}, 1)); s.addPath(glyphRoundRect({8, 14, 8, 4}, 1));
      break;
    case I::alignRight:
      s = glyphPolyline({{20, 3.5}, {20, 20.5}});
      // The bars differ in length but share the edge at x 17 (5 + 12 and 10 + 7), three units from
      // the guide line. The left, top and bottom variants keep the same distance, so a changed
      // width or height needs a matching origin.
      s.addPath(glyphRoundRect({5, 6, 12, 4}, 1)); s.addPath(glyphRoundRect({10, 14, 7, 4}, 1));
      break;
    case I::alignTop:
      s = glyphPolyline({{3.5, 4}, {20.5, 4}});
      s.addPath(glyphRoundRect({6, 7, 4, 12}, 1)); s.addPath(glyphRoundRect({14, 7, 4, 7}, 1));
      break;
    case I::alignMiddle:
      s = glyphPolyline({{3.5, 12}, {20.5, 12}});
      s.addPath(glyphRoundRect({6, 5, 4, 14}, 1)); s.addPath(glyphRoundRect({14, 8, 4, 8}, 1));
      break;
    case I::alignBottom:
      s = glyphPolyline({{3.5, 20}, {20.5, 20}});
      s.addPath(glyphRoundRect({6, 5, 4, 12}, 1)); s.addPath(glyphRoundRect({14, 10, 4, 7}, 1));
      break;
    case I::unfold:
      s = glyphPolyline({{8, 9.5}, {12, 5.5}, {16, 9.5}});
      s.addPath(glyphPolyline({{8, 14.5}, {12, 18.5}, {16, 14.5}}));
      break;
    case I::textBold:
      s.moveTo(7.5, 4.5); s.lineTo(13, 4.5); s.cubicTo(17.5, 4.5, 17.5, 11.5, 13, 11.5); s.lineTo(7.5, 11.5);
      // The second subpath draws the lower bowl and then the whole stem, so the upper bowl needs
      // no stem of its own.
      s.moveTo(7.5, 11.5); s.lineTo(14, 11.5); s.cubicTo(19, 11.5, 19, 19.5, 14, 19.5); s.lineTo(7.5, 19.5);
      s.lineTo(7.5, 4.5);
      break;
    case I::textItalic:
      s = glyphPolyline({{10, 4.5}, {17, 4.5}});
      s.addPath(glyphPolyline({{7, 19.5}, {14, 19.5}}));
      s.addPath(glyphPolyline({{13.5, 4.5}, {10.5, 19.5}}));
      break;
    case I::textUnderline:
      s.moveTo(7, 4); s.lineTo(7, 11); s.cubicTo(7, 17.5, 17, 17.5, 17, 11); s.lineTo(17, 4);
      s.addPath(glyphPolyline({{5.5, 20.5}, {18.5, 20.5}}));
      break;
    case I::lineSpacing:
      s = glyphPolyline({{4, 7}, {6.5, 4.5}, {9, 7}});
      s.addPath(glyphPolyline({{4, 17}, {6.5, 19.5}, {9, 17}}));
      s.addPath(glyphPolyline({{6.5, 4.5}, {6.5, 19.5}}));
      s.addPath(bars({{12, 20}, {12, 20}, {12, 20}}));
      break;
    case I::fillDrip:
      // The first control point equals the start, and the last curve ends the same way, which
      // makes the tip pointed instead of round.
      s.moveTo(12, 3.5); s.cubicTo(12, 3.5, 5.5, 10.5, 5.5, 14.5); s.cubicTo(5.5, 22, 18.5, 22, 18.5, 14.5);
      s.cubicTo(18.5, 10.5, 12, 3.5, 12, 3.5);
      break;
    case I::blur:
      s = glyphCircle({12, 12}, 7.5);
      // Kept in the fill path so that the disc is painted solid inside the stroked ring.
      out.fill = glyphCircle({12, 12}, 4);
      break;
    default: break;
  }
  return out;
}

}  // namespace tivro
