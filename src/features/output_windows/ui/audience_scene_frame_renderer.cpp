#include "features/output_windows/ui/audience_scene_frame_renderer.h"

#include <QPainter>

#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"
#include "features/output_windows/services/audience_engine_layers.h"
#include "features/output_windows/services/native_audience_host.h"

namespace tivro {

namespace {

// The engine draws no text without a slide it can read; the toolkit's frame shows the scene's
// words then.
bool textsWithoutSlide(const ManagedOutputScene& scene, const std::optional<ManagedOutputScene>& shown) {
  return !(shown && shown->slide) && (scene.slideId || !scene.body.trimmed().isEmpty());
}

}  // namespace

AudienceSceneFrameRenderer::AudienceSceneFrameRenderer(std::shared_ptr<ToolkitManagedOutputFrameRenderer> toolkit)
    : toolkit_(std::move(toolkit)) {}

QCoro::Task<std::optional<ManagedOutputFrame>> AudienceSceneFrameRenderer::renderSceneFrame(
    std::optional<ManagedOutputScene> scene, SceneFrameOptions options) {
  if (!scene) co_return std::nullopt;
  const std::optional<ManagedOutputScene> shown = nativeAudienceSceneOf(scene);
  // Videos that play in the frame are the toolkit's players.
  const bool playsVideo = !options.preferNativeVideoPaths && audienceSceneHasVideoContent(scene);
  if (scene->kind == ManagedOutputSceneKind::stageConfidence || playsVideo || textsWithoutSlide(*scene, shown)) {
    QCoro::Task<std::optional<ManagedOutputFrame>> toolkit = toolkit_->renderSceneFrame(std::move(scene), options);
    std::optional<ManagedOutputFrame> frame = co_await std::move(toolkit);
    co_return frame;
  }
  const QSizeF size = options.logicalSize.value_or(kDefaultOutputFrameSize);
  const AudienceScene audience = buildAudienceScene(audienceSceneInputsOf(shown, size, {}), builder_);
  // Bottom first, as the projector stacks them: the media layer, the slide, the cards.
  std::vector<DrawnScene> scenes;
  if (audience.media) scenes.push_back(*audience.media);
  scenes.push_back(audience.slide ? builder_.buildScene(*audience.slide) : VovazovorSceneBuilder::buildEmptyScene());
  if (std::optional<DrawnScene> overlay = audience.overlay()) scenes.push_back(std::move(*overlay));
  const std::shared_ptr<DrawnPictureFiles> pictures = pictures_;
  const FrameContent content = [scenes = std::move(scenes), pictures](QPainter& painter, const QRectF& box,
                                                                      SlideCanvasMedia&) {
    painter.fillRect(box, Qt::black);
    painter.save();
    painter.translate(box.topLeft());
    for (const DrawnScene& drawn : scenes) paintDrawnScene(painter, box.size(), drawn, *pictures);
    painter.restore();
  };
  QCoro::Task<std::optional<ManagedOutputFrame>> rendering =
      toolkit_->renderSceneContent(content, options.format, options.logicalSize);
  std::optional<ManagedOutputFrame> frame = co_await std::move(rendering);
  co_return frame;
}

QCoro::Task<std::optional<ManagedOutputFrame>> AudienceSceneFrameRenderer::renderSlideFrame(std::optional<Slide> slide) {
  QCoro::Task<std::optional<ManagedOutputFrame>> toolkit = toolkit_->renderSlideFrame(std::move(slide));
  std::optional<ManagedOutputFrame> frame = co_await std::move(toolkit);
  co_return frame;
}

Override audienceSceneFrameRendererOverride() {
  return managedOutputFrameRendererProvider.overrideWith([](Ref& ref) -> std::shared_ptr<ManagedOutputFrameRenderer> {
    return std::make_shared<AudienceSceneFrameRenderer>(
        std::make_shared<ToolkitManagedOutputFrameRenderer>(ref.read(slideCanvasServicesProvider)));
  });
}

}  // namespace tivro
