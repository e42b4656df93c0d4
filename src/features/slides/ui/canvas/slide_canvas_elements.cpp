// The four kinds of element on the canvas.
#include <QPainterPath>
#include <cmath>

#include "features/slides/ui/canvas/picture_blur.h"
#include "features/slides/ui/canvas/picture_fit.h"
#include "features/slides/ui/canvas/slide_canvas_parts.h"
#include "features/slides/text/slide_design_space.h"
#include "features/slides/text/slide_text_layout.h"

namespace tivro::canvas_detail {

namespace {

QString elementSlot(const QString& id) { return QStringLiteral("slide-element-") + id; }

// The text drawn into a picture of its own and blurred, for a shadow or a glow. `origin` is
// where the block's top-left goes; lines are drawn at scale `s`. A blur takes out the fine
// detail anyway, so the picture is made at a fraction of the device resolution (a few pixels
// per blur sigma) and scaled up: that keeps a large soft shadow as cheap as a small one.
void paintBlurredText(QPainter& painter, const SlideTextBlock& block, QPointF origin, double s,
                      const QColor& color, QPointF offset, double blur) {
  const QTransform t = painter.combinedTransform();
  const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const double deviceScale = std::max(std::hypot(t.m11(), t.m12()), 1e-6) * dpr;
  const double reduce = std::clamp(std::floor(blur * deviceScale / 2), 1.0, 8.0);
  const double scale = deviceScale / reduce;  // picture pixels per layout pixel
  const double sigma = blur * scale;
  const double margin = std::ceil(3 * sigma) + 1;  // picture pixels
  const QSizeF drawn(block.wrapWidth() * s, block.size().height() * s);
  const QSize size(int(std::ceil(drawn.width() * scale + 2 * margin)),
                   int(std::ceil(drawn.height() * scale + 2 * margin)));
  if (size.isEmpty() || qint64(size.width()) * size.height() > 4096ll * 4096ll) return;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter into(&image);
    into.setRenderHint(QPainter::TextAntialiasing);
    into.translate(margin, margin);
    into.scale(s * scale, s * scale);
    block.draw(into, QPointF(0, 0), color);
  }
  blurPicture(image, sigma);
  const QRectF target(origin.x() + offset.x() - margin / scale, origin.y() + offset.y() - margin / scale,
                      size.width() / scale, size.height() / scale);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image);
  painter.restore();
}

}  // namespace

void paintShapeElement(Frame& frame, const ShapeSlideElement& e, const QRectF& box) {
  QPainter& painter = frame.painter;
  const double s = frame.canvasScale;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor stroke = argb(e.strokeColorValue);
  const double width = finiteOr(e.strokeWidth, 0) * s;
  const bool stroked = e.strokeWidth > 0 && stroke.alpha() != 0 && width > 0;
  auto outline = [&](const QRectF& r) {
    QPainterPath path;
    if (e.kind == SlideShapeKind::ellipse) {
      path.addEllipse(r);
    } else {
      path = roundedBox(r, finiteOr(e.cornerRadius, 0) * s);
    }
    return path;
  };
  painter.fillPath(outline(box), argb(e.fillColorValue));
  const QTransform& toDevice = painter.transform();
  const bool square = e.kind != SlideShapeKind::ellipse && finiteOr(e.cornerRadius, 0) <= 0;
  if (stroked && square && toDevice.type() <= QTransform::TxScale) {
    // An upright square border keeps its edges on whole pixels, as page renderers place them:
    // a 4-pixel border a third of a pixel off would otherwise show as two faint edge lines.
    const QRectF device = toDevice.mapRect(box);
    const auto snap = [](const QRectF& r) {
      return QRectF(QPointF(std::round(r.left()), std::round(r.top())), QPointF(std::round(r.right()), std::round(r.bottom())));
    };
    const double across = width * std::abs(toDevice.m11()), along = width * std::abs(toDevice.m22());
    const QRectF outer = snap(device);
    QRectF inner = snap(device.adjusted(across, along, -across, -along));
    // At least a pixel wide, so a thin border on a small picture of the slide does not vanish.
    inner.setLeft(std::max(inner.left(), outer.left() + 1));
    inner.setTop(std::max(inner.top(), outer.top() + 1));
    inner.setRight(std::min(inner.right(), outer.right() - 1));
    inner.setBottom(std::min(inner.bottom(), outer.bottom() - 1));
    QPainterPath ring;
    ring.addRect(outer);
    if (inner.isValid()) ring.addRect(inner);
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(ring, stroke);
  } else if (stroked) {
    // The stroke lies inside the element's box, as a border does.
    const double half = std::min(width / 2, std::min(box.width(), box.height()) / 2);
    painter.setPen(QPen(stroke, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline(box.adjusted(half, half, -half, -half)));
  }
  painter.restore();
}

void paintImageElement(Frame& frame, const ImageSlideElement& e, const QRectF& box) {
  QPainter& painter = frame.painter;
  const bool cropped = e.crop.isPresent();
  const QString slot = cropped ? QStringLiteral("slide-image-crop-") + e.id : elementSlot(e.id);
  QRectF layoutBox = box;
  if (cropped) {
    // The whole picture is laid out larger, so that the element box shows the uncropped part.
    const double visibleW = std::max(1 - e.crop.left - e.crop.right, 0.05);
    const double visibleH = std::max(1 - e.crop.top - e.crop.bottom, 0.05);
    const double w = box.width() / visibleW;
    const double h = box.height() / visibleH;
    layoutBox = QRectF(box.left() - e.crop.left * w, box.top() - e.crop.top * h, w, h);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Corner radius in canvas pixels: unlike shapes, not scaled with the canvas.
  painter.setClipPath(roundedBox(box, e.cornerRadius), Qt::IntersectClip);
  paintAwaited(frame, elementSlot(e.id), e.filePath, box, [&] {
    // The tint marks the box where the picture leaves it uncovered; a filling picture covers it
    // all, and its own transparent parts (an imported shape, a logo) show the slide beneath.
    if (e.fit != SlideElementFit::fill) painter.fillRect(box, kImageTint);
    if (!paintPicture(frame, slot, e.filePath, e.fit, layoutBox)) paintMissingIcon(painter, box);
  });
  painter.restore();
}

void paintVideoElement(Frame& frame, const VideoSlideElement& e, const QRectF& box) {
  QPainter& painter = frame.painter;
  const QString path = e.filePath.trimmed();
  const QString slot = elementSlot(e.id);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipPath(roundedBox(box, kVideoCornerRadius), Qt::IntersectClip);
  auto border = [&] {
    painter.save();
    painter.setPen(QPen(kFaintBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedBox(box.adjusted(0.5, 0.5, -0.5, -0.5), kVideoCornerRadius));
    painter.restore();
  };
  if (path.isEmpty()) {
    paintVideoFallbackBox(painter, box, QStringLiteral("Video unavailable"));
  } else if (frame.inputs.mode == SlideCanvasMode::thumbnail) {
    paintAwaited(frame, slot, path, box, [&] {
      paintVideoStill(frame, slot, path, e.thumbnailPath, e.fit, box, [&] {
        paintVideoFallbackBox(painter, box, SlideCanvas::videoFileName(e.filePath));
      });
    });
    border();
  } else {
    painter.fillRect(box, kVideoDark);
    VideoBackgroundInputs inputs;
    inputs.path = path;
    inputs.fit = backgroundFitForVideoElement(e.fit);
    inputs.loop = e.loop;
    inputs.autoplay = e.autoplay;
    inputs.volume = e.volume;
    inputs.still = frame.inputs.stillVideo || frame.inputs.mode == SlideCanvasMode::editor;
    paintVideoLayer(frame, slot, box, inputs);
    border();
  }
  painter.restore();
}

namespace {

// The text block with its shadow or glow, in layout coordinates. `box` is the element's box on
// the canvas, `designBox` the same box in design pixels.
void drawTextBlock(QPainter& painter, const TextSlideElement& e, const QRectF& box, QSizeF designBox, double r,
                   double s, const QColor& color) {
  // The fit's own layout, drawn scaled by r and the canvas scale: the lines the fit accepted
  // are the lines drawn, in a thumbnail as on an output.
  const SlideTextBlock block = layOutTextElement(e, designBox, r);
  const double pad = textElementPadding(e, r) * s;
  const double blockHeight = block.size().height() * r * s + 2 * pad;
  const QPointF origin(box.left() + pad, box.top() + (box.height() - blockHeight) / 2 + pad);
  const double k = r * s;

  const double blur = std::clamp(finiteOr(e.blurSigma, 0), 0.0, 24.0) * r * s;
  const QPointF offset(finiteOr(e.shadowOffsetX, 0) * r * s, finiteOr(e.shadowOffsetY, 0) * r * s);
  const QColor shadow = argb(e.shadowColorValue);
  if (shadow.alpha() > 0 && (blur > 0 || !offset.isNull())) {
    if (blur > 0) {
      paintBlurredText(painter, block, origin, k, shadow, offset, blur);
    } else {
      painter.save();
      painter.translate(origin + offset);
      painter.scale(k, k);
      block.draw(painter, QPointF(0, 0), shadow);
      painter.restore();
    }
  } else if (blur > 0 && color.alpha() > 0) {
    QColor glow = color;
    glow.setAlphaF(glow.alphaF() * 0.85);
    paintBlurredText(painter, block, origin, k, glow, QPointF(0, 0), blur);
  }
  painter.save();
  painter.translate(origin);
  painter.scale(k, k);
  block.draw(painter, QPointF(0, 0), color);
  painter.restore();
}

// Everything the drawn text block depends on.
QString textLayerKey(const TextSlideElement& e, const QRectF& box, double r, double s, QSizeF device,
                     const QColor& color, QImage::Format format) {
  const QChar sep(0x1F);
  QString key = e.text;
  for (double v : {e.fontSize, e.lineHeight, e.letterSpacing, e.backgroundPadding, e.blurSigma,
                   e.shadowOffsetX, e.shadowOffsetY, box.width(), box.height(), r, s, device.width(),
                   device.height()}) {
    key += sep;
    key += QString::number(v, 'g', 17);
  }
  key += sep + e.fontFamily + sep;
  key += QString::number(e.fontWeightValue) + u'/' + QString::number(qint64(e.shadowColorValue)) + u'/' +
         QString::number(color.rgba()) + u'/' + QString::number(int(e.textAlign)) + u'/' +
         QString::number(int(e.italic)) + QString::number(int(e.underline)) + u'/' + QString::number(int(format));
  return key;
}

}  // namespace

void paintTextElement(Frame& frame, const TextSlideElement& e, const QRectF& box) {
  QPainter& painter = frame.painter;
  const SlideCanvasInputs& in = frame.inputs;
  const double s = frame.canvasScale;
  const double r = resolveTextElementRenderScaleInDesignSpace(e, in.mode, in.slide);
  const QSizeF designBox = elementDesignBox(e.rect, in.slide);
  const bool editing = in.inlineEditingElementId && *in.inlineEditingElementId == e.id;
  const QColor color = editing ? QColor(Qt::transparent) : argb(e.colorValue);
  const QString fillMedia = e.backgroundMediaPath.trimmed();
  const QColor fill = argb(e.backgroundColorValue);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (fill.alpha() > 0 && fillMedia.isEmpty()) {
    painter.fillPath(roundedBox(box, 6 * s), fill);
  }
  if (!fillMedia.isEmpty()) {
    painter.save();
    painter.setClipPath(roundedBox(box, 6 * s), Qt::IntersectClip);
    paintAwaited(frame, QStringLiteral("slide-text-fill-media-") + e.id, fillMedia, box, [&] {
      paintPicture(frame, QStringLiteral("slide-text-fill-media-") + e.id, fillMedia,
                   SlideElementFit::cover, box);
    });
    painter.restore();
  }

  // The block is drawn once into a picture of the element box (which also clips it) and copied
  // on later frames while nothing it depends on changes.
  const QSizeF device = deviceScale(painter);
  const QSize size(int(std::ceil(box.width() * device.width())), int(std::ceil(box.height() * device.height())));
  if (size.isEmpty() || qint64(size.width()) * size.height() > 4096ll * 4096ll) {
    painter.setClipRect(box, Qt::IntersectClip);
    drawTextBlock(painter, e, box, designBox, r, s, color);
    painter.restore();
    return;
  }
  const QImage::Format format = layerFormat(painter);
  const QImage layer = frame.media.cachedLayer(
      QStringLiteral("slide-text-") + e.id, textLayerKey(e, box, r, s, device, color, format), [&] {
        QImage image(size, format);
        image.fill(Qt::transparent);
        QPainter into(&image);
        into.setRenderHint(QPainter::Antialiasing);
        into.scale(device.width(), device.height());
        into.translate(-box.topLeft());
        drawTextBlock(into, e, box, designBox, r, s, color);
        return image;
      });
  drawDeviceImage(painter,
                  QRectF(box.topLeft(), QSizeF(layer.width() / device.width(), layer.height() / device.height())),
                  layer);
  painter.restore();
}

}  // namespace tivro::canvas_detail
