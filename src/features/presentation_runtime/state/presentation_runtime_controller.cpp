#include "features/presentation_runtime/state/presentation_runtime_controller.h"

#include <chrono>

namespace tivro {
namespace {

qint64 systemNowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

PresentationRuntimeController::PresentationRuntimeController(MicrosClock nowMicros)
    : nowMicros_(nowMicros ? std::move(nowMicros) : MicrosClock(systemNowMicros)) {}

QString PresentationRuntimeController::freshToken() {
  // Two activations in one clock tick must still differ, or an output would take the second
  // for a repeat of the first.
  lastToken_ = std::max(nowMicros_(), lastToken_ + 1);
  return QString::number(lastToken_);
}

void PresentationRuntimeController::publish(PresentationRuntimeState next) {
  if (next == state_) return;
  state_ = std::move(next);
  if (listener_) listener_(state_);
}

std::map<PresentationOutputChannel, BlackoutStash> PresentationRuntimeController::withoutBlackout(
    PresentationOutputChannel channel) const {
  auto blackouts = state_.blackoutByChannel;
  blackouts.erase(channel);
  return blackouts;
}

void PresentationRuntimeController::selectSlide(const QString& slideId,
                                                const std::optional<QString>& slotKey) {
  publish(state_.copyWith(
      {.selectedSlideId = slideId, .selectedSlotKey = slotKey, .clearSelectedSlotKey = !slotKey}));
}

void PresentationRuntimeController::stagePreview(const PresentationFrame& frame,
                                                 const QString& slideId,
                                                 const std::optional<QString>& slotKey) {
  publish(state_.copyWith({.previewSlideId = slideId,
                           .previewSlotKey = slotKey,
                           .previewContent = frame,
                           .clearPreviewSlotKey = !slotKey}));
}

void PresentationRuntimeController::goLive(const PendingTransitionMetadata& transition,
                                           PresentationOutputChannel channel) {
  if (!state_.previewContent) return;
  const PresentationFrame live = state_.previewContent->copyWith({.activationToken = freshToken()});
  auto scenes = state_.activeOutputSceneByChannel;
  scenes[channel] = ActiveOutputScene{live};
  PresentationRuntimeStateChanges changes{.activeOutputSceneByChannel = std::move(scenes),
                                          .blackoutByChannel = withoutBlackout(channel)};
  if (channel == PresentationOutputChannel::audience) {
    changes.liveSlideId = state_.previewSlideId;
    changes.clearLiveSlideId = !state_.previewSlideId;
    changes.liveSlotKey = state_.previewSlotKey;
    changes.clearLiveSlotKey = !state_.previewSlotKey;
    changes.liveContent = live;
    changes.pendingTransition = transition;
  } else {
    changes.clearLiveSlideId = changes.clearLiveSlotKey = true;
    changes.clearLiveContent = changes.clearPendingTransition = true;
  }
  publish(state_.copyWith(std::move(changes)));
}

void PresentationRuntimeController::applyLiveFrame(
    std::map<PresentationOutputChannel, BlackoutStash> blackouts, PresentationOutputChannel channel,
    const PresentationFrame& frame, const std::optional<QString>& slideId,
    const std::optional<QString>& slotKey,
    const std::optional<PendingTransitionMetadata>& transition) {
  const PresentationFrame live =
      frame.activationToken.isEmpty() ? frame.copyWith({.activationToken = freshToken()}) : frame;
  auto scenes = state_.activeOutputSceneByChannel;
  scenes[channel] = ActiveOutputScene{live};
  PresentationRuntimeStateChanges changes{.activeOutputSceneByChannel = std::move(scenes),
                                          .blackoutByChannel = std::move(blackouts)};
  if (channel == PresentationOutputChannel::audience) {
    changes.liveSlideId = slideId;
    changes.clearLiveSlideId = !slideId;
    changes.liveSlotKey = slotKey;
    changes.clearLiveSlotKey = !slotKey;
    changes.liveContent = live;
    changes.pendingTransition = transition;
    changes.clearPendingTransition = !transition;
  } else {
    changes.clearLiveSlideId = changes.clearLiveSlotKey = true;
    changes.clearLiveContent = changes.clearPendingTransition = true;
  }
  publish(state_.copyWith(std::move(changes)));
}

void PresentationRuntimeController::setLiveFrame(
    const PresentationFrame& frame, const std::optional<QString>& slideId,
    const std::optional<QString>& slotKey,
    const std::optional<PendingTransitionMetadata>& transition, PresentationOutputChannel channel) {
  applyLiveFrame(withoutBlackout(channel), channel, frame, slideId, slotKey, transition);
}

void PresentationRuntimeController::markLiveSlot(const std::optional<QString>& slotKey) {
  publish(state_.copyWith({.liveSlotKey = slotKey, .clearLiveSlotKey = !slotKey}));
}

void PresentationRuntimeController::clearLive(PresentationOutputChannel channel) {
  auto scenes = state_.activeOutputSceneByChannel;
  scenes.erase(channel);
  PresentationRuntimeStateChanges changes{.activeOutputSceneByChannel = std::move(scenes),
                                          .blackoutByChannel = withoutBlackout(channel)};
  if (channel == PresentationOutputChannel::audience) {
    changes.clearLiveSlideId = changes.clearLiveSlotKey = true;
    changes.clearLiveContent = changes.clearPendingTransition = true;
  }
  publish(state_.copyWith(std::move(changes)));
}

void PresentationRuntimeController::clearPreview() {
  publish(state_.copyWith(
      {.clearPreviewSlideId = true, .clearPreviewSlotKey = true, .clearPreviewContent = true}));
}

void PresentationRuntimeController::clearSelectedSlide() {
  publish(state_.copyWith({.clearSelectedSlideId = true, .clearSelectedSlotKey = true}));
}

void PresentationRuntimeController::resetSelectionAndPreview() {
  publish(state_.copyWith({.clearSelectedSlideId = true,
                           .clearPreviewSlideId = true,
                           .clearSelectedSlotKey = true,
                           .clearPreviewSlotKey = true,
                           .clearPreviewContent = true}));
}

void PresentationRuntimeController::selectOutputChannel(PresentationOutputChannel channel) {
  publish(state_.copyWith({.selectedOutputChannel = channel}));
}

void PresentationRuntimeController::blackOut(PresentationOutputChannel channel,
                                             const PresentationFrame& blackFrame,
                                             const QString& blackSlideId) {
  auto blackouts = state_.blackoutByChannel;
  if (!blackouts.contains(channel)) {
    BlackoutStash stash;
    const auto scene = state_.activeOutputSceneByChannel.find(channel);
    if (scene != state_.activeOutputSceneByChannel.end()) stash.previousScene = scene->second;
    if (channel == PresentationOutputChannel::audience) {
      stash.liveSlideId = state_.liveSlideId;
      stash.liveSlotKey = state_.liveSlotKey;
    }
    blackouts.emplace(channel, std::move(stash));
  }
  applyLiveFrame(std::move(blackouts), channel, blackFrame, blackSlideId, std::nullopt,
                 std::nullopt);
}

void PresentationRuntimeController::releaseBlack(PresentationOutputChannel channel,
                                                 const PendingTransitionMetadata& transition) {
  const auto it = state_.blackoutByChannel.find(channel);
  if (it == state_.blackoutByChannel.end()) return;
  const BlackoutStash stash = it->second;
  if (!stash.previousScene) {
    clearLive(channel);
    return;
  }
  setLiveFrame(stash.previousScene->frame.copyWith({.activationToken = freshToken()}),
               stash.liveSlideId, stash.liveSlotKey, transition, channel);
}

void PresentationRuntimeController::librarySessionKeyChanged(const std::optional<QString>& previous,
                                                             const std::optional<QString>& next) {
  if (previous && previous != next) resetSelectionAndPreview();
}

}  // namespace tivro
