/*
 * Renders scenes, slides and free content to frames without a window. Scene work shares one kept
 * session, so decoded pictures and running videos carry over as long as the size stays the same; a
 * slide frame uses a throw-away session instead. Scene parts borrow only the layer media of the
 * kept session and are drawn into pictures of their own. The coroutines do their drawing before
 * they return, without suspending in between, except where parts are handed to the base class.
 */
#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"

#include <QPainter>
#include <algorithm>

#include "features/output_management/ui/managed_output_scene_canvas.h"
#include "features/slides/ui/canvas/slide_canvas.h"

namespace tivro {

ToolkitManagedOutputFrameRenderer::ToolkitManagedOutputFrameRenderer(SlideCanvasServices services)
    : services_(std::move(services)) {}

QCoro::Task<std::optional<ManagedOutputFrame>> ToolkitManagedOutputFrameRenderer::renderSceneFrame(
    std::optional<ManagedOutputScene> scene, SceneFrameOptions options) {
  if (!scene) co_return std::nullopt;
  PersistentWidgetFrameSession& session = resolveSceneSession(options.logicalSize.value_or(kDefaultOutputFrameSize));
  AudienceLayerMedia& media = session.layerMedia();
  const bool preferNative = options.preferNativeVideoPaths;
  const ManagedOutputScene& shown = *scene;
  // Uses the session's full layer media, since the media passed to the callback is the slide
  // layer's alone. The captured references hold because render() calls this before it returns.
  const FrameContent content = [&shown, &media, preferNative](QPainter& painter, const QRectF& box, SlideCanvasMedia&) {
    painter.fillRect(box, Qt::black);
    OffscreenManagedOutputSceneCanvas::paint(painter, box, shown, preferNative, media);
  };
  std::optional<ManagedOutputFrame> frame = session.render(content, options.format);
  co_return frame;
}

QCoro::Task<std::optional<drawn::AudienceFrameParts>> ToolkitManagedOutputFrameRenderer::renderSceneParts(
    std::optional<ManagedOutputScene> scene, SceneFrameOptions options) {
  const QSizeF size = options.logicalSize.value_or(kDefaultOutputFrameSize);
  // Cuts to whole pixels: 1919.9 gives 1919. A negative side becomes 0, which makes the size empty
  // and leads to the base class below.
  const QSize pixels(int(std::max(0.0, size.width())), int(std::max(0.0, size.height())));
  if (!scene || scene->kind == ManagedOutputSceneKind::stageConfidence || pixels.isEmpty()) {
    QCoro::Task<std::optional<drawn::AudienceFrameParts>> whole =
        ManagedOutputFrameRenderer::renderSceneParts(std::move(scene), options);
    std::optional<drawn::AudienceFrameParts> parts = co_await std::move(whole);
    co_return parts;
  }
  // Taken from the same session as whole frames of this size, so changing between the two forms
  // keeps pictures and videos going.
  AudienceLayerMedia& media = resolveSceneSession(size).layerMedia();
  const bool preferNative = options.preferNativeVideoPaths;
  co_return presentationSceneParts(*scene, pixels, 1.0, [&](QPainter& painter, SceneLayerPart which) {
    paintPresentationSceneLayers(painter, QRectF(QPointF(0, 0), size), *scene, false, preferNative, media, which);
  });
}

QCoro::Task<std::optional<ManagedOutputFrame>> ToolkitManagedOutputFrameRenderer::renderSlideFrame(
    std::optional<Slide> slide) {
  if (!slide) co_return std::nullopt;
  // The slide is moved into the inputs, which outlive the render call that refers to them.
  const SlideCanvasInputs inputs{.slide = std::move(*slide), .mode = SlideCanvasMode::thumbnail};
  std::optional<ManagedOutputFrame> frame = renderWidgetFrame(
      [&inputs](QPainter& painter, const QRectF& box, SlideCanvasMedia& media) {
        SlideCanvas::paint(painter, box, inputs, media);
      },
      services_, kDefaultOutputFrameSize);
  co_return frame;
}

// Draws in the session that scenes use, so content of another size replaces that session and its
// media.
QCoro::Task<std::optional<ManagedOutputFrame>> ToolkitManagedOutputFrameRenderer::renderSceneContent(
    FrameContent content, ManagedOutputFrameFormat format, std::optional<QSizeF> logicalSize) {
  PersistentWidgetFrameSession& session = resolveSceneSession(logicalSize.value_or(kDefaultOutputFrameSize));
  std::optional<ManagedOutputFrame> frame = session.render(content, format);
  co_return frame;
}

// Keeps one session at a time. Asking for 1280 x 720 after 1920 x 1080 drops the first with all
// its media, and going back starts anew. The returned reference is good only until a call with a
// different size.
PersistentWidgetFrameSession& ToolkitManagedOutputFrameRenderer::resolveSceneSession(QSizeF size) {
  if (!session_ || !session_->matches(size)) {
    session_ = std::make_unique<PersistentWidgetFrameSession>(size, services_);
  }
  return *session_;
}

const Provider<std::shared_ptr<ManagedOutputFrameRenderer>> managedOutputFrameRendererProvider(
    [](Ref& ref) -> std::shared_ptr<ManagedOutputFrameRenderer> {
      return std::make_shared<ToolkitManagedOutputFrameRenderer>(ref.read(slideCanvasServicesProvider));
    },
    {.name = "managedOutputFrameRenderer"});

}  // namespace tivro
