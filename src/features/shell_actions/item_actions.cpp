// Creating, copying, renaming and removing the items of the collection the sidebar shows.
#include "features/content/state/content_providers.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/service_workflow/models/collection_refs.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/service_workflow/state/app_workflow_opening_actions.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "features/slides/models/slide_templates.h"
#include "features/slides/state/slides_providers.h"
#include "shared/utils/error_words.h"
#include "state/messages/shell_messages.h"

namespace tivro {

// Picks where a new item goes. An open library, playlist or category wins over both destination
// flags; the first library or first playlist stands in when nothing is active or the active
// collection is a service. With a service active, libraryDestination set and libraries [A, B], the
// answer is A. A set flag with an empty list falls through, so the result can be empty or the
// service itself, and createItemIn makes nothing for either.
std::optional<WorkflowCollectionRef> TivroShellActions::targetCollection(bool libraryDestination,
                                                                          bool playlistsDestination,
                                                                          const QList<ContentLibrary>& libraries,
                                                                          const QList<ContentPlaylist>& playlists) const {
  Ref ref = ref_;
  const std::optional<WorkflowCollectionRef> active = ref.read(serviceWorkflowProvider).activeCollection;
  if (active && active->kind != WorkflowCollectionKind::service) return active;
  if (libraryDestination && !libraries.isEmpty()) return libraryCollectionRef(libraries.first());
  if (playlistsDestination && !playlists.isEmpty()) return playlistCollectionRef(playlists.first());
  return active;
}

QString TivroShellActions::placementProblem(bool libraryDestination, bool playlistsDestination,
                                           const AsyncError* librariesError, const AsyncError* playlistsError) const {
  Ref ref = ref_;
  const std::optional<WorkflowCollectionRef> active = ref.read(serviceWorkflowProvider).activeCollection;
  // This is the same test that targetCollection makes first, and the two have to change together.
  // If they drifted apart, an item meant for an open playlist could be refused because the
  // folders, which it does not need, failed to load.
  if (active && active->kind != WorkflowCollectionKind::service) return {};
  // The singular fills %1 and the plural %2, the reverse of the lambda's parameter order. For
  // "folders" and "folder" the text reads "a new item goes into the first folder, and the folders
  // couldn’t be read".
  const auto told = [](const AsyncError& error, const QString& list, const QString& one) {
    return withDetailLast(
        QStringLiteral("Nothing was made: a new item goes into the first %1, and the %2 couldn’t be read.").arg(one, list),
        errorInWords(error.exception, QStringLiteral("no reason given")));
  };
  if (libraryDestination && librariesError) return told(*librariesError, QStringLiteral("folders"), QStringLiteral("folder"));
  if (playlistsDestination && playlistsError)
    return told(*playlistsError, QStringLiteral("playlists"), QStringLiteral("playlist"));
  return {};
}

// Stores the presentation, ties it to a playlist if that is the target, then opens it. A missing
// target or a service ends quietly with nothing stored. Failures of the repositories are not
// caught here; they travel to the caller, and createNewItem turns them into a message.
QCoro::Task<> TivroShellActions::createItemIn(std::optional<WorkflowCollectionRef> target, QStringList takenTitles) {
  if (!target || target->kind == WorkflowCollectionKind::service) co_return;
  const QString title = newItemTitle(takenTitles);
  std::shared_ptr<PresentationsRepository> presentations = ref_.read(presentationsRepositoryProvider);
  NewPresentation fresh{.title = title};
  // Each kind of target leaves a different mark on the new presentation: a category decides its
  // type, a library gives its id, and a playlist changes nothing here because its link is a
  // separate entry made after the create.
  if (target->kind == WorkflowCollectionKind::category) {
    const std::optional<LibraryCategory> category = categoryOfCollection(*target);
    const std::optional<PresentationType> type = category ? category->newItemType() : std::nullopt;
    // A category that cannot be resolved, or that names no type for new items, stops here, before
    // anything has been written.
    if (!type) co_return;
    fresh.type = *type;
  } else if (target->kind == WorkflowCollectionKind::library) {
    fresh.libraryId = target->id;
  }
  QCoro::Task<ContentPresentation> create = presentations->createPresentation(fresh);
  const ContentPresentation created = co_await std::move(create);
  // Stays empty for libraries and categories; a playlist's entry id tells the opening code which
  // entry the presentation was opened through.
  std::optional<QString> entryId;
  if (target->kind == WorkflowCollectionKind::playlist) {
    std::shared_ptr<PlaylistEntriesRepository> entries = ref_.read(playlistEntriesRepositoryProvider);
    // The entry refers to the presentation by id, and that id comes from the create above, so
    // these two writes cannot be swapped or run side by side.
    QCoro::Task<ContentPlaylistEntry> add = entries->addPresentationToPlaylist(target->id, created.id);
    const ContentPlaylistEntry entry = co_await std::move(add);
    entryId = entry.id;
  }
  // Opens in the target chosen before the waits, so switching to another collection while the item
  // is being stored does not change where it opens.
  ref_.read(appWorkflowOpeningProvider)->openPresentation(*target, openedPresentationRef(created, *target), true, entryId);
}

namespace {

// Checks the kind before the id, so an empty workflow never matches, even when both ids are empty
// strings. The answer holds for the moment of the call, which is why the rename and remove methods
// ask after their waits.
bool isOpenPresentation(Ref& ref, const QString& presentationId) {
  const PresentationRef open = ref.read(serviceWorkflowProvider).activePresentation;
  return open.kind != PresentationKind::none && open.id == presentationId;
}

}  // namespace

// Copies in dependency order: the presentation first, since it supplies the new deck id, then the
// deck, then the song, then the playlist entry, and the opening last. The arguments are taken by
// value because the coroutine still uses them after its waits, when the caller's own objects may
// be gone.
QCoro::Task<> TivroShellActions::duplicatePresentationItem(ContentPresentation source, std::optional<QString> playlistId,
                                                           QStringList takenTitles, QList<ContentLibrary> libraries,
                                                           QList<ContentPlaylist> playlists) {
  const std::optional<WorkflowCollectionRef> active = ref_.read(serviceWorkflowProvider).activeCollection;
  std::optional<QString> libraryId = source.libraryId;
  // The source's own library comes first. A source from library L2 is copied into L2 even while L7
  // is open; a source with no library goes into L7 if that is the active collection, and otherwise
  // stays without one.
  if (!libraryId && active && active->kind == WorkflowCollectionKind::library) libraryId = active->id;
  const QString title = duplicateItemTitle(source, takenTitles);

  std::shared_ptr<PresentationsRepository> presentations = ref_.read(presentationsRepositoryProvider);
  // The song is left out of this first write because its slide ids still point into the source
  // deck. It follows once the copied slides have ids of their own.
  QCoro::Task<ContentPresentation> create = presentations->createPresentation(
      {.title = title, .libraryId = libraryId, .type = source.type, .transition = source.transition, .notes = source.notes});
  ContentPresentation copy = co_await std::move(create);

  std::shared_ptr<SlidesRepository> slides = ref_.read(slidesRepositoryProvider);
  QCoro::Task<std::optional<SlideDeck>> readDeck = slides->getDeck(source.deckId);
  const std::optional<SlideDeck> deck = co_await std::move(readDeck);
  // Maps source slide ids to the ids of their copies. It stays empty when the source has no stored
  // deck.
  QHash<QString, QString> slideIds;
  // Without a source deck a new one is stored under the copy's deck id, so the copy has a deck to
  // open in either case.
  if (!deck) {
    QCoro::Task<> step1 = slides->upsertDeck(SlideDeck::create(copy.deckId, title));
    co_await std::move(step1);
  } else {
    const SlideDeck copied = copyDeck(*deck, copy.deckId, title);
    // Slides are paired by position, which relies on copyDeck keeping their order: s1, s2 copied
    // as c1, c2 gives s1→c1 and s2→c2. The double bound keeps both indexes valid if the lengths
    // differ.
    for (qsizetype i = 0; i < deck->slides.size() && i < copied.slides.size(); ++i)
      slideIds.insert(deck->slides[i].id, copied.slides[i].id);
    QCoro::Task<> step2 = slides->upsertDeck(copied);
    co_await std::move(step2);
  }
  if (source.song) {
    copy = copy.copyWith({.song = source.song->withSlideIdsMapped(slideIds)});
    QCoro::Task<> step3 = presentations->updatePresentation(copy);
    co_await std::move(step3);
  }

  // A playlist id settles where the copy opens: this branch returns before the category and
  // library handling below is reached.
  if (playlistId) {
    std::shared_ptr<PlaylistEntriesRepository> entries = ref_.read(playlistEntriesRepositoryProvider);
    QCoro::Task<ContentPlaylistEntry> add = entries->addPresentationToPlaylist(*playlistId, copy.id);
    const ContentPlaylistEntry entry = co_await std::move(add);
    std::optional<ContentPlaylist> playlist;
    for (const ContentPlaylist& p : playlists)
      if (p.id == *playlistId) { playlist = p; break; }
    // The caller's list may not contain the playlist, so the stored ones are read as a second try.
    // If it is in neither, the copy and its entry stay stored and nothing is opened.
    if (!playlist) {
      std::shared_ptr<PlaylistsRepository> repo = ref_.read(playlistsRepositoryProvider);
      QCoro::Task<QList<ContentPlaylist>> readPlaylists = repo->getPlaylists();
      const QList<ContentPlaylist> stored = co_await std::move(readPlaylists);
      for (const ContentPlaylist& p : stored)
        if (p.id == *playlistId) { playlist = p; break; }
    }
    if (playlist) openPlaylistEntry({.entry = entry, .presentation = copy}, *playlist);
    co_return;
  }
  // A true result ends the job, so the library lookup below serves the copies this call did not
  // take.
  if (openCategoryPresentation(copy)) co_return;
  std::optional<ContentLibrary> library;
  for (const ContentLibrary& l : libraries)
    if (copy.libraryId && l.id == *copy.libraryId) { library = l; break; }
  // Same second try as for playlists. The lookup goes by the library id of the stored copy, and a
  // copy without one is left unopened.
  if (!library && copy.libraryId) {
    std::shared_ptr<LibrariesRepository> repo = ref_.read(librariesRepositoryProvider);
    QCoro::Task<QList<ContentLibrary>> readLibraries = repo->getLibraries();
    const QList<ContentLibrary> stored = co_await std::move(readLibraries);
    for (const ContentLibrary& l : stored)
      if (l.id == *copy.libraryId) { library = l; break; }
  }
  if (library) openLibraryPresentation(*library, copy);
}

QCoro::Task<> TivroShellActions::renameLibraryItem(ContentPresentation presentation, QString name) {
  const QString trimmed = name.trimmed();
  // Compared with the title as displayed, so confirming the shown name does not write it. Entering
  // "  Hymn " over "Hymn" trims to the same text and ends here.
  if (trimmed.isEmpty() || trimmed == presentationDisplayTitle(presentation)) co_return;
  std::shared_ptr<PresentationsRepository> repo = ref_.read(presentationsRepositoryProvider);
  QCoro::Task<> step4 = repo->updatePresentation(presentation.copyWith({.title = trimmed}));
  co_await std::move(step4);
  Ref ref = ref_;
  // Asked after the write, since the user may have opened something else meanwhile; the name on
  // show changes only if this presentation is still the open one.
  if (!isOpenPresentation(ref, presentation.id)) co_return;
  ref_.read(serviceWorkflowProvider.controller()).renameActivePresentation(trimmed);
}

// Writes the label of the playlist entry and leaves the title of the presentation behind it alone,
// so its name elsewhere is not changed by this method.
QCoro::Task<> TivroShellActions::renamePlaylistItem(ContentPlaylistEntryRecord record, QString name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || trimmed == record.displayTitle().trimmed()) co_return;
  std::shared_ptr<PlaylistEntriesRepository> repo = ref_.read(playlistEntriesRepositoryProvider);
  QCoro::Task<> step5 = repo->updatePlaylistEntryLabel(record.entry.id, trimmed);
  co_await std::move(step5);
  Ref ref = ref_;
  const bool activeEntry = ref.read(serviceWorkflowProvider).activePlaylistEntryId == record.entry.id;
  // Either match is enough: the entry is the active one, or its presentation is open by some other
  // way. An entry without a presentation id can match only by the first.
  if (!activeEntry && !(record.entry.presentationId && isOpenPresentation(ref, *record.entry.presentationId))) co_return;
  ref_.read(serviceWorkflowProvider.controller()).renameActivePresentation(trimmed);
}

// Deletes first and closes afterwards, so a failed delete throws while the presentation is still
// open.
QCoro::Task<> TivroShellActions::removeLibraryItem(ContentPresentation presentation) {
  std::shared_ptr<PresentationsRepository> repo = ref_.read(presentationsRepositoryProvider);
  QCoro::Task<> step6 = repo->deletePresentation(presentation.id);
  co_await std::move(step6);
  Ref ref = ref_;
  if (isOpenPresentation(ref, presentation.id)) ref_.read(appWorkflowOpeningProvider)->closePresentation();
}

// Takes the entry out of the playlist; no delete is asked for the presentation itself. It is still
// closed if open, by the same two matches as in renamePlaylistItem.
QCoro::Task<> TivroShellActions::removePlaylistItem(ContentPlaylistEntryRecord record) {
  std::shared_ptr<PlaylistEntriesRepository> repo = ref_.read(playlistEntriesRepositoryProvider);
  QCoro::Task<> step7 = repo->removePlaylistEntry(record.entry.id);
  co_await std::move(step7);
  Ref ref = ref_;
  const bool activeEntry = ref.read(serviceWorkflowProvider).activePlaylistEntryId == record.entry.id;
  if (activeEntry || (record.entry.presentationId && isOpenPresentation(ref, *record.entry.presentationId)))
    ref_.read(appWorkflowOpeningProvider)->closePresentation();
}

// Gathers the sidebar's state, picks a target and runs createItemIn, and turns a failure into a
// shell message before passing it on. All the reads happen before the first wait, so the target
// and the taken titles come from the same moment.
QCoro::Task<> createNewItem(ProviderContainer& container) {
  const TivroSidebarPrimaryDestination destination = container.read(tivroSidebarPrimaryDestinationProvider);
  const AsyncValue<QList<ContentLibrary>> librariesRead = container.read(tivroLibrariesProvider);
  const AsyncValue<QList<ContentPlaylist>> playlistsRead = container.read(tivroPlaylistsProvider);
  // A list without a value counts as empty here; the error behind it is handed to placementProblem
  // separately.
  const QList<ContentLibrary> libraries = librariesRead.hasValue() ? *librariesRead.value() : QList<ContentLibrary>{};
  const QList<ContentPlaylist> playlists = playlistsRead.hasValue() ? *playlistsRead.value() : QList<ContentPlaylist>{};
  // Titles come from the items the sidebar lists, so the new title is chosen against those and not
  // against the whole store.
  QStringList taken;
  for (const TivroSidebarUpcomingItemData& item : container.read(tivroSidebarUpcomingItemsProvider).valueOr({}))
    taken << item.title;
  std::shared_ptr<TivroShellActions> actions = container.read(tivroShellActionsProvider);
  const bool toLibrary = destination == TivroSidebarPrimaryDestination::library;
  const bool toPlaylists = destination == TivroSidebarPrimaryDestination::playlists;
  const std::optional<WorkflowCollectionRef> target = actions->targetCollection(toLibrary, toPlaylists, libraries, playlists);
  const QString unplaced = actions->placementProblem(toLibrary, toPlaylists, librariesRead.error(), playlistsRead.error());
  // Held across the wait: the message bar says why when the new item could not be made.
  const ControllerBase::Guard alive = container.read(shellMessageProvider.controller()).guard();
  std::exception_ptr failure;
  try {
    // Thrown inside the try so that a placement problem takes the same path as a storage failure:
    // message first, then the rethrow.
    if (!unplaced.isEmpty()) throw StateError(unplaced);
    QCoro::Task<> creating = actions->createItemIn(target, taken);
    co_await std::move(creating);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // The guard decides about the message alone. The exception is rethrown either way, so the caller
  // learns of the failure even when the message bar is gone.
  if (alive)
    showShellMessage(container, QStringLiteral("Couldn’t make a new presentation. ") +
                                    errorInWords(failure, QStringLiteral("The library was left as it was.")));
  std::rethrow_exception(failure);
}

}  // namespace tivro
