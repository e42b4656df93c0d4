/*
 * Holds the workflow state and derives live data from it. The controller publishes which
 * collection, playlist entry and presentation are open; providers select single ids from that
 * state, and the feeds turn those ids into database watches for the deck and the playlist entries.
 * Changing an id restarts just the feed that depends on it. The record of the active entry is then
 * found by joining the entry id with the watched entries.
 */
#include "features/service_workflow/state/service_workflow_controller.h"

namespace tivro {

void ServiceWorkflowController::openCollection(const WorkflowCollectionRef& collection) {
  setState(state().copyWith(
      {.activeCollection = collection, .activePresentation = PresentationRef{}, .clearActivePlaylistEntryId = true}));
}

// Leaves the open presentation alone. The entry id survives when the focus moves to a playlist and
// is cleared for the other kinds, where it would have no meaning.
void ServiceWorkflowController::focusCollection(const WorkflowCollectionRef& collection) {
  setState(state().copyWith(
      {.activeCollection = collection, .clearActivePlaylistEntryId = collection.kind != WorkflowCollectionKind::playlist}));
}

void ServiceWorkflowController::openPresentation(const std::optional<WorkflowCollectionRef>& collection,
                                                 const std::optional<QString>& playlistEntryId,
                                                 const PresentationRef& presentation) {
  // The caller's collection comes first, then the one in the reference; with neither, the current
  // collection stays active.
  std::optional<WorkflowCollectionRef> use = collection ? collection : presentation.collection;
  if (use) focusCollection(*use);
  if (!use) use = state().activeCollection;
  // Built by direct assignment because a null entry id must clear the old one, while `copyWith`
  // would take null as "keep".
  ServiceWorkflowState next = state();
  next.activeCollection = use;
  next.activePresentation = presentation;
  next.activePlaylistEntryId = playlistEntryId;
  setState(next);
}

void ServiceWorkflowController::closePresentation() {
  // The collection isn't touched, so its list stays in focus.
  setState(state().copyWith({.activePresentation = PresentationRef{}, .clearActivePlaylistEntryId = true}));
}

void ServiceWorkflowController::renameActivePresentation(const QString& title) {
  // Without this check the empty reference would get a title while nothing is open.
  if (state().activePresentation.kind == PresentationKind::none) return;
  setState(state().copyWith({.activePresentation = state().activePresentation.copyWith({.title = title})}));
}

void ServiceWorkflowController::setActivePresentationTransition(const PresentationTransition& transition) {
  if (state().activePresentation.kind == PresentationKind::none) return;
  setState(state().copyWith({.activePresentation = state().activePresentation.copyWith({.transition = transition})}));
}

std::optional<QString> focusedPlaylistIdOf(const ServiceWorkflowState& state) {
  if (!state.activeCollection || state.activeCollection->kind != WorkflowCollectionKind::playlist) return std::nullopt;
  return state.activeCollection->id;
}

void feedActiveSlideDeck(Ref& ref, StreamSink<std::optional<SlideDeck>> sink) {
  const std::optional<QString> deckId = ref.watch(activeDeckIdProvider);
  if (!deckId || deckId->trimmed().isEmpty()) {
    // A value is sent even with no deck, so listeners leave the loading state instead of waiting
    // for a watch that is not started.
    sink.add(std::nullopt);
    return;
  }
  auto repo = ref.watch(slidesRepositoryProvider);
  // Shared because the dispose callback keeps the watch beyond the end of this function and
  // cancels it when the deck changes or the provider goes away.
  auto watch = std::make_shared<SqlWatch>(repo->watchDeck(
      *deckId, [sink](SlideDeck deck) { sink.add(std::move(deck)); },
      [sink](const SqlError& e) { sink.addError(std::make_exception_ptr(e)); }));
  ref.onDispose([watch] { watch->cancel(); });
}

void feedActivePlaylistEntries(Ref& ref, StreamSink<QList<ContentPlaylistEntryRecord>> sink) {
  // Watches the playlist id alone, so opening another entry of the same playlist doesn't restart
  // the query.
  const std::optional<QString> playlistId = ref.watch(serviceWorkflowProvider.select(focusedPlaylistIdOf));
  if (!playlistId || playlistId->trimmed().isEmpty()) {
    sink.add({});
    return;
  }
  auto repo = ref.watch(playlistEntriesRepositoryProvider);
  feedFromWatch(ref, repo->watchEntriesForPlaylist(*playlistId, sinkListener(sink), sinkErrors(sink)));
}

AsyncValue<std::optional<ContentPlaylistEntryRecord>> activeServiceItemRecordOf(Ref& ref) {
  using Result = AsyncValue<std::optional<ContentPlaylistEntryRecord>>;
  const std::optional<QString> entryId = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activePlaylistEntryId));
  const AsyncValue<QList<ContentPlaylistEntryRecord>> entries = ref.watch(activePlaylistEntriesProvider);
  if (const AsyncError* error = entries.error()) return Result::error(error->exception);
  const QList<ContentPlaylistEntryRecord>* list = entries.value();
  if (!list) return Result::loading();
  // An entry id that isn't in the focused playlist, for example after the entry was removed, gives
  // no record rather than an error.
  if (entryId) {
    for (const ContentPlaylistEntryRecord& r : *list)
      if (r.entry.id == *entryId) return Result::data(r);
  }
  return Result::data(std::nullopt);
}

const ControllerProvider<ServiceWorkflowController> serviceWorkflowProvider(
    [](Ref& ref) {
      // The key's value isn't used; watching it is what replaces the controller, and with it the
      // state, in a new session.
      ref.watch(librarySessionKeyProvider);
      return std::make_shared<ServiceWorkflowController>();
    },
    {.name = "serviceWorkflow"});

const Provider<std::optional<QString>> activePresentationIdProvider(
    [](Ref& ref) { return ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::selectedPresentationId)); },
    {.name = "activePresentationId"});

const Provider<std::optional<QString>> activeDeckIdProvider(
    [](Ref& ref) { return ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::currentEditingDeckId)); },
    {.name = "activeDeckId"});

const StreamProvider<QList<ContentPlaylistEntryRecord>> activePlaylistEntriesProvider(
    feedActivePlaylistEntries, {.name = "activePlaylistEntries"});

const Provider<AsyncValue<std::optional<ContentPlaylistEntryRecord>>> activeServiceItemRecordProvider(
    activeServiceItemRecordOf, {.name = "activeServiceItemRecord"});

}  // namespace tivro
