/*
 * Works out picture placement by comparing the aspect ratio of the box with that of the picture.
 * fitPicture yields a crop of the picture and a place to draw it, both centred, while
 * resolveVideoRenderSize yields a size alone and leaves centring and clipping to the caller. Two
 * mappings translate between element fits and background fits, so that pictures and videos can
 * share these rules.
 */
#include "features/slides/ui/canvas/picture_fit.h"

#include <algorithm>

namespace tivro {

namespace {

QRectF centred(QSizeF size, const QRectF& within) {
  return {within.center().x() - size.width() / 2, within.center().y() - size.height() / 2,
          size.width(), size.height()};
}

}  // namespace

FittedPicture fitPicture(SlideElementFit fit, QSizeF in, const QRectF& box) {
  const QSizeF out = box.size();
  // The negated test also rejects NaN sides, and it keeps the divisions below from meeting a zero.
  if (!(in.width() > 0 && in.height() > 0 && out.width() > 0 && out.height() > 0)) return {};
  const bool outWider = out.width() / out.height() > in.width() / in.height();
  QSizeF source = in;
  QSizeF target = out;
  switch (fit) {
    case SlideElementFit::fill:
      break;
    case SlideElementFit::contain:
      target = outWider ? QSizeF(in.width() * out.height() / in.height(), out.height())
                        : QSizeF(out.width(), in.height() * out.width() / in.width());
      break;
    case SlideElementFit::cover:
      // The crop takes the shape of the box: a 4000 x 3000 picture in a 1920 x 1080 box keeps its
      // full width and 4000 * 1080 / 1920 = 2250 rows, so centring drops 375 above and below.
      source = outWider ? QSizeF(in.width(), in.width() * out.height() / out.width())
                        : QSizeF(in.height() * out.width() / out.height(), in.height());
      break;
    case SlideElementFit::fitWidth:
      // The width is filled either way: in a relatively wider box the picture is cropped in height
      // as for cover, otherwise it leaves bands as for contain.
      if (outWider) {
        source = QSizeF(in.width(), in.width() * out.height() / out.width());
      } else {
        target = QSizeF(out.width(), in.height() * out.width() / in.width());
      }
      break;
    case SlideElementFit::fitHeight:
      if (outWider) {
        target = QSizeF(in.width() * out.height() / in.height(), out.height());
      } else {
        source = QSizeF(in.height() * out.width() / out.height(), in.height());
      }
      break;
    case SlideElementFit::none:
      // Source and target are the same size, so the picture is drawn unscaled and whatever exceeds
      // the box is cropped evenly from both sides.
      source = QSizeF(std::min(in.width(), out.width()), std::min(in.height(), out.height()));
      target = source;
      break;
    case SlideElementFit::scaleDown: {
      const double aspect = in.width() / in.height();
      target = in;
      // Height first, then width, from the already reduced size: 4000 x 1000 in a 1000 x 500 box
      // becomes 2000 x 500, then 1000 x 250. A picture that fits already is not enlarged.
      if (target.height() > out.height()) target = QSizeF(out.height() * aspect, out.height());
      if (target.width() > out.width()) target = QSizeF(out.width(), out.width() / aspect);
      break;
    }
  }
  return {centred(source, QRectF(QPointF(0, 0), in)), centred(target, box)};
}

SlideElementFit elementFitForBackground(SlideBackgroundImageFit fit) {
  switch (fit) {
    case SlideBackgroundImageFit::fill: return SlideElementFit::cover;
    case SlideBackgroundImageFit::fitToScreen: return SlideElementFit::contain;
    case SlideBackgroundImageFit::stretch: return SlideElementFit::fill;
  }
  return SlideElementFit::cover;
}

SlideBackgroundImageFit backgroundFitForVideoElement(SlideElementFit fit) {
  switch (fit) {
    case SlideElementFit::fill: return SlideBackgroundImageFit::stretch;
    case SlideElementFit::cover:
    // Not reversible: none becomes fill here, and elementFitForBackground turns fill into cover.
    case SlideElementFit::none: return SlideBackgroundImageFit::fill;
    case SlideElementFit::contain:
    case SlideElementFit::fitWidth:
    case SlideElementFit::fitHeight:
    case SlideElementFit::scaleDown: return SlideBackgroundImageFit::fitToScreen;
  }
  return SlideBackgroundImageFit::fitToScreen;
}

QSizeF resolveVideoRenderSize(QSizeF box, SlideBackgroundImageFit fit, QSizeF video) {
  if (!(video.width() > 0 && video.height() > 0 && box.width() > 0 && box.height() > 0)) {
    return {0, 0};
  }
  if (fit == SlideBackgroundImageFit::stretch) return box;
  const double va = video.width() / video.height();
  const double ba = box.width() / box.height();
  if (fit == SlideBackgroundImageFit::fitToScreen) {
    return ba < va ? QSizeF(box.width(), box.width() / va) : QSizeF(box.height() * va, box.height());
  }
  // The larger of the two scales, so one side may exceed the box: a 640 x 480 video in 1920 x 1080
  // gives 1920 x 1440, where fitToScreen gives 1440 x 1080.
  return ba < va ? QSizeF(box.height() * va, box.height()) : QSizeF(box.width(), box.width() / va);
}

}  // namespace tivro
