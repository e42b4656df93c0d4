/*
 * Derives new runtime states from old ones and answers what a channel shows. copyWith leaves its
 * source untouched and applies a change set to a copy; the two queries read the channel maps.
 */
#include "features/presentation_runtime/models/presentation_runtime_state.h"

namespace tivro {
namespace {

// Moves the given value out, which is fine because copyWith owns its change set.
template <class T>
void applyRuntimeField(std::optional<T>& field, std::optional<T>& given, bool clear) {
  if (clear) {
    field.reset();
  } else if (given) {
    field = std::move(given);
  }
}

}  // namespace

PresentationRuntimeState PresentationRuntimeState::copyWith(
    PresentationRuntimeStateChanges c) const {
  PresentationRuntimeState s = *this;
  applyRuntimeField(s.selectedSlideId, c.selectedSlideId, c.clearSelectedSlideId);
  applyRuntimeField(s.previewSlideId, c.previewSlideId, c.clearPreviewSlideId);
  applyRuntimeField(s.liveSlideId, c.liveSlideId, c.clearLiveSlideId);
  applyRuntimeField(s.selectedSlotKey, c.selectedSlotKey, c.clearSelectedSlotKey);
  applyRuntimeField(s.previewSlotKey, c.previewSlotKey, c.clearPreviewSlotKey);
  applyRuntimeField(s.liveSlotKey, c.liveSlotKey, c.clearLiveSlotKey);
  applyRuntimeField(s.previewContent, c.previewContent, c.clearPreviewContent);
  applyRuntimeField(s.liveContent, c.liveContent, c.clearLiveContent);
  applyRuntimeField(s.pendingTransition, c.pendingTransition, c.clearPendingTransition);
  // These three have no clear flag. A given map replaces the whole map, so a change to one channel
  // must carry the other's entry along, and an empty map removes both.
  if (c.selectedOutputChannel) s.selectedOutputChannel = *c.selectedOutputChannel;
  if (c.activeOutputSceneByChannel)
    s.activeOutputSceneByChannel = std::move(*c.activeOutputSceneByChannel);
  if (c.blackoutByChannel) s.blackoutByChannel = std::move(*c.blackoutByChannel);
  return s;
}

// The pointer leads into this state's own map, so it must not outlive the state or the entry.
const PresentationFrame* PresentationRuntimeState::activeAudienceFrame() const {
  const auto it = activeOutputSceneByChannel.find(PresentationOutputChannel::audience);
  return it == activeOutputSceneByChannel.end() ? nullptr : &it->second;
}

bool isBlackOn(const PresentationRuntimeState& state, PresentationOutputChannel channel) {
  // A blackout entry is enough, whatever the scene; a channel with neither entry is not black.
  if (state.isBlackedOut(channel)) return true;
  const auto it = state.activeOutputSceneByChannel.find(channel);
  return it != state.activeOutputSceneByChannel.end() &&
         it->second.slideId.startsWith(QLatin1String("black_"));
}

}  // namespace tivro
