// Pictures and videos on the canvas: decoded pictures at their drawn size, video layers and
// their stills and fallbacks.
#include <QFontMetricsF>
#include <QPainterPath>
#include <cmath>

#include "features/slides/ui/canvas/picture_fit.h"
#include "features/slides/ui/canvas/slide_canvas_parts.h"
#include "ui/za4/tivro_icons.h"

namespace tivro::canvas_detail {

namespace {

// Fits the picture into box, then asks the cache for a copy of the visible part at the size it
// covers in device pixels, so that drawing it can be a plain copy. picture must not be null; the
// callers check it.
void drawFitted(QPainter& painter, SlideImageCache& cache,
                const std::shared_ptr<const SlidePicture>& picture, SlideElementFit fit,
                const QRectF& box) {
  const FittedPicture fitted = fitPicture(fit, QSizeF(picture->naturalSize), box);
  if (fitted.target.isEmpty() || fitted.source.isEmpty()) return;
  const QSizeF scale = deviceScale(painter);
  // A 320 x 180 target at scale 2 gives 640 x 360. The lower bound of 1 keeps a sliver of 0.3
  // pixels from rounding to an empty size.
  const QSize device(std::max(1, int(std::lround(fitted.target.width() * scale.width()))),
                     std::max(1, int(std::lround(fitted.target.height() * scale.height()))));
  const QImage image = cache.scaled(picture, fitted.source, device, layerFormat(painter));
  if (!image.isNull()) {
    drawDeviceImage(painter, fitted.target, image);
    return;
  }
  // Too large to keep a copy of: resample while drawing.
  const double fx = double(picture->image.width()) / picture->naturalSize.width();
  const double fy = double(picture->image.height()) / picture->naturalSize.height();
  // source is measured in natural pixels, but the kept image can have another size: with 4000
  // natural and 2000 stored, fx is 0.5 and x = 400 becomes 200.
  const QRectF stored(fitted.source.x() * fx, fitted.source.y() * fy, fitted.source.width() * fx,
                      fitted.source.height() * fy);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(fitted.target, picture->image, stored);
  painter.restore();
}

void paintPlayerFallback(QPainter& painter, const QRectF& box) {
  painter.fillRect(box, kVideoDark);
  const double size = std::min(28.0, std::min(box.width(), box.height()) * 0.4);
  if (size <= 0) return;
  za4PaintGlyph(painter, QRectF(box.center().x() - size / 2, box.center().y() - size / 2, size, size),
                TivroIcons::video, kFallbackInk);
}

void paintFrameCentred(QPainter& painter, const QImage& image, const QSizeF& size, const QRectF& box) {
  const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                      size.width(), size.height());
  painter.save();
  // size may be larger than box: 178 x 100 in a 100 x 100 box starts 39 to the left of it. The
  // clip cuts that off, and intersecting keeps a clip the painter already has.
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image);
  painter.restore();
}

SlideElementFit stillFitForBackground(SlideBackgroundImageFit fit) { return elementFitForBackground(fit); }

}  // namespace

QSizeF deviceScale(const QPainter& painter) {
  const QTransform t = painter.combinedTransform();
  const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Takes the length of each transformed unit vector, not m11 and m22 alone: under a quarter turn
  // those are 0, while hypot(0, 1) still gives 1.
  return {std::hypot(t.m11(), t.m12()) * dpr, std::hypot(t.m21(), t.m22()) * dpr};
}

QImage::Format layerFormat(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  if (device && device->devType() == QInternal::Image) {
    // The devType check makes this cast valid. Formats other than the one tested below, and
    // devices that are no image, get ARGB32 premultiplied.
    const QImage::Format format = static_cast<const QImage*>(device)->format();
    if (format == QImage::Format_RGBA8888_Premultiplied) return format;
  }
  return QImage::Format_ARGB32_Premultiplied;
}

void drawDeviceImage(QPainter& painter, const QRectF& target, const QImage& image) {
  painter.save();
  const QTransform t = painter.combinedTransform();
  const bool oneToOne = t.type() <= QTransform::TxTranslate && painter.device()->devicePixelRatioF() == 1.0 &&
                        image.size() == target.size().toSize();
  if (oneToOne) {
    // Mapped before the transform is reset, as the copy is placed in raw device pixels. A position
    // of 15.7 goes to 16; left in between, the picture would be resampled and look softer.
    const QPointF at = t.map(target.topLeft());
    painter.resetTransform();
    painter.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), image);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
  }
  painter.restore();
}

bool paintPicture(Frame& frame, const QString& slot, const QString& path, SlideElementFit fit,
                  const QRectF& box) {
  const SlideCanvasMedia::Picture picture = frame.media.picture(slot, path);
  if (picture.status == SlideImageCache::Status::failed) return false;
  if (picture.picture) drawFitted(frame.painter, *frame.media.services().images, picture.picture, fit, box);
  // Also true when a first decode is still running and nothing was drawn, so the caller does not
  // take a slow picture for a broken one.
  return true;
}

void paintVideoStill(Frame& frame, const QString& slot, const QString& videoPath,
                     const std::optional<QString>& thumbnailPath, SlideElementFit fit,
                     const QRectF& box, const std::function<void()>& fallback) {
  const SlideCanvasMedia::Still still = frame.media.videoStill(slot, videoPath, thumbnailPath);
  const QString picturePath = still.picturePath.value_or(QString()).trimmed();
  // Returning here leaves the #still slot untouched, so endFrame drops it and the former video's
  // still does not reappear once the lookup ends.
  if (still.pending || picturePath.isEmpty()) {
    fallback();
    return;
  }
  const SlideCanvasMedia::Picture picture = frame.media.picture(slot + QStringLiteral("#still"), picturePath);
  if (!picture.picture) {
    fallback();
    return;
  }
  drawFitted(frame.painter, *frame.media.services().images, picture.picture, fit, box);
}

void paintVideoLayer(Frame& frame, const QString& slot, const QRectF& box,
                     const VideoBackgroundInputs& inputs) {
  const QString path = inputs.path.trimmed();
  if (path.isEmpty()) return;
  QPainter& painter = frame.painter;
  paintAwaited(frame, slot + QStringLiteral("#file"), path, box, [&] {
    auto fallback = [&] { paintPlayerFallback(painter, box); };
    // This branch does not ask for a player, so one that ran in this slot is released at the end
    // of the frame.
    if (inputs.still) {
      paintVideoStill(frame, slot, path, std::nullopt, stillFitForBackground(inputs.fit), box, fallback);
      return;
    }
    const VideoBackgroundPlayer* player = frame.media.videoPlayer(slot, inputs);
    if (!player) {
      fallback();
      return;
    }
    switch (player->phase()) {
      case VideoBackgroundPlayer::Phase::none:
      case VideoBackgroundPlayer::Phase::failed:
        fallback();
        return;
      case VideoBackgroundPlayer::Phase::loading:
        painter.fillRect(box, kVideoLoading);
        return;
      case VideoBackgroundPlayer::Phase::ready:
        break;
    }
    const MpvVideoPlayer* mpv = player->player();
    const QSize natural = mpv ? mpv->naturalSize() : QSize();
    // A null mpv yields an empty size too, so this return also guards the mpv->frame() call
    // further down.
    if (natural.isEmpty()) {
      fallback();
      return;
    }
    const QSizeF size = resolveVideoRenderSize(box.size(), inputs.fit, QSizeF(natural));
    if (size.isEmpty()) {
      fallback();
      return;
    }
    const QImage picture = mpv->frame();
    // Ready with a known size, yet no frame to show: painted like loading rather than as a
    // failure.
    if (picture.isNull()) {
      painter.fillRect(box, kVideoLoading);
      return;
    }
    paintFrameCentred(painter, picture, size, box);
  });
}

void paintVideoFallbackBox(QPainter& painter, const QRectF& box, const QString& text) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in, so the 1 wide border drawn along this path stays inside box.
  const QPainterPath shape = roundedBox(box.adjusted(0.5, 0.5, -0.5, -0.5), kVideoCornerRadius);
  painter.fillPath(shape, kVideoDark);
  painter.setPen(QPen(kFaintBorder, 1));
  painter.drawPath(shape);
  const double icon = std::min(24.0, std::min(box.width(), box.height()) * 0.3);
  QFont font(QStringLiteral("IBM Plex Sans"));
  // For a 100 x 60 box the icon is 18 and the text min(12, 7.2), cut to 7. setPixelSize needs a
  // value above 0, hence the lower bound.
  font.setPixelSize(std::max(1, int(std::min(12.0, box.height() * 0.12))));
  const QFontMetricsF metrics(font);
  const double gap = icon > 0 ? 6 : 0;
  const double total = icon + gap + metrics.height();
  const double top = box.center().y() - total / 2;
  if (icon > 0) {
    za4PaintGlyph(painter, QRectF(box.center().x() - icon / 2, top, icon, icon), TivroIcons::video,
                  kFallbackInk);
  }
  const double inset = 8;
  // A 100 wide box leaves 84 for the text; below 16 the bound of 0 keeps the width from turning
  // negative.
  const QString line = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, box.width() - 2 * inset));
  painter.setFont(font);
  painter.setPen(kFallbackInk);
  painter.drawText(QRectF(box.left() + inset, top + icon + gap, box.width() - 2 * inset, metrics.height()),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line);
  painter.restore();
}

}  // namespace tivro::canvas_detail
