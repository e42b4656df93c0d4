#pragma once
// The canvas's painting steps, shared by its source files. Not for use outside the canvas.
#include <QColor>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <memory>

#include "features/slides/ui/canvas/slide_canvas.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"

namespace tivro::canvas_detail {

// Colours of the canvas's own pieces (fallbacks, markers, borders).
inline const QColor kMarkerBlack = QColor::fromRgba(0xFF000000);
inline const QColor kVideoDark = QColor::fromRgba(0xFF15171B);
inline const QColor kVideoLoading = QColor::fromRgba(0xFF0A0B0D);
inline const QColor kFaintBorder = QColor::fromRgba(0x1FFFFFFF);
inline const QColor kFallbackInk = QColor::fromRgba(0xB3FFFFFF);
inline const QColor kImageTint = QColor::fromRgba(0x22111111);
inline constexpr double kVideoCornerRadius = 4;

struct Frame {
  QPainter& painter;
  SlideCanvasMedia& media;
  const SlideCanvasInputs& inputs;
  QSizeF space;        // W, H
  double canvasScale;  // s
};

QColor argb(qint64 value);

// How many device pixels one layout pixel covers along each axis (pixel ratio included).
QSizeF deviceScale(const QPainter& painter);
// The premultiplied format pictures are kept in for this painter's device, so drawing them is
// a copy: the device's own when it is a premultiplied 32-bit image.
QImage::Format layerFormat(const QPainter& painter);
// Draws a picture made at device resolution into `target` (layout coordinates): a plain copy
// at a whole device pixel when the painter only translates, else resampled.
void drawDeviceImage(QPainter& painter, const QRectF& target, const QImage& image);
QPainterPath roundedBox(const QRectF& box, double radius);

// AwaitedMedia around `layers`: black while the file is absent (the missing marker instead in
// the editor, unless it is being downloaded), the layers fading in once it is there.
void paintAwaited(Frame& frame, const QString& slot, const QString& path, const QRectF& box,
                  const std::function<void()>& layers);
// A black box with the missing-media icon centred.
void paintMissingMarker(QPainter& painter, const QRectF& box);
void paintMissingIcon(QPainter& painter, const QRectF& box);

// The picture of `slot` at `path` drawn with `fit` into `box`. Answers false when the file
// could not be decoded (nothing was drawn); while decoding, the slot's previous picture is drawn.
bool paintPicture(Frame& frame, const QString& slot, const QString& path, SlideElementFit fit,
                  const QRectF& box);

// SlideCanvasVideoBackground: the video layer for `inputs` in `box`.
void paintVideoLayer(Frame& frame, const QString& slot, const QRectF& box,
                     const VideoBackgroundInputs& inputs);
// VideoThumbnailFrame: the still of a video, or `fallback` while there is none.
void paintVideoStill(Frame& frame, const QString& slot, const QString& videoPath,
                     const std::optional<QString>& thumbnailPath, SlideElementFit fit,
                     const QRectF& box, const std::function<void()>& fallback);
// The dark box with the video-file icon above one line of text.
void paintVideoFallbackBox(QPainter& painter, const QRectF& box, const QString& text);

void paintShapeElement(Frame& frame, const ShapeSlideElement& element, const QRectF& box);
void paintImageElement(Frame& frame, const ImageSlideElement& element, const QRectF& box);
void paintVideoElement(Frame& frame, const VideoSlideElement& element, const QRectF& box);
void paintTextElement(Frame& frame, const TextSlideElement& element, const QRectF& box);

}  // namespace tivro::canvas_detail
