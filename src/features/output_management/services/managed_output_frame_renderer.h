#pragma once
// Offscreen frames of outputs and slides, for the outputs that send pictures (NDI, the remote's
// preview). The toolkit renderer of the output scene views answers the provider.
//
//   auto renderer = container.read(managedOutputFrameRendererProvider);
//   auto png = co_await renderer->renderSlideFrame(slide);                  // 1920 x 1080 PNG
//   auto raw = co_await renderer->renderSceneFrame(scene, {.format = ManagedOutputFrameFormat::bgra8888,
//                                                          .logicalSize = QSizeF(1280, 720),
//                                                          .preferNativeVideoPaths = false});
#include <QSizeF>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_management/models/managed_output_frame.h"
#include "features/output_management/models/managed_output_scene.h"
#include "features/slides/models/slide.h"
#include "platform/state/providers.h"
#include "scene/drawn_transition.h"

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
  // The scene's frame parted as the projector's transitions need it, premultiplied ARGB at the
  // options' size; none without a scene. A frame this renderer cannot part is all slides layer.
  virtual QCoro::Task<std::optional<drawn::AudienceFrameParts>> renderSceneParts(
      std::optional<ManagedOutputScene> scene, SceneFrameOptions options);
  // The slide over black, always 1920 x 1080 PNG; none without a slide.
  virtual QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide> slide) = 0;
};

extern const Provider<std::shared_ptr<ManagedOutputFrameRenderer>> managedOutputFrameRendererProvider;

}  // namespace tivro
