/*
 * Turns a scene's canvas units into rectangles, radii and stroke widths in target pixels.
 * CanvasRectInTarget comes first, since its rectangle feeds CanvasScale, LayerRect and
 * BackgroundBox; a picture's box then goes through CropSourceRect and FitRect to find where its
 * pixels land. Sizes are floored before they divide, so an empty target or a canvas of no size
 * does not divide by zero.
 */
#include "scene/drawn_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tivro::drawn {

// A 1920 × 1080 canvas in a 1000 × 1000 target is wider than the target, so it takes the full
// width, a height of 562.5 and a top of 218.75.
RectF CanvasRectInTarget(float w, float h, const DrawnScene& scene) {
  const float W = std::max(w, 1.0f);
  const float H = std::max(h, 1.0f);
  const float aspect = float(std::max(scene.canvasWidth, 1.0)) / float(std::max(scene.canvasHeight, 1.0));
  if (!std::isfinite(aspect) || !(aspect > 0)) return {0, 0, W, H};
  if (W / H > aspect) {
    const float width = H * aspect;
    const float left = (W - width) / 2;
    return {left, 0, left + width, H};
  }
  const float height = W / aspect;
  const float top = (H - height) / 2;
  return {0, top, W, top + height};
}

float CanvasScale(const RectF& canvasRect, const DrawnScene& scene) {
  // The width alone gives the scale because CanvasRectInTarget keeps the canvas's aspect ratio.
  return float(double(canvasRect.right - canvasRect.left) / std::max(scene.canvasWidth, 1.0));
}

RectF LayerRect(const DrawnScene& scene, const RectF& rect, const DrawnLayer& layer) {
  const double cw = std::max(scene.canvasWidth, 1.0);
  const double ch = std::max(scene.canvasHeight, 1.0);
  const float width = rect.right - rect.left;
  const float height = rect.bottom - rect.top;
  const float left = rect.left + float(layer.x / cw) * width;
  const float top = rect.top + float(layer.y / ch) * height;
  return {left, top, left + float(layer.w / cw) * width, top + float(layer.h / ch) * height};
}

RectF FitRect(float contentWidth, float contentHeight, const RectF& box, DrawnFit mode) {
  if (mode == DrawnFit::Stretch) return box;
  const float cw = std::max(contentWidth, 1.0f);
  const float ch = std::max(contentHeight, 1.0f);
  const float bw = std::max(box.width(), 1.0f);
  const float bh = std::max(box.height(), 1.0f);
  // An 800 × 800 picture in a 1600 × 900 box has ratios 2 and 1.125: Contain takes 1.125 and
  // leaves 350 free on the left and right, Cover takes 2 and runs 350 past the top and bottom.
  const float s = mode == DrawnFit::Contain ? std::min(bw / cw, bh / ch) : std::max(bw / cw, bh / ch);
  const float left = box.left + (bw - cw * s) / 2;
  const float top = box.top + (bh - ch * s) / 2;
  return {left, top, left + cw * s, top + ch * s};
}

RectF CropSourceRect(const RectF& rect, const DrawnCrop& crop) {
  auto edge = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 0.95f) : 0.0f; };
  const float left = edge(crop.left), top = edge(crop.top), right = edge(crop.right), bottom = edge(crop.bottom);
  // With a quarter cut from the left and from the right, a box 100 wide needs a picture 200 wide
  // that starts 50 before the box. The floor of 0.05 keeps the divisor positive when opposite
  // edges add up to 1 or more.
  const float fullWidth = rect.width() / std::max(1 - left - right, 0.05f);
  const float fullHeight = rect.height() / std::max(1 - top - bottom, 0.05f);
  const float x = rect.left - fullWidth * left;
  const float y = rect.top - fullHeight * top;
  return {x, y, x + fullWidth, y + fullHeight};
}

ShapeGeometryResult ShapeGeometry(const RectF& rect, const DrawnLayer& layer, float scale) {
  ShapeGeometryResult result;
  if (layer.strokeWidth > 0 && layer.strokeColor.a > 0) result.strokeWidth = ToSafeFloat(double(scale) * layer.strokeWidth);
  const float half = result.strokeWidth / 2;
  // The inset stops at half a side, so a stroke thicker than the box shrinks the rectangle to
  // nothing and does not turn it inside out.
  const float insetX = std::min(std::max(rect.width(), 0.0f) / 2, half);
  const float insetY = std::min(std::max(rect.height(), 0.0f) / 2, half);
  RectF inset{rect.left + insetX, rect.top + insetY, rect.right - insetX, rect.bottom - insetY};
  inset.right = std::max(inset.right, inset.left);
  inset.bottom = std::max(inset.bottom, inset.top);
  result.rect = inset;
  if (!layer.ellipse) {
    const float radius = ToSafeFloat(double(scale) * layer.cornerRadius) - half;
    result.cornerRadius = std::max(0.0f, std::min(radius, std::min(inset.width(), inset.height()) / 2));
  }
  return result;
}

RectF BackgroundBox(const RectF& canvasRect, double margin) {
  const double dx = margin * double(canvasRect.width());
  const double dy = margin * double(canvasRect.height());
  const RectF box{float(canvasRect.left + dx), float(canvasRect.top + dy), float(canvasRect.right - dx),
                  float(canvasRect.bottom - dy)};
  if (box.width() < 1 || box.height() < 1) return canvasRect;
  return box;
}

float ImageCornerRadius(const RectF& box, double cornerRadius, float scale) {
  if (!(cornerRadius > 0)) return 0;
  const float halfSide = std::max(0.0f, std::min(box.width(), box.height()) / 2);
  const float wanted = float(std::min(cornerRadius, double(std::numeric_limits<float>::max()))) * scale;
  return std::max(0.0f, std::min(halfSide, wanted));
}

float ToSafeFloat(double value) {
  if (!std::isfinite(value) || value < 0) return 0;
  // The limit comes before the cast because converting a double beyond float's range is undefined.
  const float result = float(std::min(value, double(std::numeric_limits<float>::max())));
  return std::isfinite(result) ? result : 0;
}

}  // namespace tivro::drawn
