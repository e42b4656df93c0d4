#pragma once
// What the show workspace draws for the open presentation, and the holder that gathers it from
// the service workflow, the open deck, the runtime, the managed media and the song.
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "features/content/models/content_models.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_state/sidebar/shell_media.h"
#include "features/shell_state/workspace/deck_load_error.h"
#include "features/shell_state/workspace/show_workspace_header.h"
#include "features/shell_state/workspace/workspace_card_data.h"

#include <QList>
#include <optional>

namespace tivro {

inline const QString kWorkspaceEmptyTitle = QStringLiteral("No presentation open");
inline const QString kWorkspaceEmptyMessage = QStringLiteral(
    "Pick an item in the playlist, open a presentation from the library, or start a new one. Nothing reaches the "
    "audience until you go live.");

struct TivroWorkspaceViewData {
  QString headerTitle{};
  QString headerSubtitle{};
  // Neutral, and shared with the open deck's cards while the deck stays: a cue that moves
  // changes only `cues`.
  QList<TivroWorkspaceCardData> cards{};
  WorkspaceCuePositions cues{};
  QString emptyTitle = kWorkspaceEmptyTitle;
  QString emptyMessage = kWorkspaceEmptyMessage;
  bool isLoading = false;
  bool hasPresentation = false;
  QString openItemTitle{};
  std::optional<QString> loadError{};

  bool operator==(const TivroWorkspaceViewData&) const = default;
  bool hasPrimaryContent() const { return !cards.isEmpty(); }
  TivroWorkspaceCardState cardState(int index) const { return cues.stateAt(index); }
};

// What the workspace holder reads; entries only matter while a playlist entry is open.
struct WorkspaceDataInputs {
  ServiceWorkflowState workflow{};
  HeldDeck deck{};
  QList<SongSlot> slotList{};  // of the held deck
  PresentationRuntimeState runtime{};
  QList<MediaItemRecord> managedMedia{};
  std::optional<Song> song{};
  std::optional<PresentationType> openType{};
  std::optional<QList<ContentPlaylistEntryRecord>> playlistEntries{};
};

// The cards are made from the inputs' slot list.
TivroWorkspaceViewData buildWorkspaceViewData(const WorkspaceDataInputs& inputs);
// With the open deck's cards made before; the inputs' slot list is not read.
TivroWorkspaceViewData buildWorkspaceViewData(const WorkspaceDataInputs& inputs, const TivroWorkspaceDeckCards& deckCards);

inline const auto heldActiveSlideDeckProvider = heldAsyncProvider(activeSlideDeckProvider, "heldActiveSlideDeck");

// The cards of the open deck, in the active song's cue order, read from the held deck so that
// they follow the deck the workspace shows even while a reload runs. The runtime is not watched:
// a click or a key step leaves them alone.
TivroWorkspaceDeckCards readWorkspaceDeckCards(Ref& ref);
extern const Provider<TivroWorkspaceDeckCards> tivroWorkspaceDeckCardsProvider;

TivroWorkspaceViewData readWorkspaceViewData(Ref& ref);

extern const Provider<TivroWorkspaceViewData> tivroWorkspaceDataProvider;

}  // namespace tivro
