// Cropping geometry of pictures: the visible rect and the crop fractions describe one whole
// picture box (the uncropped rect) that cropping never changes.
#include <algorithm>

#include "features/slides/models/slide_element_kinds.h"

namespace tivro {
namespace {

// Share of the picture left visible on one axis. A stored crop whose opposite fractions meet
// or overlap would divide by zero or flip the picture; it is read as the 5 % that cropping
// itself never goes below.
double visibleShare(double leading, double trailing) {
  return std::max(1 - leading - trailing, 0.05);
}

struct CropSpan {
  double lo;
  double hi;
};

// The requested span a..a+s limited to the picture span o..o+e, and at least 5 % of it wide.
CropSpan cropSpan(double a, double s, double o, double e) {
  double lo = clampDouble(a, o, o + e);
  double hi = clampDouble(a + s, o, o + e);
  const double m = 0.05 * e;
  if (hi - lo < m) {
    const double c = clampDouble((lo + hi) / 2, o + m / 2, o + e - m / 2);
    lo = c - m / 2;
    hi = c + m / 2;
  }
  return {lo, hi};
}

}  // namespace

SlideRect ImageSlideElement::uncroppedRect() const {
  const double w = rect.w / visibleShare(crop.left, crop.right);
  const double h = rect.h / visibleShare(crop.top, crop.bottom);
  return {rect.x - crop.left * w, rect.y - crop.top * h, w, h};
}

ImageSlideElement ImageSlideElement::withoutCrop() const {
  return copyWith({.rect = uncroppedRect(), .crop = SlideCrop{}});
}

ImageSlideElement ImageSlideElement::croppedTo(const SlideRect& visible) const {
  const SlideRect u = uncroppedRect();
  const CropSpan sx = cropSpan(visible.x, visible.w, u.x, u.w);
  const CropSpan sy = cropSpan(visible.y, visible.h, u.y, u.h);
  const SlideCrop nextCrop{
      .left = (sx.lo - u.x) / u.w,
      .top = (sy.lo - u.y) / u.h,
      .right = (u.x + u.w - sx.hi) / u.w,
      .bottom = (u.y + u.h - sy.hi) / u.h,
  };
  return copyWith(
      {.rect = SlideRect{sx.lo, sy.lo, sx.hi - sx.lo, sy.hi - sy.lo}, .crop = nextCrop});
}

}  // namespace tivro
