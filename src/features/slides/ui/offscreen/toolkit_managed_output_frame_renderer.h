#pragma once
// Offscreen frames of outputs and slides, drawn by the same canvas the output windows use.
//
//   ToolkitManagedOutputFrameRenderer renderer(services);
//   auto png = co_await renderer.renderSlideFrame(slide);                 // 1920 x 1080 PNG
//   auto raw = co_await renderer.renderSceneContent(content, ManagedOutputFrameFormat::bgra8888,
//                                                   QSizeF(1280, 720));
//
// Scene frames keep one frame session, replaced when a frame asks for another size; slide
// frames never touch it. UI thread.
#include <QSizeF>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/slides/models/slide.h"
#include "features/slides/ui/offscreen/persistent_widget_frame_session.h"

namespace tivro {

inline constexpr QSizeF kDefaultOutputFrameSize{1920, 1080};

class ToolkitManagedOutputFrameRenderer {
 public:
  explicit ToolkitManagedOutputFrameRenderer(SlideCanvasServices services);

  // The slide in thumbnail mode over black, always 1920 x 1080 PNG; none without a slide.
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide> slide);

  // One frame of scene content in the kept session for `logicalSize` (1920 x 1080 when none).
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneContent(
      FrameContent content, ManagedOutputFrameFormat format = ManagedOutputFrameFormat::png,
      std::optional<QSizeF> logicalSize = std::nullopt);

  // The kept session when it matches `size`, else a new one for it that replaces it.
  PersistentWidgetFrameSession& resolveSceneSession(QSizeF size);
  const PersistentWidgetFrameSession* sceneSession() const { return session_.get(); }

 private:
  SlideCanvasServices services_;
  std::unique_ptr<PersistentWidgetFrameSession> session_;
};

}  // namespace tivro
