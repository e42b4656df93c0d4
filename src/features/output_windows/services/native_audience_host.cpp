// The coordinator's native audience host: opening it, syncing the engine and the video players
// with the audience scene, the re-sync when awaited media arrives, and the diagnostics overlay.
#include "features/output_windows/services/native_audience_host.h"

#include <QRect>
#include <QScopeGuard>
#include <cmath>
#include <stdexcept>

#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_windows/ndi/ndi_audience_output_controller.h"
#include "features/output_windows/services/audience_engine_layers.h"
#include "features/output_windows/services/output_window_coordinator.h"
#include "features/output_windows/services/vovazovor_configure_payload.h"
#include "features/projection/models/native_host_diagnostics.h"
#include "features/projection/models/native_projection_performance.h"
#include "platform/async/timer_source.h"
#include "platform/log/log.h"
#include "state/settings/general_settings.h"
#include "state/settings/one_shot_signal.h"

namespace tivro {

NativeAudiencePlatforms defaultNativeAudiencePlatforms(BinaryMessenger& messenger) {
  return {.engine = std::make_shared<DefaultVovazovorEnginePlatform>(messenger),
          .video = std::make_shared<DefaultVovazovorVideoPlatform>(messenger)};
}

std::optional<Slide> slideFromSceneJson(const std::optional<nlohmann::ordered_json>& json) {
  if (!json || !json->is_object()) return std::nullopt;
  try {
    return Slide::fromJson(*json);
  } catch (...) {
    return std::nullopt;
  }
}

QList<Slide> slidesFromSceneJson(const std::vector<nlohmann::ordered_json>& json) {
  QList<Slide> slides;
  for (const nlohmann::ordered_json& item : json) {
    if (std::optional<Slide> slide = slideFromSceneJson(item)) slides.append(std::move(*slide));
  }
  return slides;
}

bool audienceSceneHasVideoContent(const std::optional<ManagedOutputScene>& scene) {
  return scene && audienceProjectionHasVideoContent(scene->mediaLayer, slideFromSceneJson(scene->slide), true);
}

bool audienceSceneHasExternalVideoContent(const std::optional<ManagedOutputScene>& scene) {
  return scene && audienceProjectionHasVideoContent(scene->mediaLayer, slideFromSceneJson(scene->slide), false);
}

NativeAudienceRenderPacket buildNativeAudienceRenderPacket(bool hasBackgroundVideo, bool engineReady,
                                                           const std::optional<AudiencePreparedSceneDescriptor>& last,
                                                           const std::optional<ManagedOutputScene>& scene,
                                                           const std::optional<Slide>& slide) {
  NativeAudienceRenderPacket out;
  out.descriptor = prepareAudienceSceneDescriptor({
      .activationToken = scene ? scene->activationToken : QString(),
      .slide = slide,
      .slidesLayerActive = sceneSlidesLayerActive(scene),
      .title = scene ? scene->title : QString(),
      .subtitle = scene ? scene->nextBody : QString(),
      .body = scene ? scene->body : QString(),
      .usesNativeBackgroundVideo = hasBackgroundVideo,
      .usesNativeAudienceMediaLayerVideo = false,
  });
  const AudienceRenderRealizationPath path = engineReady && out.descriptor ? AudienceRenderRealizationPath::nativeEngine
                                                                           : AudienceRenderRealizationPath::toolkitFallback;
  const PresentationTransition transition = scene && scene->transition ? *scene->transition : PresentationTransition{};
  out.packet = vovazovorAudienceRenderPacketFromAudienceRenderPacket(
      prepareAudienceRenderPacket(out.descriptor, last, path, transition));
  return out;
}

std::optional<Slide> mediaLayerSlide(const AudienceMediaLayerContent& media) {
  const QString path = media.path.trimmed();
  if (path.isEmpty()) return std::nullopt;
  Slide slide;
  slide.id = media.activationToken.isEmpty() ? QStringLiteral("audience_media:") + media.key : media.activationToken;
  slide.updatedAt = 1;
  slide.background.colorValue = 0xFF000000;
  if (media.type == MediaItemType::video) {
    slide.background.videoPath = path;
    slide.background.videoFit = media.fit;
    slide.background.videoLoop = media.loop;
    slide.background.videoAutoplay = media.autoplay;
    slide.background.videoVolume = media.effectiveVolume();
  } else {
    slide.background.imagePath = path;
    slide.background.imageFit = media.fit;
  }
  return slide;
}

NativeAudienceScene nativeAudienceSceneOf(const std::optional<ManagedOutputScene>& scene) {
  NativeAudienceScene shown{.scene = scene, .slide = slideFromSceneJson(scene ? scene->slide : std::nullopt)};
  if (!scene || !scene->mediaLayer || sceneSlidesLayerActive(scene)) return shown;
  std::optional<Slide> media = mediaLayerSlide(*scene->mediaLayer);
  if (!media) return shown;
  shown.scene->slide = media->toJson();
  shown.scene->slideId = media->id;
  shown.scene->activationToken = scene->mediaLayer->activationToken;
  // Its video plays as the slide's background: no player of its own.
  shown.scene->mediaLayer.reset();
  shown.slide = std::move(media);
  return shown;
}

NativeAudienceTransition nativeAudienceTransition(const std::optional<ManagedOutputScene>& scene) {
  if (!scene || !scene->transition) return {};
  return {.key = scene->transition->nativeVovazovorKey(), .durationMs = int(scene->transition->clampedDurationMs())};
}

namespace {

bool blankPath(const std::optional<QString>& path) { return path.value_or(QString()).trimmed().isEmpty(); }

double displayScale(const OutputDisplayInfo& display) {
  return display.displayScaleFactor && *display.displayScaleFactor > 0 ? *display.displayScaleFactor : 1.0;
}

// The toolkit lays each display out at its native origin with its size in its own logical
// pixels: only the size scales.
QRect physicalRect(const OutputDisplayInfo& display, double scale) {
  return QRect(int(std::llround(display.x)), int(std::llround(display.y)), int(std::llround(display.width * scale)),
               int(std::llround(display.height * scale)));
}

}  // namespace

// ---- activation and sync

QCoro::Task<bool> OutputWindowCoordinator::activateNativeAudienceHost(QString reason, bool reportErrors,
                                                                      bool enableOnSuccess) {
  auto self = shared_from_this();
  constexpr ManagedOutputRole role = ManagedOutputRole::audience;
  const ManagedOutputWindowState state = currentOutputWindowState(role);
  if (!state.display || !engine_) {
    if (!state.display && reportErrors && !disposed_) {
      setDisplayDetectionError(kChooseDisplayFirst);
      notifyHost();
    }
    co_return false;
  }
  // One opening at a time: a second one (the toggle during a state change's) waits for it.
  while (nativeOpening_) {
    const std::shared_ptr<OneShotSignal> running = nativeOpening_;
    QCoro::Task<> waited = running->wait();
    co_await std::move(waited);
    if (disposed_) co_return false;
    if (nativeHostActive_) co_return true;
  }
  const auto opening = std::make_shared<OneShotSignal>();
  nativeOpening_ = opening;
  const auto finished = qScopeGuard([this, opening] {
    if (nativeOpening_ == opening) nativeOpening_.reset();
    opening->complete();
  });
  nativeEngineUnavailable_ = false;
  const OutputWindowSyncAssessment assessment = sync_->assess(state, true);
  QCoro::Task<bool> syncing =
      syncNativeAudienceHost(assessment, {.force = true, .requestFocus = false, .reportErrors = false}, std::nullopt);
  const bool synced = co_await std::move(syncing);
  if (!synced) {
    const QString failure = nativeEngineUnavailable_ ? QStringLiteral("Native projector engine is unavailable.")
                                                     : QStringLiteral("Native projector host did not become ready.");
    logEvent(u"outputs.nativeHostOpenFailed", {{"reason", reason}, {"failure", failure}});
    // Without an engine the caller opens the output window; any other failure is the host's.
    if (!nativeEngineUnavailable_ && reportErrors && !disposed_) {
      registry_.setError(role, kFailedToOpenNativeProjector);
      notifyHost();
    }
    co_return false;
  }
  sync_->recordSyncedAssessment(assessment);
  if (disposed_) co_return true;
  registry_.markActive(role, true);
  nativeHostActive_ = true;
  ensureNdiForAudienceOutput(*container_, role);
  if (enableOnSuccess) setOutputEnabled(role, true);
  setDisplayDetectionError(std::nullopt);
  registry_.setError(role, std::nullopt);
  logEvent(u"outputs.nativeHostOpened", {{"reason", reason}});
  ensureNativeDiagnosticsTimer();
  notifyHost();
  // Changes that came while the host opened found the audience not yet active.
  syncActiveRole(role);
  co_return true;
}

QCoro::Task<bool> OutputWindowCoordinator::trySyncNativeAudienceHost(OutputWindowSyncAssessment assessment,
                                                                     OutputWindowSyncFlags flags) {
  return syncNativeAudienceHost(std::move(assessment), flags, std::nullopt);
}

QCoro::Task<bool> OutputWindowCoordinator::syncNativeAudienceHost(OutputWindowSyncAssessment assessment,
                                                                  OutputWindowSyncFlags flags,
                                                                  std::optional<int> arrivalFadeMs) {
  auto self = shared_from_this();
  const ManagedOutputWindowState state = assessment.state;
  if (state.role != ManagedOutputRole::audience || !engine_) co_return false;
  if (!flags.force && !registry_.isActive(state.role)) co_return false;
  if (!state.display) co_return false;
  try {
    const OutputDisplayInfo display = *state.display;
    const double scale = displayScale(display);
    const QRect physical = physicalRect(display, scale);
    const NativeAudienceScene shown = nativeAudienceSceneOf(state.scene);
    const std::optional<ManagedOutputScene>& scene = shown.scene;
    const std::optional<Slide>& slide = shown.slide;
    const QList<Slide> upcoming = scene ? slidesFromSceneJson(scene->preloadSlides) : QList<Slide>();
    const QSizeF logical(display.width, display.height);
    const PerformanceProfile profile = container_->read(generalSettingsProvider).performanceProfile;
    const bool overlayOn = showVovazovorDiagnosticsOverlay();
    const bool backgroundVideo = slide && !blankPath(slide->background.videoPath);
    const NativeProjectionPerformanceConfig performance =
        resolveNativeProjectionPerformance(audienceSceneHasVideoContent(scene), profile);

    QCoro::Task<> starting =
        engine_->initStandalone(physical.x(), physical.y(), physical.width(), physical.height(), scale, display.displayId);
    co_await std::move(starting);
    if (disposed_) co_return false;
    if (!engine_->isReady()) {
      nativeEngineUnavailable_ = true;
      throw std::runtime_error("Native projector engine is unavailable.");
    }
    QCoro::Task<> budget = engine_->setPreloadMode(performance.vovazovorPreloadBudgetMs);
    co_await std::move(budget);
    QCoro::Task<> mode = engine_->setPerformanceMode(performance.vovazovorPerformanceMode);
    co_await std::move(mode);
    QCoro::Task<> debug = engine_->setDebug(overlayOn);
    co_await std::move(debug);
    if (disposed_) co_return false;

    NativeAudienceRenderPacket built =
        buildNativeAudienceRenderPacket(backgroundVideo, engine_->isReady(), lastAudienceDescriptor_, scene, slide);
    NativeAudienceTransition transition = nativeAudienceTransition(scene);
    if (arrivalFadeMs) {
      transition = {.key = QStringLiteral("crossfade"), .durationMs = *arrivalFadeMs};
      built.packet.transitionType = transition.key;
      built.packet.transitionDurationMs = transition.durationMs;
    }
    const QStringList lines = buildNativeDiagnosticsOverlayLines(built.packet, display, overlayOn, physical.height(),
                                                                 scene, scale, slide, physical.width());
    const AudienceEngineLayerInputs layerInputs{.media = scene ? scene->mediaLayer : std::nullopt,
                                                .props = scene ? scene->propsLayer : std::nullopt,
                                                .message = scene ? scene->messageLayer : std::nullopt,
                                                .slide = slide,
                                                .outputSize = logical};
    VovazovorEngineSyncRequest request{
        .packet = built.packet,
        .overlayLines = lines,
        .upcomingSlides = upcoming,
        .slide = slide,
        .transitionDurationMs = transition.durationMs,
        .devicePixelRatio = scale,
        .transitionType = transition.key,
        .logicalSize = logical,
        .audienceLayers = audienceEngineLayers(layerInputs, engine_->sceneBuilder()),
    };
    QCoro::Task<> engineSync = engine_->sync(std::move(request));
    co_await std::move(engineSync);
    if (disposed_) co_return false;
    lastAudienceDescriptor_ = built.descriptor;
    lastAudiencePacket_ = built.packet;
    if (!overlayOn) stopNativeDiagnosticsTimer();

    if (audienceSceneHasExternalVideoContent(scene)) {
      QCoro::Task<std::optional<qint64>> asking = engine_->getHostWindowHandle();
      const std::optional<qint64> handle = co_await std::move(asking);
      if (disposed_) co_return false;
      if (handle) {
        QCoro::Task<> init =
            video_->init(*handle, {.detached = true, .screenX = physical.x(), .screenY = physical.y()});
        co_await std::move(init);
        if (disposed_) co_return false;
        VovazovorVideoSyncRequest videoRequest{
            .mediaLayer = scene->mediaLayer,
            .maxPreloadPlayers = performance.nativeVideoMaxPreloadPlayers,
            .preloadSlides = upcoming,
            .slide = slide,
            .useNativeBackgroundVideo = backgroundVideo,
            .canvasSize = QSizeF(physical.width(), physical.height()),
            .backgroundFadeMs = arrivalFadeMs.value_or(0),
        };
        QCoro::Task<> videoSync = video_->sync(std::move(videoRequest));
        co_await std::move(videoSync);
        if (disposed_) co_return false;
        QCoro::Task<> raising = engine_->bringToFront();
        co_await std::move(raising);
        if (disposed_) co_return false;
      }
    } else {
      QCoro::Task<> clearing = video_->clear();
      co_await std::move(clearing);
      if (disposed_) co_return false;
    }
    watchNativeArrivals(slide,
                        built.packet.realizationPath ==
                            audienceRenderRealizationPathName(AudienceRenderRealizationPath::nativeEngine),
                        awaitedAudienceLayerPaths(layerInputs, engine_->sceneBuilder()));
    ensureNativeDiagnosticsTimer();
    co_return true;
  } catch (...) {
    logError(u"outputs.nativeHostSyncFailed", std::current_exception());
  }
  if (flags.reportErrors && !disposed_) {
    registry_.setError(ManagedOutputRole::audience, kNativeProjectorFailedToSync);
    notifyHost();
  }
  co_return false;
}

void OutputWindowCoordinator::watchNativeArrivals(const std::optional<Slide>& slide, bool engineScene,
                                                  const QStringList& awaitedLayerPaths) {
  arrivalWatch_.reset();
  QStringList paths = video_->awaitedVideoPaths().values();
  if (engineScene && slide) {
    for (const QString& path : engine_->sceneBuilder().awaitedPaths(*slide)) {
      if (!paths.contains(path)) paths.append(path);
    }
  }
  for (const QString& path : awaitedLayerPaths) {
    if (!paths.contains(path)) paths.append(path);
  }
  if (paths.isEmpty() || !presence_) return;
  std::weak_ptr<OutputWindowCoordinator> weak = weak_from_this();
  arrivalWatch_ = std::make_unique<MediaArrivalWatch>(presence_, paths, [weak] {
    auto self = weak.lock();
    if (!self || self->disposed_ || !self->nativeHostActive_) return;
    const ManagedOutputWindowState audience = self->currentOutputWindowState(ManagedOutputRole::audience);
    if (!audience.display) return;
    const OutputWindowSyncAssessment assessment = self->sync_->assess(audience, true);
    [](std::shared_ptr<OutputWindowCoordinator> coordinator, OutputWindowSyncAssessment judged) -> QCoro::Task<> {
      QCoro::Task<bool> resync = coordinator->syncNativeAudienceHost(
          judged, {.force = true, .requestFocus = false, .reportErrors = true}, kArrivalFadeMs);
      if (co_await std::move(resync) && !coordinator->disposed_) coordinator->sync_->recordSyncedAssessment(judged);
    }(self, assessment);
  });
}

void OutputWindowCoordinator::handleNativeAudienceStateChange() {
  const OutputManagementState output = outputState();
  const bool enabled = output.assignmentFor(ManagedOutputRole::audience).enabled;
  const bool hasDisplay = output.displayForRole(ManagedOutputRole::audience).has_value();
  if (!enabled || !hasDisplay) {
    stopOutputWindow(ManagedOutputRole::audience, false);
    return;
  }
  const OutputWindowSyncAssessment assessment =
      sync_->assess(currentOutputWindowState(ManagedOutputRole::audience), false);
  if (assessment.hasRelevantChange()) requestRoleSync(assessment);
}

QCoro::Task<> OutputWindowCoordinator::shutDownNativeAudienceHost() {
  auto self = shared_from_this();
  lastAudienceDescriptor_.reset();
  lastAudiencePacket_.reset();
  arrivalWatch_.reset();
  stopNativeDiagnosticsTimer();
  if (!engine_) co_return;
  QCoro::Task<> video = video_->shutdown();
  co_await std::move(video);
  QCoro::Task<> engine = engine_->shutdown();
  co_await std::move(engine);
}

// ---- diagnostics overlay

QStringList OutputWindowCoordinator::buildNativeDiagnosticsOverlayLines(
    const VovazovorAudienceRenderPacket& packet, const OutputDisplayInfo& display, bool overlayOn, int pixelHeight,
    const std::optional<ManagedOutputScene>& scene, double scale, const std::optional<Slide>& slide,
    int pixelWidth) const {
  if (!overlayOn || !engine_) return {};
  const VovazovorVideoSyncSnapshot video = video_->lastSyncSnapshot();
  const VovazovorEngineSyncSnapshot engine = engine_->lastSyncSnapshot();
  return nativeHostDiagnosticsOverlayLines({
      .scenePath = packet.realizationPath,
      .screenName = display.screenName,
      .logicalSize = QSizeF(display.width, display.height),
      .scale = scale,
      .pixelWidth = pixelWidth,
      .pixelHeight = pixelHeight,
      .engineReady = engine_->isReady(),
      .engineStats = engine_->lastStats(),
      .slide = slide,
      .mediaLayerPath = scene && scene->mediaLayer ? scene->mediaLayer->path : QString(),
      .activePlayers = video.activePlayerCount,
      .prewarmedPlayers = video.prewarmedPlayerCount,
      .bindings = video.totalBindingCount,
      .videoSyncMs = video.totalMs,
      .engineSceneId = engine.effectiveSceneId,
      .applyMs = engine.applyMs,
      .resizeMs = engine.resizeMs,
      .preloadMs = engine.preloadMs,
  });
}

void OutputWindowCoordinator::ensureNativeDiagnosticsTimer() {
  if (!showVovazovorDiagnosticsOverlay() || disposed_ || !nativeHostActive_ || nativeDiagnosticsTimer_.isActive()) return;
  std::weak_ptr<OutputWindowCoordinator> weak = weak_from_this();
  nativeDiagnosticsTimer_ = container_->read(timerSourceProvider)->periodic(kNativeDiagnosticsInterval, [weak] {
    if (auto self = weak.lock()) self->refreshNativeDiagnosticsOverlay();
  });
}

void OutputWindowCoordinator::stopNativeDiagnosticsTimer() {
  nativeDiagnosticsTimer_.cancel();
  nativeDiagnosticsBusy_ = false;
}

QCoro::Task<> OutputWindowCoordinator::refreshNativeDiagnosticsOverlay() {
  auto self = shared_from_this();
  constexpr ManagedOutputRole role = ManagedOutputRole::audience;
  if (!showVovazovorDiagnosticsOverlay() || disposed_ || nativeDiagnosticsBusy_ || !nativeHostActive_ ||
      !registry_.isActive(role) || !lastAudiencePacket_ || !engine_ || !engine_->isReady()) {
    co_return;
  }
  const ManagedOutputWindowState state = currentOutputWindowState(role);
  if (!state.display) co_return;
  nativeDiagnosticsBusy_ = true;
  try {
    QCoro::Task<EncodableMap> stats = engine_->getStats();
    co_await std::move(stats);
    if (!disposed_ && engine_->isReady() && lastAudiencePacket_) {
      const OutputDisplayInfo display = *state.display;
      const double scale = displayScale(display);
      const QRect physical = physicalRect(display, scale);
      const NativeAudienceScene shown = nativeAudienceSceneOf(state.scene);
      const std::optional<Slide>& slide = shown.slide;
      const NativeAudienceTransition transition = nativeAudienceTransition(state.scene);
      const VovazovorAudienceRenderPacket packet = *lastAudiencePacket_;
      VovazovorEngineSyncRequest request{
          .packet = packet,
          .overlayLines = buildNativeDiagnosticsOverlayLines(packet, display, true, physical.height(), shown.scene,
                                                             scale, slide, physical.width()),
          .slide = slide,
          .transitionDurationMs = transition.durationMs,
          .devicePixelRatio = scale,
          .transitionType = transition.key,
          .logicalSize = QSizeF(display.width, display.height),
      };
      QCoro::Task<> synced = engine_->sync(std::move(request));
      co_await std::move(synced);
      if (!disposed_) {
        QCoro::Task<> raised = engine_->bringToFront();
        co_await std::move(raised);
      }
    }
  } catch (...) {
    // The overlay keeps its lines until the next tick.
  }
  nativeDiagnosticsBusy_ = false;
}

const Provider<std::optional<NativeAudiencePlatforms>> nativeAudiencePlatformsProvider(
    [](Ref&) { return std::optional<NativeAudiencePlatforms>(); }, {.name = "nativeAudiencePlatforms"});

}  // namespace tivro
