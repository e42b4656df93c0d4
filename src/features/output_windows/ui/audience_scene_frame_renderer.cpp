#include "features/output_windows/ui/audience_scene_frame_renderer.h"

#include <QPainter>

#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"
#include "features/output_windows/services/native_audience_host.h"

namespace tivro {

namespace {

// The engine draws no text without a slide it can read; the toolkit's frame shows the scene's
// words then.
bool textsWithoutSlide(const ManagedOutputScene& scene, const AudienceScene& shown) {
  return !shown.slide && (scene.slideId || !scene.body.trimmed().isEmpty());
}

}  // namespace

AudienceSceneFrameRenderer::AudienceSceneFrameRenderer(std::shared_ptr<ToolkitManagedOutputFrameRenderer> toolkit)
    : toolkit_(std::move(toolkit)) {}

std::optional<std::vector<DrawnScene>> projectorLayersOf(const ManagedOutputScene& scene, bool playsVideo,
                                                         VovazovorSceneBuilder& builder) {
  if (scene.kind == ManagedOutputSceneKind::stageConfidence || !scene.audience || playsVideo ||
      textsWithoutSlide(scene, *scene.audience)) {
    return std::nullopt;
  }
  const AudienceScene& audience = *scene.audience;
  // Bottom first, as the projector stacks them.
  std::vector<DrawnScene> layers;
  if (audience.media) layers.push_back(*audience.media);
  layers.push_back(audience.slide ? builder.buildScene(*audience.slide) : VovazovorSceneBuilder::buildEmptyScene());
  if (std::optional<DrawnScene> overlay = audience.overlay()) layers.push_back(std::move(*overlay));
  return layers;
}

QCoro::Task<std::optional<ManagedOutputFrame>> AudienceSceneFrameRenderer::renderSceneFrame(
    std::optional<ManagedOutputScene> scene, SceneFrameOptions options) {
  if (!scene) co_return std::nullopt;
  // Videos that play in the frame are the toolkit's players.
  const bool playsVideo = !options.preferNativeVideoPaths && audienceSceneHasVideoContent(scene);
  std::optional<std::vector<DrawnScene>> layers = projectorLayersOf(*scene, playsVideo, builder_);
  if (!layers) {
    QCoro::Task<std::optional<ManagedOutputFrame>> toolkit = toolkit_->renderSceneFrame(std::move(scene), options);
    std::optional<ManagedOutputFrame> frame = co_await std::move(toolkit);
    co_return frame;
  }
  const std::shared_ptr<DrawnPictureFiles> pictures = pictures_;
  const FrameContent content = [layers = std::move(*layers), canvas = scene->audience->canvas(), pictures](
                                   QPainter& painter, const QRectF& box, SlideCanvasMedia&) {
    painter.save();
    painter.translate(box.topLeft());
    paintSceneInTarget(painter, box.size(), canvas, layers, *pictures);
    painter.restore();
  };
  QCoro::Task<std::optional<ManagedOutputFrame>> rendering =
      toolkit_->renderSceneContent(content, options.format, options.logicalSize, options.stream);
  std::optional<ManagedOutputFrame> frame = co_await std::move(rendering);
  co_return frame;
}

QCoro::Task<std::optional<ManagedOutputFrame>> AudienceSceneFrameRenderer::renderSlideFrame(std::optional<Slide> slide) {
  QCoro::Task<std::optional<ManagedOutputFrame>> toolkit = toolkit_->renderSlideFrame(std::move(slide));
  std::optional<ManagedOutputFrame> frame = co_await std::move(toolkit);
  co_return frame;
}

AudienceSceneMonitorPainter::AudienceSceneMonitorPainter(std::function<void()> arrived)
    : pictures_(std::move(arrived)) {}

std::optional<QImage> AudienceSceneMonitorPainter::picture(const ManagedOutputScene& scene, QSize size, qreal ratio) {
  if (size.isEmpty() || !(ratio > 0)) return std::nullopt;
  // The scene as an output of the monitor's shape would show it, at the frames' size.
  const QSizeF logical = QSizeF(size).scaled(kDefaultOutputFrameSize, Qt::KeepAspectRatio);
  const std::optional<std::vector<DrawnScene>> layers =
      projectorLayersOf(scene, audienceSceneHasVideoContent(scene), builder_);
  if (!layers) return std::nullopt;
  // Drawn as large as the projector's frame and shrunk, as a picture of the projector would be:
  // glyphs drawn straight at a monitor's few pixels cover them otherwise.
  QImage frame(logical.toSize(), QImage::Format_RGB32);
  QPainter painter(&frame);
  paintSceneInTarget(painter, logical, scene.audience->canvas(), *layers, pictures_);
  painter.end();
  QImage image = frame.scaled((QSizeF(size) * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image.setDevicePixelRatio(ratio);
  return image;
}

Override audienceSceneFrameRendererOverride() {
  return managedOutputFrameRendererProvider.overrideWith([](Ref& ref) -> std::shared_ptr<ManagedOutputFrameRenderer> {
    return std::make_shared<AudienceSceneFrameRenderer>(
        std::make_shared<ToolkitManagedOutputFrameRenderer>(ref.read(slideCanvasServicesProvider)));
  });
}

Override audienceSceneMonitorPainterOverride() {
  return audienceMonitorPainterProvider.overrideWith([](Ref&) -> AudienceMonitorPainterFactory {
    return [](std::function<void()> arrived) -> std::unique_ptr<AudienceMonitorPainter> {
      return std::make_unique<AudienceSceneMonitorPainter>(std::move(arrived));
    };
  });
}

}  // namespace tivro
