#pragma once
// The cards of the show workspace: one per song slot of the open deck.
#include "features/presentation_runtime/models/presentation_runtime_state.h"
#include "features/shell_state/right_panel/slide_media.h"
#include "features/shell_state/workspace/workspace_cards.h"
#include "features/songs/models/song_slots.h"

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
};
WorkspaceCuePositions workspaceCuePositions(const QList<SongSlot>& slotList, const PresentationRuntimeState& runtime);

QList<TivroWorkspaceCardData> buildWorkspaceCards(const QList<SongSlot>& slotList, const QString& deckId,
                                                  const PresentationRuntimeState& runtime,
                                                  const QList<MediaItemRecord>& managedMedia);

}  // namespace tivro
