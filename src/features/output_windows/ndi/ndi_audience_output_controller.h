#pragma once
// The audience output published as an NDI source: follows the NDI settings, the performance
// profile and the audience scene, renders the scene into frames with the offscreen renderer and
// hands them to the sender worker. A still scene is rendered once per change (the worker repeats
// the frame at the NDI rate); a scene playing video is rendered again every 100 ms (250 ms under
// the lowest performance profile, at most 960 x 540 there). A new activation that comes in by a
// transition on the projector comes in alike here: frames at the NDI rate for its length, drawn
// from the frame sent before and the new one by the outputs' one transition painter.
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/services/managed_output_frame_renderer.h"
#include "features/output_windows/ndi/ndi_sender_runtime.h"
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"
#include "state/settings/ndi_output_settings.h"
#include "state/settings/performance_profile.h"

namespace tivro {

struct NdiAudienceOutputState {
  bool supportedPlatform = true;
  bool sdkAvailable = false;
  bool enabled = false;
  bool senderRunning = false;
  QString senderName{};
  qint64 publishedFrameCount = 0;
  std::optional<QString> lastError{};
  std::optional<QString> runtimePath{};

  static NdiAudienceOutputState initialState(const NdiRuntimeAvailability& availability);
  bool operator==(const NdiAudienceOutputState&) const = default;
};

// The name the sender publishes under: trimmed, "Tivro - Audience" when blank.
QString ndiEffectiveSenderName(const NdiOutputSettings& settings);

class NdiAudienceOutputController : public StateController<NdiAudienceOutputState> {
 public:
  NdiAudienceOutputController(std::shared_ptr<NdiNativeBridge> bridge,
                              std::shared_ptr<ManagedOutputFrameRenderer> renderer,
                              std::shared_ptr<NdiSenderRuntime> runtime, std::shared_ptr<TimerSource> timers,
                              std::shared_ptr<Clock> clock);

  void applySettings(const NdiOutputSettings& settings);
  void applyLiveScene(std::optional<ManagedOutputScene> scene);
  void applyPerformanceProfile(PerformanceProfile profile);
  void bindRuntimeEvents();
  // The program is closing: the sender is destroyed and the runtime let go now (its library
  // deinitialised), while the window still stands; nothing starts again afterwards.
  void closeForExit();

  // For tests: whether the video refresh runs, and frames rendered so far.
  bool frameLoopActive() const { return frameLoop_.isActive(); }
  int renderedFrames() const { return renderedFrames_; }

 protected:
  void onDispose() override;

 private:
  QCoro::Task<> ensureSender(QString name);
  void stopSender(bool clearError = true);
  void syncDynamicFrameLoop();
  void scheduleFramePush();
  QCoro::Task<> pushResolvedFrameLoop();
  QCoro::Task<ManagedOutputFrame> resolveCurrentFrame();
  QCoro::Task<ManagedOutputFrame> resolveSceneFrame();
  void startTransition(const SceneTransitionPlay& play);
  void stopTransition();
  // The running transition's frame `to` comes in on; `to` once it has played.
  ManagedOutputFrame transitionFrame(const ManagedOutputFrame& to);
  ManagedOutputFrame blackFrame();
  bool sceneHasVideo() const;
  void publish(const std::function<void(NdiAudienceOutputState&)>& change);

  std::shared_ptr<NdiNativeBridge> bridge_;
  std::shared_ptr<ManagedOutputFrameRenderer> renderer_;
  std::shared_ptr<NdiSenderRuntime> runtime_;
  std::shared_ptr<TimerSource> timers_;
  std::shared_ptr<Clock> clock_;
  BroadcastSubscription events_;
  NdiOutputSettings settings_{};
  PerformanceProfile profile_ = PerformanceProfile::balanced;
  std::optional<ManagedOutputScene> scene_{};
  bool starting_ = false;
  bool pushing_ = false;
  bool pushPending_ = false;
  TimerHandle frameLoop_;
  std::optional<std::pair<QString, ManagedOutputFrame>> black_;
  struct CachedFrame {
    QString signature;
    int width = 0;
    int height = 0;
    ManagedOutputFrame frame;
    drawn::AudienceFrameParts parts;
  };
  std::optional<CachedFrame> sceneFrame_;
  std::optional<ManagedOutputFrame> lastFrame_;  // the frame sent last
  // The parts of the scene's frame resolved last; none for a frame that plays video.
  drawn::AudienceFrameParts sceneParts_;
  // While a transition plays: the slides layer it starts from, how it plays, since when, and its
  // frames.
  QImage transitionFrom_;
  SceneTransitionPlay transition_{};
  qint64 transitionStartMs_ = 0;
  TimerHandle transitionLoop_;
  std::optional<std::pair<QString, NdiFrameRatePreset>> running_;
  int renderedFrames_ = 0;
  bool closedForExit_ = false;
};

// The settings, the profile and the audience scene, each passed on at once and on every change.
void installNdiAudienceListeners(Ref& ref, const std::shared_ptr<NdiAudienceOutputController>& controller);

extern const ControllerProvider<NdiAudienceOutputController> ndiAudienceOutputControllerProvider;

// When the audience output comes on with NDI on in the settings: starts NDI output (by creating
// its controller). Nothing for the stage or with NDI off.
void ensureNdiForAudienceOutput(ProviderContainer& container, ManagedOutputRole role);

}  // namespace tivro
