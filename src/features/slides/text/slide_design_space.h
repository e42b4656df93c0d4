#pragma once
// Slides are designed 1920 design pixels wide and 1920 / aspect high; element rectangles are
// fractions of that, lengths inside elements are design pixels.
#include <QSizeF>

#include "features/slides/models/slide.h"

namespace tivro {

inline constexpr double kSlideDesignWidth = 1920;

// The slide's aspect ratio, or 16:9 when it is not a number or not greater than 0.
double effectiveSlideAspect(const Slide& slide);
QSizeF slideDesignSize(const Slide& slide);
// The element's box in design pixels.
QSizeF elementDesignBox(const SlideRect& rect, const Slide& slide);

}  // namespace tivro
