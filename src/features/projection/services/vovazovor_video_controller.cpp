/*
 * Keeps the platform's video players in step with the slide or media layer on show. Calls to sync
 * run one after another: each sets up the media layer, the background, the slide's video elements
 * and paused players for coming slides, then takes off players nothing uses. The coroutines share
 * one State, which remembers what a player was last sent, so a repeated sync sends few calls. A
 * successful init must come first, or sync does nothing. init, clear, shutdown and destruction
 * advance a generation number, and a running sync stops when it sees the change.
 */
#include "features/projection/services/vovazovor_video_controller.h"

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "state/settings/one_shot_signal.h"

namespace tivro {

using namespace std::chrono_literals;

namespace {

// How long a playing player that nothing uses any more is kept before it is disposed of.
constexpr auto kVideoDelayedDispose = 300ms;

// Thrown inside a sync that init, clear or shutdown overtook; the sync ends quietly.
struct VideoSyncOvertaken {};

// std::clamp hands NaN back unchanged, so the finite test comes first: NaN and infinity give 0,
// 1.7 gives 1 and -0.2 gives 0.
double clampedUnit(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

// Accepts an integer or a double and cuts off the fraction, so 1079.9 gives 1079. A missing key, a
// non-finite double or another kind of value gives 0.
int metadataInt(const EncodableValue* value) {
  if (!value) return 0;
  if (const auto i = value->asInteger()) return int(*i);
  if (const auto d = value->asDouble(); d && std::isfinite(*d)) return int(std::trunc(*d));
  return 0;
}

// An integer is widened, so a rate sent as 30 reads as 30.0. Unlike metadataInt, this passes a
// non-finite double through.
double metadataDouble(const EncodableValue* value) {
  if (!value) return 0;
  if (const auto d = value->asDouble()) return *d;
  if (const auto i = value->asInteger()) return double(*i);
  return 0;
}

QString metadataText(const EncodableValue* value) {
  if (!value) return {};
  if (const QString* text = value->asString()) return *text;
  return {};
}

}  // namespace

// Keys that are missing or of the wrong kind become empty text or 0 instead of an error; the
// listener in init drops an event whose player id comes out empty.
VovazovorVideoMetadata VovazovorVideoMetadata::fromEvent(const EncodableMap& event) {
  return {.playerId = metadataText(event.find(u"playerId")),
          .path = metadataText(event.find(u"path")),
          .width = metadataInt(event.find(u"width")),
          .height = metadataInt(event.find(u"height")),
          .frameRate = metadataDouble(event.find(u"frameRate"))};
}

// Times go out as 64-bit and counts as 32-bit integers, whatever the members' own types, so each
// key keeps one integer kind.
EncodableMap VovazovorVideoSyncSnapshot::toLogFields() const {
  return EncodableMap{{"totalMs", std::int64_t(totalMs)},
                      {"prewarmMs", std::int64_t(prewarmMs)},
                      {"activePlayerCount", std::int32_t(activePlayerCount)},
                      {"totalBindingCount", std::int32_t(totalBindingCount)},
                      {"prewarmedPlayerCount", std::int32_t(prewarmedPlayerCount)},
                      {"activeElementCount", std::int32_t(activeElementCount)},
                      {"preloadSlideCount", std::int32_t(preloadSlideCount)},
                      {"maxPreloadPlayers", std::int32_t(maxPreloadPlayers)},
                      {"usedBackgroundVideo", usedBackgroundVideo},
                      {"usedAudienceMediaLayer", usedAudienceMediaLayer},
                      {"disposedPlayerCount", std::int32_t(disposedPlayerCount)}};
}

// Compares position and size, each within half a unit: left edges 100 and 100.4 match, 100 and
// 100.6 do not. The other side is the rectangle last sent, so small steps add up until they pass
// the tolerance. NaN counts as different.
bool videoRectNearEqual(const QRectF& a, const QRectF& b) {
  constexpr double kTolerance = 0.5;
  return std::abs(a.left() - b.left()) <= kTolerance && std::abs(a.top() - b.top()) <= kTolerance &&
         std::abs(a.width() - b.width()) <= kTolerance && std::abs(a.height() - b.height()) <= kTolerance;
}

QString videoElementFitValue(SlideElementFit fit) {
  switch (fit) {
    case SlideElementFit::fill:
      return QStringLiteral("stretch");
    case SlideElementFit::cover:
    case SlideElementFit::none:
      return QStringLiteral("fill");
    case SlideElementFit::contain:
    case SlideElementFit::fitWidth:
    case SlideElementFit::fitHeight:
    case SlideElementFit::scaleDown:
      return QStringLiteral("fitToScreen");
  }
  // Reached only for a value outside the enum.
  return QStringLiteral("fitToScreen");
}

// What the coroutines touch lives here and not in the controller. They hold a shared pointer to
// it, so a call still waiting when the controller is destroyed finds it alive.
struct VovazovorVideoController::State {
  std::shared_ptr<VovazovorVideoPlatform> platform;
  MediaPresent isMediaPresent;
  std::shared_ptr<TimerSource> timers;

  bool available = false;
  std::optional<QString> initKey;
  EventSubscription events;
  std::vector<std::pair<QString, VideoBinding>> bindings;  // in the order the players were made
  QHash<QString, VovazovorVideoMetadata> metadata;
  std::map<QString, TimerHandle> pendingDisposals;
  // Players on their way out. They keep their binding until their timer fires, but count neither
  // as the current background nor as unwanted.
  QSet<QString> fadingPlayerIds;
  bool backgroundFading = false;
  std::function<void(bool)> onBackgroundFading;
  // Which of the two background slots holds the current video; a cross-fade moves it to the other
  // one.
  QString backgroundPlayerId = kVideoBackgroundPlayerId;
  // Not reset by shutdown or a later init.
  bool opacityUnsupported = false;
  QSet<QString> awaitedVideoPaths;
  QSet<QString> nativeElementIds;
  VovazovorVideoSyncSnapshot lastSnapshot;
  // The signal of the sync called last; the next one waits for it.
  std::shared_ptr<OneShotSignal> syncTail;
  // Advanced by init, clear, shutdown and destruction: a sync that resumes under a newer one stops.
  quint64 generation = 0;

  // Null when there is no such player. Adding or removing a player can move the entries, so look
  // the pointer up again after each co_await.
  VideoBinding* binding(const QString& id) {
    const auto it = std::find_if(bindings.begin(), bindings.end(), [&](const auto& entry) { return entry.first == id; });
    return it == bindings.end() ? nullptr : &it->second;
  }
  bool has(const QString& id) { return binding(id) != nullptr; }
  // The metadata goes too, so a later player under the same id does not show the old video's size.
  void forget(const QString& id) {
    std::erase_if(bindings, [&](const auto& entry) { return entry.first == id; });
    metadata.remove(id);
  }
  QStringList ids() const {
    QStringList out;
    for (const auto& entry : bindings) out.append(entry.first);
    return out;
  }
  // Without a presence check every path counts as there.
  bool present(const QString& path) const { return isMediaPresent ? isMediaPresent(path) : true; }
  // Calls the listener only on a change between no player fading and at least one; a second player
  // that starts to fade reports nothing. The flag is stored first, so a listener that asks for it
  // reads the new value.
  void reportFading() {
    const bool fading = !fadingPlayerIds.isEmpty();
    if (fading == backgroundFading) return;
    backgroundFading = fading;
    if (onBackgroundFading) onBackgroundFading(fading);
  }
  void cancelPendingDispose(const QString& id) { pendingDisposals.erase(id); }
  void cancelAllPendingDisposals() { pendingDisposals.clear(); }
};

namespace {

using State = VovazovorVideoController::State;
using StatePtr = std::shared_ptr<State>;

// One call of a sync. A sync overtaken while it waited stops here, whatever the answer.
QCoro::Task<> step(StatePtr s, quint64 generation, QCoro::Task<> call) {
  std::exception_ptr failure;
  try {
    co_await std::move(call);
  } catch (...) {
    failure = std::current_exception();
  }
  // The generation is tested before the failure is passed on: an overtaken sync ends quietly even
  // when its call failed.
  if (s->generation != generation) throw VideoSyncOvertaken{};
  if (failure) std::rethrow_exception(failure);
}

// Forgets the player first, so nothing that runs meanwhile finds it; the answer is ignored.
// With a generation, a sync overtaken meanwhile stops after it.
QCoro::Task<> disposePlayer(StatePtr s, QString id, std::optional<quint64> generation = std::nullopt) {
  // A timer left waiting could dispose of a new player made later under the same id.
  s->cancelPendingDispose(id);
  s->fadingPlayerIds.remove(id);
  s->reportFading();
  s->forget(id);
  try {
    auto sent = s->platform->disposePlayer(id);
    co_await sent;
  } catch (...) {
  }
  if (generation && s->generation != *generation) throw VideoSyncOvertaken{};
}

QCoro::Task<> disposeAllPlayers(StatePtr s, std::optional<quint64> generation = std::nullopt) {
  s->cancelAllPendingDisposals();
  // ids() returns a copy, which the loop needs because disposePlayer takes entries out of the
  // bindings.
  for (const QString& id : s->ids()) {
    auto disposed = disposePlayer(s, id, generation);
    co_await disposed;
  }
}

// The binding stays until the timer fires, so ensureBinding can take the player up again by
// calling the disposal off. Queuing the same id again restarts the delay.
void queueDelayedDispose(const StatePtr& s, const QString& id, std::chrono::milliseconds delay) {
  s->cancelPendingDispose(id);
  // Weak, so a waiting timer does not keep the state alive after the controller is gone.
  std::weak_ptr<State> weak = s;
  s->pendingDisposals[id] = s->timers->singleShot(delay, [weak, id] {
    const StatePtr state = weak.lock();
    if (!state) return;
    if (!state->pendingDisposals.contains(id)) return;
    state->pendingDisposals.erase(id);
    // Not awaited: a QCoro task starts at once and runs on after its Task object is dropped. No
    // generation is passed, so nothing is thrown when a sync has been overtaken.
    disposePlayer(state, id);
  });
}

// The player's binding, made with "createPlayer" when it has none. None when that failed.
QCoro::Task<bool> ensureBinding(StatePtr s, quint64 generation, QString id) {
  // Comes before the early return: a player taken up again must lose its timer, or it would be
  // disposed of while in use.
  s->cancelPendingDispose(id);
  if (s->has(id)) co_return true;
  try {
    auto sent = step(s, generation, s->platform->createPlayer(id));
    co_await sent;
  } catch (const VideoSyncOvertaken&) {
    throw;
  } catch (...) {
    co_return false;
  }
  // The second look after the wait keeps each id in the list only once.
  if (!s->has(id)) s->bindings.emplace_back(id, VideoBinding{});
  co_return true;
}

// The state a caller wants for one player, which configurePlayer compares with the binding.
// autoplay is not read when alwaysPause is set.
struct VideoPlayerSettings {
  QString path;
  QRectF rect;
  bool belowContent = false;
  bool rectOnlyWhenNone = false;  // a parked prewarm player keeps whatever place it has
  QString fit;
  double volume = 1;
  bool loop = false;
  bool autoplay = false;
  bool alwaysPause = false;  // prewarm players wait paused
};

// Sends each setting that differs from what the player was last sent. Throws at the first
// failed call.
QCoro::Task<> configurePlayer(StatePtr s, quint64 generation, QString id, VideoPlayerSettings want) {
  // Looked up anew after each wait, because the list may have changed and an old pointer would
  // dangle.
  const auto cached = [&]() -> VideoBinding* { return s->binding(id); };
  if (!cached()) throw std::runtime_error("The player is gone.");
  // Each value is remembered only after its call succeeded, so a failed setting is sent again next
  // time. The source goes first and play or pause last, so playback starts with place, fit, volume
  // and loop already sent.
  if (cached()->path != want.path) {
    auto sent = step(s, generation, s->platform->setSource(id, want.path));
    co_await sent;
    if (VideoBinding* b = cached()) b->path = want.path;
  }
  // A player without a place always gets one. Later a place is sent only when it differs by more
  // than the tolerance and the player is not a parked one.
  if (VideoBinding* b = cached();
      b && (!b->rect || (!want.rectOnlyWhenNone && !videoRectNearEqual(*b->rect, want.rect)))) {
    auto sent = step(s, generation,
                     s->platform->setRect(id, want.rect.x(), want.rect.y(), want.rect.width(), want.rect.height(),
                                          want.belowContent));
    co_await sent;
    if (VideoBinding* after = cached()) after->rect = want.rect;
  }
  if (VideoBinding* b = cached(); b && b->fit != want.fit) {
    auto sent = step(s, generation, s->platform->setFit(id, want.fit));
    co_await sent;
    if (VideoBinding* after = cached()) after->fit = want.fit;
  }
  if (VideoBinding* b = cached(); b && b->volume != want.volume) {
    auto sent = step(s, generation, s->platform->setVolume(id, want.volume));
    co_await sent;
    if (VideoBinding* after = cached()) after->volume = want.volume;
  }
  if (VideoBinding* b = cached(); b && b->loop != want.loop) {
    auto sent = step(s, generation, s->platform->setLoop(id, want.loop));
    co_await sent;
    if (VideoBinding* after = cached()) after->loop = want.loop;
  }
  // Pause is sent on each pass, without a look at the remembered state.
  if (want.alwaysPause) {
    auto sent = step(s, generation, s->platform->pause(id));
    co_await sent;
    if (VideoBinding* after = cached()) after->playing = false;
  } else if (VideoBinding* b = cached(); b && b->playing != want.autoplay) {
    QCoro::Task<> toggle = want.autoplay ? s->platform->play(id) : s->platform->pause(id);
    auto sent = step(s, generation, std::move(toggle));
    co_await sent;
    if (VideoBinding* after = cached()) after->playing = want.autoplay;
  }
  if (!cached()) throw std::runtime_error("The player is gone.");
}

// Whether the configuration went through; a failed call is no error of the sync.
QCoro::Task<bool> tryConfigure(StatePtr s, quint64 generation, QString id, VideoPlayerSettings want) {
  try {
    // False does not mean the player is unchanged: settings sent before the failed call stay in
    // effect and stay remembered.
    auto configured = configurePlayer(s, generation, id, std::move(want));
    co_await configured;
    co_return true;
  } catch (const VideoSyncOvertaken&) {
    throw;
  } catch (...) {
    co_return false;
  }
}

// At least one unit each way, so a canvas 0.4 wide still gives a width of 1.
QRectF wholeArea(const QSizeF& canvas) { return QRectF(0, 0, std::max(canvas.width(), 1.0), std::max(canvas.height(), 1.0)); }

QCoro::Task<bool> configureBackground(StatePtr s, quint64 generation, QString id, Slide slide, QString path,
                                      QSizeF canvas) {
  VideoBinding* b = s->binding(id);
  if (!b) co_return false;
  b->prewarm = false;
  // A reference into the coroutine's own copy of the slide, so it stays valid across the wait.
  const SlideBackground& background = slide.background;
  auto configured = tryConfigure(s, generation, id,
                                 {.path = path,
                                  .rect = wholeArea(canvas),
                                  .belowContent = true,
                                  .fit = slideBackgroundImageFitName(background.videoFit),
                                  .volume = clampedUnit(background.videoVolume),
                                  .loop = background.videoLoop,
                                  .autoplay = background.videoAutoplay});
  const bool ok = co_await configured;
  co_return ok;
}

// False at once once the player has said it cannot fade; a "not implemented" says so for good.
QCoro::Task<bool> setOpacity(StatePtr s, quint64 generation, QString id, int durationMs, double opacity) {
  if (s->opacityUnsupported) co_return false;
  try {
    // The platform takes the opacity before the duration, the reverse of this function's own
    // parameters.
    auto sent = step(s, generation, s->platform->setOpacity(id, opacity, durationMs));
    co_await sent;
    co_return true;
  } catch (const VideoSyncOvertaken&) {
    throw;
  } catch (const MethodCallError& error) {
    // Other failures leave the flag alone, so the next fade is tried again.
    if (error.isNotImplemented()) s->opacityUnsupported = true;
    co_return false;
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<> fadeOut(StatePtr s, quint64 generation, QString id, int fadeMs) {
  // Marked before the first wait: from here on syncBackground does not take the player for the
  // current one, and the final sweep in syncNow leaves it alone.
  s->fadingPlayerIds.insert(id);
  s->reportFading();
  if (VideoBinding* b = s->binding(id); b && b->volume != 0) {
    // The sound stops at once; the picture fades.
    try {
      auto sent = step(s, generation, s->platform->setVolume(id, 0.0));
      co_await sent;
      // Remembering 0 makes configurePlayer send the real volume again if this video is faded back
      // in.
      if (VideoBinding* after = s->binding(id)) after->volume = 0;
    } catch (const VideoSyncOvertaken&) {
      throw;
    } catch (...) {
    }
  }
  auto faded = setOpacity(s, generation, id, fadeMs, 0);
  if (co_await faded) {
    // The delay counts from the answer to the fade call. When the fade was refused there is
    // nothing to wait for, and the player goes at once.
    queueDelayedDispose(s, id, std::chrono::milliseconds(fadeMs));
  } else {
    auto disposed = disposePlayer(s, id, generation);
    co_await disposed;
  }
}

// A duration below 1 ms means a cut: the player is disposed of without a fade.
QCoro::Task<> takeOff(StatePtr s, quint64 generation, QString id, int fadeMs) {
  if (fadeMs < 1) {
    auto disposed = disposePlayer(s, id, generation);
    co_await disposed;
  } else {
    auto faded = fadeOut(s, generation, id, fadeMs);
    co_await faded;
  }
}

// Shared by the steps of one sync. A step that wants to keep its player must put the id in inUse,
// or the final sweep removes it. elementIds holds the slide's own element ids, without the
// "video:" in front.
struct SyncWork {
  QSet<QString> inUse;
  QSet<QString> elementIds;
  int disposed = 0;
};

// Uses two slots, so a new video can fade in while the old one fades out. The cases are tried in
// order: no video wanted, file not there, current player set up in place, a fading video taken
// back, a fresh player in a slot, and last a hard cut when fading failed.
QCoro::Task<> syncBackground(StatePtr s, quint64 g, Slide slide, QString path, int fadeMs, QSizeF canvas,
                             std::shared_ptr<SyncWork> work) {
  const bool fades = fadeMs >= 1 && !s->opacityUnsupported;
  const int offFade = fades ? fadeMs : 0;
  const QString currentId = s->backgroundPlayerId;
  const bool hasCurrent = s->has(currentId) && !s->fadingPlayerIds.contains(currentId);

  if (path.isEmpty()) {
    // Without a fade nothing happens here: the current player is not in inUse, so the final sweep
    // in syncNow deals with it.
    if (hasCurrent && fades) {
      auto faded = fadeOut(s, g, currentId, fadeMs);
      co_await faded;
    }
    co_return;
  }
  if (!s->present(path)) {
    s->awaitedVideoPaths.insert(path);
    // The old video is taken off and not left on show in place of the awaited one.
    if (hasCurrent) {
      auto off = takeOff(s, g, currentId, offFade);
      co_await off;
    }
    co_return;
  }
  // The player is kept when the path is the same or nothing fades: with a fade of 0 ms, a change
  // from a.mp4 to b.mp4 sends the new source to the current slot.
  if (hasCurrent && (!fades || s->binding(currentId)->path == path)) {
    // Copied before the wait, since configurePlayer overwrites the path. After a failure, a player
    // that was to change its video is dropped at once; one that already had this path is left to
    // the final sweep.
    const std::optional<QString> before = s->binding(currentId)->path;
    auto configured = configureBackground(s, g, currentId, slide, path, canvas);
    if (co_await configured) {
      work->inUse.insert(currentId);
    } else if (s->has(currentId) && before != path) {
      auto disposed = disposePlayer(s, currentId, g);
      co_await disposed;
    }
    co_return;
  }

  const QString other = s->backgroundPlayerId == kVideoBackgroundPlayerId ? kVideoBackgroundSlotBPlayerId
                                                                         : kVideoBackgroundPlayerId;
  // Back to a video that is still fading out: it fades in again instead of starting anew.
  for (const QString& candidate : {s->backgroundPlayerId, other}) {
    // Say a.mp4 is fading out in one slot while b.mp4 is current in the other. When a.mp4 is
    // wanted again its slot matches here, its timer is called off, and b.mp4 fades out instead.
    VideoBinding* b = s->binding(candidate);
    if (!s->fadingPlayerIds.contains(candidate) || !b || b->path != path) continue;
    s->cancelPendingDispose(candidate);
    s->fadingPlayerIds.remove(candidate);
    s->reportFading();
    auto configured = configureBackground(s, g, candidate, slide, path, canvas);
    if (!co_await configured) co_return;
    work->inUse.insert(candidate);
    auto shown = setOpacity(s, g, candidate, fadeMs, 1);
    if (!co_await shown) {
      // The fade back was refused, so full opacity is asked for with no duration; otherwise the
      // player could stay partly faded.
      auto atOnce = setOpacity(s, g, candidate, 0, 1);
      co_await atOnce;
    }
    s->backgroundPlayerId = candidate;
    if (hasCurrent && currentId != candidate) {
      auto faded = fadeOut(s, g, currentId, fadeMs);
      co_await faded;
    }
    co_return;
  }

  // The current slot is used only when it is free; otherwise the other one is, even if a video
  // still fades there. With a, b and c in quick succession, b is current when c arrives, so a is
  // cut off in mid-fade and c gets its slot.
  const QString slot =
      !hasCurrent && !s->fadingPlayerIds.contains(s->backgroundPlayerId) ? s->backgroundPlayerId : other;
  if (s->has(slot)) {
    auto disposed = disposePlayer(s, slot, g);
    co_await disposed;
  }
  auto made = ensureBinding(s, g, slot);
  if (!co_await made) co_return;
  bool opacityWorked = true;
  if (fades) {
    // Made invisible before it gets a source, so the first picture does not flash up ahead of the
    // fade.
    auto hidden = setOpacity(s, g, slot, 0, 0);
    opacityWorked = co_await hidden;
  }
  auto configured = configureBackground(s, g, slot, slide, path, canvas);
  if (!co_await configured) {
    auto disposed = disposePlayer(s, slot, g);
    co_await disposed;
    // The old video goes as well, since it is no longer the one wanted.
    if (hasCurrent) {
      auto off = takeOff(s, g, currentId, offFade);
      co_await off;
    }
    co_return;
  }
  if (fades && opacityWorked) {
    auto shown = setOpacity(s, g, slot, fadeMs, 1);
    opacityWorked = co_await shown;
  }
  // Without a fade this point is reached only when there was no current player, as the in-place
  // case has handled the rest. The new player is shown before the old one starts to fade.
  if (!fades || opacityWorked) {
    work->inUse.insert(slot);
    s->backgroundPlayerId = slot;
    if (hasCurrent) {
      auto faded = fadeOut(s, g, currentId, fadeMs);
      co_await faded;
    }
    co_return;
  }

  // The player cannot fade: a hard cut in the current slot.
  auto dropped = disposePlayer(s, slot, g);
  co_await dropped;
  const QString id = s->backgroundPlayerId;
  // A player still fading here may be half transparent, so it is replaced. A current player that
  // is not fading is kept and just gets the new source.
  if (s->fadingPlayerIds.contains(id)) {
    auto disposed = disposePlayer(s, id, g);
    co_await disposed;
  }
  auto again = ensureBinding(s, g, id);
  if (!co_await again) co_return;
  auto swapped = configureBackground(s, g, id, slide, path, canvas);
  if (co_await swapped) {
    work->inUse.insert(id);
  } else if (VideoBinding* b = s->binding(id); b && b->path != path) {
    auto disposed = disposePlayer(s, id, g);
    co_await disposed;
  }
}

// The slide rectangle holds fractions of the canvas: at 1920 by 1080, x 0.25 and w 0.5 give left
// 480 and width 960. Width and height are at least 1, also for an empty or negative size.
QRectF elementRect(const SlideRect& rect, const QSizeF& canvas) {
  return QRectF(rect.x * canvas.width(), rect.y * canvas.height(), std::max(rect.w * canvas.width(), 1.0),
                std::max(rect.h * canvas.height(), 1.0));
}

QCoro::Task<int> prewarmUpcomingSlides(StatePtr s, quint64 g, int limit, QList<Slide> slides,
                                       std::shared_ptr<SyncWork> work) {
  // Returns without cleaning up; prewarm players left from earlier are then removed by the final
  // sweep in syncNow.
  if (limit <= 0 || slides.isEmpty()) co_return 0;
  int prepared = 0;
  for (const Slide& slide : slides) {
    for (const SlideElement& element : slide.elements) {
      // The limit counts players that were set up successfully, so after a failure the next video
      // gets the chance.
      if (prepared >= limit) break;
      const VideoSlideElement* video = element.as<VideoSlideElement>();
      if (!video || !video->visible) continue;
      const QString path = video->filePath.trimmed();
      // A missing file is passed over without entering awaitedVideoPaths, which lists only what
      // the present slide or media layer lacks.
      if (path.isEmpty() || !s->present(path)) continue;
      // The slide id keeps elements with the same id on two slides apart.
      const QString id = kVideoPreloadPlayerPrefix + slide.id + QLatin1Char(':') + video->id;
      work->inUse.insert(id);
      auto made = ensureBinding(s, g, id);
      if (!co_await made) continue;
      s->binding(id)->prewarm = true;
      // Parked on a one-unit square beyond the canvas's top left corner, from (-4, -4) to (-3,
      // -3), and left paused.
      auto configured = tryConfigure(s, g, id,
                                     {.path = path,
                                      .rect = QRectF(-4, -4, 1, 1),
                                      .rectOnlyWhenNone = true,
                                      .fit = videoElementFitValue(video->fit),
                                      .volume = clampedUnit(video->volume),
                                      .loop = video->loop,
                                      .alwaysPause = true});
      if (co_await configured) {
        ++prepared;
      } else {
        work->inUse.remove(id);
      }
    }
    if (prepared >= limit) break;
  }
  // Collected first, because disposePlayer changes the list being walked.
  QStringList unused;
  for (const auto& [id, binding] : s->bindings) {
    if (binding.prewarm && !work->inUse.contains(id)) unused.append(id);
  }
  for (const QString& id : unused) {
    auto disposed = disposePlayer(s, id, g);
    co_await disposed;
  }
  co_return prepared;
}

qint64 elapsedVideoMs(const QElapsedTimer& timer) { return timer.isValid() ? timer.elapsed() : 0; }

// totalBindingCount can exceed activePlayerCount, as it includes players that are fading out or
// waiting for their timer. withBackground is false for a media layer without a slide, which sets
// the prewarm count to 0 and usedBackgroundVideo to false.
VovazovorVideoSyncSnapshot snapshotOf(const State& s, const SyncWork& work, qint64 totalMs, qint64 prewarmMs,
                                      const VovazovorVideoSyncRequest& request, bool withBackground) {
  int prewarmed = 0;
  for (const QString& id : work.inUse) prewarmed += id.startsWith(kVideoPreloadPlayerPrefix) ? 1 : 0;
  return {.totalMs = totalMs,
          .prewarmMs = prewarmMs,
          .activePlayerCount = int(work.inUse.size()),
          .totalBindingCount = int(s.bindings.size()),
          .prewarmedPlayerCount = withBackground ? prewarmed : 0,
          .activeElementCount = int(work.elementIds.size()),
          .preloadSlideCount = int(request.preloadSlides.size()),
          .maxPreloadPlayers = request.maxPreloadPlayers,
          .usedBackgroundVideo = withBackground && work.inUse.contains(s.backgroundPlayerId),
          .usedAudienceMediaLayer = work.inUse.contains(kVideoMediaLayerPlayerId),
          .disposedPlayerCount = work.disposed};
}

QCoro::Task<> syncNow(StatePtr s, VovazovorVideoSyncRequest request) {
  if (!s->available) co_return;
  // Read when the sync starts, not when it was called: a sync still queued behind another when
  // clear comes runs afterwards all the same.
  const quint64 g = s->generation;
  s->awaitedVideoPaths.clear();
  QElapsedTimer total;
  total.start();
  const QSizeF canvas = request.canvasSize;
  const bool canvasValid = std::isfinite(canvas.width()) && std::isfinite(canvas.height()) && canvas.width() > 0 &&
                           canvas.height() > 0;
  try {
    if ((!request.slide && !request.mediaLayer) || !canvasValid) {
      // Nothing is on show already, so no platform call is needed.
      if (s->bindings.empty() && s->nativeElementIds.isEmpty()) {
        s->lastSnapshot = {};
        co_return;
      }
      auto disposed = disposeAllPlayers(s, g);
      co_await disposed;
      s->nativeElementIds.clear();
      s->lastSnapshot = {.totalMs = elapsedVideoMs(total)};
      co_return;
    }

    auto work = std::make_shared<SyncWork>();
    // With a layer of another type, a player left from an earlier video layer is not marked in use
    // and goes with the unwanted ones.
    if (const std::optional<AudienceMediaLayerContent>& media = request.mediaLayer;
        media && media->type == MediaItemType::video) {
      const QString path = media->path.trimmed();
      if (!s->present(path)) {
        s->awaitedVideoPaths.insert(path);
        if (s->has(kVideoMediaLayerPlayerId)) {
          auto disposed = disposePlayer(s, kVideoMediaLayerPlayerId, g);
          co_await disposed;
          work->disposed = 1;
        }
      } else {
        work->inUse.insert(kVideoMediaLayerPlayerId);
        auto made = ensureBinding(s, g, kVideoMediaLayerPlayerId);
        if (co_await made) {
          s->binding(kVideoMediaLayerPlayerId)->prewarm = false;
          auto configured = tryConfigure(s, g, kVideoMediaLayerPlayerId,
                                         {.path = path,
                                          .rect = wholeArea(canvas),
                                          .belowContent = true,
                                          .fit = slideBackgroundImageFitName(media->fit),
                                          .volume = clampedUnit(media->effectiveVolume()),
                                          .loop = media->loop,
                                          .autoplay = media->autoplay});
          if (!co_await configured) work->inUse.remove(kVideoMediaLayerPlayerId);
        }
      }
    }

    // With only a media layer, the other players go at once, including those in mid-fade.
    if (!request.slide) {
      for (const QString& id : s->ids()) {
        if (work->inUse.contains(id)) continue;
        auto disposed = disposePlayer(s, id, g);
        co_await disposed;
        ++work->disposed;
      }
      s->nativeElementIds = work->elementIds;
      s->lastSnapshot = snapshotOf(*s, *work, elapsedVideoMs(total), 0, request, false);
      co_return;
    }

    const Slide& slide = *request.slide;
    // An empty path makes syncBackground take off whatever background video is there.
    const QString backgroundPath =
        request.useNativeBackgroundVideo ? slide.background.videoPath.value_or(QString()).trimmed() : QString();
    auto background = syncBackground(s, g, slide, backgroundPath, request.backgroundFadeMs, canvas, work);
    co_await background;

    for (const SlideElement& element : slide.elements) {
      const VideoSlideElement* video = element.as<VideoSlideElement>();
      if (!video || !video->visible) continue;
      const QString path = video->filePath.trimmed();
      if (path.isEmpty()) continue;
      if (!s->present(path)) {
        s->awaitedVideoPaths.insert(path);
        continue;
      }
      // The id has no slide part, so an element with the same id on the next slide keeps its
      // player and only the settings that differ are sent.
      const QString id = QStringLiteral("video:") + video->id;
      work->inUse.insert(id);
      auto made = ensureBinding(s, g, id);
      if (!co_await made) continue;
      s->binding(id)->prewarm = false;
      auto configured = tryConfigure(s, g, id,
                                     {.path = path,
                                      .rect = elementRect(video->rect, canvas),
                                      .belowContent = false,
                                      .fit = videoElementFitValue(video->fit),
                                      .volume = clampedUnit(video->volume),
                                      .loop = video->loop,
                                      .autoplay = video->autoplay});
      if (co_await configured) {
        // Only elements whose player was fully set up are reported as native.
        work->elementIds.insert(video->id);
      } else {
        work->inUse.remove(id);
      }
    }

    QElapsedTimer prewarm;
    prewarm.start();
    auto prewarming = prewarmUpcomingSlides(s, g, request.maxPreloadPlayers, request.preloadSlides, work);
    co_await prewarming;
    const qint64 prewarmMs = request.maxPreloadPlayers > 0 && !request.preloadSlides.isEmpty() ? elapsedVideoMs(prewarm) : 0;

    // A player that was playing stays a moment, so that the next sync can take it up again.
    QStringList unwanted;
    for (const auto& [id, binding] : s->bindings) {
      // Fading players are passed over because their own timer removes them.
      if (!work->inUse.contains(id) && !s->fadingPlayerIds.contains(id)) unwanted.append(id);
    }
    for (const QString& id : unwanted) {
      const VideoBinding* b = s->binding(id);
      // The player may have gone while an earlier one was being disposed of.
      if (!b) continue;
      if (b->prewarm || !b->playing) {
        auto disposed = disposePlayer(s, id, g);
        co_await disposed;
        ++work->disposed;
      } else {
        // Each sync that still finds the player unused restarts the delay: queued at 0 ms and
        // again at 200 ms, it goes at 500 ms.
        queueDelayedDispose(s, id, kVideoDelayedDispose);
      }
    }
    // Written only when the sync gets this far; an overtaken one leaves both values to the call
    // that overtook it.
    s->nativeElementIds = work->elementIds;
    s->lastSnapshot = snapshotOf(*s, *work, elapsedVideoMs(total), prewarmMs, request, true);
  } catch (const VideoSyncOvertaken&) {
  }
}

}  // namespace

VovazovorVideoController::VovazovorVideoController(std::shared_ptr<VovazovorVideoPlatform> platform,
                                                   MediaPresent isMediaPresent, std::shared_ptr<TimerSource> timers)
    : state_(std::make_shared<State>()) {
  state_->platform = std::move(platform);
  state_->isMediaPresent = std::move(isMediaPresent);
  // System timers are used when none are given.
  state_->timers = timers ? std::move(timers) : systemTimers();
}

// Sends nothing to the platform. Waiting disposals are called off, and the listener is dropped so
// that a coroutine still running cannot call into an owner that is gone.
VovazovorVideoController::~VovazovorVideoController() {
  ++state_->generation;
  state_->cancelAllPendingDisposals();
  state_->onBackgroundFading = nullptr;
}

bool VovazovorVideoController::isAvailable() const { return state_->available; }
bool VovazovorVideoController::backgroundFading() const { return state_->backgroundFading; }
// The listener hears only of later changes; backgroundFading() gives the present value.
void VovazovorVideoController::setBackgroundFadingListener(std::function<void(bool)> listener) {
  state_->onBackgroundFading = std::move(listener);
}
VovazovorVideoSyncSnapshot VovazovorVideoController::lastSyncSnapshot() const { return state_->lastSnapshot; }
QSet<QString> VovazovorVideoController::nativeElementIds() const { return state_->nativeElementIds; }
QSet<QString> VovazovorVideoController::awaitedVideoPaths() const { return state_->awaitedVideoPaths; }
QString VovazovorVideoController::backgroundPlayerId() const { return state_->backgroundPlayerId; }
QStringList VovazovorVideoController::playerIds() const { return state_->ids(); }

// Returns a copy, since a pointer into the list would not outlast the next change to it.
std::optional<VideoBinding> VovazovorVideoController::bindingFor(const QString& playerId) const {
  if (const VideoBinding* b = state_->binding(playerId)) return *b;
  return std::nullopt;
}

// Follows the current slot, so after a switch there is no value until the new player's metadata
// event has arrived.
std::optional<VovazovorVideoMetadata> VovazovorVideoController::backgroundVideoMetadata() const {
  const auto it = state_->metadata.constFind(state_->backgroundPlayerId);
  if (it == state_->metadata.constEnd()) return std::nullopt;
  return *it;
}

// A failure is not thrown: the caller learns of it from isAvailable().
QCoro::Task<> VovazovorVideoController::init(qint64 windowId, VovazovorVideoInitOptions options) {
  const StatePtr s = state_;
  const QString key = QStringLiteral("%1:%2:%3:%4")
                          .arg(windowId)
                          .arg(options.detached ? QStringLiteral("true") : QStringLiteral("false"))
                          .arg(options.screenX)
                          .arg(options.screenY);
  // Window 7, not detached, at screen position 0, 0 gives the key "7:false:0:0". The same key
  // again while available changes nothing; a different one shuts down first and starts anew.
  if (s->available && s->initKey == key) co_return;
  auto stopped = shutdown();
  co_await stopped;
  const quint64 generation = ++s->generation;
  try {
    auto sent = s->platform->init(windowId, options.detached, options.screenX, options.screenY);
    co_await sent;
  } catch (...) {
    // The failure may be reported only if no later call has taken over, or it would undo that
    // call's result.
    if (s->generation == generation) {
      s->available = false;
      s->initKey.reset();
    }
    co_return;
  }
  // Another init, clear or shutdown came meanwhile: that one decides.
  if (s->generation != generation) co_return;
  // The state owns the subscription, so a shared pointer in its callback would form a cycle and
  // keep both alive.
  std::weak_ptr<State> weak = s;
  s->events = s->platform->listen({.onEvent = [weak](const EncodableValue& event) {
    const StatePtr state = weak.lock();
    const EncodableMap* map = event.asMap();
    if (!state || !map) return;
    const EncodableValue* type = map->find(u"type");
    if (!type || !type->asString() || *type->asString() != u"metadata") return;
    VovazovorVideoMetadata metadata = VovazovorVideoMetadata::fromEvent(*map);
    if (metadata.playerId.isEmpty()) return;
    state->metadata.insert(metadata.playerId, std::move(metadata));
  }});
  s->initKey = key;
  // Set last, so no sync starts work before the platform has answered and events are being
  // listened to.
  s->available = true;
}

QCoro::Task<> VovazovorVideoController::sync(VovazovorVideoSyncRequest request) {
  const StatePtr s = state_;
  const std::shared_ptr<OneShotSignal> previous = s->syncTail;
  auto mine = std::make_shared<OneShotSignal>();
  // The new signal is put in place before the first wait, so syncs run in the order they were
  // called, each waiting for the one just before it.
  s->syncTail = mine;
  if (previous) {
    auto waited = previous->wait();
    co_await waited;
  }
  std::exception_ptr failure;
  try {
    auto run = syncNow(s, std::move(request));
    co_await run;
  } catch (...) {
    failure = std::current_exception();
  }
  // Completed after a failure too, or the syncs behind this one would wait for ever. The error
  // itself goes only to this caller.
  mine->complete();
  if (failure) std::rethrow_exception(failure);
}

// Does not queue behind syncs: the new generation stops the running one. The platform stays
// initialised, so a later sync works without another init.
QCoro::Task<> VovazovorVideoController::clear() {
  const StatePtr s = state_;
  ++s->generation;
  s->nativeElementIds.clear();
  if (!s->available) co_return;
  // No generation is passed, so the remaining players are disposed of even if another call
  // overtakes this one.
  auto disposed = disposeAllPlayers(s);
  co_await disposed;
}

// Players are not disposed of one by one; the platform gets a single shutdown call and the
// bindings are then dropped.
QCoro::Task<> VovazovorVideoController::shutdown() {
  const StatePtr s = state_;
  ++s->generation;
  s->nativeElementIds.clear();
  s->cancelAllPendingDisposals();
  s->fadingPlayerIds.clear();
  s->reportFading();
  s->backgroundPlayerId = kVideoBackgroundPlayerId;
  // Moved out before the wait, so the state no longer holds the subscription while it is being
  // cancelled.
  EventSubscription events = std::move(s->events);
  auto cancelled = events.cancel();
  co_await cancelled;
  // Sent only after an init that succeeded. A failure is ignored, so the state below is reset
  // either way.
  if (s->available) {
    try {
      auto sent = s->platform->shutdown();
      co_await sent;
    } catch (...) {
    }
  }
  s->bindings.clear();
  s->metadata.clear();
  s->lastSnapshot = {};
  s->initKey.reset();
  s->available = false;
}

}  // namespace tivro
