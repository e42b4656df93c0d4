#pragma once
// The offscreen frames NDI and the remote show of the audience, and the outputs panel's monitors
// of it: the audience scene the projector draws (buildAudienceScene), painted by the toolkit's
// renderer of drawn scenes, so the pictures cannot drift from the projector's. Stage scenes, slide frames, scenes whose
// videos play in the frame and scenes the engine cannot draw (texts without a readable slide)
// keep the toolkit's frame of the output scene. UI thread.
#include <memory>
#include <optional>
#include <vector>

#include "features/output_management/services/audience_monitor_painter.h"
#include "features/output_management/services/managed_output_frame_renderer.h"
#include "platform/state/providers.h"
#include "scene/builders/vovazovor_scene_builder.h"
#include "scene/drawn_scene_painter.h"

namespace tivro {

class ToolkitManagedOutputFrameRenderer;

// The layers the projector draws of `scene`'s published audience scene, bottom first: the media
// layer, the slide, the cards; each output draws them at its size with paintSceneInTarget. None where the scene painter
// cannot stand for the scene: stage scenes, scenes not published, scenes with `playsVideo`
// (videos drawn in the frame), and words without a slide the engine can read.
std::optional<AudienceLayerScenes> projectorLayersOf(const ManagedOutputScene& scene, bool playsVideo,
                                                         VovazovorSceneBuilder& builder);

class AudienceSceneFrameRenderer final : public ManagedOutputFrameRenderer {
 public:
  explicit AudienceSceneFrameRenderer(std::shared_ptr<ToolkitManagedOutputFrameRenderer> toolkit);

  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene> scene,
                                                                  SceneFrameOptions options = {}) override;
  QCoro::Task<std::optional<drawn::AudienceFrameParts>> renderSceneParts(std::optional<ManagedOutputScene> scene,
                                                                          SceneFrameOptions options) override;
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide> slide) override;

 private:
  std::shared_ptr<ToolkitManagedOutputFrameRenderer> toolkit_;
  VovazovorSceneBuilder builder_;
  std::shared_ptr<DrawnPictureFiles> pictures_ = std::make_shared<DrawnPictureFiles>();
};

// The outputs panel's monitors of the audience: the same layers, painted at the monitor's size,
// with their pictures decoded off the UI thread. Videos are stills on a monitor, so scenes with
// video stay the toolkit's.
class AudienceSceneMonitorPainter final : public AudienceMonitorPainter {
 public:
  explicit AudienceSceneMonitorPainter(std::function<void()> arrived);
  std::optional<drawn::AudienceFrameParts> parts(const ManagedOutputScene& scene, QSize size, qreal ratio) override;

 private:
  VovazovorSceneBuilder builder_;
  DrawnPicturesDecodedAside pictures_;
};

// Binds managedOutputFrameRendererProvider to the renderer above, over the toolkit's.
Override audienceSceneFrameRendererOverride();
// Binds audienceMonitorPainterProvider to the monitor painter above.
Override audienceSceneMonitorPainterOverride();

}  // namespace tivro
