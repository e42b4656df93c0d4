/*
 * Turns the slots of the open deck into neutral cards and works out separately where the live,
 * preview and selected cues stand. The positions come either from the slot list or from the two
 * tables that are built along with the cards. Both forms share one rule, slot key before slide id,
 * so a change to it has to be made in both. Two sets of positions can then be compared to find the
 * cards whose state differs.
 */
#include "features/shell_state/workspace/workspace_card_data.h"

#include "features/slides/models/slide_thumbnail_preview.h"

namespace tivro {
namespace {

int positionOf(const QList<SongSlot>& slotList, const std::optional<QString>& slotKey,
               const std::optional<QString>& slideId) {
  // The slide id counts only while the slot key is unset; a key that is set wins even when it is
  // empty.
  return int(resolveSlotIndex(slotList, slotKey ? slotKey : slideId));
}

}  // namespace

WorkspaceCuePositions workspaceCuePositions(const QList<SongSlot>& slotList, const PresentationRuntimeState& runtime) {
  return {positionOf(slotList, runtime.liveSlotKey, runtime.liveSlideId),
          positionOf(slotList, runtime.previewSlotKey, runtime.previewSlideId),
          positionOf(slotList, runtime.selectedSlotKey, runtime.selectedSlideId)};
}

QList<TivroWorkspaceCardData> buildWorkspaceCards(const QList<SongSlot>& slotList, const QString& deckId,
                                                  const QList<MediaItemRecord>& managedMedia) {
  const MediaByKey media = mediaByKey(managedMedia);
  QList<TivroWorkspaceCardData> cards;
  cards.reserve(slotList.size());
  for (const SongSlot& slot : slotList) {
    const SlideThumbnailPreview preview = resolveSlideThumbnailPreview(slot.slide, media.items(), managedMedia);
    cards.append({.key = slot.key(),
                  .title = slot.slide.name,
                  .style = workspaceCardStyle(slot.slide),
                  .slide = slot.slide,
                  .deckId = deckId,
                  .imagePath = preview.imagePath,
                  .videoPath = preview.videoPath,
                  .slot = slot});
  }
  return cards;
}

WorkspaceCuePositions WorkspaceCuePositions::shown() const {
  WorkspaceCuePositions out = *this;
  // Both tests read the unchanged members, not the copy. Live 2, preview 2 and selected 5 become
  // live 2, preview -1 and selected 5.
  if (stateAt(preview) != TivroWorkspaceCardState::preview) out.preview = -1;
  if (stateAt(selected) != TivroWorkspaceCardState::selected) out.selected = -1;
  return out;
}

QList<int> WorkspaceCuePositions::changedSince(const WorkspaceCuePositions& before, qsizetype count) const {
  QList<int> changed;
  // An index outside these six is neutral before and after, so no other card needs a look. If live
  // moves from 3 to 4 while preview stays at 4, the result is 3 and 4.
  for (const int index : {before.live, before.preview, before.selected, live, preview, selected}) {
    // The range test has to come first: -1 would match an unset cue in stateAt. It also drops old
    // positions past the end of a list that has become shorter.
    if (index < 0 || index >= count || changed.contains(index) || before.stateAt(index) == stateAt(index)) continue;
    changed.append(index);
  }
  return changed;
}

TivroWorkspaceDeckCards buildWorkspaceDeckCards(const QList<SongSlot>& slotList, const QString& deckId,
                                                const QList<MediaItemRecord>& managedMedia) {
  TivroWorkspaceDeckCards deck{.cards = buildWorkspaceCards(slotList, deckId, managedMedia)};
  deck.firstSlotByKey.reserve(slotList.size());
  deck.firstSlotBySlide.reserve(slotList.size());
  const QList<TivroWorkspaceCardData>& cards = deck.cards;
  // From the back, so that the first slot of a key or a slide is the one that stays.
  for (int i = int(cards.size()) - 1; i >= 0; --i) {
    deck.firstSlotByKey.insert(cards[i].key, i);
    // The slot is read without a test because buildWorkspaceCards sets it on every card.
    deck.firstSlotBySlide.insert(cards[i].slot->slide.id, i);
  }
  return deck;
}

WorkspaceCuePositions workspaceCuePositions(const TivroWorkspaceDeckCards& deck, const PresentationRuntimeState& runtime) {
  const auto positionOf = [&deck](const std::optional<QString>& slotKey, const std::optional<QString>& slideId) {
    const std::optional<QString>& key = slotKey ? slotKey : slideId;
    if (!key) return -1;
    if (const auto found = deck.firstSlotByKey.constFind(*key); found != deck.firstSlotByKey.cend()) return *found;
    // A key without a card, such as a repeat whose number is gone, falls back to the first card of
    // its slide, or to -1 if the slide has none.
    return deck.firstSlotBySlide.value(slideIdOfSlotKey(*key), -1);
  };
  return {positionOf(runtime.liveSlotKey, runtime.liveSlideId), positionOf(runtime.previewSlotKey, runtime.previewSlideId),
          positionOf(runtime.selectedSlotKey, runtime.selectedSlideId)};
}

}  // namespace tivro
