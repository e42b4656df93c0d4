#pragma once
// Where text sits in its lines, for every renderer of text (the slide canvas, the output layers'
// painter and the projection engine), so that the same text lands on the same pixels in each.

namespace tivro {

// The baseline's distance from the top of a line box `lineBox` high: the box's room, more or
// less than the font needs, is shared between its ascent and descent in proportion, so the
// baseline sits where a line-height multiplier puts it.
inline double textLineBaseline(double ascent, double descent, double lineBox) {
  const double glyphs = ascent + descent;
  return glyphs > 0 ? ascent * lineBox / glyphs : 0.8 * lineBox;
}

}  // namespace tivro
