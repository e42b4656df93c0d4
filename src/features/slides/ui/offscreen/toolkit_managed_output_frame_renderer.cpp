/*
 * Draws single frames offscreen along two separate paths that share only the services. A slide is
 * painted by SlideCanvas into a frame of its own, while scene content goes through a session kept
 * between calls and rebuilt when the size changes.
 */
#include "features/slides/ui/offscreen/toolkit_managed_output_frame_renderer.h"

#include "features/slides/ui/canvas/slide_canvas.h"

namespace tivro {

ToolkitManagedOutputFrameRenderer::ToolkitManagedOutputFrameRenderer(SlideCanvasServices services)
    : services_(std::move(services)) {}

QCoro::Task<std::optional<ManagedOutputFrame>> ToolkitManagedOutputFrameRenderer::renderSlideFrame(
    std::optional<Slide> slide) {
  if (!slide) co_return std::nullopt;
  // The paint callback holds this by reference, which works because the frame is finished before
  // the coroutine ends and nothing is awaited in between.
  const SlideCanvasInputs inputs{.slide = std::move(*slide), .mode = SlideCanvasMode::thumbnail};
  co_return renderWidgetFrame(
      [&inputs](QPainter& painter, const QRectF& box, SlideCanvasMedia& media) {
        SlideCanvas::paint(painter, box, inputs, media);
      },
      services_, kDefaultOutputFrameSize);
}

QCoro::Task<std::optional<ManagedOutputFrame>> ToolkitManagedOutputFrameRenderer::renderSceneContent(
    FrameContent content, ManagedOutputFrameFormat format, std::optional<QSizeF> logicalSize) {
  PersistentWidgetFrameSession& session = resolveSceneSession(logicalSize.value_or(kDefaultOutputFrameSize));
  co_return session.render(content, format);
}

// Replacing the session destroys the old one, so a returned reference lasts only until a call with
// another size.
PersistentWidgetFrameSession& ToolkitManagedOutputFrameRenderer::resolveSceneSession(QSizeF size) {
  if (!session_ || !session_->matches(size)) {
    session_ = std::make_unique<PersistentWidgetFrameSession>(size, services_);
  }
  return *session_;
}

}  // namespace tivro
