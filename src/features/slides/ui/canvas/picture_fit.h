#pragma once
// Where a picture goes inside a box under each fit; pictures are centred.
#include <QRectF>
#include <QSizeF>

#include "features/slides/models/slide_enums.h"

namespace tivro {

struct FittedPicture {
  QRectF source;  // the part of the picture shown, in picture pixels
  QRectF target;  // where it is drawn
  bool operator==(const FittedPicture&) const = default;
};

// Empty rectangles when either size is empty.
FittedPicture fitPicture(SlideElementFit fit, QSizeF picture, const QRectF& box);

// Background fits as element fits: fill covers, fitToScreen contains, stretch fills.
SlideElementFit elementFitForBackground(SlideBackgroundImageFit fit);
// Video element fits as background fits: fill stretches; cover and none fill; the rest fit
// to screen.
SlideBackgroundImageFit backgroundFitForVideoElement(SlideElementFit fit);

// The size a video picture is drawn at, centred in the box and clipped to it. Zero when
// either size has a side of 0 or less.
QSizeF resolveVideoRenderSize(QSizeF box, SlideBackgroundImageFit fit, QSizeF video);

}  // namespace tivro
