/*
 * Gathers what the workspace draws in two steps, each with its own provider. The first makes the
 * cards from the held deck, the song, the arrangement and the managed media. The second takes
 * those cards and adds the cue positions, the header lines and the loading state. A cue that moves
 * therefore runs the second step again and leaves the cards alone. The build functions work on
 * plain inputs and watch nothing themselves.
 */
#include "features/shell_state/workspace/workspace_view_data.h"

#include "features/live_inputs/active_song_providers.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"

namespace tivro {
namespace {

struct EntryPlace {
  std::optional<int> position{};
  std::optional<int> count{};
};

// Header entries are neither counted nor numbered.
EntryPlace entryPlace(const QList<ContentPlaylistEntryRecord>& entries, const QString& entryId) {
  int count = 0;
  std::optional<int> position;
  for (const ContentPlaylistEntryRecord& record : entries) {
    if (record.entry.entryType == PlaylistEntryType::header) continue;
    // Counting before the comparison makes the position 1-based, and the loop runs on after a
    // match to get the full count. For header, A, header, B, C and the id of B the result is
    // position 2 of 3.
    ++count;
    if (!position && record.entry.id == entryId) position = count;
  }
  // An entry that is not in the list, or is itself a header, gets neither a position nor a count.
  if (!position) return {};
  return {position, count};
}

}  // namespace

TivroWorkspaceViewData buildWorkspaceViewData(const WorkspaceDataInputs& in) {
  const SlideDeck* deck = heldOpenDeck(in.deck, in.workflow.currentEditingDeckId());
  return buildWorkspaceViewData(in, deck ? buildWorkspaceDeckCards(in.slotList, deck->id, in.managedMedia)
                                         : TivroWorkspaceDeckCards{});
}

TivroWorkspaceViewData buildWorkspaceViewData(const WorkspaceDataInputs& in, const TivroWorkspaceDeckCards& deckCards) {
  const PresentationRef& open = in.workflow.activePresentation;
  const bool hasPresentation = open.kind != PresentationKind::none;
  const std::optional<QString> openDeckId = in.workflow.currentEditingDeckId();
  const SlideDeck* deck = heldOpenDeck(in.deck, openDeckId);

  TivroWorkspaceViewData data;
  // Without a deck the cards stay empty and the cues at -1, whatever deckCards holds. With one,
  // deckCards must have been made from this same deck, because its tables give the cue positions.
  if (deck) {
    data.cards = deckCards.cards;
    data.cues = workspaceCuePositions(deckCards, in.runtime);
  }

  ShowWorkspaceHeaderInput header;
  const std::optional<WorkflowCollectionRef>& collection = in.workflow.activeCollection;
  // The position and count stay unset unless an entry of a playlist is open; other collections
  // give only their title.
  if (collection && collection->kind == WorkflowCollectionKind::playlist && in.workflow.activePlaylistEntryId) {
    const EntryPlace place = entryPlace(in.playlistEntries.value_or(QList<ContentPlaylistEntryRecord>{}),
                                        *in.workflow.activePlaylistEntryId);
    header.entryPosition = place.position;
    header.entryCount = place.count;
  }
  if (hasPresentation) header.presentationTitle = open.title.trimmed();
  if (in.song) header.author = in.song->details.author;
  header.kindLabel = showHeaderKindLabel(in.openType);
  // This counts slots, not distinct slides: a slide that the cue order shows twice adds 2.
  if (deck) header.slideCount = int(data.cards.size());
  if (collection) header.collectionTitle = collection->name.trimmed();
  // Either one is enough: live content without a slide id also puts the header on air.
  header.onAir = in.runtime.liveContent.has_value() || in.runtime.liveSlideId.has_value();
  const ShowWorkspaceHeader lines = showWorkspaceHeader(header);

  data.headerTitle = lines.title;
  data.headerSubtitle = lines.subtitle;
  data.isLoading = in.deck.isLoading();
  data.hasPresentation = hasPresentation;
  data.openItemTitle = open.title.trimmed();
  data.loadError = workspaceDeckLoadError(in.deck, openDeckId);
  return data;
}

TivroWorkspaceDeckCards readWorkspaceDeckCards(Ref& ref) {
  // Only the deck id is selected, so a workflow change that keeps the same deck open does not make
  // the cards again.
  const std::optional<QString> openDeckId =
      ref.watch(serviceWorkflowProvider.select([](const ServiceWorkflowState& s) { return s.currentEditingDeckId(); }));
  const HeldDeck held = ref.watch(heldActiveSlideDeckProvider);
  const SlideDeck* deck = heldOpenDeck(held, openDeckId);
  if (!deck) return {};
  const std::optional<Song> songSource = ref.watch(activeSongSourceProvider);
  const QList<SongSlot> slotList = songSlotsFor(*deck, ref.watch(activeArrangementIdProvider), songSource);
  // While the managed media have no value the cards are built without them; the watch builds them
  // again once the list arrives.
  return buildWorkspaceDeckCards(slotList, deck->id, ref.watch(tivroManagedMediaProvider).valueOr({}));
}

const Provider<TivroWorkspaceDeckCards> tivroWorkspaceDeckCardsProvider(readWorkspaceDeckCards,
                                                                        {.name = "tivroWorkspaceDeckCards"});

TivroWorkspaceViewData readWorkspaceViewData(Ref& ref) {
  // The slot list and managed media of the inputs stay empty here, since the ready-made cards
  // already contain what they would give.
  WorkspaceDataInputs in;
  in.workflow = ref.watch(serviceWorkflowProvider);
  in.deck = ref.watch(heldActiveSlideDeckProvider);
  in.runtime = ref.watch(shownRuntimeProvider);
  in.song = ref.watch(activeSongProvider);
  const TivroWorkspaceDeckCards& deckCards = ref.watch(tivroWorkspaceDeckCardsProvider);
  // The stored type of the open item as the sidebar lists it: the open reference's kind has no
  // scripture or lyrics. Only the matching item's type is watched.
  if (in.workflow.activePresentation.kind != PresentationKind::none) {
    // The selector can run again after this function has returned, so it captures its own copy of
    // the id, not a reference to a local.
    const QString openId = in.workflow.activePresentation.id;
    in.openType = ref.watch(tivroSidebarUpcomingItemsProvider.select(
        [openId](const AsyncValue<QList<TivroSidebarUpcomingItemData>>& items) -> std::optional<PresentationType> {
          for (const TivroSidebarUpcomingItemData& item : items.valueOr({}))
            if (itemPresentationId(item) == openId) return upcomingItemType(item);
          return std::nullopt;
        }));
  }
  const auto& collection = in.workflow.activeCollection;
  // The entries are watched only under the condition that buildWorkspaceViewData tests before
  // using them, so at other times a change to them does not run this again.
  if (collection && collection->kind == WorkflowCollectionKind::playlist && in.workflow.activePlaylistEntryId) {
    const AsyncValue<QList<ContentPlaylistEntryRecord>> entries = ref.watch(activePlaylistEntriesProvider);
    in.playlistEntries = entries.valueOr({});
  }
  return buildWorkspaceViewData(in, deckCards);
}

const Provider<TivroWorkspaceViewData> tivroWorkspaceDataProvider(
    readWorkspaceViewData, {.name = "tivroWorkspaceData"});

}  // namespace tivro
