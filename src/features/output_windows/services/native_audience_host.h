#pragma once
// The audience output as the native projection engine's own window over the audience display,
// with the native video players the engine draws beneath its scene. What reaches it: the live
// slide as a scene description with its render packet and the next slides, and the audience's
// media, props and message layers around it, as the monitors and NDI show them.
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "features/output_management/models/managed_output_scene.h"
#include "features/projection/models/audience_scene_descriptor.h"
#include "features/projection/models/vovazovor_audience_render_packet.h"
#include "features/projection/services/vovazovor_engine_platform.h"
#include "features/projection/services/vovazovor_video_platform.h"
#include "features/slides/models/slide.h"
#include "platform/state/state.h"

namespace tivro {

// The engine and the video players of the main window. None (the default): the audience opens
// as an output window.
struct NativeAudiencePlatforms {
  std::shared_ptr<VovazovorEnginePlatform> engine;
  std::shared_ptr<VovazovorVideoPlatform> video;
};

extern const Provider<std::optional<NativeAudiencePlatforms>> nativeAudiencePlatformsProvider;

// Both over the channels of `messenger`.
NativeAudiencePlatforms defaultNativeAudiencePlatforms(BinaryMessenger& messenger);

// None when absent or unreadable.
std::optional<Slide> slideFromSceneJson(const std::optional<nlohmann::ordered_json>& json);
// The readable ones, in order.
QList<Slide> slidesFromSceneJson(const std::vector<nlohmann::ordered_json>& json);

// Video anywhere: a video media layer, a background video (path or media key), a visible video
// element with a path.
bool audienceSceneHasVideoContent(const std::optional<ManagedOutputScene>& scene);
// The same without media keys: video the players can start now.
bool audienceSceneHasExternalVideoContent(const std::optional<ManagedOutputScene>& scene);

struct NativeAudienceRenderPacket {
  std::optional<AudiencePreparedSceneDescriptor> descriptor{};
  VovazovorAudienceRenderPacket packet{};
};

NativeAudienceRenderPacket buildNativeAudienceRenderPacket(bool hasBackgroundVideo, bool engineReady,
                                                           const std::optional<AudiencePreparedSceneDescriptor>& last,
                                                           const std::optional<ManagedOutputScene>& scene,
                                                           const std::optional<Slide>& slide);

// What the engine shows: the scene's slide, or with no slide over it the media layer as a
// slide whose background is the medium (the engine draws only slides).
struct NativeAudienceScene {
  std::optional<ManagedOutputScene> scene{};
  std::optional<Slide> slide{};
};
NativeAudienceScene nativeAudienceSceneOf(const std::optional<ManagedOutputScene>& scene);
// None for a media layer without a path.
std::optional<Slide> mediaLayerSlide(const AudienceMediaLayerContent& media);

// The engine key and the clamped length of the scene's transition; a 320 ms cut without one.
struct NativeAudienceTransition {
  QString key = QStringLiteral("cut");
  int durationMs = 320;
};
NativeAudienceTransition nativeAudienceTransition(const std::optional<ManagedOutputScene>& scene);

}  // namespace tivro
