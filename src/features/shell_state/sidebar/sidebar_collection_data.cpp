/*
 * Derives the sidebar's lists and flags from the database streams and the workflow state. The feed
 * functions pass repository watches into stream providers; sidebarUpcomingItemsOf picks the source
 * that fits the active collection and turns its rows into items through sidebarItemsFrom. The
 * small functions without a Ref hold the decisions, and the provider functions gather their
 * inputs. retryCollectionItems has to invalidate the same sources that sidebarUpcomingItemsOf
 * reads, so a change to one switch belongs in the other too.
 */
#include "features/shell_state/sidebar/sidebar_collection_data.h"

#include "shared/database/library_damage_state.h"
namespace tivro {
namespace {

using SidebarItems = QList<TivroSidebarUpcomingItemData>;
using SidebarItemsValue = AsyncValue<SidebarItems>;

// Watches the database rather than just reading it, so a caller runs again when the database
// appears or goes away.
bool hasSidebarDatabase(Ref& ref) { return ref.watch(appDatabaseProvider) != nullptr; }

// Loading stays loading (also on a reload with earlier data); an error keeps its cause.
template <class T, class Build>
SidebarItemsValue sidebarItemsFrom(const AsyncValue<QList<T>>& source, Build build) {
  // The error is tested before the rows, so a failed source shows as an error here even if it
  // still carries rows.
  if (const AsyncError* error = source.error()) return SidebarItemsValue::error(error->exception);
  const QList<T>* rows = source.value();
  if (!rows) return SidebarItemsValue::loading();
  SidebarItems items;
  items.reserve(rows->size());
  for (const T& row : *rows) items << build(row);
  return SidebarItemsValue::data(std::move(items));
}

// The presentation source of a library or typed category; none for collections without one.
std::optional<PresentationTypeSet> sidebarCategoryTypes(const WorkflowCollectionRef& collection) {
  // The kind is tested first because the id of a library or playlist is not a category id and must
  // not be parsed as one.
  if (collection.kind != WorkflowCollectionKind::category) return std::nullopt;
  const auto category = LibraryCategory::fromId(collection.id);
  if (!category) return std::nullopt;
  return category->presentationTypes();
}

}  // namespace

QString untitledIfBlank(const QString& title) {
  const QString trimmed = title.trimmed();
  return trimmed.isEmpty() ? kUntitledItemTitle : trimmed;
}

QString presentationTitle(const ContentPresentation& presentation) { return untitledIfBlank(presentation.title); }

// The item's own presentation wins. A playlist entry may have no presentation, and then there is
// no type.
std::optional<PresentationType> upcomingItemType(const TivroSidebarUpcomingItemData& item) {
  if (item.presentation) return item.presentation->type;
  if (item.playlistEntry && item.playlistEntry->presentation) return item.playlistEntry->presentation->type;
  return std::nullopt;
}

// Unlike the item's id, which is the entry id for playlist items, this is a presentation id for
// both sorts of item.
std::optional<QString> itemPresentationId(const TivroSidebarUpcomingItemData& item) {
  if (item.presentation) return item.presentation->id;
  if (item.playlistEntry && item.playlistEntry->presentation) return item.playlistEntry->presentation->id;
  return std::nullopt;
}

// Countdown and media get no label even if a category lists them. For the other types the order of
// the list decides, so a type found in two categories takes the label of the earlier one.
std::optional<QString> showHeaderKindLabel(std::optional<PresentationType> type) {
  if (!type || *type == PresentationType::countdown || *type == PresentationType::media) return std::nullopt;
  for (LibraryCategory category : {LibraryCategory::songs, LibraryCategory::scripture, LibraryCategory::announcements,
                                   LibraryCategory::presentations}) {
    // A category may have no type set, hence the test before the lookup.
    const auto types = category.presentationTypes();
    if (types && types->contains(*type)) return category.label();
  }
  return std::nullopt;
}

// With nothing open, openPresentationId is empty and equals no id, so no item is current.
TivroSidebarUpcomingItemData sidebarPresentationItem(const ContentPresentation& presentation,
                                                     const std::optional<QString>& openPresentationId) {
  return {.id = presentation.id,
          .collectionKind = WorkflowCollectionKind::library,
          .title = presentationTitle(presentation),
          .presentation = presentation,
          .isLibraryItem = true,
          .isCurrent = openPresentationId == presentation.id};
}

// Current by either of two ways: the entry is the active one, or it shows the open presentation.
// If entries e1 and e2 both show p1 and p1 is open, both are marked, whichever of them is active.
TivroSidebarUpcomingItemData sidebarPlaylistItem(const ContentPlaylistEntryRecord& record,
                                                 const std::optional<QString>& activeEntryId,
                                                 const std::optional<QString>& openPresentationId) {
  // An entry without a presentation is current only through its own id, never because nothing
  // is open and both ids are absent.
  const std::optional<QString>& shown = record.entry.presentationId;
  const bool showsOpen = shown.has_value() && openPresentationId == shown;
  return {.id = record.entry.id,
          .collectionKind = WorkflowCollectionKind::playlist,
          .title = untitledIfBlank(record.displayTitle()),
          .playlistEntry = record,
          .isLibraryItem = false,
          .isCurrent = activeEntryId == record.entry.id || showsOpen};
}

// The activity goes before the collection: with the media tab selected the result is media even
// while a playlist is open. Categories, services and no collection at all fall through to library.
TivroSidebarPrimaryDestination sidebarPrimaryDestinationOf(ActivityId activity,
                                                           const std::optional<WorkflowCollectionRef>& collection) {
  if (activity == ActivityId::media) return TivroSidebarPrimaryDestination::media;
  if (activity == ActivityId::scripture) return TivroSidebarPrimaryDestination::scripture;
  if (collection && collection->kind == WorkflowCollectionKind::playlist) return TivroSidebarPrimaryDestination::playlists;
  return TivroSidebarPrimaryDestination::library;
}

// An open library or playlist is a place for the new item, so it answers yes whatever the
// destination and the two flags say. Otherwise, with a category open and library as the
// destination, at least one library has to exist; media and scripture give no.
bool canCreateSidebarItem(TivroSidebarPrimaryDestination destination, bool hasLibraries, bool hasPlaylists,
                          const std::optional<WorkflowCollectionRef>& collection) {
  if (collection &&
      (collection->kind == WorkflowCollectionKind::library || collection->kind == WorkflowCollectionKind::playlist))
    return true;
  if (destination == TivroSidebarPrimaryDestination::library) return hasLibraries;
  if (destination == TivroSidebarPrimaryDestination::playlists) return hasPlaylists;
  return false;
}

void feedTivroLibraries(Ref& ref, StreamSink<QList<ContentLibrary>> sink) {
  // The empty list gives listeners data instead of leaving them loading, and the return keeps the
  // repository provider from being touched without a database.
  if (!hasSidebarDatabase(ref)) return sink.add({});
  auto repo = ref.watch(librariesRepositoryProvider);
  feedFromWatch(ref, repo->watchLibraries(sinkListener(sink), sinkErrors(sink)));
}

void feedTivroPlaylists(Ref& ref, StreamSink<QList<ContentPlaylist>> sink) {
  if (!hasSidebarDatabase(ref)) return sink.add({});
  auto repo = ref.watch(playlistsRepositoryProvider);
  feedFromWatch(ref, repo->watchPlaylists(sinkListener(sink), sinkErrors(sink)));
}

void feedTivroPlaylistEntries(Ref& ref, StreamSink<QList<ContentPlaylistEntryRecord>> sink, const QString& playlistId) {
  if (!hasSidebarDatabase(ref)) return sink.add({});
  auto repo = ref.watch(playlistEntriesRepositoryProvider);
  feedFromWatch(ref, repo->watchEntriesForPlaylist(playlistId, sinkListener(sink), sinkErrors(sink)));
}

// Watches only what the active collection needs, so the dependencies change with its kind. No
// collection, an unknown category and a service all give data with an empty list, not loading or
// an error.
SidebarItemsValue sidebarUpcomingItemsOf(Ref& ref) {
  const auto collection = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activeCollection));
  if (!collection || !hasSidebarDatabase(ref)) return SidebarItemsValue::data({});
  const auto openId = ref.watch(activePresentationIdProvider);
  // Holds openId by reference, so it may only run before this function returns; sidebarItemsFrom
  // calls it at once for each row.
  const auto asItem = [&openId](const ContentPresentation& p) { return sidebarPresentationItem(p, openId); };

  switch (collection->kind) {
    case WorkflowCollectionKind::library:
      return sidebarItemsFrom(ref.watch(libraryPresentationsProvider(collection->id)), asItem);
    case WorkflowCollectionKind::playlist: {
      // Watched in this branch alone, so a change of the active entry does not rebuild library or
      // category lists.
      const auto activeEntryId =
          ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activePlaylistEntryId));
      return sidebarItemsFrom(ref.watch(tivroPlaylistEntriesProvider(collection->id)),
                              [&](const ContentPlaylistEntryRecord& record) {
                                return sidebarPlaylistItem(record, activeEntryId, openId);
                              });
    }
    case WorkflowCollectionKind::category: {
      const auto types = sidebarCategoryTypes(*collection);
      if (!types) return SidebarItemsValue::data({});
      // Recent has a source of its own and must be caught before the lookup by types, which would
      // list every presentation of those types instead.
      if (LibraryCategory::fromId(collection->id) == LibraryCategory(LibraryCategory::recent))
        return sidebarItemsFrom(ref.watch(recentPresentationsProvider), asItem);
      return sidebarItemsFrom(ref.watch(presentationsOfTypesProvider(*types)), asItem);
    }
    case WorkflowCollectionKind::service:
      break;
  }
  return SidebarItemsValue::data({});
}

bool canCreateItemOf(Ref& ref) {
  // Damage overrules everything else, including an open library or playlist that would otherwise
  // allow a new item.
  if (ref.watch(libraryDamageProvider)) return false;
  const auto destination = ref.watch(tivroSidebarPrimaryDestinationProvider);
  const auto collection = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activeCollection));
  // A list that has not arrived counts as empty, so without an open library or playlist the answer
  // stays no until the first rows are there.
  const bool hasLibraries = !ref.watch(tivroLibrariesProvider).valueOr({}).isEmpty();
  const bool hasPlaylists = !ref.watch(tivroPlaylistsProvider).valueOr({}).isEmpty();
  return canCreateSidebarItem(destination, hasLibraries, hasPlaylists, collection);
}

// Invalidating drops the held result, and the provider is then read anew. Only the given
// collection's sources are touched; the lists of libraries and playlists stay as they are.
void retryCollectionItems(ProviderContainer& container, const WorkflowCollectionRef& collection) {
  switch (collection.kind) {
    case WorkflowCollectionKind::library:
      container.invalidate(libraryPresentationsProvider(collection.id));
      return;
    case WorkflowCollectionKind::playlist:
      container.invalidate(tivroPlaylistEntriesProvider(collection.id));
      return;
    case WorkflowCollectionKind::category:
      // The recent list reads its stored row again.
      if (LibraryCategory::fromId(collection.id) == LibraryCategory(LibraryCategory::recent))
        container.invalidate(recentPresentationIdsProvider);
      // Not an else branch: the recent category comes through here as well if it has a type set.
      if (const auto types = sidebarCategoryTypes(collection)) container.invalidate(presentationsOfTypesProvider(*types));
      return;
    case WorkflowCollectionKind::service:
      return;
  }
}

const StreamProvider<QList<ContentLibrary>> tivroLibrariesProvider(feedTivroLibraries, {.name = "tivroLibraries"});

const StreamProvider<QList<ContentPlaylist>> tivroPlaylistsProvider(feedTivroPlaylists, {.name = "tivroPlaylists"});

// One stream per playlist id; the id reaches feedTivroPlaylistEntries as its last argument.
const StreamProviderFamily<QList<ContentPlaylistEntryRecord>, QString> tivroPlaylistEntriesProvider(
    feedTivroPlaylistEntries, {.name = "tivroPlaylistEntries"});

const Provider<AsyncValue<QList<TivroSidebarUpcomingItemData>>> tivroSidebarUpcomingItemsProvider(
    sidebarUpcomingItemsOf, {.name = "tivroSidebarUpcomingItems"});

// Selects single fields of the layout and workflow states, so other changes in them do not run
// this again.
const Provider<TivroSidebarPrimaryDestination> tivroSidebarPrimaryDestinationProvider(
    [](Ref& ref) {
      const ActivityId activity = ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity));
      const auto collection = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activeCollection));
      return sidebarPrimaryDestinationOf(activity, collection);
    },
    {.name = "tivroSidebarPrimaryDestination"});

const Provider<bool> tivroCanCreateItemProvider(canCreateItemOf, {.name = "tivroCanCreateItem"});

}  // namespace tivro
