#pragma once
// The cards of the show workspace: one per song slot of the open deck.
#include "features/presentation_runtime/models/presentation_runtime_state.h"
#include "features/shell_state/right_panel/slide_media.h"
#include "features/shell_state/workspace/workspace_cards.h"
#include "features/songs/models/song_slots.h"

#include <QHash>
#include <QList>
#include <optional>

namespace tivro {

// Views other than the show workspace fill only key, title, state, style and slide.
struct TivroWorkspaceCardData {
  QString key{};    // the slot's key: the slide id, or for a repeat the slide id, "~" and its number
  QString title{};  // the slide's name as stored
  TivroWorkspaceCardState state = TivroWorkspaceCardState::neutral;
  TivroWorkspaceCardStyle style = TivroWorkspaceCardStyle::standard;
  std::optional<Slide> slide{};
  std::optional<QString> deckId{};
  std::optional<QString> imagePath{};  // thumbnail picture
  std::optional<QString> videoPath{};  // video whose still stands in when there is no picture
  std::optional<SongSlot> slot{};

  bool operator==(const TivroWorkspaceCardData&) const = default;
};

// Slot positions of the runtime's live, preview and selected cues (-1: none). A slot key wins
// over a slide id; a bare slide id takes the first slot that shows the slide.
struct WorkspaceCuePositions {
  int live = -1;
  int preview = -1;
  int selected = -1;

  bool operator==(const WorkspaceCuePositions&) const = default;
  TivroWorkspaceCardState stateAt(int index) const { return workspaceCardState(index, live, preview, selected); }
  // The positions as the cards show them: a live card shows neither preview nor selection, a
  // preview card no selection.
  WorkspaceCuePositions shown() const;
  // The positions among `count` cards whose state differs between `before` and these, each once.
  QList<int> changedSince(const WorkspaceCuePositions& before, qsizetype count) const;
};
WorkspaceCuePositions workspaceCuePositions(const QList<SongSlot>& slotList, const PresentationRuntimeState& runtime);

// The cards of a slot list, all neutral: where the cues stand is kept beside them
// (WorkspaceCuePositions), so that a cue moving leaves the cards as they are.
QList<TivroWorkspaceCardData> buildWorkspaceCards(const QList<SongSlot>& slotList, const QString& deckId,
                                                  const QList<MediaItemRecord>& managedMedia);

// The cards of the open deck and where each slot key and slide id first appears among them:
// made again only when the deck, its cue order or the managed media change.
struct TivroWorkspaceDeckCards {
  QList<TivroWorkspaceCardData> cards{};
  QHash<QString, int> firstSlotByKey{};
  QHash<QString, int> firstSlotBySlide{};

  bool operator==(const TivroWorkspaceDeckCards&) const = default;
};
TivroWorkspaceDeckCards buildWorkspaceDeckCards(const QList<SongSlot>& slotList, const QString& deckId,
                                                const QList<MediaItemRecord>& managedMedia);
// As the slot-list form, found through the deck's tables instead of a walk over its slots.
WorkspaceCuePositions workspaceCuePositions(const TivroWorkspaceDeckCards& deck, const PresentationRuntimeState& runtime);

}  // namespace tivro
