/*
 * Paints audience scenes into offscreen frames, separate layer parts and monitor pictures, or
 * leaves them to the toolkit's renderer. projectorLayersOf makes that choice for all three: when
 * it gives layers the scene is painted from them, and when it gives none a frame or parts request
 * goes on to the toolkit, while the monitor painter answers with nothing. The frame renderer and
 * the monitor painter each keep a scene builder and a picture store of their own across calls. The
 * two override functions at the end put these classes behind their providers.
 */
#include "features/output_windows/ui/audience_scene_frame_renderer.h"

#include <QPainter>

#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"
#include "features/output_windows/services/native_audience_host.h"

namespace tivro {

namespace {

// The engine draws no text without a slide it can read; the toolkit's frame shows the scene's
// words then.
bool textsWithoutSlide(const ManagedOutputScene& scene, const AudienceScene& shown) {
  // A slide id counts even when the body is blank, since a slide was then named but none is there
  // to draw. A body of spaces with no slide id gives false, and the scene is drawn with an empty
  // slide layer.
  return !shown.slide && (scene.slideId || !scene.body.trimmed().isEmpty());
}

}  // namespace

AudienceSceneFrameRenderer::AudienceSceneFrameRenderer(std::shared_ptr<ToolkitManagedOutputFrameRenderer> toolkit)
    : toolkit_(std::move(toolkit)) {}

std::optional<AudienceLayerScenes> projectorLayersOf(const ManagedOutputScene& scene, bool playsVideo,
                                                     VovazovorSceneBuilder& builder) {
  // The test for a published audience scene has to stand before textsWithoutSlide, whose argument
  // dereferences it.
  if (scene.kind == ManagedOutputSceneKind::stageConfidence || !scene.audience || playsVideo ||
      textsWithoutSlide(scene, *scene.audience)) {
    return std::nullopt;
  }
  const AudienceScene& audience = *scene.audience;
  // Without a slide the middle layer is an empty scene, so the media below and the cards above are
  // still drawn.
  return AudienceLayerScenes{
      .under = audience.media,
      .slide = audience.slide ? builder.buildScene(*audience.slide) : VovazovorSceneBuilder::buildEmptyScene(),
      .over = audience.overlay()};
}

QCoro::Task<std::optional<ManagedOutputFrame>> AudienceSceneFrameRenderer::renderSceneFrame(
    std::optional<ManagedOutputScene> scene, SceneFrameOptions options) {
  if (!scene) co_return std::nullopt;
  // Videos that play in the frame are the toolkit's players.
  const bool playsVideo = !options.preferNativeVideoPaths && audienceSceneHasVideoContent(scene);
  // With preferNativeVideoPaths set, playsVideo is false, so a scene with video can still get its
  // layers here.
  std::optional<AudienceLayerScenes> layers = projectorLayersOf(*scene, playsVideo, builder_);
  if (!layers) {
    // The scene is moved away here, which works only because this branch returns before the code
    // below reads it.
    QCoro::Task<std::optional<ManagedOutputFrame>> toolkit = toolkit_->renderSceneFrame(std::move(scene), options);
    std::optional<ManagedOutputFrame> frame = co_await std::move(toolkit);
    co_return frame;
  }
  // The content function holds its own share of the picture store, and the layers and canvas by
  // value, so it does not reach back into this renderer while the frame is awaited.
  const std::shared_ptr<DrawnPictureFiles> pictures = pictures_;
  const FrameContent content = [layers = layers->stacked(), canvas = scene->audience->canvas(), pictures](
                                   QPainter& painter, const QRectF& box, SlideCanvasMedia&) {
    painter.save();
    // paintSceneInTarget is given a size but no position, so the painter's origin moves to the box
    // first; save and restore keep that shift from whatever is painted next.
    painter.translate(box.topLeft());
    paintSceneInTarget(painter, box.size(), canvas, layers, *pictures);
    painter.restore();
  };
  QCoro::Task<std::optional<ManagedOutputFrame>> rendering =
      toolkit_->renderSceneContent(content, options.format, options.logicalSize);
  std::optional<ManagedOutputFrame> frame = co_await std::move(rendering);
  co_return frame;
}

QCoro::Task<std::optional<drawn::AudienceFrameParts>> AudienceSceneFrameRenderer::renderSceneParts(
    std::optional<ManagedOutputScene> scene, SceneFrameOptions options) {
  if (!scene) co_return std::nullopt;
  const bool playsVideo = !options.preferNativeVideoPaths && audienceSceneHasVideoContent(scene);
  const std::optional<AudienceLayerScenes> layers = projectorLayersOf(*scene, playsVideo, builder_);
  if (!layers) {
    QCoro::Task<std::optional<drawn::AudienceFrameParts>> toolkit = toolkit_->renderSceneParts(std::move(scene), options);
    std::optional<drawn::AudienceFrameParts> parts = co_await std::move(toolkit);
    co_return parts;
  }
  // Nothing is awaited on this path. The layers stay apart instead of being stacked, and are
  // painted at the default frame size when the options name none.
  co_return paintAudienceFrameParts(options.logicalSize.value_or(kDefaultOutputFrameSize), 1.0,
                                    scene->audience->canvas(), *layers, *pictures_);
}

QCoro::Task<std::optional<ManagedOutputFrame>> AudienceSceneFrameRenderer::renderSlideFrame(std::optional<Slide> slide) {
  QCoro::Task<std::optional<ManagedOutputFrame>> toolkit = toolkit_->renderSlideFrame(std::move(slide));
  std::optional<ManagedOutputFrame> frame = co_await std::move(toolkit);
  co_return frame;
}

AudienceSceneMonitorPainter::AudienceSceneMonitorPainter(std::function<void()> arrived)
    : pictures_(std::move(arrived)) {}

// Paints large, then shrinks: a 400 by 300 monitor is laid out at 4:3 within the default frame
// size, and at a ratio of 2 its parts come back as 800 by 600 pixels.
std::optional<drawn::AudienceFrameParts> AudienceSceneMonitorPainter::parts(const ManagedOutputScene& scene, QSize size,
                                                                          qreal ratio) {
  // The negated comparison turns away a NaN ratio along with 0 and negative ones.
  if (size.isEmpty() || !(ratio > 0)) return std::nullopt;
  // The scene as an output of the monitor's shape would show it, at the frames' size.
  const QSizeF logical = QSizeF(size).scaled(kDefaultOutputFrameSize, Qt::KeepAspectRatio);
  // There is no native video option here, so any scene with video content yields no parts.
  const std::optional<AudienceLayerScenes> layers =
      projectorLayersOf(scene, audienceSceneHasVideoContent(scene), builder_);
  if (!layers) return std::nullopt;
  // Drawn as large as the projector's frame and shrunk, as a picture of the projector would be:
  // glyphs drawn straight at a monitor's few pixels cover them otherwise.
  drawn::AudienceFrameParts parts = paintAudienceFrameParts(logical, 1.0, scene.audience->canvas(), *layers, pictures_);
  // The logical size already has the monitor's shape, so scaling to exactly these pixels without
  // regard to aspect corrects rounding at most.
  const QSize pixels = (QSizeF(size) * ratio).toSize();
  for (QImage* part : {&parts.under, &parts.slide, &parts.over}) {
    if (part->isNull()) continue;
    *part = part->scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Set after the scaling, which counts in pixels: 800 pixels at a ratio of 2 then draw as 400
    // wide, the monitor's own width.
    part->setDevicePixelRatio(ratio);
  }
  return parts;
}

Override audienceSceneFrameRendererOverride() {
  return managedOutputFrameRendererProvider.overrideWith([](Ref& ref) -> std::shared_ptr<ManagedOutputFrameRenderer> {
    return std::make_shared<AudienceSceneFrameRenderer>(
        std::make_shared<ToolkitManagedOutputFrameRenderer>(ref.read(slideCanvasServicesProvider)));
  });
}

Override audienceSceneMonitorPainterOverride() {
  return audienceMonitorPainterProvider.overrideWith([](Ref&) -> AudienceMonitorPainterFactory {
    // A factory is provided rather than a painter, so each call makes a painter with its own
    // builder, picture store and callback.
    return [](std::function<void()> arrived) -> std::unique_ptr<AudienceMonitorPainter> {
      return std::make_unique<AudienceSceneMonitorPainter>(std::move(arrived));
    };
  });
}

}  // namespace tivro
