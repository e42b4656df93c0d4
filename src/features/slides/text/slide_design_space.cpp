/*
 * Converts element fractions to design pixels: a 16:9 slide is 1920 / (16 / 9) = 1080 high, so a
 * rectangle with h 0.5 is 540 high.
 */
#include "features/slides/text/slide_design_space.h"

#include <cmath>

namespace tivro {

double effectiveSlideAspect(const Slide& slide) {
  const double aspect = slide.aspectRatio;
  return (std::isfinite(aspect) && aspect > 0) ? aspect : kDefaultSlideAspectRatio;
}

QSizeF slideDesignSize(const Slide& slide) {
  return {kSlideDesignWidth, kSlideDesignWidth / effectiveSlideAspect(slide)};
}

QSizeF elementDesignBox(const SlideRect& rect, const Slide& slide) {
  const QSizeF design = slideDesignSize(slide);
  return {rect.w * design.width(), rect.h * design.height()};
}

}  // namespace tivro
