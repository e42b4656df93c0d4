/*
 * Connects the sidebar's callbacks to the content repositories and to the service workflow.
 * repositoryLibrarySidebarActions fills a struct of closures that look up their repository or
 * controller in the container when called, not when built. Store writes go through runStoreWrite
 * with a phrase naming the task, while focusing and opening go straight to the workflow
 * controller. Creating a folder or playlist does both: a coroutine waits for the new record and
 * then focuses it. The closures hold a bare pointer to the container, so it must outlive them and
 * the coroutines they start.
 */
#include "features/library_sidebar/ui/library_sidebar_host.h"

#include "features/library_sidebar/ui/library_sidebar.h"
#include "features/shell_state/navigation/app_navigation_actions.h"
#include "features/library_sidebar/model/store_failures.h"

namespace tivro {
namespace {

// Songs and lyrics share one kind; scripture has none of its own and falls through to the general
// presentation kind.
PresentationKind kindOfType(PresentationType type) {
  switch (type) {
    case PresentationType::song:
    case PresentationType::lyrics: return PresentationKind::song;
    case PresentationType::announcement: return PresentationKind::announcement;
    case PresentationType::countdown: return PresentationKind::countdown;
    case PresentationType::media: return PresentationKind::media;
    case PresentationType::presentation:
    case PresentationType::scripture: break;
  }
  return PresentationKind::presentation;
}

// Reads the record, lays the changes over a copy and writes that back, so fields that are not in
// changes keep the values just read. An id that is no longer found ends quietly without a write.
// The parameters are taken by value because the coroutine can outlast the caller's own variables.
QCoro::Task<> changePresentation(std::shared_ptr<PresentationsRepository> repo, QString id,
                                 ContentPresentationChanges changes) {
  auto reading = repo->getPresentation(id);
  const std::optional<ContentPresentation> found = co_await std::move(reading);
  if (!found) co_return;
  auto writing = repo->updatePresentation(found->copyWith(changes));
  co_await std::move(writing);
}

// The focus step comes after the wait because it needs the new folder's id. It uses the returned
// record's name instead of the one asked for. If creating throws, nothing is focused.
QCoro::Task<> createAndFocusLibrary(ProviderContainer* c, QString name, QString icon) {
  auto creating = c->read(librariesRepositoryProvider)->createLibrary(name, icon);
  const ContentLibrary library = co_await std::move(creating);
  c->read(serviceWorkflowProvider.controller())
      .focusCollection({.id = library.id, .name = library.name, .kind = WorkflowCollectionKind::library});
}

// No name is passed in, so the focused collection carries whatever name the returned playlist has.
QCoro::Task<> createAndFocusPlaylist(ProviderContainer* c) {
  auto creating = c->read(playlistsRepositoryProvider)->createPlaylist();
  const ContentPlaylist playlist = co_await std::move(creating);
  c->read(serviceWorkflowProvider.controller())
      .focusCollection({.id = playlist.id, .name = playlist.name, .kind = WorkflowCollectionKind::playlist});
}

}  // namespace

PresentationRef presentationRefOf(const ContentPresentation& presentation,
                                  const std::optional<WorkflowCollectionRef>& collection) {
  // The collection is used twice: whole, and as a label by its name. Without a collection the
  // label is an empty string.
  return {.id = presentation.id,
          .deckId = presentation.deckId,
          .title = presentationTitle(presentation),
          .collectionLabel = collection ? collection->name : QString(),
          .kind = kindOfType(presentation.type),
          .transition = presentation.transition,
          .collection = collection};
}

Za4LibrarySidebarActions repositoryLibrarySidebarActions(ProviderContainer& container) {
  // The closures outlive this call, so they capture this pointer by value.
  ProviderContainer* c = &container;
  const auto workflow = [c]() -> ServiceWorkflowController& { return c->read(serviceWorkflowProvider.controller()); };
  const auto focus = [workflow](WorkflowCollectionKind kind, const QString& id, const QString& name) {
    workflow().focusCollection({.id = id, .name = name, .kind = kind});
  };
  const auto libraries = [c] { return c->read(librariesRepositoryProvider); };
  const auto presentations = [c] { return c->read(presentationsRepositoryProvider); };
  const auto playlists = [c] { return c->read(playlistsRepositoryProvider); };
  const auto entries = [c] { return c->read(playlistEntriesRepositoryProvider); };

  // The common path for writes. Callers pass a verb phrase such as “move the item” that says what
  // was being attempted.
  const auto write = [c](QCoro::Task<> task, QString what) {
    runStoreWrite(*c, StoreFailureSource::library, std::move(task), std::move(what));
  };

  Za4LibrarySidebarActions a;
  a.onFocusLibrary = [focus](const ContentLibrary& l) { focus(WorkflowCollectionKind::library, l.id, l.name); };
  a.onFocusPlaylist = [focus](const ContentPlaylist& p) { focus(WorkflowCollectionKind::playlist, p.id, p.name); };
  a.onCreateLibrary = [c, write](const QString& name, const QString& icon) {
    write(createAndFocusLibrary(c, name, icon), QStringLiteral("create the folder"));
  };
  a.onSetLibraryIcon = [libraries, write](const ContentLibrary& l, const QString& icon) {
    write(libraries()->setLibraryIcon(l.id, icon), QStringLiteral("change the folder’s icon"));
  };
  // Media and props share the media view, and stage layouts open the settings. These and audio
  // navigate away without focusing a collection; the remaining categories are focused like a
  // folder or playlist.
  a.onOpenCategory = [c, focus](LibraryCategory category) {
    auto nav = c->read(appNavigationProvider);
    switch (category.value()) {
      case LibraryCategory::media:
      case LibraryCategory::props: return nav->openMedia();
      case LibraryCategory::audio: return nav->openAudio();
      case LibraryCategory::stageLayouts: return nav->openSettings();
      default: focus(WorkflowCollectionKind::category, category.id(), category.label());
    }
  };
  a.onSetCategory = [presentations, write](const QString& id, LibraryCategory category) {
    // A category that has no type for new items can't set one, so choosing it writes nothing.
    if (const auto type = category.newItemType())
      write(changePresentation(presentations(), id, {.type = *type}), QStringLiteral("change the item’s type"));
  };
  a.onMoveToLibrary = [presentations, write](const QString& id, const ContentLibrary& l) {
    write(changePresentation(presentations(), id, {.libraryId = l.id}), QStringLiteral("move the item"));
  };
  a.onCreatePlaylist = [c, write] { write(createAndFocusPlaylist(c), QStringLiteral("create the playlist")); };
  a.onRenameLibrary = [libraries, write](const ContentLibrary& l, const QString& name) {
    write(libraries()->renameLibrary(l.id, name), QStringLiteral("rename the folder"));
  };
  a.onRenamePlaylist = [playlists, write](const ContentPlaylist& p, const QString& name) {
    write(playlists()->renamePlaylist(p.id, name), QStringLiteral("rename the playlist"));
  };
  a.onDeleteLibrary = [libraries, write](const ContentLibrary& l) {
    write(libraries()->deleteLibrary(l.id), QStringLiteral("delete the folder"));
  };
  a.onDeletePlaylist = [playlists, write](const ContentPlaylist& p) {
    write(playlists()->deletePlaylist(p.id), QStringLiteral("delete the playlist"));
  };
  a.onAddToPlaylist = [entries, write](const ContentPlaylist& p, const QString& id) {
    // A coroutine lambda must not rely on captures: they live in the lambda object, which is gone
    // once this statement ends, while the task may still be running. Arguments taken by value are
    // kept in the coroutine itself. The wrapper also gives write the plain task type it takes.
    write([](std::shared_ptr<PlaylistEntriesRepository> repo, QString list, QString pid) -> QCoro::Task<> {
      auto adding = repo->addPresentationToPlaylist(list, pid);
      co_await std::move(adding);
    }(entries(), p.id, id), QStringLiteral("add the item to the playlist"));
  };
  a.onOpenItem = [workflow](const SidebarItem& item) {
    // Taken once, so that the collection passed to the workflow and the one inside the
    // presentation ref are the same.
    const auto active = workflow().state().activeCollection;
    if (item.presentation) return workflow().openPresentation(active, std::nullopt, presentationRefOf(*item.presentation, active));
    // A playlist entry passes its own id as well, which tells apart two entries that point to the
    // same presentation. An entry without a presentation opens nothing.
    if (item.playlistEntry && item.playlistEntry->presentation)
      workflow().openPresentation(active, item.id, presentationRefOf(*item.playlistEntry->presentation, active));
  };
  a.onRenameItem = [presentations, entries, write](const SidebarItem& item, const QString& name) {
    // In a playlist only the entry's label changes; the presentation keeps its title.
    if (item.playlistEntry) return write(entries()->updatePlaylistEntryLabel(item.id, name), QStringLiteral("rename the item"));
    write(changePresentation(presentations(), item.id, {.title = name}), QStringLiteral("rename the item"));
  };
  // Copying a deck with its slides belongs to the shell's presentation actions.
  a.onDuplicateItem = [](const SidebarItem&) {};
  a.onRemoveItem = [presentations, entries, write](const SidebarItem& item) {
    // Removing a playlist entry leaves the presentation in the library, while the line below
    // deletes the presentation itself. The entry test therefore has to come first.
    if (item.playlistEntry) return write(entries()->removePlaylistEntry(item.id), QStringLiteral("remove the item from the playlist"));
    write(presentations()->deletePresentation(item.id), QStringLiteral("delete the item"));
  };
  a.onOpenMatch = [workflow](const ContentPresentation& p) {
    // A search match need not belong to the active collection, so it is opened as part of the
    // “all” category.
    const WorkflowCollectionRef all{.id = LibraryCategory(LibraryCategory::all).id(),
                                    .name = LibraryCategory(LibraryCategory::all).label(),
                                    .kind = WorkflowCollectionKind::category};
    workflow().openPresentation(all, std::nullopt, presentationRefOf(p, all));
  };
  a.onReorderLibraries = [libraries, write](const QStringList& ids) {
    write(libraries()->reorderLibraries(ids), QStringLiteral("reorder the folders"));
  };
  return a;
}

QWidget* makeLibrarySidebar(ProviderContainer& container, QWidget* parent) {
  // The factory comes from the provider, so replacing the provider's value changes the actions
  // without touching this function.
  const LibrarySidebarActionsFactory factory = container.read(librarySidebarActionsProvider);
  return new Za4LibrarySidebar(container, factory(container), parent);
}

}  // namespace tivro
