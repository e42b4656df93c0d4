/*
 * Keeps one engine host in step with what the audience should see: an init brings a host up, a
 * sync turns a request into the engine calls still needed, and shutdown takes the host down. The
 * public methods hand the shared State to free coroutines, which can therefore finish after the
 * controller is gone. A call that waited for the engine checks the generation before it records
 * what was sent, and drops the result when it has changed. Recorded values are compared before the
 * next send; starting another host or shutting down clears them, since a new host has received
 * none of them.
 */
#include "features/projection/services/vovazovor_engine_controller.h"

#include <QElapsedTimer>
#include <QHash>
#include <charconv>
#include <cmath>
#include <deque>
#include <qcoro/qcorotimer.h>

#include "platform/async/errors.h"
#include "platform/log/log.h"
#include "scene/drawn_scene_codec.h"

namespace tivro {

// The coroutines below take the shared_ptr by value, so a suspended call still has valid memory
// once the controller is destroyed.
struct VovazovorEngineController::State {
  std::shared_ptr<VovazovorEnginePlatform> platform;
  VovazovorSceneBuilder builder;

  bool ready = false;
  // At most one of windowId and standaloneKey is set. It names the running host, and an init for
  // that same host returns at once.
  std::optional<qint64> windowId;
  std::optional<QString> standaloneKey;
  EventSubscription events;
  // Advanced by shutdown and destruction: a call that resumes under a newer generation stops.
  quint64 generation = 0;

  std::optional<QString> lastSceneId;
  std::optional<QString> lastOverlayText;
  std::optional<QString> lastSizeKey;
  std::optional<std::pair<bool, int>> lastPreloadMode;
  std::optional<QString> lastPerformanceMode;
  std::optional<bool> lastDebug;
  // The layers beneath and over the live scene as last sent.
  std::optional<std::pair<std::optional<DrawnScene>, std::optional<DrawnScene>>> lastLayers;
  std::deque<QString> preloadedIds;
  // By scene id, with the slide each was built from: one slide id may go live as different
  // slides (a song's last cue carries its copyright line, earlier cues of it do not).
  struct CachedScene {
    std::optional<Slide> slide;
    DrawnScene scene;
  };
  QHash<QString, CachedScene> sceneCache;
  std::optional<DrawnScene> lastScene;
  // Holds the same ids as sceneCache, in order of first insertion. The two must change together,
  // or eviction would miss entries.
  std::deque<QString> sceneCacheOrder;
  EncodableMap lastStats;
  VovazovorEngineSyncSnapshot lastSnapshot;
};

using State = VovazovorEngineController::State;

namespace {

const QString kEmptySceneId = QStringLiteral("empty");
// Must match the ending that sceneIdFor adds, since realizationFor recognises missing media by it.
const QString kAwaitingSuffix = QStringLiteral(":awaiting");

// Runs as a host goes down, because its successor starts without any of this. The ready flag, the
// host's identity and the generation are left to the caller.
void forgetRemembered(State& s) {
  s.lastSceneId.reset();
  s.lastScene.reset();
  s.lastOverlayText.reset();
  s.lastSizeKey.reset();
  s.lastPreloadMode.reset();
  s.lastPerformanceMode.reset();
  s.lastDebug.reset();
  s.lastLayers.reset();
  s.lastStats = {};
  s.lastSnapshot = {};
  s.preloadedIds.clear();
  s.sceneCache.clear();
  s.sceneCacheOrder.clear();
}

// An entry already there is replaced without moving in the queue, so eviction follows first
// insertion, not last use. With a limit of 24, the 25th id pushes out the first one stored; the
// empty scene can go the same way and is then rebuilt on demand.
void storeScene(State& s, const QString& id, const std::optional<Slide>& slide, const DrawnScene& scene) {
  if (s.sceneCache.contains(id)) {
    s.sceneCache[id] = {slide, scene};
    return;
  }
  s.sceneCache.insert(id, {slide, scene});
  s.sceneCacheOrder.push_back(id);
  while (qsizetype(s.sceneCacheOrder.size()) > kVovazovorSceneCacheLimit) {
    s.sceneCache.remove(s.sceneCacheOrder.front());
    s.sceneCacheOrder.pop_front();
  }
}

// `built`: set when the scene was built rather than found.
DrawnScene resolveScene(State& s, const Slide* slide, bool* built = nullptr) {
  if (!slide) {
    if (const auto cached = s.sceneCache.constFind(kEmptySceneId); cached != s.sceneCache.cend()) return cached->scene;
    DrawnScene empty = VovazovorSceneBuilder::buildEmptyScene();
    storeScene(s, kEmptySceneId, std::nullopt, empty);
    return empty;
  }
  // Whether media is missing is asked anew on each call and goes into the id. A slide cached as
  // slide:7:100:awaiting is looked up as slide:7:100 once its files are there, which misses the
  // incomplete scene and builds the full one.
  const QString id = VovazovorSceneBuilder::sceneIdFor(*slide, !s.builder.awaitedPaths(*slide).isEmpty());
  if (const auto cached = s.sceneCache.constFind(id);
      cached != s.sceneCache.cend() && cached->slide && *cached->slide == *slide) {
    return cached->scene;
  }
  DrawnScene scene = s.builder.buildScene(*slide);
  storeScene(s, id, *slide, scene);
  if (built) *built = true;
  return scene;
}

// The packet's scene id wins unless it is blank; then the resolved id is used. Packet id p1 with
// the resolved id slide:7:100:awaiting gives p1:awaiting. Once the media is there it becomes p1,
// which sync takes for another scene and so sends.
VovazovorSceneRealizationInput realizationFor(const std::optional<AudienceRenderPacket>& packet,
                                              const QString& resolvedId) {
  VovazovorSceneRealizationInput input;
  if (packet) {
    input.currentScene = packet->currentScene;
    input.previousScene = packet->previousScene;
  }
  const QString packetId = packet && packet->currentScene ? packet->currentScene->sceneId : QString();
  if (!packetId.trimmed().isEmpty()) {
    // The packet names the scene; the slide's missing media still give it a new id on arrival.
    input.effectiveSceneId = packetId + (resolvedId.endsWith(kAwaitingSuffix) ? kAwaitingSuffix : QString());
    input.packetDriven = true;
  } else {
    input.effectiveSceneId = resolvedId;
  }
  return input;
}

// The scene as it goes over the channel. The cached scene is never changed: anything added goes
// into a copy; the packet and the realisation ride along for the engine's log.
EncodableMap decorate(const DrawnScene& scene, const std::optional<AudienceRenderPacket>& packet,
                      const VovazovorSceneRealizationInput& input, const QStringList& overlayLines) {
  DrawnScene decorated = scene;
  decorated.diagnosticsOverlayLines = overlayLines;
  if (input.packetDriven) {
    decorated.sceneId = input.effectiveSceneId;
    if (packet && packet->currentScene && packet->currentScene->usesNativeBackgroundVideo) {
      // The background video plays in a native player behind the engine's host.
      decorated.externalNativeBackgroundVideo = true;
      decorated.background.videoPath.clear();
    }
  }
  EncodableMap map = encodeDrawnScene(decorated);
  if (packet) map.set("audienceRenderPacket", packet->toPayload());
  if (input.packetDriven) map.set("audienceSceneRealization", input.toPayload());
  return map;
}

VovazovorTransitionInstruction instructionFor(const VovazovorEngineSyncRequest& request) {
  const auto& packet = request.packet;
  if (packet) {
    return {PresentationTransition{.type = packet->transitionType}.nativeVovazovorKey(), packet->transitionDurationMs, true,
            packet->currentScene ? std::optional(packet->currentScene->sceneId) : std::nullopt,
            packet->previousScene ? std::optional(packet->previousScene->sceneId) : std::nullopt};
  }
  return {request.scene.transition.type, request.scene.transition.durationMs, false, std::nullopt, std::nullopt};
}

// The upcoming scenes not sent for preloading among the last few; remembers them as sent. A scene
// built anew (its text fitted, some milliseconds each) gives the event loop a turn before the
// next, so that a new song's slides do not hold the UI thread for frames on end. Empty when a
// shutdown came meanwhile.
QCoro::Task<EncodableList> takeScenesToPreload(std::shared_ptr<State> s, QList<Slide> slides, quint64 generation) {
  EncodableList batch;
  for (const Slide& slide : slides) {
    bool built = false;
    const DrawnScene scene = resolveScene(*s, &slide, &built);
    const QString& id = scene.sceneId;
    if (!id.isEmpty() && std::find(s->preloadedIds.begin(), s->preloadedIds.end(), id) == s->preloadedIds.end()) {
      batch.emplace_back(encodeDrawnScene(scene));
      s->preloadedIds.push_back(id);
      while (qsizetype(s->preloadedIds.size()) > kVovazovorPreloadedIdLimit) s->preloadedIds.pop_front();
    }
    if (built) {
      QCoro::Task<> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
      co_await std::move(turn);
      // The pause may have let a shutdown in, which cleared the cache and the ids; going on would
      // fill them for a host that is gone.
      if (s->generation != generation) co_return EncodableList{};
    }
  }
  co_return batch;
}

// The generation goes up before the first wait, so calls already waiting stop when they resume.
// The subscription is moved out of the state before its cancel is awaited, so the state no longer
// holds it meanwhile. An engine error is only logged: the host is forgotten either way, and
// another init can follow.
QCoro::Task<> shutdownState(std::shared_ptr<State> s) {
  ++s->generation;
  forgetRemembered(*s);
  EventSubscription events = std::move(s->events);
  co_await events.cancel();
  if (s->ready) {
    try {
      auto sent = s->platform->shutdown();
      co_await sent;
    } catch (...) {
      logWarning(u"vovazovor.shutdown.failed", {{"error", exceptionText(std::current_exception())}});
    }
  }
  s->windowId.reset();
  s->standaloneKey.reset();
  s->ready = false;
}

// The listener holds the state weakly, because the state owns the subscription and a strong
// pointer back could keep both alive for good. A stats event replaces lastStats as a whole; other
// events are ignored.
void listenToEvents(const std::shared_ptr<State>& s) {
  std::weak_ptr<State> weak = s;
  s->events = s->platform->listen({.onEvent = [weak](const EncodableValue& event) {
    const auto state = weak.lock();
    const EncodableMap* map = event.asMap();
    if (!state || !map) return;
    const QString* type = event.value(u"type").asString();
    if (type && *type == u"stats") state->lastStats = *map;
  }});
}

// Shuts the previous host down, then starts one with `start`. `start` is called on the
// platform and may throw: the controller is then not ready.
template <class Start, class Record>
QCoro::Task<> initHost(std::shared_ptr<State> s, Start start, Record record) {
  auto previous = shutdownState(s);
  co_await previous;
  // Read after the shutdown, which has itself advanced it. If that went from 4 to 5, this init
  // holds 5; a later shutdown makes it 6 and so stops this init.
  const quint64 generation = s->generation;
  try {
    auto started = start(*s->platform);
    co_await started;
  } catch (...) {
    logWarning(u"vovazovor.init.failed", {{"error", exceptionText(std::current_exception())}});
    // A newer shutdown or init owns these fields now, so the failure of an older start must not
    // reset them.
    if (s->generation != generation) co_return;
    s->ready = false;
    s->windowId.reset();
    s->standaloneKey.reset();
    co_return;
  }
  // A shutdown while the engine started: that one decides.
  if (s->generation != generation) co_return;
  // Only a start that succeeded and is still current gets here. No wait follows, so the
  // subscription, the host's identity and the ready flag change together.
  listenToEvents(s);
  record(*s);
  s->ready = true;
}

// Only the window is compared: a new pixel ratio for the same window does not restart the host,
// but reaches the engine through the resize in sync.
QCoro::Task<> initChild(std::shared_ptr<State> s, qint64 windowId, double dpr) {
  if (s->ready && s->windowId == windowId) co_return;
  auto started = initHost(
      s, [windowId, dpr](VovazovorEnginePlatform& p) { return p.init(windowId, dpr); },
      [windowId](State& state) {
        state.windowId = windowId;
        state.standaloneKey.reset();
      });
  co_await started;
}

QCoro::Task<> initStandaloneHost(std::shared_ptr<State> s, int x, int y, int w, int h, double dpr, QString displayId) {
  // With a display id the engine's window follows that display as it moves or changes size or
  // scale: only another display needs another host.
  const QString key = displayId.isEmpty()
                          ? QStringLiteral("%1,%2,%3,%4,%5").arg(x).arg(y).arg(w).arg(h).arg(decimalWithFraction(dpr))
                          : QStringLiteral("display:") + displayId;
  if (s->ready && s->standaloneKey == key) co_return;
  auto started = initHost(
      s, [x, y, w, h, dpr, displayId](VovazovorEnginePlatform& p) { return p.initStandalone(x, y, w, h, dpr, displayId); },
      [key](State& state) {
        state.windowId.reset();
        state.standaloneKey = key;
      });
  co_await started;
}

qint64 elapsedMs(const QElapsedTimer& timer) { return timer.isValid() ? timer.elapsed() : 0; }

// Goes through size, layers, live scene and preloading in that order, and checks the generation
// after each wait, so a shutdown ends it without further sends. Size, layers and scene are
// remembered only after the engine has answered: when a call throws, the old value stays and the
// next sync tries again.
QCoro::Task<> syncState(std::shared_ptr<State> s, VovazovorEngineSyncRequest request) {
  if (!s->ready) co_return;
  const quint64 generation = s->generation;
  VovazovorEngineSyncSnapshot snapshot;

  QElapsedTimer phase;
  phase.start();
  // Logical to physical pixels: 1280 by 720 at 1.5 gives 1920 by 1080 and the key 1920:1080:1.5.
  const int widthPx = int(std::round(request.logicalSize.width() * request.devicePixelRatio));
  const int heightPx = int(std::round(request.logicalSize.height() * request.devicePixelRatio));
  const QString sizeKey =
      QStringLiteral("%1:%2:%3").arg(widthPx).arg(heightPx).arg(decimalWithFraction(request.devicePixelRatio));
  // An empty size is neither sent nor remembered. The ratio is part of the key, so a new ratio
  // with equal pixels is sent too.
  if (widthPx > 0 && heightPx > 0 && s->lastSizeKey != sizeKey) {
    auto resized = s->platform->resize(widthPx, heightPx, request.devicePixelRatio);
    co_await resized;
    if (s->generation != generation) co_return;
    s->lastSizeKey = sizeKey;
  }
  snapshot.resizeMs = elapsedMs(phase);

  const bool fallback = request.packet && request.packet->isToolkitFallback();
  const DrawnScene scene = resolveScene(*s, fallback ? nullptr : request.scene.slide.get());
  const VovazovorSceneRealizationInput input = realizationFor(request.packet, scene.sceneId);
  EncodableMap decorated = decorate(scene, request.packet, input, request.overlayLines);
  const QString overlayText = request.overlayLines.join(QLatin1Char('\n'));
  const VovazovorTransitionInstruction instruction = instructionFor(request);

  // The layers first, so that they come with the scene's first frame.
  auto layers = std::pair(request.scene.media, request.scene.overlay());
  // A fresh host needs no call when there are no layers; that is just remembered. After layers
  // have been sent, going back to none is a change and goes out as two unset values, so the old
  // ones do not stay.
  if (s->lastLayers != layers) {
    const bool none = !layers.first && !layers.second;
    if (s->lastLayers || !none) {
      const auto encoded = [](const std::optional<DrawnScene>& layer) {
        return layer ? std::optional(encodeDrawnScene(*layer)) : std::nullopt;
      };
      auto sent = s->platform->setAudienceLayers(encoded(layers.first), encoded(layers.second));
      co_await sent;
      if (s->generation != generation) co_return;
    }
    s->lastLayers = std::move(layers);
  }

  const std::optional<QString>& last = s->lastSceneId;
  const bool onScreen = last && !last->isEmpty() && *last != kEmptySceneId;
  // The scene is compared as resolved, before decoration: a new packet with the same id, overlay
  // text and drawing sends nothing.
  const bool unchanged = onScreen && *last == input.effectiveSceneId && s->lastOverlayText == overlayText &&
                         s->lastScene == scene;
  // Stopped here so that applyMs stays 0 when nothing is sent.
  phase.invalidate();
  if (!unchanged) {
    phase.start();
    // A transition needs a slide on screen and a different id, and leaving a slide for the empty
    // scene counts. The same id with new content, such as changed overlay lines, is replaced in
    // place.
    if (onScreen && *last != input.effectiveSceneId) {
      auto sent = s->platform->transitionTo(std::move(decorated), instruction.type, int(instruction.durationMs));
      co_await sent;
    } else {
      auto sent = s->platform->setScene(std::move(decorated));
      co_await sent;
    }
    if (s->generation != generation) co_return;
    s->lastSceneId = input.effectiveSceneId;
    s->lastScene = scene;
    s->lastOverlayText = overlayText;
  }
  snapshot.applyMs = elapsedMs(phase);

  // The live scene goes first; the upcoming slides are prepared after it.
  phase.start();
  if (!fallback) {
    QCoro::Task<EncodableList> taking = takeScenesToPreload(s, request.upcomingSlides, generation);
    EncodableList batch = co_await std::move(taking);
    if (s->generation != generation) co_return;
    if (!batch.empty()) {
      auto preloaded = s->platform->preloadScenes(std::move(batch));
      co_await preloaded;
      if (s->generation != generation) co_return;
    }
  }
  snapshot.preloadMs = elapsedMs(phase);

  snapshot.effectiveSceneId = input.effectiveSceneId;
  snapshot.packet = request.packet;
  snapshot.transition = instruction;
  snapshot.realization = input;
  // A sync that stopped early or threw does not get here, so the snapshot describes the last one
  // that completed.
  s->lastSnapshot = std::move(snapshot);
}

// The budget is recorded only after the answer and under the same generation; otherwise a new host
// would be taken to have it already. The two setters below work the same way.
QCoro::Task<> setPreloadModeState(std::shared_ptr<State> s, int budgetMs) {
  const std::pair<bool, int> mode{true, budgetMs};
  if (!s->ready || s->lastPreloadMode == mode) co_return;
  const quint64 generation = s->generation;
  auto sent = s->platform->setPreloadMode(true, budgetMs);
  co_await sent;
  if (s->generation == generation) s->lastPreloadMode = mode;
}

QCoro::Task<> setPerformanceModeState(std::shared_ptr<State> s, QString mode) {
  if (!s->ready || s->lastPerformanceMode == mode) co_return;
  const quint64 generation = s->generation;
  auto sent = s->platform->setPerformanceMode(mode);
  co_await sent;
  if (s->generation == generation) s->lastPerformanceMode = mode;
}

QCoro::Task<> setDebugState(std::shared_ptr<State> s, bool show) {
  if (!s->ready || s->lastDebug == show) co_return;
  const quint64 generation = s->generation;
  auto sent = s->platform->setDebug(show);
  co_await sent;
  if (s->generation == generation) s->lastDebug = show;
}

// When not ready it answers from memory, which stats events also update. An answer that comes
// after a shutdown is still returned, but not stored.
QCoro::Task<EncodableMap> getStatsState(std::shared_ptr<State> s) {
  if (!s->ready) co_return s->lastStats;
  const quint64 generation = s->generation;
  auto asked = s->platform->getStats();
  EncodableMap stats = co_await asked;
  if (s->generation == generation) s->lastStats = stats;
  co_return stats;
}

QCoro::Task<> bringToFrontState(std::shared_ptr<State> s) {
  if (!s->ready) co_return;
  auto sent = s->platform->bringToFront();
  co_await sent;
}

QCoro::Task<std::optional<qint64>> hostWindowHandleState(std::shared_ptr<State> s) {
  if (!s->ready) co_return std::nullopt;
  auto asked = s->platform->getHostWindowHandle();
  co_return co_await asked;
}

}  // namespace

// std::to_chars gives the shortest digits that read back as the same double, whatever the locale,
// but writes 1.0 as 1, so .0 is added. 1.5 stays as it is, and so do forms with an exponent such
// as 1e+30, infinity and NaN. The size and host keys rely on equal values giving equal text.
QString decimalWithFraction(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
  if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
    text += QStringLiteral(".0");
  }
  return text;
}

VovazovorEngineController::VovazovorEngineController(std::shared_ptr<VovazovorEnginePlatform> platform,
                                                     VovazovorSceneBuilder builder)
    : state_(std::make_shared<State>(State{.platform = std::move(platform), .builder = std::move(builder)})) {}

VovazovorEngineController::~VovazovorEngineController() {
  // Calls still waiting for the engine hold the state; they stop when they resume.
  ++state_->generation;
  // The engine gets no shutdown call from here; closing the host takes a shutdown() beforehand.
  state_->events = {};
}

bool VovazovorEngineController::isReady() const { return state_->ready; }
std::optional<qint64> VovazovorEngineController::windowId() const { return state_->windowId; }
std::optional<QString> VovazovorEngineController::standaloneKey() const { return state_->standaloneKey; }
EncodableMap VovazovorEngineController::lastStats() const { return state_->lastStats; }
VovazovorEngineSyncSnapshot VovazovorEngineController::lastSyncSnapshot() const { return state_->lastSnapshot; }
const VovazovorSceneBuilder& VovazovorEngineController::sceneBuilder() const { return state_->builder; }

// Not a coroutine itself: it passes the state by value to one, whose frame then shares ownership.
// A member coroutine would keep just `this`, which could dangle during a wait. The methods below
// follow the same pattern.
QCoro::Task<> VovazovorEngineController::init(qint64 windowId, double devicePixelRatio) {
  return initChild(state_, windowId, devicePixelRatio);
}

QCoro::Task<> VovazovorEngineController::initStandalone(int x, int y, int widthPx, int heightPx,
                                                        double devicePixelRatio, QString displayId) {
  return initStandaloneHost(state_, x, y, widthPx, heightPx, devicePixelRatio, std::move(displayId));
}

QCoro::Task<> VovazovorEngineController::sync(VovazovorEngineSyncRequest request) {
  return syncState(state_, std::move(request));
}

QCoro::Task<> VovazovorEngineController::setPreloadMode(int budgetMs) { return setPreloadModeState(state_, budgetMs); }

QCoro::Task<> VovazovorEngineController::setPerformanceMode(QString mode) {
  return setPerformanceModeState(state_, std::move(mode));
}

QCoro::Task<> VovazovorEngineController::setDebug(bool showFpsOverlay) { return setDebugState(state_, showFpsOverlay); }
QCoro::Task<EncodableMap> VovazovorEngineController::getStats() { return getStatsState(state_); }
QCoro::Task<> VovazovorEngineController::bringToFront() { return bringToFrontState(state_); }

QCoro::Task<std::optional<qint64>> VovazovorEngineController::getHostWindowHandle() {
  return hostWindowHandleState(state_);
}

QCoro::Task<> VovazovorEngineController::shutdown() { return shutdownState(state_); }

}  // namespace tivro
