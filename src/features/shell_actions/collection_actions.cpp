// Focusing, opening, creating, renaming and deleting the collections of the library sidebar,
// keeping the service workflow in step with what was changed.
#include "features/content/state/content_providers.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/service_workflow/models/collection_refs.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/service_workflow/state/app_workflow_opening_actions.h"

namespace tivro {
namespace {

// Reads the workflow state anew on each call, so a check made after a co_await sees the collection
// that is active by then.
std::optional<WorkflowCollectionRef> activeCollectionOf(Ref& ref) {
  return ref.read(serviceWorkflowProvider).activeCollection;
}

// The first entry of `list` that is not the deleted `id`.
template <class T>
std::optional<T> firstOther(const QList<T>& list, const QString& id) {
  // List order decides: from a, b, c the deletion of a gives b, while the deletion of b or c gives
  // a.
  for (const T& item : list)
    if (item.id != id) return item;
  // An empty list, or one holding just the deleted item, ends here; the delete actions then ask
  // the repository.
  return std::nullopt;
}

}  // namespace

bool TivroShellActions::isActiveCollection(const QString& id, WorkflowCollectionKind kind) const {
  // This method is const and activeCollectionOf takes a non-const Ref, hence the copy.
  Ref ref = ref_;
  const std::optional<WorkflowCollectionRef> active = activeCollectionOf(ref);
  // Kind and id both have to match, so a playlist whose id equals a library's is not mistaken for
  // it.
  return active && active->kind == kind && active->id == id;
}

void TivroShellActions::focusLibrary(const ContentLibrary& library) {
  ref_.read(appWorkflowOpeningProvider)->openCollection(libraryCollectionRef(library, true));
}

void TivroShellActions::focusPlaylist(const ContentPlaylist& playlist) {
  ref_.read(appWorkflowOpeningProvider)->openCollection(playlistCollectionRef(playlist));
}

void TivroShellActions::focusCategory(LibraryCategory category) {
  // A category without presentation types is ignored and the current focus stays.
  if (!category.presentationTypes()) return;
  ref_.read(appWorkflowOpeningProvider)->openCollection(categoryCollectionRef(category));
}

void TivroShellActions::openLibraryPresentation(const ContentLibrary& library, const ContentPresentation& presentation) {
  const WorkflowCollectionRef collection = libraryCollectionRef(library);
  ref_.read(appWorkflowOpeningProvider)->openPresentation(collection, openedPresentationRef(presentation, collection));
}

void TivroShellActions::openPlaylistEntry(const ContentPlaylistEntryRecord& record, const ContentPlaylist& playlist) {
  // An entry can lack its presentation; it then opens nothing, and the dereference below relies on
  // this check.
  if (!record.presentation) return;
  const WorkflowCollectionRef collection = playlistCollectionRef(playlist);
  // The entry's id and display title go along, so the workflow is told which entry was opened, not
  // just which presentation.
  ref_.read(appWorkflowOpeningProvider)
      ->openPresentation(collection, openedPresentationRef(*record.presentation, collection, record.displayTitle()),
                         true, record.entry.id);
}

// Opens within the category that is active at the moment. With no active collection, or with a
// library or playlist active, it returns false and leaves the workflow as it was, so the caller
// can tell that nothing opened.
bool TivroShellActions::openCategoryPresentation(const ContentPresentation& presentation) {
  Ref ref = ref_;
  const std::optional<WorkflowCollectionRef> active = activeCollectionOf(ref);
  if (!active || active->kind != WorkflowCollectionKind::category) return false;
  ref_.read(appWorkflowOpeningProvider)->openPresentation(*active, openedPresentationRef(presentation, *active));
  return true;
}

// The parameters are values because the coroutine can run on after the call has returned;
// references to the caller's strings could dangle after the first co_await.
QCoro::Task<> TivroShellActions::createLibrary(QString name, std::optional<QString> iconName) {
  // The local shared_ptr keeps the repository alive while the coroutine is suspended. The other
  // actions here hold theirs for the same reason.
  std::shared_ptr<LibrariesRepository> repo = ref_.read(librariesRepositoryProvider);
  const QString trimmed = name.trimmed();
  // A name of spaces becomes "Library"; " Hymns " is stored as "Hymns".
  QCoro::Task<ContentLibrary> create = repo->createLibrary(trimmed.isEmpty() ? QStringLiteral("Library") : trimmed,
                                                           std::move(iconName));
  const ContentLibrary created = co_await std::move(create);
  focusLibrary(created);
}

// A rename keeps the open presentation open: the collection is focused again, not reopened.
void TivroShellActions::refocusIfActive(const WorkflowCollectionRef& renamed) {
  // Renaming a collection that is not active must not pull the focus over to it.
  if (!isActiveCollection(renamed.id, renamed.kind)) return;
  ref_.read(serviceWorkflowProvider.controller()).focusCollection(renamed);
}

QCoro::Task<> TivroShellActions::renameLibrary(ContentLibrary library, QString name) {
  const QString trimmed = name.trimmed();
  // Blank and unchanged names end here without a write: for a library called "Choir", both "  "
  // and " Choir " do nothing.
  if (trimmed.isEmpty() || trimmed == library.name) co_return;
  std::shared_ptr<LibrariesRepository> repo = ref_.read(librariesRepositoryProvider);
  QCoro::Task<> step1 = repo->renameLibrary(library.id, trimmed);
  // If the repository throws, the lines below do not run, and the workflow keeps the old name
  // along with the store.
  co_await std::move(step1);
  // The local copy still holds the old name, and the ref for the workflow is built from it, so
  // this has to come before the refocus.
  library.name = trimmed;
  refocusIfActive(libraryCollectionRef(library));
}

// Unlike a rename, this does not touch the active collection. An absent icon name is handed on as
// it is.
QCoro::Task<> TivroShellActions::setLibraryIcon(ContentLibrary library, std::optional<QString> iconName) {
  std::shared_ptr<LibrariesRepository> repo = ref_.read(librariesRepositoryProvider);
  QCoro::Task<> step2 = repo->setLibraryIcon(library.id, std::move(iconName));
  co_await std::move(step2);
}

QCoro::Task<> TivroShellActions::reorderLibraries(QStringList libraryIds) {
  std::shared_ptr<LibrariesRepository> repo = ref_.read(librariesRepositoryProvider);
  QCoro::Task<> step3 = repo->reorderLibraries(std::move(libraryIds));
  co_await std::move(step3);
}

// With no other library shown, the repository's own list after the delete gives the focus (its
// fallback library always exists), so that nothing targets the deleted row.
QCoro::Task<> TivroShellActions::deleteLibrary(ContentLibrary library, QList<ContentLibrary> shown) {
  std::shared_ptr<LibrariesRepository> repo = ref_.read(librariesRepositoryProvider);
  QCoro::Task<> step4 = repo->deleteLibrary(library.id);
  // The focus moves only after the delete has succeeded; when it throws, the library stays active.
  co_await std::move(step4);
  // Checked after the wait, so that a collection chosen in the meantime keeps the focus.
  if (!isActiveCollection(library.id, WorkflowCollectionKind::library)) co_return;
  // The caller's list may still contain the deleted library, so its id is skipped. With A and B
  // shown and A deleted, B gets the focus.
  std::optional<ContentLibrary> next = firstOther(shown, library.id);
  if (!next) {
    QCoro::Task<QList<ContentLibrary>> reread = repo->getLibraries();
    const QList<ContentLibrary> remaining = co_await std::move(reread);
    next = firstOther(remaining, library.id);
  }
  if (next) {
    focusLibrary(*next);
    co_return;
  }
  // Reached only when neither the shown list nor the repository has another library.
  ref_.read(appWorkflowOpeningProvider)->closePresentation();
}

QCoro::Task<> TivroShellActions::createPlaylist() {
  std::shared_ptr<PlaylistsRepository> repo = ref_.read(playlistsRepositoryProvider);
  QCoro::Task<ContentPlaylist> create = repo->createPlaylist();
  const ContentPlaylist created = co_await std::move(create);
  focusPlaylist(created);
}

QCoro::Task<> TivroShellActions::renamePlaylist(ContentPlaylist playlist, QString name) {
  const QString trimmed = name.trimmed();
  // Same rule as for libraries: a blank or unchanged name writes nothing and leaves the focus
  // alone.
  if (trimmed.isEmpty() || trimmed == playlist.name) co_return;
  std::shared_ptr<PlaylistsRepository> repo = ref_.read(playlistsRepositoryProvider);
  QCoro::Task<> step5 = repo->renamePlaylist(playlist.id, trimmed);
  co_await std::move(step5);
  playlist.name = trimmed;
  refocusIfActive(playlistCollectionRef(playlist));
}

// With no playlist left the focus moves to the first library, so the deleted playlist is no
// longer a target.
QCoro::Task<> TivroShellActions::deletePlaylist(ContentPlaylist playlist, QList<ContentPlaylist> shown) {
  std::shared_ptr<PlaylistsRepository> repo = ref_.read(playlistsRepositoryProvider);
  QCoro::Task<> step6 = repo->deletePlaylist(playlist.id);
  co_await std::move(step6);
  // Deleting a playlist that is not active ends here, with the focus unchanged.
  if (!isActiveCollection(playlist.id, WorkflowCollectionKind::playlist)) co_return;
  std::optional<ContentPlaylist> next = firstOther(shown, playlist.id);
  if (!next) {
    // The shown list had no other playlist, so the repository's full list is tried before the
    // focus leaves playlists altogether.
    QCoro::Task<QList<ContentPlaylist>> reread = repo->getPlaylists();
    const QList<ContentPlaylist> remaining = co_await std::move(reread);
    next = firstOther(remaining, playlist.id);
  }
  if (next) {
    focusPlaylist(*next);
    co_return;
  }
  std::shared_ptr<LibrariesRepository> libraries = ref_.read(librariesRepositoryProvider);
  QCoro::Task<QList<ContentLibrary>> readLibraries = libraries->getLibraries();
  const QList<ContentLibrary> all = co_await std::move(readLibraries);
  if (!all.isEmpty()) {
    // No id needs skipping here, since no library was deleted.
    focusLibrary(all.first());
    co_return;
  }
  ref_.read(appWorkflowOpeningProvider)->closePresentation();
}

QCoro::Task<> TivroShellActions::addPresentationToPlaylist(QString playlistId, QString presentationId) {
  // Trimming serves the blank test alone; the ids reach the repository as given.
  if (playlistId.trimmed().isEmpty() || presentationId.trimmed().isEmpty()) co_return;
  std::shared_ptr<PlaylistEntriesRepository> repo = ref_.read(playlistEntriesRepositoryProvider);
  QCoro::Task<ContentPlaylistEntry> add = repo->addPresentationToPlaylist(playlistId, presentationId);
  // The new entry is not used: adding neither focuses the playlist nor opens the presentation.
  co_await std::move(add);
}

QCoro::Task<> TivroShellActions::movePresentationToLibrary(QString presentationId, ContentLibrary library) {
  std::shared_ptr<PresentationsRepository> repo = ref_.read(presentationsRepositoryProvider);
  // The update takes a whole presentation, so the stored one is read first and copied with just
  // the library id changed.
  QCoro::Task<std::optional<ContentPresentation>> read = repo->getPresentation(presentationId);
  const std::optional<ContentPresentation> presentation = co_await std::move(read);
  // A presentation that no longer exists, or is already in this library, causes no write.
  if (!presentation || presentation->libraryId == library.id) co_return;
  QCoro::Task<> step7 = repo->updatePresentation(presentation->copyWith({.libraryId = library.id}));
  co_await std::move(step7);
}

QCoro::Task<> TivroShellActions::setPresentationCategory(QString presentationId, LibraryCategory category) {
  // The category's type for new items is the one assigned. A category without such a type cannot
  // take the presentation, so the call ends before any read.
  const std::optional<PresentationType> type = category.newItemType();
  if (!type) co_return;
  std::shared_ptr<PresentationsRepository> repo = ref_.read(presentationsRepositoryProvider);
  QCoro::Task<std::optional<ContentPresentation>> read = repo->getPresentation(presentationId);
  const std::optional<ContentPresentation> presentation = co_await std::move(read);
  if (!presentation) co_return;
  const std::optional<PresentationTypeSet> covered = category.presentationTypes();
  // A category may cover several types. If it covers A and B and gives new items A, a presentation
  // of type B keeps B, while one of type C becomes A.
  if (covered && covered->contains(presentation->type)) co_return;
  QCoro::Task<> step8 = repo->updatePresentation(presentation->copyWith({.type = *type}));
  co_await std::move(step8);
}

}  // namespace tivro
