#pragma once
// Offscreen frames of outputs and slides, drawn by the same canvas the output windows use.
//
//   auto renderer = container.read(managedOutputFrameRendererProvider);
//   auto png = co_await renderer->renderSlideFrame(slide);                  // 1920 x 1080 PNG
//   auto raw = co_await renderer->renderSceneFrame(scene, {.format = ManagedOutputFrameFormat::bgra8888,
//                                                          .logicalSize = QSizeF(1280, 720),
//                                                          .preferNativeVideoPaths = false});
//
// Scene frames keep one frame session, replaced when a frame asks for another size; slide
// frames never touch it. UI thread.
#include <QSizeF>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/ui/offscreen/persistent_widget_frame_session.h"
#include "features/slides/models/slide.h"
#include "features/slides/ui/canvas/slide_canvas_services_provider.h"
#include "platform/state/providers.h"

namespace tivro {

inline constexpr QSizeF kDefaultOutputFrameSize{1920, 1080};

struct SceneFrameOptions {
  ManagedOutputFrameFormat format = ManagedOutputFrameFormat::png;
  std::optional<QSizeF> logicalSize{};  // 1920 x 1080 when none
  // Videos of the media layer and slide backgrounds are left empty, as on an output whose
  // videos a native player draws; false plays them in the frame.
  bool preferNativeVideoPaths = true;
};

class ManagedOutputFrameRenderer {
 public:
  virtual ~ManagedOutputFrameRenderer() = default;
  // None without a scene.
  virtual QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene> scene,
                                                                          SceneFrameOptions options = {}) = 0;
  // The slide over black, always 1920 x 1080 PNG; none without a slide.
  virtual QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide> slide) = 0;
};

class ToolkitManagedOutputFrameRenderer final : public ManagedOutputFrameRenderer {
 public:
  explicit ToolkitManagedOutputFrameRenderer(SlideCanvasServices services);

  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene> scene,
                                                                  SceneFrameOptions options = {}) override;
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

extern const Provider<std::shared_ptr<ManagedOutputFrameRenderer>> managedOutputFrameRendererProvider;

}  // namespace tivro
