/*
 * Runs one projected output window, from its hidden creation to its painted frames. Method calls
 * arrive at handleWindowMethodCall; a configure call places the window through the host, stores
 * the content in state_, and rebuildView passes that on to content_, which paintEvent draws.
 * Startup and placement are coroutines, and placement waits for windowReady_, which initWindow
 * completes. The widget can be deleted while a coroutine is suspended, so they hold a QPointer and
 * test it after waiting, before they touch the widget again. On the audience output a timer also
 * refreshes the diagnostics between configure calls.
 */
#include "features/output_window_app/vovazovor_output_window_app.h"

#include <QPainter>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>

#include "platform/engine/engine_instance.h"
#include "platform/engine/window_manager.h"
#include "platform/log/log.h"
#include "platform/state/state.h"

namespace tivro {

using namespace std::chrono_literals;

namespace {

constexpr auto kDiagnosticsInterval = 500ms;

EncodableValue readyReply(ManagedOutputRole role) {
  EncodableMap reply;
  reply.set(QStringLiteral("ready"), EncodableValue(true));
  reply.set(QStringLiteral("role"), EncodableValue(managedOutputRoleName(role)));
  return EncodableValue(std::move(reply));
}

}  // namespace

// The parameter has been moved from by the time content_ is built, so content_ reads options_
// instead; options_ therefore has to be declared before it.
VovazovorOutputWindowApp::VovazovorOutputWindowApp(Role role, Options options, QWidget* parent)
    : QWidget(parent),
      role_(role),
      options_(std::move(options)),
      content_(options_.services, options_.clock, options_.timers, options_.media) {
  setObjectName(role == Role::stage ? QStringLiteral("output-stage") : QStringLiteral("output-audience"));
  // paintEvent draws nothing before the first configure, so Qt must not assume that it covers
  // every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  connect(&content_, &ProjectedContent::changed, this, qOverload<>(&QWidget::update));
  // A QCoro task starts at once and runs on after its handle is dropped, so the constructor does
  // not wait for the host.
  initWindow(QPointer(this));
}

VovazovorOutputWindowApp::~VovazovorOutputWindowApp() = default;

QCoro::Task<> VovazovorOutputWindowApp::initWindow(QPointer<VovazovorOutputWindowApp> app) {
  // This copy keeps the host alive across the waits even if the widget and its options are deleted
  // meanwhile.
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
    // The native engine is started here once this platform has one; until then the window
    // draws every scene itself.
    app->state_.nativeEngineActive = false;
    host->makeFrameless();
  } catch (...) {
    logError(u"outputWindow.initFailed", std::current_exception());
  }
  // Completed after a failure too, which is only logged: ready and configure calls wait on this
  // signal and would otherwise stay pending.
  if (app) app->windowReady_.complete();
}

void VovazovorOutputWindowApp::prepareHiddenWindow() {
  // Runs once. applyBoundsCommon calls this for each placement, and without the check a later one
  // would hide a window that is already showing.
  if (state_.hiddenPrepared) return;
  options_.host->hide();
  // Opacity stays 0 until applyBoundsCommon has shown and styled the window, so the unfinished
  // window is not seen.
  options_.host->setOpacity(0);
  state_.hiddenPrepared = true;
}

QCoro::Task<> VovazovorOutputWindowApp::applyNonInteractiveStyle(std::shared_ptr<OutputWindowHost> host) {
  try {
    co_await host->applyNonInteractiveStyle();
  } catch (...) {
    // The window still shows its content; it only takes focus and clicks.
  }
}

QCoro::Task<MethodResult> VovazovorOutputWindowApp::handleWindowMethodCall(QPointer<VovazovorOutputWindowApp> app,
                                                                           MethodCall call) {
  // A call that arrives after the window is gone is answered with success, as is an unknown method
  // further down.
  if (!app) co_return MethodResult::success();
  if (call.method == u"vovazovor.ready") {
    OneShotSignal& ready = app->windowReady_;
    // Copied before the wait, so that the reply does not have to read the widget afterwards.
    const ManagedOutputRole role = app->role_;
    co_await ready.wait();
    co_return MethodResult::success(readyReply(role));
  }
  if (call.method == u"vovazovor.configure") {
    EncodableMap payload;
    // Arguments that are not a map leave the payload empty, and configure still runs with it.
    if (const EncodableMap* map = call.arguments.asMap()) payload = *map;
    try {
      QCoro::Task<> configured = configure(app, std::move(payload));
      co_await std::move(configured);
    } catch (const std::exception& error) {
      // Placement errors are swallowed inside configure, so what gets here comes mainly from
      // reading the payload, such as a numeric field of another kind.
      co_return MethodResult::failure(QStringLiteral("configure_failed"), QString::fromUtf8(error.what()));
    }
    co_return MethodResult::success();
  }
  if (call.method == u"vovazovor.close") {
    app->closeSelf();
    co_return MethodResult::success();
  }
  co_return MethodResult::success();
}

QCoro::Task<> VovazovorOutputWindowApp::configure(QPointer<VovazovorOutputWindowApp> app, EncodableMap payload) {
  const OutputWindowPlacement placement = readOutputWindowPlacement(payload);
  if (placement.applyDisplay) {
    // Without bounds the window stays where it is and only the content is updated.
    if (const std::optional<QRectF> bounds = vovazovorWindowBounds(placement)) {
      bool placed = false;
      try {
        QCoro::Task<> ready = app->windowReady_.wait();
        co_await std::move(ready);
        if (app) {
          QCoro::Task<> applied = applyFullscreenBounds(app, *bounds, placement.displayId);
          co_await std::move(applied);
        }
        // Also set when the widget went away during the wait: there is nothing left to retry, and
        // the check after this block ends the call.
        placed = true;
      } catch (...) {
      }
      // One more attempt after an exception. The bounds are recorded only once a placement has
      // finished, so the retry is not skipped as already applied. A second failure is ignored and
      // the content is still updated.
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
    // A provisional decision, so that the rebuildView below already has one that fits the new
    // slide; syncNativeProjection then replaces it with the planned one.
    state.backgroundDecision = expectedAudienceBackgroundVideoDecision(
        app->options_.nativeVideoPlatformSupported, false, app->role_, content.slide, *app->options_.mediaPresence);
  }
  // Old figures go at once when diagnostics are switched off. When they stay on, the previous
  // figures remain until the sync below rebuilds them. This has to read content before it is moved
  // from on the next line.
  if (!content.diagnosticsEnabled) state.diagnosticsData.reset();
  state.content = std::move(content);
  state.lastWidth = placement.width;
  state.lastHeight = placement.height;
  state.displayScaleFactor = placement.displayScaleFactor;
  // Marks the content as newer, which lets a sync that began with earlier content notice that and
  // drop its result.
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

QCoro::Task<> VovazovorOutputWindowApp::applyWindowedBounds(QPointer<VovazovorOutputWindowApp> app, QRectF bounds,
                                                             QString displayId) {
  // Displays of separate X screens can have the same bounds: a new display id places it again.
  if (sameBounds(app->state_.lastAppliedBounds, bounds) && displayId == app->state_.lastAppliedDisplayId) co_return;
  QCoro::Task<> applied = applyBoundsCommon(app, bounds, displayId);
  co_await std::move(applied);
  if (!app) co_return;
  app->state_.fullScreen = false;
  // Recorded only after the placement went through; if it throws, the next call with the same
  // bounds tries again.
  app->state_.lastAppliedBounds = bounds;
  app->state_.lastAppliedDisplayId = displayId;
}

QCoro::Task<bool> VovazovorOutputWindowApp::coverDisplay(std::shared_ptr<OutputWindowHost> host, QRectF bounds,
                                                         double heightAdjust) {
  try {
    // The adjustment is added before rounding: a height of 1079.6 gives 1080, and 1079 with an
    // adjustment of -1.
    const bool covered = co_await host->coverDisplay(std::llround(bounds.x()), std::llround(bounds.y()),
                                                     std::llround(bounds.width()),
                                                     std::llround(bounds.height() + heightAdjust));
    co_return covered;
  } catch (...) {
    // An exception counts as not covered, so callers have a single failure result to handle.
    co_return false;
  }
}

QCoro::Task<> VovazovorOutputWindowApp::applyBoundsCommon(QPointer<VovazovorOutputWindowApp> app, QRectF bounds,
                                                           QString displayId) {
  const std::shared_ptr<OutputWindowHost> host = app->options_.host;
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
  // The fallback when the host could not cover the display: plain bounds, without staying on top.
  if (!covered) {
    host->setBounds(bounds);
    host->setAlwaysOnTop(false);
  }
  host->setSkipTaskbar(true);
  QCoro::Task<> styled = applyNonInteractiveStyle(host);
  co_await std::move(styled);
  if (!app) co_return;
  // First placement only. The window is shown at opacity 0, styled again now that it is on screen,
  // and only then made opaque. Later placements skip this and move the visible window.
  if (!app->state_.shown) {
    host->show();
    QCoro::Task<> restyled = applyNonInteractiveStyle(host);
    co_await std::move(restyled);
    if (!app) co_return;
    host->setOpacity(1);
    app->state_.shown = true;
  }
  host->setIgnoreMouseEvents(true);
  // Not awaited, so the configure call does not have to sit through the surface changes, which
  // take more than two seconds.
  rebuildRenderSurface(app, bounds);
}

QCoro::Task<> VovazovorOutputWindowApp::rebuildRenderSurface(QPointer<VovazovorOutputWindowApp> app, QRectF bounds) {
  // Some compositors leave a window that covers a display undrawn until its surface changes:
  // one pixel short, then back to the full height.
  const std::shared_ptr<OutputWindowHost> host = app->options_.host;
  const std::shared_ptr<TimerSource> timers = app->options_.timers;
  // The delays follow one another: the first change comes after 600 ms, the second about 600 + 60
  // + 1600 = 2260 ms after the start. The results of coverDisplay are ignored, so a failed change
  // does not stop the loop.
  for (const auto delay : {600ms, 1600ms}) {
    QCoro::Task<> waited = timers->sleep(delay);
    co_await std::move(waited);
    if (!app) co_return;
    QCoro::Task<bool> shorter = coverDisplay(host, bounds, -1);
    co_await std::move(shorter);
    QCoro::Task<> settled = timers->sleep(60ms);
    co_await std::move(settled);
    if (!app) co_return;
    QCoro::Task<bool> full = coverDisplay(host, bounds, 0);
    co_await std::move(full);
  }
}

double VovazovorOutputWindowApp::pixelScale() const {
  return projectionPixelScale(state_.displayScaleFactor, options_.host->devicePixelRatio());
}

QCoro::Task<> VovazovorOutputWindowApp::syncNativeProjection(QPointer<VovazovorOutputWindowApp> app) {
  VovazovorOutputWindowAppState& state = app->state_;
  // Together with the content serial this identifies the sync; the plan is stored only while both
  // are still current.
  const qint64 generation = ++state.syncGeneration;
  const quint64 serial = app->contentSerial_;
  const OutputWindowContent& c = state.content;
  // No native video player exists here yet: the video client is unavailable.
  const NativeProjectionPlan plan = planNativeProjection({
      .platformSupportsNativeVideo = app->options_.nativeVideoPlatformSupported,
      .nativeVideoAvailable = false,
      .nativeEngineActive = state.nativeEngineActive,
      .mediaLayer = c.mediaLayer,
      .slide = c.slide,
      .announcementLayer = c.announcementLayer,
      .activationToken = c.activationToken,
      .title = c.title,
      .subtitle = c.subtitle,
      .body = c.body,
      .slidesLayerActive = c.slidesLayerActive,
      .lastDescriptor = state.lastDescriptor,
      .transition = c.transition,
  });
  // A newer configure took over: it finishes the state itself.
  if (!app || app->contentSerial_ != serial || app->state_.syncGeneration != generation) co_return;
  VovazovorOutputWindowAppState& now = app->state_;
  now.backgroundDecision = plan.backgroundDecision;
  now.mediaLayerDecision = plan.mediaLayerDecision;
  // Goes back in as lastDescriptor at the next sync, so each plan is made against the one before
  // it.
  now.lastDescriptor = plan.descriptor;
  now.lastPacket = plan.packet;
  // Built after the decision and the packet are stored, because the overlay lines read both from
  // state_.
  now.diagnosticsData = app->buildDiagnosticsOverlayData();
  app->rebuildView();
}

std::optional<VovazovorDiagnosticsOverlayData> VovazovorOutputWindowApp::buildDiagnosticsOverlayData() const {
  const OutputWindowContent& c = state_.content;
  // An empty result makes rebuildView leave the card out.
  if (!c.diagnosticsEnabled || role_ != Role::audience || !state_.configured) return std::nullopt;
  const double width = state_.lastWidth.value_or(0);
  const double height = state_.lastHeight.value_or(0);
  // The lines receive the unscaled size and the scale, the card the product: a width of 1280 at
  // scale 1.5 becomes 1920 pixels.
  const double scale = pixelScale();
  DiagnosticsOverlayInputs lines{
      .screenName = c.screenName,
      .width = width,
      .height = height,
      .scale = scale,
      .scenePath = state_.lastPacket ? std::optional(state_.lastPacket->realizationPath) : std::nullopt,
      .nativeEngineActive = state_.nativeEngineActive,
      .backgroundPath = state_.backgroundDecision.renderPath,
      .slide = c.slide,
  };
  // An overlay message of nothing but spaces does not count as showing, unless there is a message
  // layer as well.
  const bool messageShowing = c.messageLayer || (c.overlayVisible && !c.overlayMessage.trimmed().isEmpty());
  AudienceDiagnosticsInputs card{
      .announcementActive = c.announcementLayer.has_value(),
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
    // A running timer is left alone, so frequent configure calls do not keep pushing back the next
    // refresh. The callback holds a bare this, so the timer must not outlive the widget.
    if (!diagnosticsTimer_.isActive()) {
      diagnosticsTimer_ = options_.timers->periodic(kDiagnosticsInterval, [this] { refreshDiagnosticsOverlay(); });
    }
  } else {
    diagnosticsTimer_.cancel();
  }
}

void VovazovorOutputWindowApp::refreshDiagnosticsOverlay() {
  if (!state_.content.diagnosticsEnabled || role_ != Role::audience) return;
  // Rebuilt on each tick because the host's device pixel ratio can change without a new configure
  // call.
  state_.diagnosticsData = buildDiagnosticsOverlayData();
  rebuildView();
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
  // Equal inputs end here, so a diagnostics tick with unchanged figures causes no repaint.
  if (inputs == content_.inputs()) return;
  content_.setInputs(std::move(inputs));
  update();
}

void VovazovorOutputWindowApp::closeSelf() {
  // Stopped first, so that no refresh runs against a host that is closing.
  diagnosticsTimer_.cancel();
  options_.host->close();
}

void VovazovorOutputWindowApp::paintEvent(QPaintEvent*) {
  if (!state_.configured) return;  // nothing on a transparent background until the first configure
  QPainter painter(this);
  const QRectF box(rect());
  painter.fillRect(box, Qt::black);
  content_.paint(painter, box);
  // Ended before the signal goes out, so listeners run with no painter active on the widget. The
  // token tells them which content this frame belongs to.
  painter.end();
  emit framePainted(state_.content.activationToken);
}

namespace {

// Adapts the media registry, which answers two yes-or-no questions, to the single three-way answer
// that slides ask for.
class RegistryMediaPresence final : public SlideMediaPresence {
 public:
  explicit RegistryMediaPresence(std::shared_ptr<MediaPresence> registry) : registry_(std::move(registry)) {}
  SlideMediaAvailability presenceOf(const QString& path) const override {
    // Pending is tested first: a path that is both pending and here is reported as downloading.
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

// Builds the window inside the engine's root view. The root view is the widget's parent and
// deletes it, so the returned pointer does not own it.
VovazovorOutputWindowApp* runVovazovorOutputWindow(EngineInstance& engine, ManagedOutputRole role) {
  auto container = std::make_shared<ProviderContainer>();
  engine.setProviderContainer(container);
  QWidget* root = engine.rootView();
  auto* layout = new QVBoxLayout(root);
  // Without margins the output reaches the window's edges.
  layout->setContentsMargins(0, 0, 0, 0);
  VovazovorOutputWindowApp::Options options;
  options.mediaPresence = container->read(mediaPresenceProvider);
  // Slides look media up in the same registry that the options hold for the background decision.
  options.services.presence = slideMediaPresenceOf(options.mediaPresence);
  options.host = std::make_shared<WidgetOutputWindowHost>(
      root->window(), engine.appMessenger(), [controller = engine.windowController()] { controller.close(); });
  auto* app = new VovazovorOutputWindowApp(role, std::move(options), root);
  layout->addWidget(app);
  // The handler can outlive the widget, so it holds a QPointer, which turns null when the widget
  // is deleted.
  engine.setWindowMethodHandler([guard = QPointer(app)](MethodCall call) {
    return VovazovorOutputWindowApp::handleWindowMethodCall(guard, std::move(call));
  });
  return app;
}

}  // namespace tivro
