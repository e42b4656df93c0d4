#pragma once
// Where a scene lies in the target and where each of its layers and pictures lands, for every
// renderer of a drawn scene (the projection engine and the toolkit's painter of the same scene).
// Pure functions in target units (pixels), single-precision like the engine's drawing.
#include "scene/drawn_scene.h"

namespace tivro::drawn {

struct RectF {
  float left = 0, top = 0, right = 0, bottom = 0;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
  bool operator==(const RectF&) const = default;
};

// The canvas letterboxed or pillarboxed into a target of w × h.
RectF CanvasRectInTarget(float w, float h, const DrawnScene& scene);
// Target units per canvas unit.
float CanvasScale(const RectF& canvasRect, const DrawnScene& scene);
RectF LayerRect(const DrawnScene& scene, const RectF& canvasRect, const DrawnLayer& layer);
// Content of cw × ch placed in `box`; Cover overflows the box on one axis and is not clipped.
RectF FitRect(float contentWidth, float contentHeight, const RectF& box, DrawnFit mode);
// The rectangle that receives the whole picture so that its uncropped part covers `rect`.
RectF CropSourceRect(const RectF& rect, const DrawnCrop& crop);

struct ShapeGeometryResult {
  RectF rect;  // inset by half the stroke, so the outline ends on the layer's edges
  float strokeWidth = 0;
  float cornerRadius = 0;
};
ShapeGeometryResult ShapeGeometry(const RectF& rect, const DrawnLayer& layer, float scale);

// The background picture's box: the canvas moved in by the margin, or the whole canvas when that
// leaves less than one unit.
RectF BackgroundBox(const RectF& canvasRect, double margin);
// The corner radius of an image layer's box at `scale`; 0 for none.
float ImageCornerRadius(const RectF& box, double cornerRadius, float scale);

// 0 for infinite, NaN or negative values; otherwise the value as a finite float.
float ToSafeFloat(double value);

}  // namespace tivro::drawn
