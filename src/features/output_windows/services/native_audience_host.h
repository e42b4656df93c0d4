#pragma once
// The audience output as the native projection engine's own window over the audience display,
// with the native video players the engine draws beneath its scene. What reaches it: the live
// slide as a scene description with its render packet and the next slides, and the audience's
// media, props and message layers around it, as the monitors and NDI show them.
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "features/output_management/live/audience_scene_publisher.h"
#include "features/output_management/models/managed_output_scene.h"
#include "features/output_windows/models/output_window_sync_models.h"
#include "features/projection/models/audience_scene_descriptor.h"
#include "features/projection/models/vovazovor_audience_render_packet.h"
#include "features/projection/services/vovazovor_engine_controller.h"
#include "features/projection/services/vovazovor_engine_platform.h"
#include "features/projection/services/vovazovor_video_controller.h"
#include "features/projection/services/vovazovor_video_platform.h"
#include "features/slides/models/slide.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"
#include "shared/media/media_presence.h"

namespace tivro {

class ProviderContainer;

// The engine and the video players of the main window. None (the default): the audience opens
// as an output window.
struct NativeAudiencePlatforms {
  std::shared_ptr<VovazovorEnginePlatform> engine;
  std::shared_ptr<VovazovorVideoPlatform> video;
};

extern const Provider<std::optional<NativeAudiencePlatforms>> nativeAudiencePlatformsProvider;

// Both over the channels of `messenger`.
NativeAudiencePlatforms defaultNativeAudiencePlatforms(BinaryMessenger& messenger);

// Video anywhere: a video media layer, a background video (path or media key), a visible video
// element with a path.
bool audienceSceneHasVideoContent(const std::optional<ManagedOutputScene>& scene);
// The same without media keys: video the players can start now.
bool audienceSceneHasExternalVideoContent(const std::optional<ManagedOutputScene>& scene);

struct NativeAudienceRenderPacket {
  std::optional<AudiencePreparedSceneDescriptor> descriptor{};
  AudienceRenderPacket packet{};
};

NativeAudienceRenderPacket buildNativeAudienceRenderPacket(bool hasBackgroundVideo, bool engineReady,
                                                           const std::optional<AudiencePreparedSceneDescriptor>& last,
                                                           const std::optional<ManagedOutputScene>& scene);

// What the engine is given of `scene` (as nativeAudienceSceneOf shows it): its published audience
// scene; for none, an empty one on a canvas of `logical`'s shape.
AudienceScene engineAudienceScene(const std::optional<ManagedOutputScene>& scene, QSizeF logical);

// The engine and the video players of the audience host, kept in step with one audience scene:
// the engine's set-up and scene, the players beneath it, the re-sync when awaited media
// arrives, and the diagnostics overlay. Opening and closing the host as an output is the
// coordinator's. Thread: UI thread only.
class NativeAudienceHost : public std::enable_shared_from_this<NativeAudienceHost> {
 public:
  static constexpr std::chrono::milliseconds kDiagnosticsInterval{500};

  // What the host asks of the coordinator that owns it.
  struct Owner {
    std::function<bool()> isShowing;  // the host is the audience output now
    std::function<ManagedOutputWindowState()> audienceState;
    std::function<void()> onMediaArrived;  // awaited media is here: sync again
  };

  // None without native platforms in `container`.
  static std::shared_ptr<NativeAudienceHost> create(std::shared_ptr<ProviderContainer> container, Owner owner);
  NativeAudienceHost(std::shared_ptr<ProviderContainer> container, const NativeAudiencePlatforms& platforms,
                     Owner owner);

  const VovazovorEngineController& engine() const { return *engine_; }
  const VovazovorVideoController& video() const { return *video_; }
  const std::optional<AudienceRenderPacket>& lastPacket() const { return lastPacket_; }
  bool isWatchingMediaArrival() const { return arrivalWatch_ && arrivalWatch_->isActive(); }
  bool isDiagnosticsTimerRunning() const { return diagnosticsTimer_.isActive(); }
  // The last sync found no engine that starts.
  bool engineUnavailable() const { return engineUnavailable_; }
  void forgetEngineUnavailable() { engineUnavailable_ = false; }

  // Brings engine and players up to date with `scene` on `display`; a scene whose awaited media
  // arrived fades in as it says. False when it failed (logged) or the host was closed.
  QCoro::Task<bool> sync(OutputDisplayInfo display, std::optional<ManagedOutputScene> scene);
  // The diagnostics lines of the host; none while the overlay is off.
  QStringList diagnosticsOverlayLines(const AudienceRenderPacket& packet, const OutputDisplayInfo& display,
                                      bool overlayOn, int pixelHeight, const std::optional<ManagedOutputScene>& scene,
                                      double scale, int pixelWidth) const;
  void ensureDiagnosticsTimer();
  void stopDiagnosticsTimer();
  QCoro::Task<> refreshDiagnosticsOverlay();
  // Forgets the scene and stops engine and players, waiting for both.
  QCoro::Task<> shutDown();
  // For good: nothing delivers after it, and engine and players stop without being waited for.
  void close();

 private:
  bool overlayOn() const;
  void watchArrivals(const SharedSlide& slide, bool engineScene, const QStringList& awaitedLayerPaths);

  std::shared_ptr<ProviderContainer> container_;
  Owner owner_;
  std::shared_ptr<MediaPresence> presence_;
  std::unique_ptr<VovazovorEngineController> engine_;
  std::unique_ptr<VovazovorVideoController> video_;
  bool closed_ = false;
  bool engineUnavailable_ = false;
  std::optional<AudiencePreparedSceneDescriptor> lastDescriptor_;
  std::optional<AudienceRenderPacket> lastPacket_;
  std::unique_ptr<MediaArrivalWatch> arrivalWatch_;
  TimerHandle diagnosticsTimer_;
  bool diagnosticsBusy_ = false;
};

}  // namespace tivro
