#pragma once
// The program's own icon glyphs, addressed by private-use code points (U+E000..U+E0BD) as the
// controls name them. Each glyph is drawn from vector paths on a 24-unit grid, so it stays sharp
// at any zoom; a code point without a drawing shows a neutral placeholder.
#include <QColor>
#include <QRectF>

#include "platform/look/glyph_ids.h"

class QPainter;
class QPainterPath;

namespace tivro {

// Whether the glyph has a drawing of its own.
bool tivroGlyphIsDrawn(TivroGlyph glyph);
// Paints `glyph` centred in `box` (its size is the icon size) in `color`.
void za4PaintGlyph(QPainter& painter, const QRectF& box, TivroGlyph glyph, const QColor& color);

}  // namespace tivro
