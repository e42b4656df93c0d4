#pragma once
// Shared pieces of the glyph drawings: the paths on the 24-unit grid and how they are built.
#include <QPainterPath>
#include <initializer_list>

#include "ui/za4/tivro_icons.h"

namespace tivro {

struct TivroGlyphPaths {
  QPainterPath stroke;  // drawn with round caps
  QPainterPath fill;
};

QPainterPath glyphPolyline(std::initializer_list<QPointF> pts);
QPainterPath glyphCircle(QPointF c, double r);
QPainterPath glyphRoundRect(QRectF r, double radius);

// The library's glyphs; an empty result for a code point without a drawing.
TivroGlyphPaths buildLibraryGlyph(TivroGlyph glyph);
TivroGlyphPaths buildEditorGlyph(TivroGlyph glyph);

}  // namespace tivro
