/*
 * Turns the current audience scene into frames and hands them to the NDI sender runtime. Settings,
 * profile and scene changes, runtime events and two timers lead to scheduleFramePush, which keeps
 * one push loop running and folds further requests into another pass. A pass takes the scene's
 * picture from the cache, the renderer or a black frame, blends a running transition over it and
 * sends the result. Runtime events report back whether the sender runs. The coroutines check their
 * guard after a wait, as the controller may be gone by then, and closeForExit shuts the entry
 * points for good.
 */
#include "features/output_windows/ndi/ndi_audience_output_controller.h"

#include <QPainter>

#include "features/output_management/live/output_scene_providers.h"
#include "features/output_windows/services/output_window_signatures.h"
#include "platform/log/logged_task.h"
#include "scene/drawn_transition.h"
#include "state/settings/general_settings.h"

namespace tivro {
namespace {

// Rethrows the stored error to find its type, so it must hold one: rethrowing a null exception_ptr
// is undefined. The bridge error stands first so that its own text is used ahead of the general
// handlers.
QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const NdiBridgeError& e) {
    return e.text();
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  } catch (...) {
    return QStringLiteral("Unknown NDI sender error.");
  }
}

// A sent frame's pixels as a picture to draw with (its own copy).
QImage imageOfFrame(const ManagedOutputFrame& frame) {
  // QImage does not check a raw buffer's length, so a size that does not fit four bytes per pixel
  // gives a null image instead of a read past the end. A 1920 x 1080 frame must hold 8,294,400
  // bytes.
  if (frame.bytes.size() != qsizetype(frame.width) * frame.height * 4) return {};
  const QImage view(reinterpret_cast<const uchar*>(frame.bytes.constData()), int(frame.width), int(frame.height),
                    frame.format == ManagedOutputFrameFormat::rgba8888 ? QImage::Format_RGBA8888_Premultiplied
                                                                        : QImage::Format_ARGB32_Premultiplied);
  return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Both formats take 32 bits per pixel, so QImage adds no padding to its rows and the copied bytes
// have exactly the width * height * 4 length that imageOfFrame and transitionFrame check for.
ManagedOutputFrame frameOfImage(const QImage& image, ManagedOutputFrameFormat format) {
  const QImage pixels = image.convertToFormat(format == ManagedOutputFrameFormat::rgba8888
                                                  ? QImage::Format_RGBA8888_Premultiplied
                                                  : QImage::Format_ARGB32_Premultiplied);
  return {pixels.width(), pixels.height(),
          QByteArray(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes()), format};
}

}  // namespace

NdiAudienceOutputState NdiAudienceOutputState::initialState(const NdiRuntimeAvailability& availability) {
  NdiAudienceOutputState state;
  state.sdkAvailable = availability.sdkAvailable;
  state.lastError = availability.error;
  state.runtimePath = availability.runtimePath;
  return state;
}

// ensureSender compares this result, so changing "Hall" to " Hall " in the settings does not
// restart a running sender.
QString ndiEffectiveSenderName(const NdiOutputSettings& settings) {
  const QString trimmed = settings.senderName.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("Tivro - Audience") : trimmed;
}

// The base class is initialised before the members, so the bridge can still be asked for its
// availability here before it is moved into bridge_.
NdiAudienceOutputController::NdiAudienceOutputController(std::shared_ptr<NdiNativeBridge> bridge,
                                                         std::shared_ptr<ManagedOutputFrameRenderer> renderer,
                                                         std::shared_ptr<NdiSenderRuntime> runtime,
                                                         std::shared_ptr<TimerSource> timers,
                                                         std::shared_ptr<Clock> clock)
    : StateController(NdiAudienceOutputState::initialState(bridge->availability())),
      bridge_(std::move(bridge)),
      renderer_(std::move(renderer)),
      runtime_(std::move(runtime)),
      timers_(std::move(timers)),
      clock_(std::move(clock)) {}

// Changes a copy and sets it whole, so the fields altered by one call reach the state together.
void NdiAudienceOutputController::publish(const std::function<void(NdiAudienceOutputState&)>& change) {
  NdiAudienceOutputState next = state();
  change(next);
  setState(std::move(next));
}

// The subscription goes first, so events raised while the runtime is disposed no longer reach this
// controller. The timers must stop too, since their callbacks hold a bare this.
void NdiAudienceOutputController::onDispose() {
  events_.cancel();
  frameLoop_.cancel();
  transitionLoop_.cancel();
  runtime_->dispose();
}

// Runs once. The flag is set before anything is torn down, and applySettings, ensureSender,
// syncDynamicFrameLoop and scheduleFramePush return early on it, so a late timer tick or settings
// change cannot start work again.
void NdiAudienceOutputController::closeForExit() {
  if (closedForExit_) return;
  closedForExit_ = true;
  frameLoop_.cancel();
  stopTransition();
  running_.reset();
  runtime_->releaseResources();
}

void NdiAudienceOutputController::bindRuntimeEvents() {
  events_ = runtime_->events().listen([this, alive = guard()](const NdiSenderRuntimeEvent& event) {
    if (!alive) return;
    switch (event.type) {
      case NdiSenderRuntimeEventType::started:
        publish([](NdiAudienceOutputState& s) {
          s.senderRunning = true;
          s.publishedFrameCount = 0;
          s.lastError.reset();
        });
        syncDynamicFrameLoop();
        // Scene changes while the sender was starting were not sent: send the picture as it is now.
        if (settings_.audienceEnabled) scheduleFramePush();
        break;
      case NdiSenderRuntimeEventType::stopped:
        // running_ is left as it is: ensureSender also asks for senderRunning, so the next
        // applySettings can start the sender again under the same name and rate.
        publish([](NdiAudienceOutputState& s) {
          s.senderRunning = false;
          s.publishedFrameCount = 0;
        });
        frameLoop_.cancel();
        break;
      case NdiSenderRuntimeEventType::frameCount:
        if (event.count) publish([count = *event.count](NdiAudienceOutputState& s) { s.publishedFrameCount = count; });
        break;
      case NdiSenderRuntimeEventType::error:
        publish([message = event.message.value_or(QStringLiteral("Unknown NDI sender error."))](
                    NdiAudienceOutputState& s) {
          s.senderRunning = false;
          s.lastError = message;
        });
        frameLoop_.cancel();
        break;
    }
  });
}

// Has three outcomes: off stops the sender and clears the error, on with the SDK present starts or
// keeps the sender, and on without the SDK stops it but leaves the error showing.
void NdiAudienceOutputController::applySettings(const NdiOutputSettings& settings) {
  if (!mounted() || closedForExit_) return;
  settings_ = settings;
  const NdiRuntimeAvailability availability = bridge_->availability();
  const QString name = ndiEffectiveSenderName(settings);
  publish([&](NdiAudienceOutputState& s) {
    s.supportedPlatform = true;
    s.sdkAvailable = availability.sdkAvailable;
    s.enabled = settings.audienceEnabled;
    s.senderName = name;
    s.runtimePath = availability.runtimePath;
    s.lastError = availability.error;
  });
  if (!settings.audienceEnabled) {
    stopSender();
  } else if (availability.sdkAvailable) {
    runLogged(ensureSender(name), QStringLiteral("NDI sender start"));
    // Covers the case where ensureSender returned at once because the sender already runs as
    // asked; the loop must still follow the new settings.
    syncDynamicFrameLoop();
  } else {
    // Passing false keeps the availability error published just above, which tells why there is no
    // output.
    stopSender(false);
  }
}

QCoro::Task<> NdiAudienceOutputController::ensureSender(QString name) {
  if (!mounted() || closedForExit_) co_return;
  // The published state does not hold the frame rate, so running_ remembers the name and preset
  // the sender was started with. A change of either one leads to a new start.
  if (state().senderRunning && running_ && running_->first == name && running_->second == settings_.frameRatePreset)
    co_return;
  if (starting_) co_return;
  starting_ = true;
  auto alive = guard();
  // Taken before the wait, as settings_ may change meanwhile; running_ must record the rate the
  // runtime was really given.
  const NdiFrameRatePreset preset = settings_.frameRatePreset;
  std::exception_ptr failure;
  try {
    QCoro::Task<> starting = runtime_->start(preset, name);
    co_await std::move(starting);
  } catch (...) {
    failure = std::current_exception();
  }
  // The guard is a local of the coroutine, so it can be asked after the controller is gone. It has
  // to come before any member is touched, whether the start worked or failed.
  if (!alive) co_return;
  if (failure) {
    const QString text = errorText(failure);
    publish([&](NdiAudienceOutputState& s) {
      s.senderRunning = false;
      s.lastError = text;
    });
  } else {
    running_ = std::make_pair(name, preset);
    publish([&](NdiAudienceOutputState& s) {
      s.senderName = name;
      s.publishedFrameCount = 0;
      s.lastError.reset();
    });
    // senderRunning is set by the started event, not here. If that event has already come in, the
    // video loop can start now; otherwise the event's handler starts it.
    syncDynamicFrameLoop();
    scheduleFramePush();
  }
  starting_ = false;
}

// Drops the kept pictures along with the sender. With lastFrame_ empty, applyLiveScene begins no
// transition until another frame has been resolved for sending.
void NdiAudienceOutputController::stopSender(bool clearError) {
  frameLoop_.cancel();
  stopTransition();
  black_.reset();
  sceneFrame_.reset();
  lastFrame_.reset();
  running_.reset();
  if (mounted()) {
    publish([clearError](NdiAudienceOutputState& s) {
      s.senderRunning = false;
      s.publishedFrameCount = 0;
      if (clearError) s.lastError.reset();
    });
  }
  runLogged(runtime_->stop(), QStringLiteral("NDI sender stop"));
  // The runtime is let go when NDI is switched off in the settings; when just the SDK is
  // unavailable, the sender is stopped without this step.
  if (!settings_.audienceEnabled) runtime_->releaseResources();
}

bool NdiAudienceOutputController::sceneHasVideo() const { return scene_ && managedOutputSceneHasDynamicVideo(scene_); }

// Brings the video timer in line with the present state and may be called repeatedly: an active
// timer is left running, so its next tick is not pushed back by further calls.
void NdiAudienceOutputController::syncDynamicFrameLoop() {
  if (!mounted() || closedForExit_) return;
  const bool wanted = settings_.audienceEnabled && state().sdkAvailable && state().senderRunning && sceneHasVideo();
  if (!wanted) {
    frameLoop_.cancel();
    return;
  }
  if (frameLoop_.isActive()) return;
  const qint64 intervalUs = ndiFrameIntervalUs(ndiFrameRateNumerator(settings_.frameRatePreset),
                                               ndiFrameRateDenominator(settings_.frameRatePreset));
  const qint64 floorMs = profile_ == PerformanceProfile::lowSpec ? 250 : 100;
  // The interval is rounded to whole milliseconds, then held to the floor. At 30 frames a second,
  // 33,333 us becomes 33 ms and the floor of 100 ms wins; the NDI rate itself counts only below 10
  // frames a second.
  const qint64 intervalMs = std::max(floorMs, (intervalUs + 500) / 1000);
  frameLoop_ = timers_->periodic(std::chrono::milliseconds(intervalMs), [this] { scheduleFramePush(); });
}

// Allows one push at a time. Requests made during a push just set pushPending_, so ten scene
// changes during one slow render cost a single further pass, which shows the latest scene.
void NdiAudienceOutputController::scheduleFramePush() {
  if (!mounted() || closedForExit_) return;
  if (pushing_) {
    pushPending_ = true;
    return;
  }
  // Set before the coroutine is called, because its body may start running inside that call.
  pushing_ = true;
  runLogged(pushResolvedFrameLoop(), QStringLiteral("NDI frame push"));
}

QCoro::Task<> NdiAudienceOutputController::pushResolvedFrameLoop() {
  auto alive = guard();
  std::exception_ptr failure;
  try {
    for (;;) {
      if (!alive) co_return;
      // Cleared before the scene is read. A request arriving during the render or the send then
      // sets it again and is seen at the end of the pass; clearing it later would lose that
      // request.
      pushPending_ = false;
      QCoro::Task<ManagedOutputFrame> resolving = resolveCurrentFrame();
      ManagedOutputFrame frame = co_await std::move(resolving);
      if (!alive) co_return;
      // Kept after blending, so this is the picture handed to the sender, and a transition from a
      // scene without parts starts from it.
      lastFrame_ = frame;
      NdiSenderFrame out;
      out.width = frame.width;
      out.height = frame.height;
      out.bytes = frame.bytes;
      out.frameRateNumerator = ndiFrameRateNumerator(settings_.frameRatePreset);
      out.frameRateDenominator = ndiFrameRateDenominator(settings_.frameRatePreset);
      out.format = frame.format == ManagedOutputFrameFormat::rgba8888 ? NdiSenderFrameFormat::rgba8888
                                                                       : NdiSenderFrameFormat::bgra8888;
      QCoro::Task<> sending = runtime_->updateFrame(std::move(out));
      co_await std::move(sending);
      if (!alive) co_return;
      if (!pushPending_) break;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    const QString text = errorText(failure);
    publish([&](NdiAudienceOutputState& s) { s.lastError = text; });
  }
  // Reached after success and failure alike. A failed pass ends the loop and publishes its text,
  // and with the flag down the next request starts a new loop.
  pushing_ = false;
}

// Cached under a key such as "1920x1080", so it is rebuilt when the resolution preset changes.
ManagedOutputFrame NdiAudienceOutputController::blackFrame() {
  const int width = ndiResolutionWidth(settings_.resolutionPreset);
  const int height = ndiResolutionHeight(settings_.resolutionPreset);
  const QString key = QString::number(width) + QLatin1Char('x') + QString::number(height);
  if (black_ && black_->first == key) return black_->second;
  QByteArray bytes(qsizetype(width) * height * 4, '\0');
  // Bytes 3, 7, 11 and so on are the alpha values; the zero fill alone would make the frame
  // transparent instead of black.
  for (qsizetype i = 3; i < bytes.size(); i += 4) bytes[i] = char(255);
  ManagedOutputFrame frame{width, height, bytes, ManagedOutputFrameFormat::bgra8888};
  black_ = std::make_pair(key, frame);
  return frame;
}

// Blends after the scene is resolved, so the cache holds the plain picture and one cached still
// can serve every step of a transition.
QCoro::Task<ManagedOutputFrame> NdiAudienceOutputController::resolveCurrentFrame() {
  auto alive = guard();
  QCoro::Task<ManagedOutputFrame> resolving = resolveSceneFrame();
  const ManagedOutputFrame frame = co_await std::move(resolving);
  if (!alive) co_return frame;
  co_return transitionFrame(frame);
}

// Needs lastFrame_ to be set, which applyLiveScene checks, and must run while sceneParts_ still
// belongs to the outgoing scene.
void NdiAudienceOutputController::startTransition(const SceneTransitionPlay& play) {
  // The slides layer of the scene shown, or the whole frame sent where it has no parts.
  transitionFrom_ = !sceneParts_.slide.isNull() ? sceneParts_.slide : imageOfFrame(*lastFrame_);
  transition_ = play;
  transitionStartMs_ = clock_->nowMs();
  const qint64 intervalUs = ndiFrameIntervalUs(ndiFrameRateNumerator(settings_.frameRatePreset),
                                               ndiFrameRateDenominator(settings_.frameRatePreset));
  // Follows the NDI rate but not faster than every 16 ms: 25 frames a second gives 40 ms, and 120
  // would round to 8 ms and be raised to 16.
  const qint64 intervalMs = std::max<qint64>(16, (intervalUs + 500) / 1000);
  transitionLoop_ = timers_->periodic(std::chrono::milliseconds(intervalMs), [this] { scheduleFramePush(); });
}

// A null transitionFrom_ is the mark for "no transition"; the style and start time may stay, as
// transitionFrame tests the picture first.
void NdiAudienceOutputController::stopTransition() {
  transitionLoop_.cancel();
  transitionFrom_ = {};
}

ManagedOutputFrame NdiAudienceOutputController::transitionFrame(const ManagedOutputFrame& to) {
  if (transitionFrom_.isNull()) return to;
  // Begun at 10,000 with a length of 600, a frame at 10,150 has progress 0.25. The minimum of 1
  // avoids dividing by zero when the length is 0.
  const double progress =
      double(clock_->nowMs() - transitionStartMs_) / double(std::max<qint64>(transition_.length.count(), 1));
  const QSize size(int(to.width), int(to.height));
  // Also gives up when the sizes differ, for instance from a 1920 x 1080 still to a video capped
  // at 960 x 540: the new frame is then sent unblended. Stopping here cancels the timer as well,
  // so the pass that finds the transition over is also the one that sends the full picture.
  if (progress >= 1 || transitionFrom_.size() != size || to.bytes.size() != qsizetype(to.width) * to.height * 4) {
    stopTransition();
    return to;
  }
  // A video frame has no parts, so the whole picture stands in as its slide layer.
  const drawn::AudienceFrameParts parts =
      sceneParts_.slide.size() == size ? sceneParts_ : drawn::AudienceFrameParts{.slide = imageOfFrame(to)};
  QImage frame(size, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&frame);
  drawn::PaintAudienceFrame(painter, QRectF(0, 0, to.width, to.height), parts, transitionFrom_, transition_.style,
                            progress);
  // Ended before the image is read, so that the drawing is complete.
  painter.end();
  return frameOfImage(frame, to.format);
}

QCoro::Task<ManagedOutputFrame> NdiAudienceOutputController::resolveSceneFrame() {
  if (!mounted() || !scene_) co_return blackFrame();
  const bool video = sceneHasVideo();
  NdiResolutionPreset preset = settings_.resolutionPreset;
  // Exceeding either side is enough to switch to the smaller preset, while a preset already within
  // 960 x 540 is kept. Stills keep the chosen resolution.
  if (video && profile_ == PerformanceProfile::lowSpec &&
      (ndiResolutionWidth(preset) > 960 || ndiResolutionHeight(preset) > 540))
    preset = NdiResolutionPreset::qhd540;
  const int width = ndiResolutionWidth(preset);
  const int height = ndiResolutionHeight(preset);
  const QString signature = managedOutputSceneContentSignature(scene_);
  // The size is compared besides the signature because a new resolution preset leaves the scene's
  // content the same.
  if (!video && sceneFrame_ && sceneFrame_->signature == signature && sceneFrame_->width == width &&
      sceneFrame_->height == height) {
    // A failed render in between may have emptied the parts while the cached entry stayed, so they
    // are put back for the next transition.
    sceneParts_ = sceneFrame_->parts;
    // A copy: GCC 12 moves from the operand of a co_return, which would empty the cache.
    ManagedOutputFrame cached = sceneFrame_->frame;
    co_return cached;
  }
  SceneFrameOptions options;
  options.format = ManagedOutputFrameFormat::rgba8888;
  options.logicalSize = QSizeF(width, height);
  options.preferNativeVideoPaths = false;
  // applyLiveScene may replace scene_ during the wait. This copy and the signature taken above
  // belong together, so the picture is cached under the scene it shows.
  const std::optional<ManagedOutputScene> scene = scene_;
  auto alive = guard();
  if (video) {
    // Each frame of a playing video is new: sent as drawn, parted only when a transition needs it.
    QCoro::Task<std::optional<ManagedOutputFrame>> rendering = renderer_->renderSceneFrame(scene, options);
    const std::optional<ManagedOutputFrame> rendered = co_await std::move(rendering);
    // The empty frame is never sent: the callers check their own guards and return too.
    if (!alive) co_return ManagedOutputFrame{};
    ++renderedFrames_;
    sceneFrame_.reset();
    sceneParts_ = {};
    if (!rendered) co_return blackFrame();
    co_return *rendered;
  }
  QCoro::Task<std::optional<drawn::AudienceFrameParts>> rendering = renderer_->renderSceneParts(scene, options);
  std::optional<drawn::AudienceFrameParts> parts = co_await std::move(rendering);
  if (!alive) co_return ManagedOutputFrame{};
  ++renderedFrames_;
  // Missing parts or a wrong size send black and are not cached, so the next push renders the
  // scene again.
  if (!parts || parts->slide.size() != QSize(width, height)) {
    sceneParts_ = {};
    co_return blackFrame();
  }
  const ManagedOutputFrame frame = frameOfImage(drawn::ComposedFrame(*parts), options.format);
  // Copied before the line below moves the parts into the cache entry.
  sceneParts_ = *parts;
  sceneFrame_ = CachedFrame{signature, width, height, frame, std::move(*parts)};
  co_return frame;
}

void NdiAudienceOutputController::applyLiveScene(std::optional<ManagedOutputScene> scene) {
  if (!mounted()) return;
  // No scene counts as an empty token, so going from none to a scene with a token is a new
  // activation.
  const bool newActivation = (scene ? scene->activationToken : QString()) != (scene_ ? scene_->activationToken : QString());
  // Compares the old scene with the new one, so it must come before scene_ is overwritten. Without
  // a frame to start from or a running sender, the new scene simply replaces the old.
  if (const std::optional<SceneTransitionPlay> play = sceneTransitionOf(scene_, scene);
      play && lastFrame_ && settings_.audienceEnabled && state().senderRunning && !closedForExit_) {
    startTransition(*play);
  } else if (newActivation || !scene) {
    // An update within the same activation does not come here, so a transition already playing
    // carries on over the changed picture.
    stopTransition();
  }
  scene_ = std::move(scene);
  syncDynamicFrameLoop();
  if (settings_.audienceEnabled && state().senderRunning) scheduleFramePush();
}

void NdiAudienceOutputController::applyPerformanceProfile(PerformanceProfile profile) {
  if (!mounted() || profile == profile_) return;
  profile_ = profile;
  // Dropping the cached still makes the next push render it afresh under the new profile.
  sceneFrame_.reset();
  syncDynamicFrameLoop();
  if (settings_.audienceEnabled && state().senderRunning) scheduleFramePush();
}

// The callbacks hold the controller weakly, so they do not keep it alive. The settings listener is
// installed first and fires at once, so the scene arrives when the NDI settings are already known.
void installNdiAudienceListeners(Ref& ref, const std::shared_ptr<NdiAudienceOutputController>& controller) {
  const std::weak_ptr<NdiAudienceOutputController> weak = controller;
  ref.listen(
      generalSettingsProvider.select(&GeneralSettings::ndiOutput),
      [weak, ref](const NdiOutputSettings& settings) {
        auto c = weak.lock();
        if (!c || !c->mounted()) return;
        c->applySettings(settings);
        // Passing the scene on again makes a running sender push a frame even if the scene is
        // unchanged; this is how a new resolution reaches the output.
        c->applyLiveScene(ref.read(audienceOutputSceneProvider));
      },
      {.fireImmediately = true});
  ref.listen(
      generalSettingsProvider.select(&GeneralSettings::performanceProfile),
      [weak](const PerformanceProfile& profile) {
        if (auto c = weak.lock(); c && c->mounted()) c->applyPerformanceProfile(profile);
      },
      {.fireImmediately = true});
  ref.listen(
      audienceOutputSceneProvider,
      [weak](const std::optional<ManagedOutputScene>& scene) {
        if (auto c = weak.lock(); c && c->mounted()) c->applyLiveScene(scene);
      },
      {.fireImmediately = true});
}

void ensureNdiForAudienceOutput(ProviderContainer& container, ManagedOutputRole role) {
  if (role != ManagedOutputRole::audience) return;
  if (!container.read(generalSettingsProvider).ndiOutput.audienceEnabled) return;
  container.read(ndiAudienceOutputControllerProvider.controller());
}

const ControllerProvider<NdiAudienceOutputController> ndiAudienceOutputControllerProvider(
    [](Ref& ref) -> std::shared_ptr<NdiAudienceOutputController> {
      auto controller = std::make_shared<NdiAudienceOutputController>(
          ref.watch(ndiNativeBridgeProvider), ref.watch(managedOutputFrameRendererProvider),
          ref.watch(ndiSenderRuntimeProvider), ref.read(timerSourceProvider), ref.read(clockProvider));
      // Must come before the listeners: they fire at once and may start the sender, whose started
      // event would otherwise find no subscriber.
      controller->bindRuntimeEvents();
      installNdiAudienceListeners(ref, controller);
      return controller;
    },
    {.name = "ndiAudienceOutput"});

}  // namespace tivro
