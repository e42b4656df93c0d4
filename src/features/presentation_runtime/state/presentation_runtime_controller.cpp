/*
 * Computes what is selected, previewed and live, and publishes it through setState. Selection and
 * preview calls touch only their own fields, while goLive, setLiveFrame, blackOut and releaseBlack
 * put a frame on a channel, and clearLive takes it off. Scenes and blackouts are kept per channel,
 * but there is one set of live fields, which follows the audience channel. Each path to a channel
 * builds new scene and blackout maps and publishes them together, so no listener sees a new scene
 * beside an outdated stash.
 */
#include "features/presentation_runtime/state/presentation_runtime_controller.h"

namespace tivro {

PresentationRuntimeController::PresentationRuntimeController(std::shared_ptr<const Clock> clock)
    : StateController(PresentationRuntimeState{}), clock_(std::move(clock)) {}

// Takes the clock's time, or one more than the last token when the clock has not moved past it.
// With the clock at 1000 twice, the tokens are 1000 and 1001; if it then steps back to 900, the
// next is 1002. Tokens therefore rise strictly for the life of the controller.
QString PresentationRuntimeController::freshToken() {
  // Two activations in one clock tick must still differ, or an output would take the second
  // for a repeat of the first.
  lastToken_ = std::max(clock_->nowUs(), lastToken_ + 1);
  return QString::number(lastToken_);
}

// Works on a copy and leaves the state alone; the caller publishes the result with its scene
// change. A channel that is not blacked out gives back an equal map.
std::map<PresentationOutputChannel, BlackoutStash> PresentationRuntimeController::withoutBlackout(
    PresentationOutputChannel channel) const {
  auto blackouts = state().blackoutByChannel;
  blackouts.erase(channel);
  return blackouts;
}

void PresentationRuntimeController::selectSlide(const QString& slideId,
                                                const std::optional<QString>& slotKey) {
  // An empty optional in the changes reads as "leave as is", so dropping the old slot key takes
  // the explicit clear flag. The same pairing recurs wherever an optional value is written.
  setState(state().copyWith(
      {.selectedSlideId = slideId, .selectedSlotKey = slotKey, .clearSelectedSlotKey = !slotKey}));
}

void PresentationRuntimeController::stagePreview(const PresentationFrame& frame,
                                                 const QString& slideId,
                                                 const std::optional<QString>& slotKey) {
  setState(state().copyWith({.previewSlideId = slideId,
                             .previewSlotKey = slotKey,
                             .previewContent = frame,
                             .clearPreviewSlotKey = !slotKey}));
}

void PresentationRuntimeController::goLive(const PendingTransitionMetadata& transition,
                                           PresentationOutputChannel channel) {
  if (!state().previewContent) return;
  // The preview stays staged, and only this copy gets the token. Taking the same preview live
  // again therefore counts as a new activation.
  const PresentationFrame live =
      state().previewContent->copyWith({.activationToken = freshToken()});
  auto scenes = state().activeOutputSceneByChannel;
  scenes[channel] = live;
  PresentationRuntimeStateChanges changes{.activeOutputSceneByChannel = std::move(scenes),
                                          .blackoutByChannel = withoutBlackout(channel)};
  if (channel == PresentationOutputChannel::audience) {
    changes.liveSlideId = state().previewSlideId;
    changes.clearLiveSlideId = !state().previewSlideId;
    changes.liveSlotKey = state().previewSlotKey;
    changes.clearLiveSlotKey = !state().previewSlotKey;
    changes.liveContent = live;
    // Needs no clear flag, unlike the fields above, because goLive is always given a transition.
    changes.pendingTransition = transition;
  }
  // The live fields are the audience's: a stage change leaves them, so the inspector and
  // Next/Previous still know what the audience shows.
  setState(state().copyWith(std::move(changes)));
}

// Shared last step of setLiveFrame and blackOut. The caller decides through `blackouts` whether
// the channel counts as blacked out afterwards: setLiveFrame passes the map without the channel,
// blackOut the map with it. Slide id, slot key and transition are used for the audience only.
void PresentationRuntimeController::applyLiveFrame(
    std::map<PresentationOutputChannel, BlackoutStash> blackouts, PresentationOutputChannel channel,
    const PresentationFrame& frame, const std::optional<QString>& slideId,
    const std::optional<QString>& slotKey,
    const std::optional<PendingTransitionMetadata>& transition) {
  // A token the caller has set is kept, so showing a frame anew under its old token does not count
  // as a new activation. Callers that need one pass an empty token or set a fresh one first, as
  // releaseBlack does.
  const PresentationFrame live =
      frame.activationToken.isEmpty() ? frame.copyWith({.activationToken = freshToken()}) : frame;
  auto scenes = state().activeOutputSceneByChannel;
  scenes[channel] = live;
  PresentationRuntimeStateChanges changes{.activeOutputSceneByChannel = std::move(scenes),
                                          .blackoutByChannel = std::move(blackouts)};
  if (channel == PresentationOutputChannel::audience) {
    changes.liveSlideId = slideId;
    changes.clearLiveSlideId = !slideId;
    changes.liveSlotKey = slotKey;
    changes.clearLiveSlotKey = !slotKey;
    changes.liveContent = live;
    changes.pendingTransition = transition;
    // Without this a frame shown with no transition would keep the one left by the previous
    // activation.
    changes.clearPendingTransition = !transition;
  }
  setState(state().copyWith(std::move(changes)));
}

void PresentationRuntimeController::setLiveFrame(
    const PresentationFrame& frame, const std::optional<QString>& slideId,
    const std::optional<QString>& slotKey,
    const std::optional<PendingTransitionMetadata>& transition, PresentationOutputChannel channel) {
  applyLiveFrame(withoutBlackout(channel), channel, frame, slideId, slotKey, transition);
}

// Moves only the slot marker. Scene, content and token stay, so this is no new activation.
void PresentationRuntimeController::markLiveSlot(const std::optional<QString>& slotKey) {
  setState(state().copyWith({.liveSlotKey = slotKey, .clearLiveSlotKey = !slotKey}));
}

void PresentationRuntimeController::clearLive(PresentationOutputChannel channel) {
  auto scenes = state().activeOutputSceneByChannel;
  // The entry is removed, not blanked: anythingOnAirProvider counts a channel as on air as long as
  // the map has an entry for it. A blacked-out channel still has one, the black frame.
  scenes.erase(channel);
  PresentationRuntimeStateChanges changes{.activeOutputSceneByChannel = std::move(scenes),
                                          .blackoutByChannel = withoutBlackout(channel)};
  if (channel == PresentationOutputChannel::audience) {
    changes.clearLiveSlideId = changes.clearLiveSlotKey = true;
    changes.clearLiveContent = changes.clearPendingTransition = true;
  }
  setState(state().copyWith(std::move(changes)));
}

void PresentationRuntimeController::clearPreview() {
  setState(state().copyWith(
      {.clearPreviewSlideId = true, .clearPreviewSlotKey = true, .clearPreviewContent = true}));
}

void PresentationRuntimeController::clearSelectedSlide() {
  setState(state().copyWith({.clearSelectedSlideId = true, .clearSelectedSlotKey = true}));
}

void PresentationRuntimeController::resetSelectionAndPreview() {
  setState(state().copyWith({.clearSelectedSlideId = true,
                             .clearPreviewSlideId = true,
                             .clearSelectedSlotKey = true,
                             .clearPreviewSlotKey = true,
                             .clearPreviewContent = true}));
}

void PresentationRuntimeController::selectOutputChannel(PresentationOutputChannel channel) {
  setState(state().copyWith({.selectedOutputChannel = channel}));
}

// The stash is filled from the state before applyLiveFrame overwrites the scene and, for the
// audience, the live ids.
void PresentationRuntimeController::blackOut(PresentationOutputChannel channel,
                                             const PresentationFrame& blackFrame,
                                             const QString& blackSlideId) {
  auto blackouts = state().blackoutByChannel;
  // A second blackout must not stash again, since the channel now shows the black frame and
  // releasing would bring back black instead of the real scene.
  if (!blackouts.contains(channel)) {
    BlackoutStash stash;
    const auto scene = state().activeOutputSceneByChannel.find(channel);
    // An empty channel leaves previousFrame unset, which releaseBlack takes as the sign to empty
    // the channel again.
    if (scene != state().activeOutputSceneByChannel.end()) stash.previousFrame = scene->second;
    if (channel == PresentationOutputChannel::audience) {
      stash.liveSlideId = state().liveSlideId;
      stash.liveSlotKey = state().liveSlotKey;
    }
    blackouts.emplace(channel, std::move(stash));
  }
  applyLiveFrame(std::move(blackouts), channel, blackFrame, blackSlideId, std::nullopt,
                 std::nullopt);
}

void PresentationRuntimeController::releaseBlack(PresentationOutputChannel channel,
                                                 const PendingTransitionMetadata& transition) {
  const auto it = state().blackoutByChannel.find(channel);
  if (it == state().blackoutByChannel.end()) return;
  // Copied because the calls below publish a state without this entry, and `it` points into the
  // current one.
  const BlackoutStash stash = it->second;
  if (!stash.previousFrame) {
    clearLive(channel);
    return;
  }
  // The stashed frame still has the token it was first shown with, so it gets a new one to count
  // as an activation. setLiveFrame also drops the stash.
  setLiveFrame(stash.previousFrame->copyWith({.activationToken = freshToken()}),
               stash.liveSlideId, stash.liveSlotKey, transition, channel);
}

void PresentationRuntimeController::librarySessionKeyChanged(const QString* previous, const QString& next) {
  // A null `previous` means there is no earlier key to compare with, so nothing is dropped.
  if (previous && *previous != next) resetSelectionAndPreview();
}

}  // namespace tivro
