/*
 * Paints a DrawnScene with a QPainter: the canvas is fitted into the given size, the background is
 * painted, and the visible layers follow from the bottom up, with their geometry taken from the
 * drawn_layout functions. Pictures come through a DrawnPictureSource. One source decodes on the
 * calling thread; the other returns a null picture at once, decodes on the thread pool and then
 * calls `arrived` on the application's thread, so that its owner can paint again.
 * paintSceneInTarget and paintAudienceFrameParts both place scenes with sceneRectInTarget, so
 * stacked scenes and separate parts line up.
 */
#include "scene/drawn_scene_painter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "scene/drawn_layout.h"
#include "scene/drawn_pictures.h"
#include "scene/drawn_text.h"
#include "scene/kept_drawn_pictures.h"

namespace tivro {

namespace {

using drawn::RectF;

// As large as the engine's textures go.
constexpr int kMaxPictureSide = 8192;

QRectF toQt(const RectF& rect) { return QRectF(rect.left, rect.top, rect.width(), rect.height()); }

QColor colorOf(const DrawnColor& color, double opacity) {
  // Values that are not finite become 0 and the rest are clamped, as QColor::fromRgbF expects 0 to
  // 1. Opacity touches the alpha alone: a colour with alpha 0.5 drawn at opacity 0.5 gets 0.25.
  const auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
  return QColor::fromRgbF(float(unit(color.r)), float(unit(color.g)), float(unit(color.b)),
                          float(unit(double(color.a) * opacity)));
}

bool anyCrop(const DrawnCrop& crop) { return crop.left > 0 || crop.top > 0 || crop.right > 0 || crop.bottom > 0; }

QPainterPath roundedBox(const RectF& box, double radius, bool ellipse = false) {
  QPainterPath path;
  if (ellipse) {
    path.addEllipse(toQt(box));
  } else if (radius > 0) {
    path.addRoundedRect(toQt(box), radius, radius);
  } else {
    path.addRect(toQt(box));
  }
  return path;
}

// The picture drawn into `dest`, only inside `box` (its corners rounded by `radius`).
void drawPicture(QPainter& painter, const QImage& image, const QRectF& dest, const QRectF& source, const RectF& box,
                 double radius, double opacity) {
  painter.save();
  // Cover and cropped pictures reach past their box, and this clip cuts them off. It intersects
  // with a clip the caller has set instead of replacing it, and the opacity is multiplied for the
  // same reason; save and restore undo both.
  painter.setClipPath(roundedBox(box, radius), Qt::IntersectClip);
  painter.setOpacity(painter.opacity() * opacity);
  painter.drawImage(dest, image, source);
  painter.restore();
}

void paintBackground(QPainter& painter, const DrawnScene& scene, const RectF& canvasRect, DrawnPictureSource& pictures,
                     double opacity) {
  const DrawnBackground& background = scene.background;
  // A video player beneath shows through.
  if (scene.externalNativeBackgroundVideo) return;
  painter.fillRect(toQt(canvasRect), colorOf(background.color, opacity));
  // A background video is a player's; its picture shows where there is one.
  if (background.imagePath.isEmpty()) return;
  const QImage image = pictures.picture(background.imagePath);
  // The picture may be unreadable or still being decoded; the colour painted above stays in either
  // case.
  if (image.isNull()) return;
  const RectF box = drawn::BackgroundBox(canvasRect, background.margin);
  const RectF dest = drawn::FitRect(float(image.width()), float(image.height()), box, background.fit);
  drawPicture(painter, image, toQt(dest), QRectF(image.rect()), box, 0, opacity);
}

void paintImageLayer(QPainter& painter, const DrawnScene& scene, const RectF& canvasRect, const DrawnLayer& layer,
                     double opacity, float scale, DrawnPictureSource& pictures) {
  if (layer.path.isEmpty()) return;
  const QImage image = pictures.picture(layer.path);
  if (image.isNull()) return;
  const RectF box = drawn::LayerRect(scene, canvasRect, layer);
  // A cropped picture is fitted into a rectangle larger than the box, while drawPicture still
  // clips to `box`. That clip is what removes the cropped edges.
  const RectF placement = anyCrop(layer.crop) ? drawn::CropSourceRect(box, layer.crop) : box;
  const RectF dest = drawn::FitRect(float(image.width()), float(image.height()), placement, layer.fit);
  const double alpha = std::clamp(layer.opacity * opacity, 0.0, 1.0);
  drawPicture(painter, image, toQt(dest), QRectF(image.rect()), box,
              drawn::ImageCornerRadius(box, layer.cornerRadius, scale), alpha);
}

void paintShapeLayer(QPainter& painter, const DrawnScene& scene, const RectF& canvasRect, const DrawnLayer& layer,
                     double opacity, float scale) {
  const drawn::ShapeGeometryResult shape = drawn::ShapeGeometry(drawn::LayerRect(scene, canvasRect, layer), layer, scale);
  // A box 10 high with a stroke of 12 is inset by 5 from both sides and has no height left, so
  // nothing is drawn. Written this way round, the test also stops a NaN size.
  if (!(shape.rect.width() > 0) || !(shape.rect.height() > 0)) return;
  const double alpha = layer.opacity * opacity;
  const QPainterPath path = roundedBox(shape.rect, shape.cornerRadius, layer.ellipse != 0);
  painter.fillPath(path, colorOf(layer.fillColor, alpha));
  // The outline runs along the inset edge, half of it each side, as the engine strokes it.
  if (shape.strokeWidth > 0) painter.strokePath(path, QPen(colorOf(layer.strokeColor, alpha), shape.strokeWidth));
}

// The coverage tinted: the colour where the text has ink, in the coverage's own share.
QImage tinted(const QImage& coverage, const QColor& color) {
  QImage picture(coverage.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(color);
  QPainter painter(&picture);
  // DestinationIn keeps the filled colour in proportion to the coverage's alpha: a colour with
  // alpha 0.5 under coverage of 0.5 ends at 0.25.
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.drawImage(0, 0, coverage);
  painter.end();
  return picture;
}

void paintTextLayer(QPainter& painter, const DrawnScene& scene, const RectF& canvasRect, const DrawnLayer& layer,
                    double opacity, float scale) {
  // The scale goes into the text size and the box is already in target units, so the coverage is
  // drawn below at its own size, without stretching the glyphs.
  const drawn::TextFormat format = drawn::MakeTextFormat(layer, drawn::DrawnTextSize(layer, scale));
  const RectF box = drawn::LayerRect(scene, canvasRect, layer);
  const drawn::InkedCoverage coverage = drawn::RenderLayerCoverage(format, layer, box.width(), box.height());
  if (coverage.image.isNull()) return;
  const double alpha = layer.opacity * opacity;
  const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  // A shadow with neither offset nor blur would lie exactly under the text, so it is left out, as
  // is one that is almost transparent.
  const bool shadow = layer.shadowColor.a > 0.001f &&
                      (std::abs(layer.shadowOffsetX) > 0.001 || std::abs(layer.shadowOffsetY) > 0.001 ||
                       layer.shadowBlur > 0.001);
  // Whole pixels keep the glyphs as sharp as they were laid out.
  if (shadow) {
    // The shadow is painted before the text so that the text covers it. A product that is not
    // finite counts as no offset.
    const double dx = finite(layer.shadowOffsetX * double(scale)), dy = finite(layer.shadowOffsetY * double(scale));
    painter.drawImage(QPointF(std::round(box.left + dx) + coverage.offset.x(),
                              std::round(box.top + dy) + coverage.offset.y()),
                      tinted(coverage.image, colorOf(layer.shadowColor, alpha)));
  }
  painter.drawImage(QPointF(std::round(box.left) + coverage.offset.x(), std::round(box.top) + coverage.offset.y()),
                    tinted(coverage.image, colorOf(layer.color, alpha)));
}

}  // namespace

// No cover size is passed, so a picture keeps its stored size up to 8192 a side and one kept copy
// can serve targets of different sizes.
QImage readDrawnPicture(const QString& path) { return drawn::DecodeImageFile(path, kMaxPictureSide); }

// State that the source shares with its pool tasks. Each task holds it through a shared_ptr, so a
// decode that ends after the source is gone still has a mutex and containers to write to.
struct DrawnPicturesDecodedAside::Core {
  Core(int keep, PictureMemory& memory) : kept(keep, memory) {}
  std::function<void()> arrived;
  std::mutex mutex;  // the decodes under way, and a picture's move from them to `kept`
  bool alive = true;  // read and cleared on the application's thread only
  KeptDrawnPictures kept;  // null: cannot be read
  // A path stays here from the first request until its result is kept, so repeated paints do not
  // start a second decode of it.
  std::set<QString> decoding;
};

DrawnPicturesDecodedAside::DrawnPicturesDecodedAside(std::function<void()> arrived, int keep, PictureMemory& memory)
    : core_(std::make_shared<Core>(keep, memory)) {
  core_->arrived = std::move(arrived);
}

// Does not wait for decodes under way. Their queued calls find `alive` false and skip `arrived`,
// which may refer to an owner that no longer exists. The flag has no lock, so the source has to be
// destroyed on the application's thread.
DrawnPicturesDecodedAside::~DrawnPicturesDecodedAside() { core_->alive = false; }

QImage DrawnPicturesDecodedAside::picture(const QString& path) {
  std::lock_guard lock(core_->mutex);
  // A kept picture may be null, for a file that could not be read. It is returned like the others,
  // so that file is not decoded again at each paint while the entry is kept.
  if (std::optional<QImage> kept = core_->kept.find(path)) return *kept;
  if (!core_->decoding.insert(path).second) return {};
  // The task captures the shared state and not `this`, since the source may be destroyed before it
  // runs.
  QThreadPool::globalInstance()->start([core = core_, path] {
    // Decoding happens outside the lock, so picture() is not held up by a slow file.
    const QImage image = readDrawnPicture(path);
    {
      // Keeping the result and clearing the mark happen under one lock; otherwise a call in
      // between could find neither and start the decode again.
      std::lock_guard lock(core->mutex);
      core->kept.put(path, image, true);
      core->decoding.erase(path);
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    // The queued call runs from the application's event loop, the one thread that may read
    // `alive`, and not inside a paint that is calling picture().
    QMetaObject::invokeMethod(
        application,
        [core] {
          if (core->alive && core->arrived) core->arrived();
        },
        Qt::QueuedConnection);
  });
  return {};
}

DrawnPictureFiles::DrawnPictureFiles(int keep, PictureMemory& memory)
    : kept_(std::make_shared<KeptDrawnPictures>(keep, memory)) {}

QImage DrawnPictureFiles::picture(const QString& path) {
  if (std::optional<QImage> kept = kept_->find(path)) return *kept;
  QImage image = readDrawnPicture(path);
  // Failures are not kept here, so an unreadable file is tried again at the next request.
  if (image.isNull()) return {};
  kept_->put(path, image);
  return image;
}

void paintDrawnScene(QPainter& painter, QSizeF size, const DrawnScene& scene, DrawnPictureSource& pictures,
                     double opacity) {
  // std::clamp would let NaN through, so an opacity that is not finite counts as 0 and nothing is
  // painted.
  opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
  if (opacity == 0 || !(size.width() > 0) || !(size.height() > 0)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const RectF canvasRect = drawn::CanvasRectInTarget(float(size.width()), float(size.height()), scene);
  paintBackground(painter, scene, canvasRect, pictures, opacity);
  const float scale = drawn::CanvasScale(canvasRect, scene);
  for (const DrawnLayer& layer : scene.layers) {
    if (!layer.visible || layer.kind == DrawnLayerKind::Video) continue;  // videos: a player's
    painter.save();
    if (std::isfinite(layer.rotation) && layer.rotation != 0) {
      const RectF box = drawn::LayerRect(scene, canvasRect, layer);
      const QPointF centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
      // The painter applies these to a point in reverse: the layer's centre moves to the origin,
      // the layer turns, and it moves back. The save and restore around each layer keep the
      // rotation from reaching the next one.
      painter.translate(centre);
      painter.rotate(layer.rotation);
      painter.translate(-centre);
    }
    switch (layer.kind) {
      case DrawnLayerKind::Text: paintTextLayer(painter, scene, canvasRect, layer, opacity, scale); break;
      case DrawnLayerKind::Image: paintImageLayer(painter, scene, canvasRect, layer, opacity, scale, pictures); break;
      case DrawnLayerKind::Shape: paintShapeLayer(painter, scene, canvasRect, layer, opacity, scale); break;
      case DrawnLayerKind::Video: break;
    }
    painter.restore();
  }
  painter.restore();
}

QRectF sceneRectInTarget(QSizeF canvas, QSizeF target) {
  if (!(target.width() > 0) || !(target.height() > 0)) return {};
  DrawnScene shape;
  shape.canvasWidth = canvas.width() > 0 ? canvas.width() : 1920.0;
  shape.canvasHeight = canvas.height() > 0 ? canvas.height() : 1080.0;
  const RectF fitted = drawn::CanvasRectInTarget(float(target.width()), float(target.height()), shape);
  // Whole pixels: a scene placed on a half pixel blurs every edge.
  return QRectF(QPointF(std::round(fitted.left), std::round(fitted.top)),
                QPointF(std::round(fitted.right), std::round(fitted.bottom)));
}

void paintSceneInTarget(QPainter& painter, QSizeF target, QSizeF canvas, const std::vector<DrawnScene>& layers,
                        DrawnPictureSource& pictures) {
  // The black shows as bars wherever the fitted canvas leaves the target free, and it fills the
  // whole target when the box is empty.
  painter.fillRect(QRectF(QPointF(), target), Qt::black);
  const QRectF box = sceneRectInTarget(canvas, target);
  if (box.isEmpty()) return;
  painter.save();
  // paintDrawnScene draws from the origin, so the painter is moved to the box first. Each scene
  // then fits its own canvas into that same box.
  painter.translate(box.topLeft());
  for (const DrawnScene& drawn : layers) paintDrawnScene(painter, box.size(), drawn, pictures);
  painter.restore();
}

std::vector<DrawnScene> AudienceLayerScenes::stacked() const {
  // The order is the painting order: what comes later covers what came before.
  std::vector<DrawnScene> layers;
  if (under) layers.push_back(*under);
  layers.push_back(slide);
  if (over) layers.push_back(*over);
  return layers;
}

drawn::AudienceFrameParts paintAudienceFrameParts(QSizeF target, qreal ratio, QSizeF canvas,
                                                  const AudienceLayerScenes& layers, DrawnPictureSource& pictures) {
  // One box is worked out for the parts together, so they match when laid over each other.
  const QRectF box = sceneRectInTarget(canvas, target);
  const auto part = [&](const DrawnScene& scene) {
    // The image is sized in device pixels, and the ratio set on it lets the painter go on in
    // target units: 960 × 540 at a ratio of 2 gives 1920 × 1080 pixels.
    QImage image((target * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory, so it is cleared first. An empty box then gives a
    // fully transparent part of the usual size.
    image.fill(Qt::transparent);
    if (box.isEmpty()) return image;
    QPainter painter(&image);
    painter.translate(box.topLeft());
    paintDrawnScene(painter, box.size(), scene, pictures);
    return image;
  };
  drawn::AudienceFrameParts parts;
  if (layers.under) parts.under = part(*layers.under);
  parts.slide = part(layers.slide);
  if (layers.over) parts.over = part(*layers.over);
  return parts;
}

}  // namespace tivro

