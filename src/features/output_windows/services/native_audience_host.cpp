/*
 * Turns one audience scene into calls on the native projection engine and the video players.
 * sync() sets the engine up, builds the render packet against the last descriptor, sends the
 * scene, then syncs or clears the players and arms a watch for media still awaited. While the
 * overlay is on, a timer sends the last packet again with fresh diagnostics lines. The steps are
 * coroutines, so closed_ is read again between waits, and the last descriptor and packet are
 * stored only after the engine sync has come back.
 */
#include "features/output_windows/services/native_audience_host.h"

#include <QRect>
#include <cmath>
#include <stdexcept>

#include "features/output_management/models/audience_card_layout.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_windows/services/vovazovor_configure_payload.h"
#include "features/projection/models/native_host_diagnostics.h"
#include "features/projection/models/native_projection_performance.h"
#include "platform/async/timer_source.h"
#include "platform/log/log.h"
#include "state/settings/general_settings.h"

namespace tivro {

NativeAudiencePlatforms defaultNativeAudiencePlatforms(BinaryMessenger& messenger) {
  return {.engine = std::make_shared<DefaultVovazovorEnginePlatform>(messenger),
          .video = std::make_shared<DefaultVovazovorVideoPlatform>(messenger)};
}

namespace {

// The copy the players and the diagnostics read.
std::optional<Slide> sceneSlide(const std::optional<ManagedOutputScene>& scene) {
  return scene && scene->slide ? std::optional<Slide>(*scene->slide) : std::nullopt;
}

}  // namespace

bool audienceSceneHasVideoContent(const std::optional<ManagedOutputScene>& scene) {
  return scene && audienceProjectionHasVideoContent(scene->mediaLayer, sceneSlide(scene), true);
}

bool audienceSceneHasExternalVideoContent(const std::optional<ManagedOutputScene>& scene) {
  return scene && audienceProjectionHasVideoContent(scene->mediaLayer, sceneSlide(scene), false);
}

NativeAudienceRenderPacket buildNativeAudienceRenderPacket(bool hasBackgroundVideo, bool engineReady,
                                                           const std::optional<AudiencePreparedSceneDescriptor>& last,
                                                           const std::optional<ManagedOutputScene>& scene) {
  NativeAudienceRenderPacket out;
  out.descriptor = prepareAudienceSceneDescriptor({
      .activationToken = scene ? scene->activationToken : QString(),
      .slide = sceneSlide(scene),
      .slidesLayerActive = sceneSlidesLayerActive(scene),
      .title = scene ? scene->title : QString(),
      .subtitle = scene ? scene->nextBody : QString(),
      .body = scene ? scene->body : QString(),
      .usesNativeBackgroundVideo = hasBackgroundVideo,
      .usesNativeAudienceMediaLayerVideo = false,
  });
  // Both conditions are needed: a ready engine without a descriptor still takes the fallback path.
  const AudienceRenderRealizationPath path = engineReady && out.descriptor ? AudienceRenderRealizationPath::nativeEngine
                                                                           : AudienceRenderRealizationPath::toolkitFallback;
  const PresentationTransition transition = scene && scene->transition ? *scene->transition : PresentationTransition{};
  out.packet = prepareAudienceRenderPacket(out.descriptor, last, path, transition);
  return out;
}

AudienceScene engineAudienceScene(const std::optional<ManagedOutputScene>& scene, QSizeF logical) {
  if (scene && scene->audience) return *scene->audience;
  AudienceScene empty;
  empty.transition = audienceSceneTransitionOf(std::nullopt);
  const QSizeF design = audienceDesignSize(logical);
  empty.canvasWidth = design.width();
  empty.canvasHeight = design.height();
  return empty;
}

namespace {

// No path, an empty one and one of spaces alone all count as blank.
bool blankPath(const std::optional<QString>& path) { return path.value_or(QString()).trimmed().isEmpty(); }

// A missing, zero or negative factor counts as 1.0; physicalRect() multiplies by it, and 0 would
// leave a window without any size.
double displayScale(const OutputDisplayInfo& display) {
  return display.displayScaleFactor && *display.displayScaleFactor > 0 ? *display.displayScaleFactor : 1.0;
}

// The toolkit lays each display out at its native origin with its size in its own logical
// pixels: only the size scales.
QRect physicalRect(const OutputDisplayInfo& display, double scale) {
  // A display of 1280 x 720 at origin (1920, 0) with scale 1.5 gives 1920 x 1080, still at (1920,
  // 0).
  return QRect(int(std::llround(display.x)), int(std::llround(display.y)), int(std::llround(display.width * scale)),
               int(std::llround(display.height * scale)));
}

}  // namespace

std::shared_ptr<NativeAudienceHost> NativeAudienceHost::create(std::shared_ptr<ProviderContainer> container,
                                                               Owner owner) {
  const std::optional<NativeAudiencePlatforms> native = container->read(nativeAudiencePlatformsProvider);
  // A pair with one half missing counts as none. The coordinator then has no host and opens the
  // audience as an output window.
  if (!native || !native->engine || !native->video) return nullptr;
  return std::make_shared<NativeAudienceHost>(std::move(container), *native, std::move(owner));
}

NativeAudienceHost::NativeAudienceHost(std::shared_ptr<ProviderContainer> container,
                                       const NativeAudiencePlatforms& platforms, Owner owner)
    : container_(std::move(container)), owner_(std::move(owner)), presence_(container_->read(mediaPresenceProvider)) {
  engine_ = std::make_unique<VovazovorEngineController>(platforms.engine, VovazovorSceneBuilder(presence_));
  // Held weakly, so that the players' callback does not keep the registry alive; once the registry
  // is gone, each path counts as not here.
  std::weak_ptr<MediaPresence> presence = presence_;
  video_ = std::make_unique<VovazovorVideoController>(
      platforms.video,
      [presence](const QString& path) {
        const auto registry = presence.lock();
        return registry && registry->isHere(path);
      },
      container_->read(timerSourceProvider));
}

bool NativeAudienceHost::overlayOn() const {
  return container_->read(displaySettingsProvider).preferences.showVovazovorDiagnosticsOverlay;
}

// ---- sync

QCoro::Task<bool> NativeAudienceHost::sync(OutputDisplayInfo display, std::optional<ManagedOutputScene> sceneIn) {
  // Keeps the host alive over the waits below, even if its owner lets go of it. Display and scene
  // are taken by value for the same reason: the coroutine outlives the call that started it.
  auto self = shared_from_this();
  try {
    const double scale = displayScale(display);
    const QRect physical = physicalRect(display, scale);
    const std::optional<ManagedOutputScene> scene = nativeAudienceSceneOf(sceneIn);
    const std::optional<Slide> slide = sceneSlide(scene);
    QList<Slide> upcoming;
    if (scene) {
      for (const SharedSlide& next : scene->preloadSlides)
        if (next) upcoming.append(*next);
    }
    const QSizeF logical(display.width, display.height);
    const PerformanceProfile profile = container_->read(generalSettingsProvider).performanceProfile;
    const bool overlay = overlayOn();
    // Needs a path; a background video known only by its media key leaves this false.
    const bool backgroundVideo = slide && !blankPath(slide->background.videoPath);
    const NativeProjectionPerformanceConfig performance =
        resolveNativeProjectionPerformance(audienceSceneHasVideoContent(scene), profile);

    QCoro::Task<> starting =
        engine_->initStandalone(physical.x(), physical.y(), physical.width(), physical.height(), scale, display.displayId);
    co_await std::move(starting);
    // close() can run during a wait. Nothing more may be sent to engine or players after it, hence
    // this check again after the later waits.
    if (closed_) co_return false;
    if (!engine_->isReady()) {
      // Must be set before the throw. The catch below turns each failure into a plain false, and
      // this flag alone tells the coordinator that an output window should take over.
      engineUnavailable_ = true;
      throw std::runtime_error("Native projector engine is unavailable.");
    }
    QCoro::Task<> budget = engine_->setPreloadMode(performance.vovazovorPreloadBudgetMs);
    co_await std::move(budget);
    QCoro::Task<> mode = engine_->setPerformanceMode(performance.vovazovorPerformanceMode);
    co_await std::move(mode);
    QCoro::Task<> debug = engine_->setDebug(overlay);
    co_await std::move(debug);
    if (closed_) co_return false;

    NativeAudienceRenderPacket built =
        buildNativeAudienceRenderPacket(backgroundVideo, engine_->isReady(), lastDescriptor_, scene);
    AudienceScene audience = engineAudienceScene(scene, logical);
    // Set only for a scene whose awaited media has arrived. With a transition of 400 ms, the
    // packet becomes a fade of 400 ms and the players get the same 400 as their background fade;
    // otherwise the packet keeps its own transition and the players get 0. Read here because the
    // scene is moved into the request further down.
    const std::optional<int> arrivalFadeMs =
        scene && scene->mediaArrived ? std::optional<int>(audience.transition.durationMs) : std::nullopt;
    if (arrivalFadeMs) {
      built.packet.transitionType = PresentationTransitionType::fade;
      built.packet.transitionDurationMs = *arrivalFadeMs;
    }
    const QStringList lines =
        diagnosticsOverlayLines(built.packet, display, overlay, physical.height(), scene, scale, physical.width());
    VovazovorEngineSyncRequest request{
        .packet = built.packet,
        .overlayLines = lines,
        .upcomingSlides = upcoming,
        .scene = std::move(audience),
        .devicePixelRatio = scale,
        .logicalSize = logical,
    };
    QCoro::Task<> engineSync = engine_->sync(std::move(request));
    co_await std::move(engineSync);
    if (closed_) co_return false;
    // Stored only now: a sync that throws or is closed before this point leaves the earlier
    // descriptor in place, and the next packet is built against that one.
    lastDescriptor_ = built.descriptor;
    lastPacket_ = built.packet;
    // ensureDiagnosticsTimer() starts the timer but does not stop it, so a sync with the overlay
    // off has to.
    if (!overlay) stopDiagnosticsTimer();

    // A narrower test than the one the performance settings used: video known only by a media key
    // counted there, but the players cannot start it yet, so such a scene goes to the clear()
    // branch.
    if (audienceSceneHasExternalVideoContent(scene)) {
      QCoro::Task<std::optional<qint64>> asking = engine_->getHostWindowHandle();
      const std::optional<qint64> handle = co_await std::move(asking);
      if (closed_) co_return false;
      // Without a window handle the players are left as they are, and the sync still counts as
      // done.
      if (handle) {
        QCoro::Task<> init =
            video_->init(*handle, {.detached = true, .screenX = physical.x(), .screenY = physical.y()});
        co_await std::move(init);
        if (closed_) co_return false;
        // Reading through scene needs no check here: the test for external video is false without
        // one.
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
        if (closed_) co_return false;
        // Comes after the players' sync, since they belong beneath the engine's scene.
        QCoro::Task<> raising = engine_->bringToFront();
        co_await std::move(raising);
        if (closed_) co_return false;
      }
    } else {
      QCoro::Task<> clearing = video_->clear();
      co_await std::move(clearing);
      if (closed_) co_return false;
    }
    // Has to follow the players' sync or clear, because it reads which videos they still await.
    watchArrivals(scene ? scene->slide : nullptr,
                  built.packet.realizationPath == AudienceRenderRealizationPath::nativeEngine,
                  awaitedAudienceLayerPaths(audienceSceneInputsOf(scene, logical), engine_->sceneBuilder()));
    ensureDiagnosticsTimer();
    co_return true;
  } catch (...) {
    logError(u"outputs.nativeHostSyncFailed", std::current_exception());
  }
  co_return false;
}

// Replaces the watch with one for the paths still missing, gathered from the players, the slide
// and the layers with each path once. If the players await a.mp4, the slide a.mp4 and b.png, and
// the layers b.png, two paths are watched. With nothing awaited there is no watch, and the old one
// is gone either way.
void NativeAudienceHost::watchArrivals(const SharedSlide& slide, bool engineScene,
                                       const QStringList& awaitedLayerPaths) {
  arrivalWatch_.reset();
  QStringList paths = video_->awaitedVideoPaths().values();
  // The slide's own pictures matter only when the engine draws the slide.
  if (engineScene && slide) {
    for (const QString& path : engine_->sceneBuilder().awaitedPaths(*slide)) {
      if (!paths.contains(path)) paths.append(path);
    }
  }
  for (const QString& path : awaitedLayerPaths) {
    if (!paths.contains(path)) paths.append(path);
  }
  if (paths.isEmpty() || !presence_) return;
  // The host owns the watch, so a strong pointer in its callback would keep both alive for good.
  std::weak_ptr<NativeAudienceHost> weak = weak_from_this();
  arrivalWatch_ = std::make_unique<MediaArrivalWatch>(presence_, paths, [weak] {
    auto self = weak.lock();
    if (self && !self->closed_) self->owner_.onMediaArrived();
  });
}

// Leaves closed_ alone, unlike close(), so the same host can be synced again at a later
// activation. The packet is dropped before the first wait, which makes a diagnostics tick during
// the shutdown return at once.
QCoro::Task<> NativeAudienceHost::shutDown() {
  auto self = shared_from_this();
  lastDescriptor_.reset();
  lastPacket_.reset();
  arrivalWatch_.reset();
  stopDiagnosticsTimer();
  // The players go first: they were initialised with the handle of the engine's window.
  QCoro::Task<> video = video_->shutdown();
  co_await std::move(video);
  QCoro::Task<> engine = engine_->shutdown();
  co_await std::move(engine);
}

void NativeAudienceHost::close() {
  // Raised first, so that a sync still waiting gives up at its next check and neither the watch
  // nor a tick delivers any more.
  closed_ = true;
  stopDiagnosticsTimer();
  arrivalWatch_.reset();
  // Both keep what they need alive on their own; nothing waits for them.
  video_->shutdown();
  engine_->shutdown();
}

// ---- diagnostics overlay

QStringList NativeAudienceHost::diagnosticsOverlayLines(const AudienceRenderPacket& packet,
                                                        const OutputDisplayInfo& display, bool overlayOn,
                                                        int pixelHeight,
                                                        const std::optional<ManagedOutputScene>& scene, double scale,
                                                        int pixelWidth) const {
  if (!overlayOn) return {};
  // Both snapshots are read before the sync that carries these lines to the engine, so the figures
  // on screen describe an earlier sync.
  const VovazovorVideoSyncSnapshot video = video_->lastSyncSnapshot();
  const VovazovorEngineSyncSnapshot engine = engine_->lastSyncSnapshot();
  return nativeHostDiagnosticsOverlayLines({
      .scenePath = audienceRenderRealizationPathName(packet.realizationPath),
      .screenName = display.screenName,
      .logicalSize = QSizeF(display.width, display.height),
      .scale = scale,
      .pixelWidth = pixelWidth,
      .pixelHeight = pixelHeight,
      .engineReady = engine_->isReady(),
      .engineStats = engine_->lastStats(),
      .slide = sceneSlide(scene),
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

// May be called after each sync: a timer already running is kept, so frequent syncs do not put off
// its next tick.
void NativeAudienceHost::ensureDiagnosticsTimer() {
  if (!overlayOn() || closed_ || !owner_.isShowing() || diagnosticsTimer_.isActive()) return;
  std::weak_ptr<NativeAudienceHost> weak = weak_from_this();
  diagnosticsTimer_ = container_->read(timerSourceProvider)->periodic(kDiagnosticsInterval, [weak] {
    if (auto self = weak.lock()) self->refreshDiagnosticsOverlay();
  });
}

void NativeAudienceHost::stopDiagnosticsTimer() {
  diagnosticsTimer_.cancel();
  diagnosticsBusy_ = false;
}

// One tick of the overlay: fetches the engine's statistics and sends the last packet again with
// new lines. lastDescriptor_ and lastPacket_ are not touched, so the next real sync is not
// measured against a tick.
QCoro::Task<> NativeAudienceHost::refreshDiagnosticsOverlay() {
  auto self = shared_from_this();
  if (!overlayOn() || closed_ || diagnosticsBusy_ || !owner_.isShowing() || !lastPacket_ || !engine_->isReady()) {
    co_return;
  }
  const ManagedOutputWindowState state = owner_.audienceState();
  if (!state.display) co_return;
  // Ticks come every 500 ms, and a refresh can take longer. One that starts at 500 and ends at
  // 1200 makes the tick at 1000 return at once; the one at 1500 runs again.
  diagnosticsBusy_ = true;
  try {
    QCoro::Task<EncodableMap> stats = engine_->getStats();
    // The reply itself is not used here; the lines read engine_->lastStats() instead.
    co_await std::move(stats);
    // The host can be closed or shut down while the statistics are on their way, so what was
    // tested at the start is tested again.
    if (!closed_ && engine_->isReady() && lastPacket_) {
      const OutputDisplayInfo display = *state.display;
      const double scale = displayScale(display);
      const QRect physical = physicalRect(display, scale);
      const std::optional<ManagedOutputScene> shown = nativeAudienceSceneOf(state.scene);
      const AudienceRenderPacket packet = *lastPacket_;
      const QSizeF logical(display.width, display.height);
      VovazovorEngineSyncRequest request{
          .packet = packet,
          .overlayLines = diagnosticsOverlayLines(packet, display, true, physical.height(), shown, scale,
                                                  physical.width()),
          .scene = engineAudienceScene(shown, logical),
          .devicePixelRatio = scale,
          .logicalSize = logical,
      };
      QCoro::Task<> synced = engine_->sync(std::move(request));
      co_await std::move(synced);
      if (!closed_) {
        QCoro::Task<> raised = engine_->bringToFront();
        co_await std::move(raised);
      }
    }
  } catch (...) {
    // The overlay keeps its lines until the next tick.
  }
  diagnosticsBusy_ = false;
}

const Provider<std::optional<NativeAudiencePlatforms>> nativeAudiencePlatformsProvider(
    [](Ref&) { return std::optional<NativeAudiencePlatforms>(); }, {.name = "nativeAudiencePlatforms"});

}  // namespace tivro
