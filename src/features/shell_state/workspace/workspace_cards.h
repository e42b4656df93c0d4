#pragma once
// How a card of the show workspace looks and which cue state it shows.
#include "features/slides/models/slide.h"
#include "platform/state/state.h"

namespace tivro {

enum class TivroWorkspaceCardState { live, preview, selected, neutral };
// media: the slide shows a picture or a video; black: an empty slide on opaque black.
enum class TivroWorkspaceCardStyle { standard, media, black };
enum class TivroWorkspaceViewMode { grid, edit };

// The show workspace's Deck or Edit view, kept while the program runs (not saved) so that it
// stays when another activity is shown and the workspace is built again; an editor closing
// puts it back to the deck.
extern const StateProvider<TivroWorkspaceViewMode> tivroWorkspaceViewModeProvider;

TivroWorkspaceCardStyle workspaceCardStyle(const Slide& slide);

// Live wins over preview, preview over selected. A position of -1 matches no slot.
TivroWorkspaceCardState workspaceCardState(int slotIndex, int livePosition, int previewPosition,
                                           int selectedPosition);

}  // namespace tivro
