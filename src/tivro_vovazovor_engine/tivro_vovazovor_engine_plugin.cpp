/*
 * Drives a native projector window from method-channel calls: scenes arrive as maps, their
 * pictures and text are prepared, and the host is asked to repaint. A live scene passes through
 * GoLive and WaitForPictures to ShowLive, at once or later by way of GoLiveWithWaitingScene;
 * upcoming ones are worked off preloadQueue_ in timed steps. Decoding and text layout go to
 * options_.decodeRunner and return through PictureDecoded and CoverageLaidOut, which drop results
 * of an older generation. Channel calls, timers, host callbacks and those results all take mutex_
 * and can nest, so its holder must be able to lock it again.
 */
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"

#include <QImageReader>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/log/log.h"
#include "platform/os/font_folders.h"
#include "platform/os/host_video_pictures.h"
#include "platform/os/thread_priority.h"
#include "platform/os/window_handles.h"
#include "tivro_vovazovor_engine/font_resolution.h"
#include "tivro_vovazovor_engine/gl_hosts.h"

namespace tivro_vovazovor_engine {

using tivro::EncodableMap;
using tivro::EncodableValue;
using tivro::MethodCall;
using tivro::MethodResult;

namespace {

// Used when the host reports no refresh rate above 1 Hz; otherwise StartFrameTimer works the
// period out from the display.
constexpr std::chrono::milliseconds kFrameTimerPeriod{16};
// Upcoming scenes wait for the live frame this long at most (a hidden window draws none).
constexpr std::chrono::milliseconds kLiveFrameWait{250};

// Monotonic time, so setting the system clock neither shortens a transition nor stretches a
// preload budget. The division drops the remainder: 1999 µs reads as 1 ms.
class SteadyClock final : public tivro::Clock {
 public:
  qint64 nowMs() const override { return nowUs() / 1000; }
  qint64 nowUs() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// Fills just the options left empty, so a caller can put in its own host, clock, timers or decoder
// one by one. decodeRunner is not set here, because its default needs the pool and the context
// object that the constructor makes.
EngineOptions withDefaults(EngineOptions options) {
  if (!options.hostFactory) options.hostFactory = OpenGlHostFactory();
  if (!options.clock) options.clock = std::make_shared<SteadyClock>();
  if (!options.timers) options.timers = tivro::systemTimers();
  if (!options.logLine) {
    options.logLine = [](const QString& line) {
      std::fputs(line.toUtf8().constData(), stderr);
      std::fflush(stderr);
    };
  }
  if (!options.decoder) options.decoder = DecodeImageFile;
  if (!options.videoOpener) options.videoOpener = OpenVideoFile;
  if (!options.fontFolders) options.fontFolders = AssetFontFolders(tivro::bundledFontFolders());
  return options;
}

MethodResult failure(const char* code, const char* message) {
  return MethodResult::failure(QString::fromLatin1(code), QString::fromUtf8(message));
}

}  // namespace

// options_ gets its defaults first, because the caches, the video sources and the statistics are
// built from it; it must stay declared before them. TextFormatCache keeps a reference to
// cacheUseCounter_, so the counter has to outlive it.
TivroVovazovorEnginePlugin::TivroVovazovorEnginePlugin(tivro::BinaryMessenger& messenger, EngineOptions options)
    : options_(withDefaults(std::move(options))),
      imageCache_(cacheUseCounter_, options_.decoder),
      textFormatCache_(cacheUseCounter_),
      videoSources_(options_.videoOpener),
      stats_(options_.clock->nowUs()) {
  channel_ = std::make_unique<tivro::MethodChannel>(messenger, QString::fromLatin1(kEngineChannel));
  channel_->setMethodCallHandler(
      [this](const MethodCall& call, const tivro::MethodReply& reply) { reply.answer(HandleMethodCall(call)); });
  eventChannel_ = std::make_unique<tivro::EventChannel>(messenger, QString::fromLatin1(kEngineEventsChannel));
  eventChannel_->setStreamHandler(tivro::keepSinkHandler(mutex_, eventSink_));
  pictureAccount_ = std::make_unique<tivro::PictureMemory::Account>(
      tivro::PictureMemory::process(), tivro::PictureMemory::Account::Callbacks{
                                           .oldest =
                                               [this] {
                                                 // The callback takes the lock itself and renews the
                                                 // pins before choosing, so the choice is made
                                                 // against the scenes of this moment. dropOldest goes
                                                 // by the pins as they were last rebuilt.
                                                 std::lock_guard lock(mutex_);
                                                 RebuildPinnedMediaKeys();
                                                 return imageCache_.oldestUnpinned(pinnedMediaKeys_);
                                               },
                                           .dropOldest =
                                               [this] {
                                                 std::lock_guard lock(mutex_);
                                                 imageCache_.dropOldestUnpinned(pinnedMediaKeys_);
                                               }});
  imageCache_.setMemoryAccount(pictureAccount_.get());
  // Large photos must not be refused by the reader's default limit; set here, before any
  // decode thread reads it.
  if (QImageReader::allocationLimit() < 1024) QImageReader::setAllocationLimit(1024);
  // A runner given by the caller is used as it is, and then neither pool nor context exists; hence
  // the null check on decodePool_ in Shutdown.
  if (!options_.decodeRunner) {
    decodeContext_ = std::make_unique<QObject>();
    decodePool_ = std::make_unique<QThreadPool>();
    decodePool_->setMaxThreadCount(2);
    // Two jobs run at a time, and waiting live work (priority 1) is taken before upcoming work
    // (priority 0); a job already running is not interrupted. The result is posted to the context
    // object, so `done` runs in the event loop of the thread that built the plugin and not on the
    // worker.
    options_.decodeRunner = [context = decodeContext_.get(), pool = decodePool_.get()](
                                std::function<QImage()> decode, std::function<void(QImage)> done, bool live) {
      pool->start(
          [context, decode, done] {
            // Decoding and laying out yield to the UI thread the moment it wakes.
            tivro::moveCurrentThreadToBackground();
            QImage image = decode();
            QMetaObject::invokeMethod(context, [done, image] { done(image); }, Qt::QueuedConnection);
          },
          live ? 1 : 0);
    };
  }
}

// Runs the work and its `done` inside the call. `done` then locks mutex_ while the asking method
// still holds it, and this is the case that inlineDecodePath_ and inlineCoverageKey_ mark.
PictureDecodeRunner InlinePictureDecodes() {
  return [](std::function<QImage()> decode, std::function<void(QImage)> done, bool) { done(decode()); };
}

TivroVovazovorEnginePlugin::~TivroVovazovorEnginePlugin() {
  // First, and without the lock held (its callbacks take it): a balance under way finishes,
  // and none starts.
  {
    // The cache lets go of the account first, under the lock, so it cannot reach for one that
    // reset() is destroying.
    std::lock_guard lock(mutex_);
    imageCache_.setMemoryAccount(nullptr);
  }
  pictureAccount_.reset();
  std::lock_guard lock(mutex_);
  // The handler captures `this`, so it is taken off the channel before the members go.
  channel_->setMethodCallHandler(nullptr);
  Shutdown();
}

// The checks have a fixed order: shutdown works at any time, init and initStandalone need a map,
// and everything else needs initialized_. An unknown method is thus answered with not_initialized
// before init and with notImplemented after it, whatever its arguments.
MethodResult TivroVovazovorEnginePlugin::HandleMethodCall(const MethodCall& call) {
  std::lock_guard lock(mutex_);
  const QString& method = call.method;
  const EncodableMap* args = call.arguments.asMap();
  auto mapRequired = [] { return failure("invalid_args", "Expected map arguments."); };

  if (method == u"shutdown") {
    Shutdown();
    return MethodResult::success();
  }
  if (method == u"init" || method == u"initStandalone") {
    if (!args) return mapRequired();
    return init(*args, method == u"initStandalone");
  }
  if (!initialized_) return failure("not_initialized", "init must be called first.");

  if (method == u"getHostWindowHandle") {
    // A missing host is no error here; the answer is then an empty value.
    return MethodResult::success(hostAlive() ? EncodableValue(std::int64_t(host_->handle())) : EncodableValue());
  }
  if (method == u"bringToFront") {
    BringToFront();
    return MethodResult::success();
  }
  if (method == u"getStats") return MethodResult::success(BuildStatistics());
  if (method == u"getDisplayStatus") return MethodResult::success(BuildDisplayStatus());

  // Names that need map arguments. setDebug has no test of its own and takes whatever falls
  // through to the end, so a name added here also needs its own branch before that point, or it
  // would be handled as setDebug.
  static const QStringList mapMethods{
      QStringLiteral("setScene"),       QStringLiteral("transitionTo"),       QStringLiteral("preloadScenes"),
      QStringLiteral("resize"),         QStringLiteral("setVsyncEnabled"),    QStringLiteral("setPreloadMode"),
      QStringLiteral("setPerformanceMode"), QStringLiteral("setDebug"), QStringLiteral("setAudienceLayers")};
  if (!mapMethods.contains(method)) return MethodResult::notImplemented();
  if (!args) return mapRequired();

  if (method == u"setScene") return setScene(*args);
  if (method == u"transitionTo") return transitionTo(*args);
  if (method == u"setAudienceLayers") return setAudienceLayers(*args);
  if (method == u"preloadScenes") {
    if (const tivro::EncodableList* scenes = tivro::findList(*args, "scenes")) {
      for (const EncodableValue& element : *scenes) {
        // Elements that are not maps are passed over, and a missing list still succeeds. The
        // scenes read are queued in list order.
        if (const EncodableMap* map = element.asMap()) {
          QueueScenePreload(tivro::decodeDrawnScene(*map));
        }
      }
    }
    SchedulePreloadStep();
    return MethodResult::success();
  }
  if (method == u"resize") return resize(*args);
  if (method == u"setVsyncEnabled") {
    if (!tivro::readBool(*args, "enabled", vsyncEnabled_)) return failure("invalid_args", "enabled is required.");
    return MethodResult::success();
  }
  if (method == u"setPreloadMode") {
    // The missing fields differ: without `enabled` preloading is turned on, without `budgetMs` the
    // current budget stays. A budget of 100 becomes 48, and 0 becomes 2. QueueScenePreload reads
    // the flag, so scenes already queued stay queued.
    bool enabled = true;
    tivro::readBool(*args, "enabled", enabled);
    qint64 budget = preloadBudgetMs_;
    tivro::readInteger(*args, "budgetMs", budget);
    preloadEnabled_ = enabled;
    preloadBudgetMs_ = int(std::clamp<qint64>(budget, 2, 48));
    return MethodResult::success();
  }
  if (method == u"setPerformanceMode") {
    const QString* mode = tivro::findString(*args, "mode");
    setPerformanceMode(mode ? *mode : QStringLiteral("quality"));
    return MethodResult::success();
  }
  // setDebug
  tivro::readBool(*args, "showFpsOverlay", showFpsOverlay_);
  tivro::readBool(*args, "logFrameTimes", logFrameTimes_);
  RequestRedraw();
  return MethodResult::success();
}

// Opens the window, or places one again that is still alive, and only then sets initialized_. A
// call that fails leaves that flag as it was, though ratio, parent or rectangle may already hold
// the new values.
MethodResult TivroVovazovorEnginePlugin::init(const EncodableMap& args, bool standaloneCall) {
  qint64 windowId = 0;
  if (!standaloneCall && !tivro::readInteger(args, "windowId", windowId)) {
    return failure("invalid_args", "windowId is required.");
  }
  double ratio = 1.0;
  tivro::readNumber(args, "devicePixelRatio", ratio);
  devicePixelRatio_ = ratio > 0 ? ratio : 1.0;

  if (!standaloneCall) {
    // Window id 0 is not looked up: it counts as no window and ends in invalid_window.
    QWidget* parent = windowId != 0 ? tivro::WindowHandleRegistry::instance().widget(windowId) : nullptr;
    if (!parent) return failure("invalid_window", "No window found for supplied windowId.");
    parentWindow_ = parent;
    standalone_ = false;
  } else {
    qint64 x = 0, y = 0, width = 0, height = 0;
    // All four numbers must be present and the size positive. x and y may be negative, as for a
    // display to the left of or above the main one.
    const bool valid = tivro::readInteger(args, "x", x) && tivro::readInteger(args, "y", y) && tivro::readInteger(args, "widthPx", width) &&
                       tivro::readInteger(args, "heightPx", height) && width > 0 && height > 0;
    if (!valid) return failure("invalid_args", "Valid x, y, widthPx, and heightPx are required.");
    parentWindow_ = nullptr;
    standalone_ = true;
    hostRect_ = QRect(std::int32_t(x), std::int32_t(y), int(std::min<qint64>(width, INT32_MAX)),
                      int(std::min<qint64>(height, INT32_MAX)));
    // The display the rectangle belongs to: the window goes there by it, wherever it is.
    const QString* display = tivro::findString(args, "displayId");
    hostDisplayId_ = display ? *display : QString();
  }

  QString reason;
  if (!EnsureHostWindow(reason)) {
    tivro::logWarning(u"engine.hostFailed", {{QStringLiteral("reason"), reason}});
    return standaloneCall ? failure("window_error", "Failed to create native standalone projector host.")
                          : failure("window_error", "Failed to create native projector host.");
  }
  initialized_ = true;
  // SendEvent keeps nothing for later, so a listener has to be subscribed before init to get these
  // two events.
  SendTypedEvent("ready", {});
  SendDisplayEvent();
  RequestRedraw();
  return MethodResult::success();
}

MethodResult TivroVovazovorEnginePlugin::setScene(const EncodableMap& args) {
  const EncodableMap* map = tivro::findMap(args, "scene");
  if (!map) return failure("invalid_scene", "scene map is required.");
  Scene scene = tivro::decodeDrawnScene(*map);
  bool preloadOnly = false;
  tivro::readBool(args, "preloadOnly", preloadOnly);
  if (preloadOnly) {
    QueueScenePreload(scene);
    SchedulePreloadStep();
    return MethodResult::success();
  }
  // With no transition given, ShowLive cuts, and a transition still running is ended by
  // ShowAtOnce.
  GoLive(std::move(scene), std::nullopt);
  return MethodResult::success();
}

MethodResult TivroVovazovorEnginePlugin::transitionTo(const EncodableMap& args) {
  const EncodableMap* map = tivro::findMap(args, "nextScene");
  if (!map) return failure("invalid_scene", "nextScene map is required.");
  Scene next = tivro::decodeDrawnScene(*map);
  const QString* word = tivro::findString(args, "type");
  const QString type = word ? *word : QStringLiteral("crossfade");
  // A missing type or duration falls back to a crossfade of kDefaultTransitionMs. A duration out
  // of range is moved to the nearer limit, not refused.
  qint64 duration = kDefaultTransitionMs;
  tivro::readInteger(args, "durationMs", duration);
  duration = std::clamp<qint64>(duration, kMinTransitionMs, kMaxTransitionMs);
  GoLive(std::move(next), LiveTransition{type, int(duration)});
  return MethodResult::success();
}

void TivroVovazovorEnginePlugin::GoLive(Scene scene, const std::optional<LiveTransition>& transition) {
  // A newer live scene replaces one still waiting for its pictures.
  waitingLive_.reset();
  waitingLiveTimer_.cancel();
  // WaitForPictures copies the scene when it keeps it, so `scene` is still whole here and can be
  // moved.
  if (!WaitForPictures(scene, transition)) ShowLive(std::move(scene), transition);
}

// Shows the scene by a cut or starts a transition to it. Starting one leaves currentScene_ alone,
// so when C arrives during a transition from A to B, the new one runs from A to C.
void TivroVovazovorEnginePlugin::ShowLive(Scene scene, const std::optional<LiveTransition>& transition) {
  // A cut changes the picture at once, as does any change while nothing is on screen.
  if (!transition || !hasScene_ || IsCut(transition->type)) {
    ShowAtOnce(std::move(scene));
    PrepareLiveScene(currentScene_);
    return;
  }
  // Always from the scene last shown whole: an interrupted transition starts again from there.
  transition_ = TransitionState{currentScene_, std::move(scene), transition->type, transition->durationMs,
                                options_.clock->nowUs()};
  // After transition_ is set, so that the pictures of both its scenes are pinned while the new one
  // is prepared.
  RebuildPinnedMediaKeys();
  UpdateLayeredMode();
  StartFrameTimer();
  RequestRedraw();
  PrepareLiveScene(transition_->toScene);
}

// Starts the work the scene needs and returns true if it keeps the scene back until that work is
// done or kLivePictureWait has passed. Without a host, or with nothing left in progress, it
// returns false and GoLive shows the scene itself.
bool TivroVovazovorEnginePlugin::WaitForPictures(const Scene& scene, const std::optional<LiveTransition>& transition) {
  // Asking for them starts their decodes; the scene's preparation then only looks them up.
  GetImageBitmap(scene.background.imagePath, true, hostAlive() ? host_->sizePx() : QSize());
  for (const SceneLayer& layer : scene.layers) {
    if (layer.kind == LayerKind::Image) GetImageBitmap(layer.path, true, LayerPictureSize(scene, layer));
  }
  // Its text too: laid out before the pictures of upcoming scenes, not on the UI thread. The
  // scene's preparation counts its formats, as before.
  std::set<QString> coverageKeys;
  ForEachTextBox(scene, [&](const SceneLayer& layer, const QString& formatKey, const TextFormat& format, const RectF& box) {
    QString key;
    // A null picture means either that the text is still being laid out or that it has no ink.
    // Only a key in coveragesLayingOut_ is worth waiting for; text without ink could otherwise
    // hold the scene until the timer fires.
    if (GetCoverageAway(layer, formatKey, format, box, true, &key).isNull() && coveragesLayingOut_.count(key)) {
      coverageKeys.insert(key);
    }
  }, /*uncounted=*/true);
  if (!hostAlive() || (!PicturesDecoding(scene) && coverageKeys.empty())) return false;
  waitingLive_ = WaitingLiveScene{scene, transition, std::move(coverageKeys)};
  // Upcoming scenes wait for the live one.
  liveFramePending_ = true;
  waitingLiveTimer_ = options_.timers->singleShot(kLivePictureWait, [this] {
    std::lock_guard lock(mutex_);
    GoLiveWithWaitingScene();
  });
  return true;
}

// Reached from the timer, PictureDecoded or CoverageLaidOut, whichever comes first; the empty
// check turns a later call into nothing. waitingLive_ is emptied before ShowLive, so a result
// arriving inside it cannot show the scene a second time.
void TivroVovazovorEnginePlugin::GoLiveWithWaitingScene() {
  if (!waitingLive_) return;
  WaitingLiveScene waiting = std::move(*waitingLive_);
  waitingLive_.reset();
  waitingLiveTimer_.cancel();
  // What is still decoding comes in as it is ready.
  ShowLive(std::move(waiting.scene), waiting.transition);
}

// A failed decode leaves picturesDecoding_ as well, so a file that cannot be read does not hold a
// scene back.
bool TivroVovazovorEnginePlugin::PicturesDecoding(const Scene& scene) const {
  // A picture decoded again at a larger size does not hold the scene: the smaller one shows.
  const auto awaited = [this](const QString& path) {
    return picturesDecoding_.count(path) && !imageCache_.contains(path);
  };
  if (awaited(scene.background.imagePath)) return true;
  return std::any_of(scene.layers.begin(), scene.layers.end(),
                     [&](const SceneLayer& layer) { return layer.kind == LayerKind::Image && awaited(layer.path); });
}

MethodResult TivroVovazovorEnginePlugin::setAudienceLayers(const EncodableMap& args) {
  const auto read = [&args](const char* key) -> std::optional<Scene> {
    const EncodableMap* map = tivro::findMap(args, key);
    if (!map) return std::nullopt;
    return tivro::decodeDrawnScene(*map);
  };
  // Both are replaced on every call, so leaving a key out takes that scene away.
  underScene_ = read("under");
  overScene_ = read("over");
  RebuildPinnedMediaKeys();
  if (hostAlive()) host_->requestRedrawNow();
  if (underScene_) PreloadSceneNow(*underScene_, SceneUse::Shown);
  if (overScene_) PreloadSceneNow(*overScene_, SceneUse::Shown);
  RequestRedraw();
  return MethodResult::success();
}

void TivroVovazovorEnginePlugin::ShowAtOnce(Scene scene) {
  currentScene_ = std::move(scene);
  hasScene_ = true;
  // Dropped before the pins, the layered mode and the frame timer are worked out, because all
  // three read it. Left in place, it would keep the timer running and the old scenes pinned.
  transition_.reset();
  RebuildPinnedMediaKeys();
  UpdateLayeredMode();
  UpdateFrameTimer();
  RequestRedraw();
}

// A size that is missing or below 1 leaves the window as it is, yet the pixel ratio is still taken
// over, with 1.0 for a ratio of 0 or less. A standalone host keeps its position and changes size;
// an embedded one is resized within its parent.
MethodResult TivroVovazovorEnginePlugin::resize(const EncodableMap& args) {
  qint64 width = 0, height = 0;
  tivro::readInteger(args, "widthPx", width);
  tivro::readInteger(args, "heightPx", height);
  double ratio = devicePixelRatio_;
  tivro::readNumber(args, "devicePixelRatio", ratio);
  devicePixelRatio_ = ratio > 0 ? ratio : 1.0;
  if (hostAlive() && width >= 1 && height >= 1) {
    if (standalone_) {
      hostRect_.setWidth(int(std::min<qint64>(width, INT32_MAX)));
      hostRect_.setHeight(int(std::min<qint64>(height, INT32_MAX)));
      ApplyHostPlacement();
    } else {
      host_->resizeChild(QSize(int(std::min<qint64>(width, 65535)), int(std::min<qint64>(height, 65535))));
    }
  }
  RequestRedraw();
  return MethodResult::success();
}

// The three named modes can only lower the preload budget, since each takes the smaller value: 16
// becomes 10 under lowspec and is still 10 under balanced. Any other word counts as quality, which
// leaves the preload budget alone.
void TivroVovazovorEnginePlugin::setPerformanceMode(const QString& mode) {
  performanceMode_ = ToLowerCopy(mode);
  if (performanceMode_ == u"lowspec") {
    imageCache_.setBudget(kLowSpecImageBudget);
    preloadBudgetMs_ = std::min(preloadBudgetMs_, 10);
  } else if (performanceMode_ == u"balanced") {
    imageCache_.setBudget(kBalancedImageBudget);
    preloadBudgetMs_ = std::min(preloadBudgetMs_, 18);
  } else if (performanceMode_ == u"performance") {
    imageCache_.setBudget(kBalancedImageBudget);
    preloadBudgetMs_ = std::min(preloadBudgetMs_, 12);
  } else {
    imageCache_.setBudget(kQualityImageBudget);
  }
  RebuildPinnedMediaKeys();
  // A smaller image budget takes hold at once. The pins are renewed just before, because the cache
  // is cut down against them.
  imageCache_.enforceBudget(pinnedMediaKeys_);
}

// Makes a host when none is alive; otherwise it only places the present one again. hostAlive() is
// asked a second time because ApplyHostPlacement may have put another window in its place.
bool TivroVovazovorEnginePlugin::EnsureHostWindow(QString& error) {
  if (hostAlive()) return ApplyHostPlacement() && hostAlive();
  if (!standalone_ && !parentWindow_) {
    error = QStringLiteral("the parent window is gone");
    return false;
  }
  // The registry entry goes before the window it belongs to, here and at the other places where
  // host_ is reset.
  tivro::HostVideoPictures::instance().removeHost(this);
  host_.reset();
  // Kept apart from standalone_, which a later init can change while the same window lives on.
  hostCreatedStandalone_ = standalone_;
  host_ = options_.hostFactory(
      {.standalone = standalone_, .parent = parentWindow_, .rectPx = hostRect_, .displayId = hostDisplayId_, .client = this},
      error);
  if (!host_) return false;
  // The video players of the window this host is or covers draw in its frames.
  tivro::HostVideoPictures::instance().addHost(this, tivro::WindowHandleRegistry::instance().resolve(host_->handle()),
                                               standalone_ ? nullptr : parentWindow_.data(), [this] {
                                                 std::lock_guard lock(mutex_);
                                                 RequestRedraw();
                                               });
  if (!ApplyHostPlacement()) {
    error = QStringLiteral("the window cannot reach its display");
    return false;
  }
  UpdateLayeredMode();
  return true;
}

// Returns false only when a standalone host cannot be brought to its display. A window that was
// created standalone is then given up, and EnsureHostWindow makes another one, calling back into
// this method to place it.
bool TivroVovazovorEnginePlugin::ApplyHostPlacement() {
  if (!hostAlive()) return true;
  if (standalone_) {
    // At least 1 × 1, so an empty rectangle still asks for a real window.
    const QRect rect(hostRect_.topLeft(), QSize(std::max(hostRect_.width(), 1), std::max(hostRect_.height(), 1)));
    if (host_->placeStandalone(rect, hostDisplayId_)) return true;
    // Its display is on another X screen: a window of its own there, with what it showed.
    if (!hostCreatedStandalone_) return false;
    ReleaseDeviceResources();
    tivro::HostVideoPictures::instance().removeHost(this);
    host_.reset();
    QString error;
    if (!EnsureHostWindow(error)) {
      tivro::logWarning(u"engine.hostFailed", {{QStringLiteral("reason"), error}});
      return false;
    }
    RequestRedraw();
  } else if (parentWindow_) {
    host_->coverParent();
  }
  return true;
}

void TivroVovazovorEnginePlugin::BringToFront() {
  if (hostAlive()) host_->raise();
}

// The mode is wanted when the shown scene, or either side of a transition, has
// externalNativeBackgroundVideo set, so it holds through a whole transition if one side needs it.
// setLayered is skipped for a window created standalone, but layeredMode_ still follows, because
// hostResized reads it. The host is raised whether or not the mode changed.
void TivroVovazovorEnginePlugin::UpdateLayeredMode() {
  if (!hostAlive()) return;
  const bool wanted = transition_ ? transition_->fromScene.externalNativeBackgroundVideo ||
                                        transition_->toScene.externalNativeBackgroundVideo
                                  : hasScene_ && currentScene_.externalNativeBackgroundVideo;
  if (layeredMode_ == wanted) {
    BringToFront();
    return;
  }
  if (!hostCreatedStandalone_) host_->setLayered(wanted);
  layeredMode_ = wanted;
  BringToFront();
  RequestRedraw();
}

void TivroVovazovorEnginePlugin::RequestRedraw() {
  if (hostAlive()) host_->requestRedraw();
}

bool TivroVovazovorEnginePlugin::ShowsBackgroundVideo() const {
  if (transition_) return SceneNeedsAnimation(transition_->fromScene) || SceneNeedsAnimation(transition_->toScene);
  return hasScene_ && SceneNeedsAnimation(currentScene_);
}

void TivroVovazovorEnginePlugin::UpdateFrameTimer() {
  if (transition_ || ShowsBackgroundVideo()) {
    StartFrameTimer();
  } else {
    StopFrameTimer();
  }
}

// A timer already running keeps the period it started with. The period is rounded to whole
// milliseconds: 60 Hz gives 1000 / 60 = 16.67, so 17 ms, and 144 Hz gives 7 ms. The lower bound of
// 1 keeps a very high rate from ending up as 0.
void TivroVovazovorEnginePlugin::StartFrameTimer() {
  if (frameTimer_.isActive() || !hostAlive()) return;
  // One request per refresh of the display the host stands on.
  std::chrono::milliseconds period = kFrameTimerPeriod;
  if (const std::optional<DisplayInfo> display = host_->display(); display && display->refreshRate > 1) {
    period = std::chrono::milliseconds(std::max<qint64>(1, std::llround(1000.0 / display->refreshRate)));
  }
  frameTimer_ = options_.timers->periodic(period, [this] {
    std::lock_guard lock(mutex_);
    RequestRedraw();
  });
}

// Drops the scenes, queues, cached content and window, and finds little left to do when it runs
// again, as it does when the destructor follows a shutdown call. Preload mode and budget,
// performance mode and debug flags are left as they were set.
void TivroVovazovorEnginePlugin::Shutdown() {
  // Decodes still running finish into nothing.
  if (decodePool_) decodePool_->clear();
  // clear() throws away jobs that had not started, and their `done` never runs, so the marks in
  // picturesDecoding_ must be emptied by hand or those paths would count as decoding for good. The
  // new generation number turns away results of jobs that were already running.
  ++decodeGeneration_;
  picturesDecoding_.clear();
  waitingLive_.reset();
  waitingLiveTimer_.cancel();
  transition_.reset();
  layeredMode_ = false;
  hasScene_ = false;
  currentScene_ = Scene();
  underScene_.reset();
  overScene_.reset();
  preloadQueue_.clear();
  upcomingScenes_.clear();
  preloadTimer_.cancel();
  liveFramePending_ = false;
  pinnedMediaKeys_.clear();
  textFormatCache_.clear();
  ClearCoverages();
  ReleaseDeviceResources();
  frameTimer_.cancel();
  tivro::HostVideoPictures::instance().removeHost(this);
  host_.reset();
  parentWindow_ = nullptr;
  standalone_ = false;
  hostRect_ = QRect(0, 0, 1, 1);
  hostDisplayId_.clear();
  initialized_ = false;
}

// Has to run before host_ is reset, since the device can be released only through a live host.
// Decoded pictures and video sources go with it, so a scene shown afterwards asks for its pictures
// again.
void TivroVovazovorEnginePlugin::ReleaseDeviceResources() {
  if (hostAlive()) host_->releaseDevice();
  imageCache_.clear();
  videoSources_.clear();
}

// upcomingScenes_ remembers the newest kKeptUpcomingScenes scenes for pinning even after
// preloadQueue_ has let them go, so pictures loaded ahead stay protected until use. With
// preloading off, the scene is prepared within this call instead of in a timer step.
void TivroVovazovorEnginePlugin::QueueScenePreload(const Scene& scene) {
  upcomingScenes_.push_back(scene);
  while (upcomingScenes_.size() > std::size_t(kKeptUpcomingScenes)) upcomingScenes_.pop_front();
  if (preloadEnabled_) {
    preloadQueue_.push_back(scene);
  } else {
    PreloadSceneNow(scene, SceneUse::Upcoming);
  }
}

// Collects the pictures and text coverages a scene has ready and hands them to prepareTextures
// together. For a live scene WaitForPictures has already asked for the pictures, so they are only
// peeked at here. What is still in progress is left out and handed over later by PictureDecoded or
// CoverageLaidOut.
void TivroVovazovorEnginePlugin::PreloadSceneNow(const Scene& scene, SceneUse use) {
  const bool picturesAsked = use == SceneUse::Live;
  EnsureAssetFonts();
  if (!scene.background.videoPath.isEmpty()) GetVideoFrame(scene.background.videoPath);
  std::vector<QImage> pictures, coverages;
  auto picture = [&](const QString& path, QSize drawnSize) {
    QImage image = picturesAsked ? imageCache_.peek(path) : GetImageBitmap(path, false, drawnSize);
    if (!image.isNull()) pictures.push_back(std::move(image));
  };
  if (!scene.background.imagePath.isEmpty()) picture(scene.background.imagePath, hostAlive() ? host_->sizePx() : QSize());
  for (const SceneLayer& layer : scene.layers) {
    if (layer.kind == LayerKind::Image && !layer.path.isEmpty()) picture(layer.path, LayerPictureSize(scene, layer));
  }
  // Text at the size the host draws the scene, so that its first frame only composes. Text at
  // large sizes takes the rasteriser's helper threads, which a loaded machine keeps waiting: a
  // scene still to come must not hold the UI thread for them.
  ForEachTextBox(scene, [&](const SceneLayer& layer, const QString& formatKey, const TextFormat& format, const RectF& box) {
    QImage coverage = use == SceneUse::Upcoming
                          ? GetCoverageAway(layer, formatKey, format, box, false)
                          : coverageCache_.get(formatKey, format, layer, box.width(), box.height()).image;
    if (!coverage.isNull()) coverages.push_back(std::move(coverage));
  });
  if (hostAlive() && (!pictures.empty() || !coverages.empty())) host_->prepareTextures(pictures, coverages);
}

void TivroVovazovorEnginePlugin::PrepareLiveScene(const Scene& scene) {
  // The frame that shows it comes on the next turn, after this work.
  if (hostAlive()) host_->requestRedrawNow();
  PreloadSceneNow(scene, SceneUse::Live);
  // Nothing upcoming runs before the frame that shows this scene.
  liveFramePending_ = hostAlive();
  // Has to follow the change of liveFramePending_, from which the delay is chosen: a zero-delay
  // step already scheduled is then replaced by one that gives the live frame time.
  SchedulePreloadStep();
}

void TivroVovazovorEnginePlugin::SchedulePreloadStep() {
  if (preloadQueue_.empty()) return;
  // Once the live frame is on screen, on the next turn of the event loop; until then only
  // when that frame fails to come.
  const std::chrono::milliseconds delay = liveFramePending_ ? kLiveFrameWait : std::chrono::milliseconds(0);
  // A timer with the right delay is left to run, so repeated calls do not push the step back.
  if (preloadTimer_.isActive() && delay == preloadTimerDelay_) return;
  preloadTimerDelay_ = delay;
  preloadTimer_ = options_.timers->singleShot(delay, [this] {
    std::lock_guard lock(mutex_);
    // Reached after the full wait, or on the next turn when no frame was awaited. Clearing the
    // flag lets the steps that follow run without waiting again.
    liveFramePending_ = false;
    RunPreloadStep(preloadBudgetMs_);
  });
}

void TivroVovazovorEnginePlugin::RunPreloadStep(int budgetMs) {
  if (preloadQueue_.empty()) {
    preloadBudgetUsedMs_ = 0.0;
    return;
  }
  const qint64 start = options_.clock->nowUs();
  const qint64 budget = std::max(budgetMs, 1);
  // The budget is checked between scenes, never inside one: a step loads at least one.
  while (!preloadQueue_.empty()) {
    PreloadSceneNow(preloadQueue_.front(), SceneUse::Upcoming);
    preloadQueue_.pop_front();
    // Elapsed time is compared in whole milliseconds. With a budget of 12 and scenes of 5 ms each,
    // the checks see 5, 10 and 15, so three scenes are loaded and the rest stay queued.
    if ((options_.clock->nowUs() - start) / 1000 >= budget) break;
  }
  // The queue has shrunk, so the pins are worked out again; upcomingScenes_ still covers the
  // newest scenes.
  RebuildPinnedMediaKeys();
  preloadBudgetUsedMs_ = double(options_.clock->nowUs() - start) / 1000.0;
  // The rest on later turns, so that a live scene that came meanwhile goes first.
  SchedulePreloadStep();
}

void TivroVovazovorEnginePlugin::EnsureAssetFonts() {
  // Tried once per plugin, when the first scene is prepared, whether or not any font was found.
  // Shutdown does not reset the flag.
  if (std::exchange(assetFontsTried_, true)) return;
  if (LoadAssetFonts(*options_.fontFolders) > 0) {
    // Formats made before the typeface's files were known would keep the stand-in.
    textFormatCache_.clear();
    ClearCoverages();
  }
}

VideoFrame TivroVovazovorEnginePlugin::GetVideoFrame(const QString& path) {
  if (!hostAlive()) return {};
  return videoSources_.get(path, options_.clock->nowUs());
}

// Works the set out afresh from the scenes that need their pictures kept. It is a snapshot and
// does not follow those scenes by itself, which is why PictureDecoded and setPerformanceMode renew
// it just before the cache may evict.
void TivroVovazovorEnginePlugin::RebuildPinnedMediaKeys() {
  std::vector<QString> keys;
  if (hasScene_) tivro::addDrawnSceneMediaKeys(currentScene_, keys);
  if (transition_) {
    tivro::addDrawnSceneMediaKeys(transition_->fromScene, keys);
    tivro::addDrawnSceneMediaKeys(transition_->toScene, keys);
  }
  for (const Scene& scene : preloadQueue_) tivro::addDrawnSceneMediaKeys(scene, keys);
  for (const Scene& scene : upcomingScenes_) tivro::addDrawnSceneMediaKeys(scene, keys);
  if (underScene_) tivro::addDrawnSceneMediaKeys(*underScene_, keys);
  if (overScene_) tivro::addDrawnSceneMediaKeys(*overScene_, keys);
  pinnedMediaKeys_ = std::set<QString>(keys.begin(), keys.end());
}

// Returns what the cache has, and starts a decode when there is nothing or only a picture scaled
// for a smaller use. With the pool as runner it does not wait: the caller gets null, or the
// smaller picture, until PictureDecoded has stored the new one. An empty drawnSize stands for the
// whole host window.
QImage TivroVovazovorEnginePlugin::GetImageBitmap(const QString& path, bool live, QSize drawnSize) {
  if (path.isEmpty()) return {};
  std::optional<QImage> hit = imageCache_.lookup(path);
  const QSize scaledFor = imageCache_.scaledFor(path);
  // A picture scaled down for a smaller use is decoded again for this one; meanwhile the
  // smaller one is drawn.
  const bool larger = hit && scaledFor.isValid() && !drawnSize.isEmpty() &&
                      (drawnSize.width() > scaledFor.width() || drawnSize.height() > scaledFor.height());
  if (hit && !larger) return *hit;
  // One decode per path at a time: a request made during one, even for a larger size, gets what is
  // there and starts nothing.
  if (picturesDecoding_.count(path) || (hit && !hostAlive())) return hit.value_or(QImage());
  // Counted once for each decode of an absent picture. Requests made while it runs have returned
  // above, and decoding again at a larger size is not a miss.
  if (!hit) imageCache_.countMiss();
  if (!hostAlive()) return {};
  // Decoded and scaled to the size it is drawn at away from the UI thread: a large photo takes
  // far longer than a frame, and so would making a texture of it whole.
  picturesDecoding_.insert(path);
  const int maxSide = host_->maxTextureSize();
  QSize cover = drawnSize.isEmpty() ? host_->sizePx() : drawnSize;
  // Each side takes the larger value, so the new picture serves both uses: 800 × 600 in the cache
  // and 1000 × 500 asked for give 1000 × 600, and neither request needs another decode.
  if (larger) cover = cover.expandedTo(scaledFor);
  const quint64 generation = decodeGeneration_;
  // Tells PictureDecoded, should the runner finish within this call, that the asker is still on
  // the stack. The result is then picked up by the peek after the runner, with no texture or
  // redraw of its own.
  inlineDecodePath_ = path;
  options_.decodeRunner(
      [decoder = options_.decoder, path, maxSide, cover] { return ScaledToCover(decoder(path, maxSide, cover), cover); },
      [this, path, generation, cover](QImage image) {
        std::lock_guard lock(mutex_);
        PictureDecoded(path, generation, std::move(image), cover);
      },
      live);
  inlineDecodePath_.reset();
  return imageCache_.peek(path);
}

// The size in host pixels at which the layer's picture is drawn, rounded up (100.2 becomes 101)
// and kept between 1 and 65535. With a crop on any side, the rectangle from CropSourceRect is
// measured instead of the layer's box.
QSize TivroVovazovorEnginePlugin::LayerPictureSize(const Scene& scene, const SceneLayer& layer) const {
  if (!hostAlive()) return {};
  const QSize size = host_->sizePx();
  if (size.isEmpty()) return {};
  const RectF canvasRect = CanvasRectInTarget(float(size.width()), float(size.height()), scene);
  const RectF box = LayerRect(scene, canvasRect, layer);
  const bool cropped = layer.crop.left > 0 || layer.crop.top > 0 || layer.crop.right > 0 || layer.crop.bottom > 0;
  const RectF placed = cropped ? CropSourceRect(box, layer.crop) : box;
  // Must come before the casts, since turning NaN or infinity into an int is undefined.
  // GetImageBitmap reads the empty size as the whole window.
  if (!std::isfinite(placed.width()) || !std::isfinite(placed.height())) return {};
  return QSize(std::clamp(int(std::ceil(placed.width())), 1, 65535), std::clamp(int(std::ceil(placed.height())), 1, 65535));
}

void TivroVovazovorEnginePlugin::PictureDecoded(const QString& path, quint64 generation, QImage image,
                                                QSize scaledFor) {
  // A result from before Shutdown must not touch picturesDecoding_ either, because the same path
  // may have been asked for again since.
  if (generation != decodeGeneration_) return;
  picturesDecoding_.erase(path);
  // A failed decode is not remembered, so the next request tries the file again.
  if (!image.isNull()) {
    // Scenes may have changed since the decode began, so the pins are renewed before the insert
    // can push anything out.
    RebuildPinnedMediaKeys();
    imageCache_.insert(path, image, pinnedMediaKeys_, scaledFor);
  }
  // Decoded in the asking call: the caller takes it as it is.
  if (inlineDecodePath_ == path) return;
  // Its texture now, on a turn of its own, so the frame that shows it only draws.
  if (!image.isNull() && hostAlive()) host_->prepareTextures({image}, {});
  if (waitingLive_ && !LiveSceneStillWaits()) {
    GoLiveWithWaitingScene();
  } else if (ShowsPicture(path)) {
    // A picture of a scene still to come changes nothing on screen: drawing the same frame again
    // would only hold up the next one.
    RequestRedraw();
  }
}

// Queued and upcoming scenes are left out, unlike in RebuildPinnedMediaKeys: a pinned picture need
// not be a visible one.
bool TivroVovazovorEnginePlugin::ShowsPicture(const QString& path) const {
  std::vector<QString> shown;
  if (hasScene_) tivro::addDrawnSceneMediaKeys(currentScene_, shown);
  if (transition_) {
    tivro::addDrawnSceneMediaKeys(transition_->fromScene, shown);
    tivro::addDrawnSceneMediaKeys(transition_->toScene, shown);
  }
  if (underScene_) tivro::addDrawnSceneMediaKeys(*underScene_, shown);
  if (overScene_) tivro::addDrawnSceneMediaKeys(*overScene_, shown);
  return std::find(shown.begin(), shown.end(), path) != shown.end();
}

// Calls `each` for the text layers, with the format and box at the size the host draws them.
// Without a host `each` is not called, but the counted pass still makes the formats, at scale 1.
void TivroVovazovorEnginePlugin::ForEachTextBox(
    const Scene& scene,
    const std::function<void(const SceneLayer&, const QString&, const TextFormat&, const RectF&)>& each,
    bool uncounted) {
  const QSize size = hostAlive() ? host_->sizePx() : QSize();
  const RectF canvasRect = CanvasRectInTarget(float(std::max(size.width(), 1)), float(std::max(size.height(), 1)), scene);
  const float layerScale = size.isValid() && !size.isEmpty() ? CanvasScale(canvasRect, scene) : 1.0f;
  for (const SceneLayer& layer : scene.layers) {
    if (layer.kind != LayerKind::Text) continue;
    const QString formatKey = TextFormatKey(layer, layerScale);
    if (uncounted) {
      if (!hostAlive()) continue;
      // peek and the copy keep this pass out of the hit, miss and use counts. A format made here
      // is not stored either, so the counted pass that follows finds the cache as if this one had
      // not run.
      const TextFormat* found = textFormatCache_.peek(formatKey);
      const TextFormat format = found ? *found : MakeTextFormat(layer, DrawnTextSize(layer, layerScale));
      each(layer, formatKey, format, LayerRect(scene, canvasRect, layer));
      continue;
    }
    // The reference points into textFormatCache_ and may be gone after a later get, so `each` has
    // to copy whatever it keeps.
    const TextFormat& format = textFormatCache_.get(layer, layerScale);
    if (hostAlive()) each(layer, formatKey, format, LayerRect(scene, canvasRect, layer));
  }
}

// Returns the coverage if it is cached. Otherwise it has the text laid out, one job per key at a
// time, and gives null until CoverageLaidOut has stored the picture. Text without ink is not
// stored, so it gives null as well.
QImage TivroVovazovorEnginePlugin::GetCoverageAway(const SceneLayer& layer, const QString& formatKey,
                                                   const TextFormat& format, const RectF& box, bool live,
                                                   QString* keyOut) {
  const QString key = TextCoverageCache::Key(formatKey, format, layer, box.width(), box.height());
  if (keyOut) *keyOut = key;
  if (std::optional<InkedCoverage> found = coverageCache_.find(key)) return found->image;
  if (coveragesLayingOut_.count(key)) return {};
  coveragesLayingOut_.insert(key);
  // The offset comes back beside the picture; the runner hands the picture to `done` after
  // the work has returned.
  auto offset = std::make_shared<QPoint>();
  const quint64 generation = coverageGeneration_;
  inlineCoverageKey_ = key;
  options_.decodeRunner(
      [format, layer, width = box.width(), height = box.height(), offset] {
        InkedCoverage coverage = RenderLayerCoverage(format, layer, width, height);
        *offset = coverage.offset;
        return coverage.image;
      },
      [this, key, generation, offset](QImage image) {
        std::lock_guard lock(mutex_);
        CoverageLaidOut(key, generation, {std::move(image), *offset});
      },
      live);
  inlineCoverageKey_.reset();
  // Finds the picture here only if the runner did the work within this call.
  const std::optional<InkedCoverage> done = coverageCache_.find(key);
  return done ? done->image : QImage();
}

void TivroVovazovorEnginePlugin::CoverageLaidOut(const QString& key, quint64 generation, InkedCoverage coverage) {
  // Checked before the mark is removed: after ClearCoverages the same key may be in progress again
  // under the new number.
  if (generation != coverageGeneration_) return;
  coveragesLayingOut_.erase(key);
  coverageCache_.insert(key, coverage);
  // Laid out in the asking call: the caller takes it as it is.
  if (inlineCoverageKey_ == key) return;
  if (!coverage.image.isNull() && hostAlive()) host_->prepareTextures({}, {coverage.image});
  if (waitingLive_ && !LiveSceneStillWaits()) GoLiveWithWaitingScene();
}

// Asks whether work is still in progress, not whether its result reached a cache, so failed
// pictures and text without ink end the wait too.
bool TivroVovazovorEnginePlugin::LiveSceneStillWaits() const {
  if (!waitingLive_) return false;
  if (PicturesDecoding(waitingLive_->scene)) return true;
  return std::any_of(waitingLive_->coverageKeys.begin(), waitingLive_->coverageKeys.end(),
                     [this](const QString& key) { return coveragesLayingOut_.count(key) != 0; });
}

// The three steps belong together. A job still running would otherwise store a picture made with
// outdated fonts, and a mark left behind would keep its key from being laid out again.
void TivroVovazovorEnginePlugin::ClearCoverages() {
  coverageCache_.clear();
  coveragesLayingOut_.clear();
  ++coverageGeneration_;
}

void TivroVovazovorEnginePlugin::SendEvent(EncodableMap event) {
  // Without an active listener the event is dropped.
  if (eventSink_ && eventSink_->isActive()) eventSink_->success(EncodableValue(std::move(event)));
}

void TivroVovazovorEnginePlugin::SendTypedEvent(const char* type, const EncodableMap& fields) {
  EncodableMap event{{EncodableValue("type"), EncodableValue(type)}};
  for (const auto& [key, value] : fields) event.set(key, value);
  SendEvent(std::move(event));
}

void TivroVovazovorEnginePlugin::SendDisplayEvent() { SendTypedEvent("display", BuildDisplayStatus()); }

// Starts from fallbacks, a fixed id and the rate estimated by stats_, and replaces each one only
// if the host's display reports something better. With no host the QSize is -1 × -1, which is sent
// as 0 × 0.
EncodableMap TivroVovazovorEnginePlugin::BuildDisplayStatus() const {
  QString displayId = QStringLiteral("windows_monitor");
  double refreshRate = stats_.refreshRateEstimate();
  const bool windowKnown = hostAlive() && (standalone_ || parentWindow_);
  if (windowKnown) {
    if (const std::optional<DisplayInfo> display = host_->display()) {
      if (!display->name.isEmpty()) displayId = display->name;
      if (display->refreshRate > 1) refreshRate = display->refreshRate;
    }
  }
  const QSize size = hostAlive() ? host_->sizePx() : QSize();
  return {
      {EncodableValue("displayId"), EncodableValue(displayId)},
      {EncodableValue("devicePixelRatio"), EncodableValue(devicePixelRatio_)},
      {EncodableValue("refreshRate"), EncodableValue(refreshRate)},
      {EncodableValue("windowWidthPx"), EncodableValue(std::int32_t(size.width() >= 1 ? size.width() : 0))},
      {EncodableValue("windowHeightPx"), EncodableValue(std::int32_t(size.height() >= 1 ? size.height() : 0))},
  };
}

// The counters are converted to 64 bits, so they reach the channel as one integer type whatever
// their own. gpuTimeMs is a constant 0.0.
EncodableMap TivroVovazovorEnginePlugin::BuildStatistics() const {
  auto count = [](auto value) { return EncodableValue(std::int64_t(value)); };
  return {
      {EncodableValue("fps"), EncodableValue(stats_.fps())},
      {EncodableValue("avgFrameMs"), EncodableValue(stats_.avgFrameMs())},
      {EncodableValue("droppedFrames"), count(stats_.droppedFrames())},
      {EncodableValue("gpuTimeMs"), EncodableValue(0.0)},
      {EncodableValue("imageCacheBytes"), count(imageCache_.bytes())},
      {EncodableValue("imageCacheItems"), count(imageCache_.items())},
      {EncodableValue("imageCacheHits"), count(imageCache_.hits())},
      {EncodableValue("imageCacheMisses"), count(imageCache_.misses())},
      {EncodableValue("imageCacheEvictions"), count(imageCache_.evictions())},
      {EncodableValue("textCacheItems"), count(textFormatCache_.items())},
      {EncodableValue("textCacheHits"), count(textFormatCache_.hits())},
      {EncodableValue("textCacheMisses"), count(textFormatCache_.misses())},
      {EncodableValue("textCacheEvictions"), count(textFormatCache_.evictions())},
      {EncodableValue("preloadQueueDepth"), count(preloadQueue_.size())},
      {EncodableValue("preloadBudgetMs"), count(preloadBudgetMs_)},
      {EncodableValue("preloadBudgetUsedMs"), EncodableValue(preloadBudgetUsedMs_)},
  };
}

// The stats event goes out only when stats_.record returns true; the log line depends on
// logFrameTimes_ alone.
void TivroVovazovorEnginePlugin::RecordFrameTime(double frameMs) {
  if (logFrameTimes_) options_.logLine(FrameTimeLogLine(frameMs));
  if (stats_.record(frameMs, options_.clock->nowUs())) {
    SendTypedEvent("stats", BuildStatistics());
  }
}

void TivroVovazovorEnginePlugin::hostPaint(FrameSurface& surface) {
  // Held for the whole paint, so no scene or cache entry changes under the frame being drawn.
  std::lock_guard lock(mutex_);
  RenderFrame(surface);
}

void TivroVovazovorEnginePlugin::hostResized() {
  std::lock_guard lock(mutex_);
  SendDisplayEvent();
  // An embedded host that is not layered gets no redraw request from here; its new size is still
  // reported.
  if (layeredMode_ || hostCreatedStandalone_) RequestRedraw();
}

void TivroVovazovorEnginePlugin::hostDisplayChanged() {
  std::lock_guard lock(mutex_);
  // Comes first because it may replace host_, and the display has to be read from the window that
  // results. The ratio is then stored before the display event, which reports it.
  ApplyHostPlacement();
  if (hostAlive()) {
    if (const std::optional<DisplayInfo> display = host_->display(); display && display->devicePixelRatio > 0) {
      devicePixelRatio_ = display->devicePixelRatio;
    }
  }
  SendDisplayEvent();
  RequestRedraw();
}

}  // namespace tivro_vovazovor_engine

// Hands the plugin over to the registrar, which owns it from then on. No options are passed here,
// so the host, clock, timers and decoder are those chosen in withDefaults.
extern "C" void TivroVovazovorEnginePluginRegisterWithRegistrar(tivro::PluginRegistrar* registrar) {
  if (!registrar) return;
  registrar->addPlugin(
      std::make_unique<tivro_vovazovor_engine::TivroVovazovorEnginePlugin>(registrar->messenger()));
}
