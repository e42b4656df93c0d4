#include "features/shell_state/workspace/workspace_card_data.h"

#include "features/slides/ui/canvas/slide_thumbnail_preview.h"

namespace tivro {
namespace {

int positionOf(const QList<SongSlot>& slotList, const std::optional<QString>& slotKey,
               const std::optional<QString>& slideId) {
  return int(resolveSlotIndex(slotList, slotKey ? slotKey : slideId));
}

}  // namespace

WorkspaceCuePositions workspaceCuePositions(const QList<SongSlot>& slotList, const PresentationRuntimeState& runtime) {
  return {positionOf(slotList, runtime.liveSlotKey, runtime.liveSlideId),
          positionOf(slotList, runtime.previewSlotKey, runtime.previewSlideId),
          positionOf(slotList, runtime.selectedSlotKey, runtime.selectedSlideId)};
}

QList<TivroWorkspaceCardData> buildWorkspaceCards(const QList<SongSlot>& slotList, const QString& deckId,
                                                  const PresentationRuntimeState& runtime,
                                                  const QList<MediaItemRecord>& managedMedia) {
  const MediaByKey media = mediaByKey(managedMedia);
  const WorkspaceCuePositions cues = workspaceCuePositions(slotList, runtime);
  QList<TivroWorkspaceCardData> cards;
  cards.reserve(slotList.size());
  for (const SongSlot& slot : slotList) {
    const SlideThumbnailPreview preview = resolveSlideThumbnailPreview(slot.slide, media.items(), managedMedia);
    cards.append({.key = slot.key(),
                  .title = slot.slide.name,
                  .state = workspaceCardState(int(slot.index), cues.live, cues.preview, cues.selected),
                  .style = workspaceCardStyle(slot.slide),
                  .slide = slot.slide,
                  .deckId = deckId,
                  .imagePath = preview.imagePath,
                  .videoPath = preview.videoPath,
                  .slot = slot});
  }
  return cards;
}

}  // namespace tivro
