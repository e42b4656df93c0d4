/*
 * Draws a whole output scene, either at once or split into the parts a transition moves apart.
 * Stage scenes go to the confidence layout; all others go through one layer painter, which fixes
 * the stacking order for both forms. The monitor canvas adds clipping, a black ground and scaling
 * from a design size, while the offscreen canvas passes its box straight on. In the split form
 * each part gets a picture of its own, so the painter's scale has to be set for each one.
 */
#include "features/output_management/ui/managed_output_scene_canvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "features/output_management/ui/audience_layer_media.h"
#include "features/output_management/ui/stage_confidence_layout.h"

namespace tivro {

namespace {

constexpr double kWideAspect = 16.0 / 9.0;

// Zero, negative, infinite and NaN sizes are refused, as they would give a scale that cannot be
// drawn with.
bool usable(double value) { return std::isfinite(value) && value > 0; }

// The largest 16:9 box centred in `box`.
QRectF wideBoxIn(const QRectF& box) {
  // The tighter side decides: 1600 x 450 gives 800 x 450, and 1000 x 900 gives 1000 x 562.5.
  const double width = std::min(box.width(), box.height() * kWideAspect);
  const double height = width / kWideAspect;
  return {box.center().x() - width / 2, box.center().y() - height / 2, width, height};
}

}  // namespace

std::optional<AudienceSlideLayerInputs> sceneSlideLayer(const ManagedOutputScene& scene, bool stillVideo,
                                                        bool nativeBackgroundVideo) {
  std::optional<Slide> slide = scene.slide ? std::optional<Slide>(*scene.slide) : std::nullopt;
  // A title alone makes no layer. A slide id without its slide does, and if title and body are
  // empty too, the slide view then shows its waiting line.
  if (!slide && !scene.slideId && scene.body.trimmed().isEmpty()) return std::nullopt;
  return AudienceSlideLayerInputs{.slide = std::move(slide),
                                  .title = scene.title,
                                  .subtitle = scene.nextBody,
                                  .body = scene.body,
                                  .nativeBackgroundVideo = nativeBackgroundVideo,
                                  .stillVideo = stillVideo};
}

void paintPresentationSceneLayers(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene,
                                  bool stillVideo, bool nativeVideo, AudienceLayerMedia& media, SceneLayerPart part) {
  const auto drawn = [part](SceneLayerPart layer) { return part == SceneLayerPart::all || part == layer; };
  const std::optional<AudienceSlideLayerInputs> slideLayer = sceneSlideLayer(scene, stillVideo, nativeVideo);
  // Only for a full paint: a single part must stay clear where it has nothing, or it would hide
  // the parts beneath it.
  if (part == SceneLayerPart::all && !slideLayer && !scene.mediaLayer) painter.fillRect(box, Qt::black);
  // From here on the order is the stacking order, lowest layer first.
  if (scene.mediaLayer && drawn(SceneLayerPart::under)) {
    AudienceMediaLayerView::paint(painter, box, *scene.mediaLayer, nativeVideo, stillVideo, media.mediaLayer());
  }
  if (slideLayer && drawn(SceneLayerPart::slide)) AudienceSlideLayerView::paint(painter, box, *slideLayer, media.slide());
  if (!drawn(SceneLayerPart::over)) return;
  if (scene.propsLayer) AudiencePropsLayerView::paint(painter, box, *scene.propsLayer, media.props());
  if (scene.messageLayer) AudienceMessageLayerView::paint(painter, box, *scene.messageLayer);
}

void ManagedOutputSceneCanvas::paint(QPainter& painter, const QRectF& box,
                                     const ManagedOutputSceneCanvasInputs& inputs, AudienceLayerMedia& media) {
  // The clip and transform set below must not leak into what the caller paints next.
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.fillRect(box, Qt::black);
  if (inputs.scene && inputs.scene->kind == ManagedOutputSceneKind::stageConfidence) {
    // The frame has the same 16:9 shape as the 1280 x 720 layout, so both scale factors agree: a
    // 640 x 360 frame gives 0.5 each way. What is left of the box stays black.
    const QRectF frame = wideBoxIn(box);
    painter.translate(frame.topLeft());
    painter.scale(frame.width() / 1280, frame.height() / 720);
    StageConfidenceLayout::paint(painter, QRectF(0, 0, 1280, 720), *inputs.scene, StageConfidenceLayoutMode::preview);
  } else if (inputs.scene && usable(box.width()) && usable(box.height())) {
    const QSizeF design = audienceDesignSize(box.size());
    painter.translate(box.topLeft());
    painter.scale(box.width() / design.width(), box.height() / design.height());
    // Roles other than the audience get still video whatever the input says.
    const bool still = inputs.stillVideo || inputs.role != ManagedOutputRole::audience;
    paintPresentationSceneLayers(painter, QRectF(QPointF(0, 0), design), *inputs.scene, still, false, media);
  }
  painter.restore();
}

// Parts without a layer are left as null pictures, except the slide part, which is made even when
// it ends up clear.
drawn::AudienceFrameParts presentationSceneParts(const ManagedOutputScene& scene, QSize pixels, qreal ratio,
                                                 const std::function<void(QPainter&, SceneLayerPart)>& paint) {
  const auto part = [&](SceneLayerPart which) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Lets `paint` work in logical units: 3840 pixels at ratio 2 are 1920 units wide. It must be
    // set before the painter is opened.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, and the layers do not cover all of them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, which);
    painter.end();
    return image;
  };
  drawn::AudienceFrameParts parts;
  if (scene.mediaLayer) parts.under = part(SceneLayerPart::under);
  parts.slide = part(SceneLayerPart::slide);
  if (scene.propsLayer || scene.messageLayer) parts.over = part(SceneLayerPart::over);
  return parts;
}

drawn::AudienceFrameParts ManagedOutputSceneCanvas::paintParts(QSizeF size, qreal ratio,
                                                               const ManagedOutputSceneCanvasInputs& inputs,
                                                               AudienceLayerMedia& media) {
  const QRectF box(QPointF(0, 0), size);
  const QSize pixels = (size * ratio).toSize();
  // These cases have no layers to split, so paint() draws them whole, black ground included, and
  // the result travels as the slide part.
  if (!inputs.scene || inputs.scene->kind == ManagedOutputSceneKind::stageConfidence || !usable(size.width()) ||
      !usable(size.height())) {
    QImage whole(pixels, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(ratio);
    QPainter painter(&whole);
    paint(painter, box, inputs, media);
    painter.end();
    return {.slide = std::move(whole)};
  }
  const QSizeF design = audienceDesignSize(size);
  // The same rule as in paint(), so a scene looks alike whole and in parts.
  const bool still = inputs.stillVideo || inputs.role != ManagedOutputRole::audience;
  return presentationSceneParts(*inputs.scene, pixels, ratio, [&](QPainter& painter, SceneLayerPart which) {
    painter.scale(size.width() / design.width(), size.height() / design.height());
    paintPresentationSceneLayers(painter, QRectF(QPointF(0, 0), design), *inputs.scene, still, false, media, which);
  });
}

// Sets no clip, scale or black ground, so the caller prepares the painter. Video is not held still
// here.
void OffscreenManagedOutputSceneCanvas::paint(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene,
                                              bool preferNativeVideoPaths, AudienceLayerMedia& media) {
  if (scene.kind == ManagedOutputSceneKind::stageConfidence) {
    StageConfidenceLayout::paint(painter, box, scene, StageConfidenceLayoutMode::preview);
    return;
  }
  paintPresentationSceneLayers(painter, box, scene, false, preferNativeVideoPaths, media);
}

}  // namespace tivro
