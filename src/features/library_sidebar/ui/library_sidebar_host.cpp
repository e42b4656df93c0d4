#include "features/library_sidebar/ui/library_sidebar_host.h"

#include "features/library_sidebar/ui/library_sidebar.h"
#include "features/shell_state/navigation/app_navigation_actions.h"
#include "platform/log/log.h"

namespace tivro {
namespace {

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

// Repository calls run on their own; a failure is logged and the stored content stays.
void runLogged(QCoro::Task<> task, const char* what) {
  [](QCoro::Task<> t, const char* label) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
      logError(QString::fromLatin1(label), std::current_exception());
    }
  }(std::move(task), what);
}

QCoro::Task<> changePresentation(std::shared_ptr<PresentationsRepository> repo, QString id,
                                 ContentPresentationChanges changes) {
  auto reading = repo->getPresentation(id);
  const std::optional<ContentPresentation> found = co_await std::move(reading);
  if (!found) co_return;
  auto writing = repo->updatePresentation(found->copyWith(changes));
  co_await std::move(writing);
}

QCoro::Task<> createAndFocusLibrary(ProviderContainer* c, QString name, QString icon) {
  auto creating = c->read(librariesRepositoryProvider)->createLibrary(name, icon);
  const ContentLibrary library = co_await std::move(creating);
  c->read(serviceWorkflowProvider.controller())
      .focusCollection({.id = library.id, .name = library.name, .kind = WorkflowCollectionKind::library});
}

QCoro::Task<> createAndFocusPlaylist(ProviderContainer* c) {
  auto creating = c->read(playlistsRepositoryProvider)->createPlaylist();
  const ContentPlaylist playlist = co_await std::move(creating);
  c->read(serviceWorkflowProvider.controller())
      .focusCollection({.id = playlist.id, .name = playlist.name, .kind = WorkflowCollectionKind::playlist});
}

}  // namespace

PresentationRef presentationRefOf(const ContentPresentation& presentation,
                                  const std::optional<WorkflowCollectionRef>& collection) {
  return {.id = presentation.id,
          .deckId = presentation.deckId,
          .title = presentationTitle(presentation),
          .collectionLabel = collection ? collection->name : QString(),
          .kind = kindOfType(presentation.type),
          .transition = presentation.transition,
          .collection = collection};
}

Za4LibrarySidebarActions repositoryLibrarySidebarActions(ProviderContainer& container) {
  ProviderContainer* c = &container;
  const auto workflow = [c]() -> ServiceWorkflowController& { return c->read(serviceWorkflowProvider.controller()); };
  const auto focus = [workflow](WorkflowCollectionKind kind, const QString& id, const QString& name) {
    workflow().focusCollection({.id = id, .name = name, .kind = kind});
  };
  const auto libraries = [c] { return c->read(librariesRepositoryProvider); };
  const auto presentations = [c] { return c->read(presentationsRepositoryProvider); };
  const auto playlists = [c] { return c->read(playlistsRepositoryProvider); };
  const auto entries = [c] { return c->read(playlistEntriesRepositoryProvider); };

  Za4LibrarySidebarActions a;
  a.onFocusLibrary = [focus](const ContentLibrary& l) { focus(WorkflowCollectionKind::library, l.id, l.name); };
  a.onFocusPlaylist = [focus](const ContentPlaylist& p) { focus(WorkflowCollectionKind::playlist, p.id, p.name); };
  a.onCreateLibrary = [c](const QString& name, const QString& icon) {
    runLogged(createAndFocusLibrary(c, name, icon), "Creating a library");
  };
  a.onSetLibraryIcon = [libraries](const ContentLibrary& l, const QString& icon) {
    runLogged(libraries()->setLibraryIcon(l.id, icon), "Setting a library icon");
  };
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
  a.onSetCategory = [presentations](const QString& id, LibraryCategory category) {
    if (const auto type = category.newItemType())
      runLogged(changePresentation(presentations(), id, {.type = *type}), "Changing a presentation's type");
  };
  a.onMoveToLibrary = [presentations](const QString& id, const ContentLibrary& l) {
    runLogged(changePresentation(presentations(), id, {.libraryId = l.id}), "Moving a presentation");
  };
  a.onCreatePlaylist = [c] { runLogged(createAndFocusPlaylist(c), "Creating a playlist"); };
  a.onRenameLibrary = [libraries](const ContentLibrary& l, const QString& name) {
    runLogged(libraries()->renameLibrary(l.id, name), "Renaming a library");
  };
  a.onRenamePlaylist = [playlists](const ContentPlaylist& p, const QString& name) {
    runLogged(playlists()->renamePlaylist(p.id, name), "Renaming a playlist");
  };
  a.onDeleteLibrary = [libraries](const ContentLibrary& l) {
    runLogged(libraries()->deleteLibrary(l.id), "Deleting a library");
  };
  a.onDeletePlaylist = [playlists](const ContentPlaylist& p) {
    runLogged(playlists()->deletePlaylist(p.id), "Deleting a playlist");
  };
  a.onAddToPlaylist = [c, entries](const ContentPlaylist& p, const QString& id) {
    runLogged([](std::shared_ptr<PlaylistEntriesRepository> repo, QString list, QString pid) -> QCoro::Task<> {
      auto adding = repo->addPresentationToPlaylist(list, pid);
      co_await std::move(adding);
    }(entries(), p.id, id), "Adding to a playlist");
    (void)c;
  };
  a.onOpenItem = [workflow](const SidebarItem& item) {
    const auto active = workflow().state().activeCollection;
    if (item.presentation) return workflow().openPresentation(active, std::nullopt, presentationRefOf(*item.presentation, active));
    if (item.playlistEntry && item.playlistEntry->presentation)
      workflow().openPresentation(active, item.id, presentationRefOf(*item.playlistEntry->presentation, active));
  };
  a.onRenameItem = [presentations, entries](const SidebarItem& item, const QString& name) {
    if (item.playlistEntry) return runLogged(entries()->updatePlaylistEntryLabel(item.id, name), "Renaming an entry");
    runLogged(changePresentation(presentations(), item.id, {.title = name}), "Renaming a presentation");
  };
  // Copying a deck with its slides belongs to the shell's presentation actions.
  a.onDuplicateItem = [](const SidebarItem&) {};
  a.onRemoveItem = [presentations, entries](const SidebarItem& item) {
    if (item.playlistEntry) return runLogged(entries()->removePlaylistEntry(item.id), "Removing an entry");
    runLogged(presentations()->deletePresentation(item.id), "Deleting a presentation");
  };
  a.onOpenMatch = [workflow](const ContentPresentation& p) {
    const WorkflowCollectionRef all{.id = LibraryCategory(LibraryCategory::all).id(),
                                    .name = LibraryCategory(LibraryCategory::all).label(),
                                    .kind = WorkflowCollectionKind::category};
    workflow().openPresentation(all, std::nullopt, presentationRefOf(p, all));
  };
  a.onReorderLibraries = [libraries](const QStringList& ids) {
    runLogged(libraries()->reorderLibraries(ids), "Reordering libraries");
  };
  return a;
}

QWidget* makeLibrarySidebar(ProviderContainer& container, QWidget* parent) {
  const LibrarySidebarActionsFactory factory = container.read(librarySidebarActionsProvider);
  return new Za4LibrarySidebar(container, factory(container), parent);
}

}  // namespace tivro
