#pragma once
// The offscreen frames NDI and the remote show of the audience: the audience scene the
// projector draws (buildAudienceScene), painted by the toolkit's renderer of drawn scenes, so
// the pictures cannot drift from the projector's. Stage scenes, slide frames, scenes whose
// videos play in the frame and scenes the engine cannot draw (texts without a readable slide)
// keep the toolkit's frame of the output scene. UI thread.
#include <memory>

#include "features/output_management/services/managed_output_frame_renderer.h"
#include "features/projection/services/vovazovor_scene_builder.h"
#include "platform/state/providers.h"
#include "scene/drawn_scene_painter.h"

namespace tivro {

class ToolkitManagedOutputFrameRenderer;

class AudienceSceneFrameRenderer final : public ManagedOutputFrameRenderer {
 public:
  explicit AudienceSceneFrameRenderer(std::shared_ptr<ToolkitManagedOutputFrameRenderer> toolkit);

  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene> scene,
                                                                  SceneFrameOptions options = {}) override;
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide> slide) override;

 private:
  std::shared_ptr<ToolkitManagedOutputFrameRenderer> toolkit_;
  VovazovorSceneBuilder builder_;
  std::shared_ptr<DrawnPictureFiles> pictures_ = std::make_shared<DrawnPictureFiles>();
};

// Binds managedOutputFrameRendererProvider to the renderer above, over the toolkit's.
Override audienceSceneFrameRendererOverride();

}  // namespace tivro
