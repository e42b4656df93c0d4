#pragma once
// Offscreen frames of outputs and slides, drawn by the same canvas the output windows use; the
// renderer `managedOutputFrameRendererProvider` gives. Scene frames keep one frame
// session, replaced when a frame asks for another size; slide frames never touch it. UI thread.
#include <QSizeF>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_management/services/managed_output_frame_renderer.h"
#include "features/output_management/ui/offscreen/persistent_widget_frame_session.h"
#include "features/slides/models/slide.h"
#include "features/slides/ui/canvas/slide_canvas_services_provider.h"

namespace tivro {

class ToolkitManagedOutputFrameRenderer final : public ManagedOutputFrameRenderer {
 public:
  explicit ToolkitManagedOutputFrameRenderer(SlideCanvasServices services);

  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene> scene,
                                                                  SceneFrameOptions options = {}) override;
  QCoro::Task<std::optional<drawn::AudienceFrameParts>> renderSceneParts(std::optional<ManagedOutputScene> scene,
                                                                          SceneFrameOptions options) override;
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide> slide) override;

  // One frame of any content in the kept session for `logicalSize` (1920 x 1080 when none).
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
