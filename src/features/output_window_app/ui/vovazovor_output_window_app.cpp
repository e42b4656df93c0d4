/*
 * Runs one output window as a set of coroutines, from hidden setup through placement and content
 * to painting. Calls enter at handleWindowMethodCall; a configure places the window, replaces
 * state_.content, rebuilds the toolkit view and, for the audience role, feeds first the video
 * players and then the engine. The coroutines are static and hold the widget by QPointer, since it
 * can be deleted while they wait. Overlapping work is sorted out by counters (placementSerial,
 * syncGeneration, contentSerial_) and by EngineTurn, which queues engine syncs. windowReady_ holds
 * back placement and the ready reply until setup has ended, even if it failed.
 */
#include "features/output_window_app/ui/vovazovor_output_window_app.h"

#include <QPainter>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>

#include "features/output_management/live/audience_scene_publisher.h"
#include "platform/engine/engine_instance.h"
#include "platform/engine/window_manager.h"
#include "platform/log/log.h"
#include "platform/state/state.h"

namespace tivro {

using namespace std::chrono_literals;

namespace {

constexpr auto kDiagnosticsInterval = 500ms;
// Media that arrive fade the completed scene in.
constexpr int kArrivalFadeMs = 400;

EncodableValue readyReply(ManagedOutputRole role) {
  EncodableMap reply;
  reply.set(QStringLiteral("ready"), EncodableValue(true));
  reply.set(QStringLiteral("role"), EncodableValue(managedOutputRoleName(role)));
  return EncodableValue(std::move(reply));
}

// What the engine is to show of the content the window was sent. The window's messages carry
// the layers as their contents, which its own painting and players also read; a picture still on
// its way to this window's disk is left out until it is here.
AudienceScene audienceSceneOf(const OutputWindowContent& c, QSizeF logical, const PresentationTransition& transition,
                              const VovazovorSceneBuilder& builder) {
  // The transition comes in as its own argument and not from `c`, because a re-sync after media
  // arrived passes a fade in place of the configured one. The output size is in logical units; the
  // pixel scale goes to the engine separately.
  return buildAudienceScene({.media = c.mediaLayer,
                             .props = c.propsLayer,
                             .message = c.messageLayer,
                             .slide = c.slide ? shareSlide(*c.slide) : nullptr,
                             .outputSize = logical,
                             .transition = audienceSceneTransitionOf(transition),
                             .activationToken = c.activationToken},
                            builder);
}

}  // namespace

// content_ is built from options_, not from the moved-from parameter, so options_ has to stay
// declared before content_. The engine and video controllers are made as a pair: other methods
// test one pointer and then use the other.
VovazovorOutputWindowApp::VovazovorOutputWindowApp(Role role, Options options, QWidget* parent)
    : QWidget(parent),
      role_(role),
      options_(std::move(options)),
      content_(options_.services, options_.clock, options_.timers, options_.media) {
  setObjectName(role == Role::stage ? QStringLiteral("output-stage") : QStringLiteral("output-audience"));
  // paintEvent draws nothing before the first configure, so Qt must not assume that each paint
  // covers the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  connect(&content_, &ProjectedContent::changed, this, qOverload<>(&QWidget::update));
  if (role_ == Role::audience && options_.native && options_.native->engine && options_.native->video) {
    engine_ = std::make_unique<VovazovorEngineController>(options_.native->engine,
                                                          VovazovorSceneBuilder(options_.mediaPresence));
    // The callback holds the registry weakly and so does not keep it alive. Once the registry is
    // gone, every path counts as not here.
    std::weak_ptr<MediaPresence> presence = options_.mediaPresence;
    video_ = std::make_unique<VovazovorVideoController>(
        options_.native->video,
        [presence](const QString& path) {
          const auto registry = presence.lock();
          return registry && registry->isHere(path);
        },
        options_.timers);
    video_->setBackgroundFadingListener([guard = QPointer(this)](bool) {
      if (guard) guard->update();
    });
  }
  // Comes last because a QCoro task starts running at once, up to its first real suspension, and
  // it reads the members set above. The dropped task is not cancelled; it goes on by itself and
  // reports its end through windowReady_.
  initWindow(QPointer(this));
}

// The arrival watch and the timer go first, so neither can start a new sync or refresh during
// teardown. The fading listener is cleared before the shutdowns because its QPointer is not yet
// null while this body runs, and a late call would still reach the widget.
VovazovorOutputWindowApp::~VovazovorOutputWindowApp() {
  arrivalWatch_.reset();
  diagnosticsTimer_.cancel();
  if (video_) {
    video_->setBackgroundFadingListener(nullptr);
    // Both keep what they need alive on their own; nothing waits for them.
    video_->shutdown();
    engine_->shutdown();
  }
}

// Sets the window up while it is hidden; showing it is left to the first placement. The steps
// depend on each other: the native handle is needed to start the engine, and the engine must be
// ready before the players are attached to the window.
QCoro::Task<> VovazovorOutputWindowApp::initWindow(QPointer<VovazovorOutputWindowApp> app) {
  const std::shared_ptr<OutputWindowHost> host = app->options_.host;
  try {
    co_await host->waitUntilReadyToShow();
    if (!app) co_return;
    app->prepareHiddenWindow();
    host->setTransparentBackground();
    app->state_.windowId = host->nativeHandle();
    QCoro::Task<> styled = applyNonInteractiveStyle(host);
    co_await std::move(styled);
    if (!app) co_return;
    if (app->role_ == Role::audience && app->state_.windowId && app->engine_) {
      // Passes false for video content, since this is only the setup. Each later sync that uses
      // the engine goes through the same method with settings worked out from its real content.
      QCoro::Task<> engine = ensureNativeEngineInitialized(
          app, resolveNativeProjectionPerformance(false, app->state_.content.performanceProfile));
      co_await std::move(engine);
      if (!app) co_return;
      // Players are seen only through the engine's host in this window.
      if (app->engine_->isReady()) {
        QCoro::Task<> video = app->video_->init(*app->state_.windowId, {.detached = false, .screenX = 0, .screenY = 0});
        co_await std::move(video);
        if (!app) co_return;
      }
      app->state_.nativeEngineActive = app->engine_->isReady();
      app->state_.nativeVideoElementIds = app->video_->nativeElementIds();
    }
    // An engine that did not become ready is no error here: the window still becomes frameless and
    // draws with the toolkit.
    host->makeFrameless();
  } catch (...) {
    logError(u"outputWindow.initFailed", std::current_exception());
  }
  // Reached after a failure too. Without this the ready call and each placing configure would wait
  // forever on a window whose setup threw.
  if (app) app->windowReady_.complete();
}

// Takes effect once. Both initWindow and each placement call it, and a second run would make a
// window that is already shown disappear again.
void VovazovorOutputWindowApp::prepareHiddenWindow() {
  if (state_.hiddenPrepared) return;
  options_.host->hide();
  options_.host->setOpacity(0);
  state_.hiddenPrepared = true;
}

// Takes the host by shared pointer and not the app, so the call can finish even if the widget is
// deleted meanwhile. It never throws, which lets callers go straight on to their next step.
QCoro::Task<> VovazovorOutputWindowApp::applyNonInteractiveStyle(std::shared_ptr<OutputWindowHost> host) {
  try {
    co_await host->applyNonInteractiveStyle();
  } catch (...) {
    // The window still shows its content; it only takes focus and clicks.
  }
}

// A window that is already gone answers with success and no value, so a call that arrives late is
// not an error for the caller. Only configure turns a standard exception into a failure reply.
QCoro::Task<MethodResult> VovazovorOutputWindowApp::handleWindowMethodCall(QPointer<VovazovorOutputWindowApp> app,
                                                                           MethodCall call) {
  if (!app) co_return MethodResult::success();
  if (call.method == u"vovazovor.ready") {
    OneShotSignal& ready = app->windowReady_;
    const ManagedOutputRole role = app->role_;
    co_await ready.wait();
    co_return MethodResult::success(readyReply(role));
  }
  if (call.method == u"vovazovor.configure") {
    EncodableMap payload;
    // Arguments that are not a map leave the payload empty, and configure then runs with that
    // empty map.
    if (const EncodableMap* map = call.arguments.asMap()) payload = *map;
    try {
      QCoro::Task<> configured = configure(app, std::move(payload));
      co_await std::move(configured);
    } catch (const std::exception& error) {
      co_return MethodResult::failure(QStringLiteral("configure_failed"), QString::fromUtf8(error.what()));
    }
    co_return MethodResult::success();
  }
  if (call.method == u"vovazovor.close") {
    QCoro::Task<> closing = closeSelf(app);
    co_await std::move(closing);
    co_return MethodResult::success();
  }
  co_return MethodResult::success();
}

// Works in two stages: placement first, whose errors are swallowed, then content, whose errors go
// to the caller. A window that could not be placed still gets its new content, and a payload with
// bad content may already have moved the window. The reply waits for the native sync, so for the
// audience role it comes after the players and the engine were handed the scene.
QCoro::Task<> VovazovorOutputWindowApp::configure(QPointer<VovazovorOutputWindowApp> app, EncodableMap payload) {
  const OutputWindowPlacement placement = readOutputWindowPlacement(payload);
  if (placement.applyDisplay) {
    if (const std::optional<QRectF> bounds = vovazovorWindowBounds(placement)) {
      bool placed = false;
      try {
        QCoro::Task<> ready = app->windowReady_.wait();
        co_await std::move(ready);
        if (app) {
          QCoro::Task<> applied = applyFullscreenBounds(app, *bounds, placement.displayId);
          co_await std::move(applied);
        }
        placed = true;
      } catch (...) {
      }
      // One more try when the first placement threw. It is not a different mode, as
      // applyFullscreenBounds itself leads to applyWindowedBounds; a second failure is dropped and
      // the window stays where it is.
      if (!placed && app) {
        try {
          QCoro::Task<> ready = app->windowReady_.wait();
          co_await std::move(ready);
          if (app) {
            QCoro::Task<> applied = applyWindowedBounds(app, *bounds, placement.displayId);
            co_await std::move(applied);
          }
        } catch (...) {
        }
      }
    }
  }
  if (!app) co_return;

  // Throws for a numeric field of another kind: the content stays as it was.
  OutputWindowContent content = readOutputWindowContent(payload, *app->options_.clock);
  VovazovorOutputWindowAppState& state = app->state_;
  state.configured = true;
  if (app->role_ == Role::audience) {
    // A provisional decision, so that the rebuildView below already has one matching the new
    // slide. The sync replaces it with the decision of its plan.
    state.backgroundDecision = expectedAudienceBackgroundVideoDecision(
        app->options_.nativeVideoPlatformSupported, false, app->role_, content.slide, *app->options_.mediaPresence);
  }
  if (!content.diagnosticsEnabled) state.diagnosticsData.reset();
  state.content = std::move(content);
  state.lastWidth = placement.width;
  state.lastHeight = placement.height;
  state.displayScaleFactor = placement.displayScaleFactor;
  // Everything from here to the start of the sync runs without a wait, so no other coroutine sees
  // the new content with the old serial. A sync still running for the previous content notices the
  // change and leaves the state alone.
  ++app->contentSerial_;
  app->rebuildView();
  app->syncDiagnosticsOverlayTimer();
  if (app->role_ == Role::audience) {
    QCoro::Task<> synced = syncNativeProjection(app);
    co_await std::move(synced);
  }
}

QCoro::Task<> VovazovorOutputWindowApp::applyFullscreenBounds(QPointer<VovazovorOutputWindowApp> app, QRectF bounds,
                                                               QString displayId) {
  // The window covers its display instead of entering the system's full-screen mode, so this
  // places it exactly as the windowed form does.
  QCoro::Task<> applied = applyWindowedBounds(app, bounds, std::move(displayId));
  co_await std::move(applied);
}

// Keeps one placement running at a time and remembers just the newest wish. If A is being placed
// when B and then C are asked for, both of those calls return at once, and the loop goes from A
// straight to C. Their configures therefore go on before the window has reached its new place.
QCoro::Task<> VovazovorOutputWindowApp::applyWindowedBounds(QPointer<VovazovorOutputWindowApp> app, QRectF bounds,
                                                             QString displayId) {
  VovazovorOutputWindowAppState& state = app->state_;
  state.wantedBounds = bounds;
  state.wantedDisplayId = std::move(displayId);
  if (state.placing) co_return;
  state.placing = true;
  try {
    // Displays of separate X screens can have the same bounds: a new display id places it again.
    while (!sameBounds(app->state_.lastAppliedBounds, *app->state_.wantedBounds) ||
           app->state_.wantedDisplayId != app->state_.lastAppliedDisplayId) {
      // Copied before the wait, because a newer call may overwrite the wish meanwhile. Recording
      // the copy as applied makes the loop condition see the difference and go round again.
      const QRectF wanted = *app->state_.wantedBounds;
      const QString wantedDisplay = app->state_.wantedDisplayId;
      QCoro::Task<> applied = applyBoundsCommon(app, wanted, wantedDisplay);
      co_await std::move(applied);
      if (!app) co_return;
      app->state_.fullScreen = false;
      app->state_.lastAppliedBounds = wanted;
      app->state_.lastAppliedDisplayId = wantedDisplay;
    }
  } catch (...) {
    // Without this reset, one failed placement would make each later call return early, and the
    // window could never be moved again.
    if (app) app->state_.placing = false;
    throw;
  }
  app->state_.placing = false;
}

// Turns an exception into false, so a host that cannot cover the display is treated like one that
// declines. The adjustment is added before rounding: a height of 1080 with -1 asks for 1079.
// Halves round away from zero, so 1919.5 becomes 1920.
QCoro::Task<bool> VovazovorOutputWindowApp::coverDisplay(std::shared_ptr<OutputWindowHost> host, QRectF bounds,
                                                         double heightAdjust) {
  try {
    const bool covered = co_await host->coverDisplay(std::llround(bounds.x()), std::llround(bounds.y()),
                                                     std::llround(bounds.width()),
                                                     std::llround(bounds.height() + heightAdjust));
    co_return covered;
  } catch (...) {
    co_return false;
  }
}

// Carries out one placement. Raising placementSerial first stops the delayed redraws of the
// placement before it, which would otherwise pull the window back to its old bounds.
QCoro::Task<> VovazovorOutputWindowApp::applyBoundsCommon(QPointer<VovazovorOutputWindowApp> app, QRectF bounds,
                                                           QString displayId) {
  const std::shared_ptr<OutputWindowHost> host = app->options_.host;
  ++app->state_.placementSerial;
  app->prepareHiddenWindow();
  if (app->state_.fullScreen) {
    host->leaveFullScreen();
    app->state_.fullScreen = false;
  }
  // The display decides the screen; the bounds then only place the window on it.
  if (!displayId.isEmpty()) host->moveToDisplay(displayId);
  QCoro::Task<bool> covering = coverDisplay(host, bounds, 0);
  const bool covered = co_await std::move(covering);
  if (!app) co_return;
  // The fallback for a host that did not cover the display: plain bounds, without staying on top.
  if (!covered) {
    host->setBounds(bounds);
    host->setAlwaysOnTop(false);
  }
  host->setSkipTaskbar(true);
  QCoro::Task<> styled = applyNonInteractiveStyle(host);
  co_await std::move(styled);
  if (!app) co_return;
  // On the first placement show() runs while the opacity is still 0 from prepareHiddenWindow. The
  // style is applied again and only then does the opacity become 1, so the window is not seen
  // before it is in place. Later placements skip all this.
  if (!app->state_.shown) {
    host->show();
    QCoro::Task<> restyled = applyNonInteractiveStyle(host);
    co_await std::move(restyled);
    if (!app) co_return;
    host->setOpacity(1);
    app->state_.shown = true;
  }
  host->setIgnoreMouseEvents(true);
  // Not awaited: it runs on for more than two seconds, and the configure that asked for the
  // placement must not be held up by it.
  rebuildRenderSurface(app, bounds);
}

QCoro::Task<> VovazovorOutputWindowApp::rebuildRenderSurface(QPointer<VovazovorOutputWindowApp> app, QRectF bounds) {
  // Some compositors leave a window that covers a display undrawn until its surface changes:
  // one pixel short, then back to the full height.
  // A placement made since decides where the window is: this one's bounds are stale then.
  const std::shared_ptr<OutputWindowHost> host = app->options_.host;
  const std::shared_ptr<TimerSource> timers = app->options_.timers;
  const qint64 serial = app->state_.placementSerial;
  const auto current = [&] { return app && app->state_.placementSerial == serial; };
  // The delays add up, as each round waits after the last one ended. At a height of 1080 the
  // window goes to 1079 after about 600 ms and back to 1080 some 60 ms later, then does the same
  // again about 1600 ms after that. The serial is checked after each sleep, so a newer placement
  // ends the rounds.
  for (const auto delay : {600ms, 1600ms}) {
    QCoro::Task<> waited = timers->sleep(delay);
    co_await std::move(waited);
    if (!current()) co_return;
    QCoro::Task<bool> shorter = coverDisplay(host, bounds, -1);
    co_await std::move(shorter);
    QCoro::Task<> settled = timers->sleep(60ms);
    co_await std::move(settled);
    if (!current()) co_return;
    QCoro::Task<bool> full = coverDisplay(host, bounds, 0);
    co_await std::move(full);
  }
}

double VovazovorOutputWindowApp::pixelScale() const {
  return projectionPixelScale(state_.displayScaleFactor, options_.host->devicePixelRatio());
}

// Ending the turn here covers each way out of the holder, an early co_return or an exception
// included. A turn left open would block all later engine syncs.
VovazovorOutputWindowApp::EngineTurn::~EngineTurn() { mine_->complete(); }

QCoro::Task<> VovazovorOutputWindowApp::EngineTurn::waitForTurn() const {
  // The local copy keeps the earlier signal alive across the wait. The first turn has no
  // predecessor and starts at once.
  const std::shared_ptr<OneShotSignal> before = previous_;
  if (before) co_await before->wait();
}

// Builds a chain of signals. The first caller gets (none, a), the second (a, b), the third (b, c),
// so each waits for the one before it and turns run in the order they were taken. The caller must
// keep the result in a named local until its sync has ended; a discarded temporary would end the
// turn immediately.
VovazovorOutputWindowApp::EngineTurn VovazovorOutputWindowApp::takeEngineTurn() {
  auto previous = std::exchange(engineTail_, std::make_shared<OneShotSignal>());
  return EngineTurn(std::move(previous), engineTail_);
}

bool VovazovorOutputWindowApp::nativeVideoAvailable() const {
  return video_ && video_->isAvailable() && engine_->isReady();
}

// Can be called before each sync: it starts the engine only if it is not ready, but sends the
// preload, performance and debug settings each time. An engine that does not come up is logged and
// not thrown, so callers have to check isReady() for themselves. The raw engine pointer belongs to
// the app and is used only after the app was found alive.
QCoro::Task<> VovazovorOutputWindowApp::ensureNativeEngineInitialized(QPointer<VovazovorOutputWindowApp> app,
                                                                      NativeProjectionPerformanceConfig performance) {
  if (!app->options_.nativeVideoPlatformSupported || !app->state_.windowId || !app->engine_) co_return;
  VovazovorEngineController* engine = app->engine_.get();
  if (!engine->isReady()) {
    QCoro::Task<> init = engine->init(*app->state_.windowId, app->options_.host->devicePixelRatio());
    co_await std::move(init);
    if (!app) co_return;
    if (!engine->isReady()) {
      logEvent(u"outputWindow.nativeEngineUnavailable", {});
      co_return;
    }
  }
  QCoro::Task<> budget = engine->setPreloadMode(performance.vovazovorPreloadBudgetMs);
  co_await std::move(budget);
  if (!app) co_return;
  QCoro::Task<> mode = engine->setPerformanceMode(performance.vovazovorPerformanceMode);
  co_await std::move(mode);
  if (!app) co_return;
  QCoro::Task<> debug = engine->setDebug(false);
  co_await std::move(debug);
}

// Brings players and engine in line with the content. The players come first, because the plan
// needs to know whether they really took the background and the media layer. The plan then picks
// the engine or the toolkit, and the outcome is written to the state only if nothing newer has
// begun.
QCoro::Task<> VovazovorOutputWindowApp::syncNativeProjection(QPointer<VovazovorOutputWindowApp> app,
                                                             std::optional<PresentationTransition> arrivalFade) {
  const qint64 generation = ++app->state_.syncGeneration;
  const quint64 serial = app->contentSerial_;
  // A copy: a configure arriving while this sync waits replaces the window's content.
  const OutputWindowContent c = app->state_.content;
  const PresentationTransition transition = arrivalFade.value_or(c.transition);
  const NativeProjectionPerformanceConfig performance =
      resolveNativeProjectionPerformance(audienceProjectionHasVideoContent(c.mediaLayer, c.slide), c.performanceProfile);
  const bool supported = app->options_.nativeVideoPlatformSupported;
  const bool available = app->nativeVideoAvailable();
  const bool backgroundNative = shouldPreferNativeAudienceBackgroundVideo(supported, available, app->role_, c.slide);
  const bool mediaLayerNative = shouldPreferNativeAudienceMediaLayerVideo(c.mediaLayer, supported, available, app->role_);
  const QSizeF logical(app->state_.lastWidth.value_or(0), app->state_.lastHeight.value_or(0));
  const double scale = app->pixelScale();
  // The players work in physical pixels, while the engine gets the logical size along with the
  // scale. At 1920x1080 and a scale of 1.5 the players' canvas is 2880x1620. Before any size was
  // configured both are 0x0.
  const QSizeF physical = logical * scale;

  VovazovorVideoSyncSnapshot videoSnapshot;
  if (available) {
    try {
      QCoro::Task<> videoSync = app->video_->sync({
          .mediaLayer = mediaLayerNative ? c.mediaLayer : std::nullopt,
          .maxPreloadPlayers = performance.nativeVideoMaxPreloadPlayers,
          .preloadSlides = c.preloadSlides,
          .slide = c.slide,
          .useNativeBackgroundVideo = backgroundNative,
          .canvasSize = physical,
          .backgroundFadeMs = int(backgroundVideoFadeMs(transition)),
      });
      co_await std::move(videoSync);
    } catch (...) {
      // A failed video sync does not end the projection. The plan is still made, from whatever the
      // controller reports as its last snapshot.
      logError(u"outputWindow.videoSyncFailed", std::current_exception());
    }
    if (!app) co_return;
    videoSnapshot = app->video_->lastSyncSnapshot();
  }

  const bool engineReady = app->engine_ && app->engine_->isReady();
  const NativeProjectionPlan plan = planNativeProjection({
      .platformSupportsNativeVideo = supported,
      .nativeVideoAvailable = available,
      .usedBackgroundVideo = videoSnapshot.usedBackgroundVideo,
      .usedAudienceMediaLayer = videoSnapshot.usedAudienceMediaLayer,
      .nativeEngineActive = app->state_.nativeEngineActive && engineReady,
      .mediaLayer = c.mediaLayer,
      .slide = c.slide,
      .announcementLayer = c.announcementLayer,
      .activationToken = c.activationToken,
      .title = c.title,
      .subtitle = c.subtitle,
      .body = c.body,
      .slidesLayerActive = c.slidesLayerActive,
      .lastDescriptor = app->state_.lastDescriptor,
      .transition = transition,
  });

  try {
    if (plan.path == AudienceRenderRealizationPath::toolkitFallback) {
      if (app->engine_ && app->engine_->isReady()) {
        // The engine's host goes, and with it the only place the players are seen.
        QCoro::Task<> videoStop = app->video_->shutdown();
        co_await std::move(videoStop);
        if (!app) co_return;
        QCoro::Task<> engineStop = app->engine_->shutdown();
        co_await std::move(engineStop);
        if (!app) co_return;
      }
    } else if (supported) {
      // Taken just before the engine work and held to the end of this block, so a diagnostics
      // refresh or another sync cannot mix its calls with these.
      const auto done = app->takeEngineTurn();
      QCoro::Task<> turn = done.waitForTurn();
      co_await std::move(turn);
      if (!app) co_return;
      QCoro::Task<> ensured = ensureNativeEngineInitialized(app, performance);
      co_await std::move(ensured);
      if (!app) co_return;
      // Read after the turn has come, so the overlay shows the lines as they are now and not as
      // they were when this sync began to queue.
      const QStringList lines = app->state_.diagnosticsData ? app->state_.diagnosticsData->lines : QStringList();
      QCoro::Task<> engineSync = app->engine_->sync({
          .packet = plan.packet,
          .overlayLines = lines,
          .upcomingSlides = c.preloadSlides,
          .scene = audienceSceneOf(c, logical, transition, app->engine_->sceneBuilder()),
          .devicePixelRatio = scale,
          .logicalSize = logical,
      });
      co_await std::move(engineSync);
    }
  } catch (...) {
    // The toolkit-drawn layers keep showing the scene.
    logError(u"outputWindow.nativeSyncFailed", std::current_exception());
  }
  if (!app) co_return;
  // A newer configure took over, or a newer sync runs: that one finishes the state.
  if (app->contentSerial_ != serial || app->state_.syncGeneration != generation) co_return;
  app->watchArrivals(generation, plan.path == AudienceRenderRealizationPath::nativeEngine, c.slide);
  VovazovorOutputWindowAppState& now = app->state_;
  now.nativeEngineActive = app->engine_ && app->engine_->isReady();
  now.nativeVideoElementIds = app->video_ ? app->video_->nativeElementIds() : QSet<QString>();
  now.backgroundDecision = plan.backgroundDecision;
  now.mediaLayerDecision = plan.mediaLayerDecision;
  now.lastDescriptor = plan.descriptor;
  now.lastPacket = plan.packet;
  // Has to follow the assignments above, since it reads the decisions and the packet from the
  // state. rebuildView then passes all of it to the toolkit content in one step.
  now.diagnosticsData = app->buildDiagnosticsOverlayData();
  app->rebuildView();
}

// Replaces the watch with one for the files this sync still lacked. The players' missing videos
// always count; the files of the slide and of the media and props layers count only when the
// engine draws the scene. A path wanted by several of them is listed once, and with nothing
// missing no watch remains.
void VovazovorOutputWindowApp::watchArrivals(qint64 generation, bool engineScene, const std::optional<Slide>& slide) {
  arrivalWatch_.reset();
  if (!video_) return;
  QStringList paths = video_->awaitedVideoPaths().values();
  paths.sort();  // the set's order is not stable
  if (engineScene && slide) {
    for (const QString& path : engine_->sceneBuilder().awaitedPaths(*slide)) {
      if (!paths.contains(path)) paths.append(path);
    }
  }
  if (engineScene && engine_) {
    const OutputWindowContent& c = state_.content;
    for (const QString& path :
         awaitedAudienceLayerPaths({.media = c.mediaLayer, .props = c.propsLayer}, engine_->sceneBuilder())) {
      if (!paths.contains(path)) paths.append(path);
    }
  }
  if (paths.isEmpty()) return;
  arrivalWatch_ = std::make_unique<MediaArrivalWatch>(
      options_.mediaPresence, paths, [guard = QPointer(this), generation] {
        if (!guard) return;
        guard->arrivalWatch_.reset();  // it calls back once; what it needs outlives this call
        // A newer sync sets its own watch when it finishes, so an old arrival must not start
        // another one. Otherwise the re-sync ends in watchArrivals again, which picks up files
        // that are still missing.
        if (guard->state_.syncGeneration != generation) return;
        syncNativeProjection(guard, PresentationTransition{PresentationTransitionType::fade, kArrivalFadeMs});
      });
}

// Only puts together values that are already at hand, without asking the engine or the players, so
// it can be called between waits. The engine figures are as fresh as the last getStats() call.
// Without controllers the figures keep their default values.
std::optional<VovazovorDiagnosticsOverlayData> VovazovorOutputWindowApp::buildDiagnosticsOverlayData() const {
  const OutputWindowContent& c = state_.content;
  if (!c.diagnosticsEnabled || role_ != Role::audience || !state_.configured) return std::nullopt;
  const double width = state_.lastWidth.value_or(0);
  const double height = state_.lastHeight.value_or(0);
  const double scale = pixelScale();
  const VovazovorVideoSyncSnapshot video = video_ ? video_->lastSyncSnapshot() : VovazovorVideoSyncSnapshot{};
  const VovazovorEngineSyncSnapshot engine = engine_ ? engine_->lastSyncSnapshot() : VovazovorEngineSyncSnapshot{};
  const EncodableMap stats = engine_ ? engine_->lastStats() : EncodableMap{};
  const std::optional<VovazovorVideoMetadata> metadata = video_ ? video_->backgroundVideoMetadata() : std::nullopt;
  DiagnosticsOverlayInputs lines{
      .screenName = c.screenName,
      .width = width,
      .height = height,
      .scale = scale,
      .scenePath = state_.lastPacket ? std::optional(state_.lastPacket->realizationPath) : std::nullopt,
      .nativeEngineActive = state_.nativeEngineActive,
      .engineStats = stats,
      .backgroundPath = state_.backgroundDecision.renderPath,
      .nativeVideoAvailable = nativeVideoAvailable(),
      .usedBackgroundVideo = video.usedBackgroundVideo,
      .backgroundMetadataPath = metadata ? metadata->path : QString(),
      .metadata = metadata ? std::optional(NativeVideoMetadata{double(metadata->width), double(metadata->height),
                                                               metadata->frameRate})
                           : std::nullopt,
      .slide = c.slide,
      .activePlayers = video.activePlayerCount,
      .prewarmedPlayers = video.prewarmedPlayerCount,
      .bindings = video.totalBindingCount,
      .videoSyncMs = video.totalMs,
      .engineSceneId = engine.effectiveSceneId,
      .applyMs = engine.applyMs,
      .resizeMs = engine.resizeMs,
      .preloadMs = engine.preloadMs,
  };
  // Overlay text made only of spaces does not count as a visible message, even when the overlay is
  // switched on.
  const bool messageShowing = c.messageLayer || (c.overlayVisible && !c.overlayMessage.trimmed().isEmpty());
  AudienceDiagnosticsInputs card{
      .announcementActive = c.announcementLayer.has_value(),
      .engineStats = stats,
      .mediaLayerActive = c.mediaLayer.has_value(),
      .messageVisible = messageShowing,
      .nativeEngineActive = state_.nativeEngineActive,
      .screenName = c.screenName,
      .heightPx = height * scale,
      .widthPx = width * scale,
      .diagnosticsShortcut = c.diagnosticsShortcut,
      .slideId = c.slide ? std::optional(c.slide->id) : std::nullopt,
      .slidesLayerActive = c.slidesLayerActive,
  };
  return VovazovorDiagnosticsOverlayData{diagnosticsOverlayLines(lines), audienceDiagnosticsDataFor(card)};
}

void VovazovorOutputWindowApp::syncDiagnosticsOverlayTimer() {
  if (state_.content.diagnosticsEnabled && role_ == Role::audience) {
    // A running timer is left alone, so a stream of configures does not keep putting off the next
    // tick.
    if (!diagnosticsTimer_.isActive()) {
      diagnosticsTimer_ = options_.timers->periodic(kDiagnosticsInterval, [guard = QPointer(this)] {
        if (guard) refreshDiagnosticsOverlay(guard);
      });
    }
  } else {
    diagnosticsTimer_.cancel();
  }
}

// Fetches fresh engine figures, rebuilds the overlay data for the toolkit card, then sends the
// lines to the engine if it shows the scene. A failed fetch is ignored and the previous figures
// are used. It does not raise syncGeneration, so a projection sync under way stays valid.
QCoro::Task<> VovazovorOutputWindowApp::refreshDiagnosticsOverlay(QPointer<VovazovorOutputWindowApp> app) {
  // A slow refresh holds the ticks that come while it runs.
  if (!app->state_.content.diagnosticsEnabled || app->role_ != Role::audience || app->diagnosticsRefreshing_) co_return;
  app->diagnosticsRefreshing_ = true;
  try {
    if (app->state_.nativeEngineActive && app->engine_) {
      QCoro::Task<EncodableMap> stats = app->engine_->getStats();
      co_await std::move(stats);
    }
  } catch (...) {
  }
  if (!app) co_return;
  app->state_.diagnosticsData = app->buildDiagnosticsOverlayData();
  app->rebuildView();
  const VovazovorOutputWindowAppState& state = app->state_;
  const auto engineShowsOverlay = [&] {
    return state.nativeEngineActive && app->engine_ && state.lastPacket && state.lastWidth.value_or(0) > 0 &&
           state.lastHeight.value_or(0) > 0 && state.diagnosticsData;
  };
  if (engineShowsOverlay()) {
    const auto done = app->takeEngineTurn();
    QCoro::Task<> turn = done.waitForTurn();
    co_await std::move(turn);
    if (!app) co_return;
    const PresentationTransition transition = app->state_.content.transition;
    // Asked again after the wait for the turn: a configure may have switched diagnostics off
    // meanwhile, which empties diagnosticsData, and the values below are read without a further
    // check.
    if (engineShowsOverlay()) try {
      // The engine sends the scene again only when the overlay's text changed.
      QCoro::Task<> synced = app->engine_->sync({
          .packet = *state.lastPacket,
          .overlayLines = state.diagnosticsData->lines,
          .scene = audienceSceneOf(state.content, QSizeF(*state.lastWidth, *state.lastHeight), transition,
                                   app->engine_->sceneBuilder()),
          .devicePixelRatio = app->pixelScale(),
          .logicalSize = QSizeF(*state.lastWidth, *state.lastHeight),
      });
      co_await std::move(synced);
    } catch (...) {
    }
    if (!app) co_return;
  }
  // The early returns after the flag was set happen only when the app is gone, so on a living
  // window they cannot leave it set and stop later ticks.
  app->diagnosticsRefreshing_ = false;
}

void VovazovorOutputWindowApp::rebuildView() {
  ProjectedContentInputs inputs{
      .role = role_,
      .content = state_.content,
      .nativeEngineActive = state_.nativeEngineActive,
      .backgroundVideoNative = state_.backgroundDecision.renderPath == AudienceBackgroundVideoRenderPath::native,
      .mediaLayerVideoNative = state_.mediaLayerDecision.renderPath == AudienceMediaLayerVideoRenderPath::native,
      .nativeVideoElementIds = state_.nativeVideoElementIds,
      .diagnostics = state_.diagnosticsData ? std::optional(state_.diagnosticsData->cardData) : std::nullopt,
  };
  // Equal inputs request no repaint here, so a diagnostics tick whose card did not change costs no
  // new frame.
  if (inputs == content_.inputs()) return;
  content_.setInputs(std::move(inputs));
  update();
}

// The timer and the watch stop first, so no tick or arrival starts new engine work during
// shutdown. The host is kept in a local because the widget may be deleted in the last wait, and
// the window still has to be closed then.
QCoro::Task<> VovazovorOutputWindowApp::closeSelf(QPointer<VovazovorOutputWindowApp> app) {
  app->diagnosticsTimer_.cancel();
  app->arrivalWatch_.reset();
  const std::shared_ptr<OutputWindowHost> host = app->options_.host;
  if (app->engine_) {
    QCoro::Task<> engine = app->engine_->shutdown();
    co_await std::move(engine);
    if (!app) co_return;
    QCoro::Task<> video = app->video_->clear();
    co_await std::move(video);
  }
  host->close();
}

void VovazovorOutputWindowApp::paintEvent(QPaintEvent*) {
  if (!state_.configured) return;  // nothing on a transparent background until the first configure
  QPainter painter(this);
  const QRectF box(rect());
  painter.fillRect(box, Qt::black);
  content_.paint(painter, box);
  // Ended before the signal, since directly connected slots run inside this paint event and must
  // not find a painter still active on the widget.
  painter.end();
  emit framePainted(state_.content.activationToken);
}

namespace {

class RegistryMediaPresence final : public SlideMediaPresence {
 public:
  explicit RegistryMediaPresence(std::shared_ptr<MediaPresence> registry) : registry_(std::move(registry)) {}
  SlideMediaAvailability presenceOf(const QString& path) const override {
    // Pending is asked first, so a path that is both pending and on disk counts as downloading
    // until the registry no longer lists it as pending.
    if (registry_->isPending(path)) return SlideMediaAvailability::downloading;
    return registry_->isHere(path) ? SlideMediaAvailability::present : SlideMediaAvailability::absent;
  }

 private:
  std::shared_ptr<MediaPresence> registry_;
};

}  // namespace

std::shared_ptr<SlideMediaPresence> slideMediaPresenceOf(std::shared_ptr<MediaPresence> registry) {
  return std::make_shared<RegistryMediaPresence>(std::move(registry));
}

VovazovorOutputWindowApp* runVovazovorOutputWindow(EngineInstance& engine, ManagedOutputRole role) {
  auto container = std::make_shared<ProviderContainer>();
  engine.setProviderContainer(container);
  QWidget* root = engine.rootView();
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  VovazovorOutputWindowApp::Options options;
  options.mediaPresence = container->read(mediaPresenceProvider);
  // The canvases, the scene builder and the video controller all get this one registry, so they
  // agree on which files are here.
  options.services.presence = slideMediaPresenceOf(options.mediaPresence);
  options.host = std::make_shared<WidgetOutputWindowHost>(
      root->window(), engine.appMessenger(), [controller = engine.windowController()] { controller.close(); });
  // The runner registers the engine and the video player on every window; a window without
  // them (a stand-in's) draws everything itself.
  const BinaryMessenger& plugins = engine.platformMessenger();
  // Both handlers are required, because the players are visible only through the engine. With just
  // one of them registered the window draws everything by itself.
  options.nativeVideoPlatformSupported =
      plugins.hasMessageHandler(QString::fromLatin1(kVovazovorEngineChannel)) &&
      plugins.hasMessageHandler(QString::fromLatin1(kVovazovorVideoChannel));
  if (options.nativeVideoPlatformSupported) options.native = defaultNativeAudiencePlatforms(engine.appMessenger());
  // The root view owns the widget as its Qt parent, so the returned pointer is not the caller's to
  // delete. The handler below holds it by QPointer and can therefore outlive it.
  auto* app = new VovazovorOutputWindowApp(role, std::move(options), root);
  layout->addWidget(app);
  engine.setWindowMethodHandler([guard = QPointer(app)](MethodCall call) {
    return VovazovorOutputWindowApp::handleWindowMethodCall(guard, std::move(call));
  });
  return app;
}

}  // namespace tivro

#include "moc_vovazovor_output_window_app.cpp"
