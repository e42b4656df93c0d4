/*
 * Gathers the state of several providers into one LeftSidebarBuild and gives the library sidebar a
 * set of callbacks that work on that snapshot. The constructor makes the first build and then
 * listens to the providers; a change queues a refresh, which reads a new build and replaces all
 * the callbacks together. Store writes go through one reporting helper, navigation goes straight
 * to the shell's actions, and imports start coroutines that may outlive the widget. Because a
 * callback keeps its own build, it acts on the lists as they were when it was made, even if the
 * providers have moved on.
 */
#include "features/left_sidebar/ui/tivro_left_sidebar.h"

#include <QTimer>
#include <QVBoxLayout>

#include "features/library_sidebar/model/library_sidebar_model.h"
#include "features/library_sidebar/model/store_failures.h"
#include "features/library_sidebar/ui/library_sidebar.h"
#include "shared/database/library_damage_state.h"

namespace tivro {
namespace {

// A write refused before it starts, told as a failed one is.
QCoro::Task<> refusedWith(QString why) {
  throw StateError(why);
  // Never reached, but it makes this function a coroutine: the throw is then stored in the task
  // and comes out where the task is awaited. Without it the exception would escape at the call,
  // before report had a task to watch.
  co_return;
}

}  // namespace

// Worked out on each call from the destination and lists held in this build. A destination that is
// neither library nor playlists passes false for both flags.
std::optional<WorkflowCollectionRef> LeftSidebarBuild::target() const {
  if (!actions) return std::nullopt;
  return actions->targetCollection(destination == TivroSidebarPrimaryDestination::library,
                                   destination == TivroSidebarPrimaryDestination::playlists, libraries, playlists);
}

// An active library or playlist decides first, whatever the destination shows: with a playlist
// active the answer is true even under library with no libraries. An active service doesn't
// refuse, it only falls through to the destination, so a service under library with one library
// still gives true, and under playlists with no playlists gives false.
bool canImportInto(TivroSidebarPrimaryDestination destination, bool hasLibraries, bool hasPlaylists,
                   const std::optional<WorkflowCollectionRef>& active) {
  if (active && active->kind != WorkflowCollectionKind::service) return true;
  if (destination == TivroSidebarPrimaryDestination::library) return hasLibraries;
  if (destination == TivroSidebarPrimaryDestination::playlists) return hasPlaylists;
  return false;
}

LeftSidebarBuild readLeftSidebarBuild(ProviderContainer& container) {
  LeftSidebarBuild b;
  b.destination = container.read(tivroSidebarPrimaryDestinationProvider);
  const AsyncValue<QList<ContentLibrary>> libraries = container.read(tivroLibrariesProvider);
  const AsyncValue<QList<ContentPlaylist>> playlists = container.read(tivroPlaylistsProvider);
  // A list that couldn't be read lists nothing here; the sidebar says so where it would be.
  if (libraries.hasValue()) b.libraries = *libraries.value();
  if (playlists.hasValue()) b.playlists = *playlists.value();
  b.active = container.read(za4SidebarActiveCollectionProvider);
  // The selection is filled only when the active id is found in the list just read. An id that is
  // no longer listed, or a list that couldn't be read, leaves it empty although active is set.
  if (b.active && b.active->kind == WorkflowCollectionKind::library)
    for (const ContentLibrary& l : b.libraries)
      if (l.id == b.active->id) { b.selectedLibrary = l; break; }
  if (b.active && b.active->kind == WorkflowCollectionKind::playlist)
    for (const ContentPlaylist& p : b.playlists)
      if (p.id == b.active->id) { b.selectedPlaylist = p; break; }
  for (const SidebarItem& item : container.read(tivroSidebarUpcomingItemsProvider).valueOr({})) b.itemTitles << item.title;
  b.canCreate = container.read(tivroCanCreateItemProvider);
  // A set libraryDamageProvider turns importing off, whatever collection is active.
  b.canImport = !container.read(libraryDamageProvider) &&
                canImportInto(b.destination, !b.libraries.isEmpty(), !b.playlists.isEmpty(), b.active);
  b.actions = container.read(tivroShellActionsProvider);
  // The read errors are handed over separately because the build can't show them: in it a list
  // that failed to load looks the same as an empty one.
  if (b.actions)
    b.placeProblem = b.actions->placementProblem(b.destination == TivroSidebarPrimaryDestination::library,
                                                 b.destination == TivroSidebarPrimaryDestination::playlists,
                                                 libraries.error(), playlists.error());
  return b;
}

// The whole path is lowered first, so the case of the ending doesn't matter. Only the name is
// looked at, and "deck.ppt" gives false.
bool isPowerPointPath(const QString& path) { return path.toLower().endsWith(QStringLiteral(".pptx")); }

TivroLeftSidebar::TivroLeftSidebar(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("tivro-left-sidebar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Read before the sidebar is made, because the sidebar takes its first callbacks from it.
  build_ = readLeftSidebarBuild(container_);
  sidebar_ = new Za4LibrarySidebar(container_, actionsFor(build_), this);
  column->addWidget(sidebar_);
  // Gathers changes into one refresh. If three providers change in the same turn of the event
  // loop, this runs three times, but only the first call starts a timer. The refresh then runs
  // outside the provider's notification, and with this as the timer's context it is dropped if the
  // widget is destroyed first.
  const auto later = [this](const auto&) {
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
  };
  // The listeners capture this, so their subscriptions are kept as a member and go with the
  // widget.
  subs_.push_back(container_.listen(tivroSidebarPrimaryDestinationProvider, later));
  subs_.push_back(container_.listen(tivroLibrariesProvider, later));
  subs_.push_back(container_.listen(tivroPlaylistsProvider, later));
  subs_.push_back(container_.listen(za4SidebarActiveCollectionProvider, later));
  subs_.push_back(container_.listen(tivroCanCreateItemProvider, later));
  subs_.push_back(container_.listen(tivroSidebarUpcomingItemsProvider, later));
}

TivroLeftSidebar::~TivroLeftSidebar() = default;

void TivroLeftSidebar::refresh() {
  // Cleared before reading, so that a change arriving during the refresh queues another one.
  refreshQueued_ = false;
  build_ = readLeftSidebarBuild(container_);
  sidebar_->setActions(actionsFor(build_));
}

Za4LibrarySidebarActions TivroLeftSidebar::actionsFor(const LeftSidebarBuild& build) {
  const std::shared_ptr<TivroShellActions> sa = build.actions;
  // A failed write leaves a note the sidebar shows.
  ProviderContainer* c = &container_;
  // Copied into the callbacks that write. It captures the container's address and not the widget,
  // so the container has to outlive the callbacks. The text names the attempted write as a verb
  // phrase, such as "rename the folder".
  const auto report = [c](QCoro::Task<> task, QString what) {
    runStoreWrite(*c, StoreFailureSource::library, std::move(task), std::move(what));
  };
  Za4LibrarySidebarActions a;
  a.onFocusLibrary = [sa](const ContentLibrary& l) { sa->focusLibrary(l); };
  a.onFocusPlaylist = [sa](const ContentPlaylist& p) { sa->focusPlaylist(p); };
  // An empty icon string is passed on as no icon at all, here and when an existing folder's icon
  // is changed.
  a.onCreateLibrary = [sa, report](const QString& name, const QString& icon) {
    report(sa->createLibrary(name, icon.isEmpty() ? std::nullopt : std::optional<QString>(icon)), QStringLiteral("create the folder"));
  };
  a.onSetLibraryIcon = [sa, report](const ContentLibrary& l, const QString& icon) {
    report(sa->setLibraryIcon(l, icon.isEmpty() ? std::nullopt : std::optional<QString>(icon)), QStringLiteral("change the folder’s icon"));
  };
  a.onOpenCategory = [sa](LibraryCategory category) {
    // media and props share one target; a category not named here, such as all, goes to
    // focusCategory.
    switch (category.value()) {
      case LibraryCategory::media:
      case LibraryCategory::props: return sa->openMedia();
      case LibraryCategory::stageLayouts: return sa->openStageDisplaySettings();
      case LibraryCategory::audio: return sa->openAudio();
      default: return sa->focusCategory(category);
    }
  };
  a.onSetCategory = [sa, report](const QString& id, LibraryCategory category) {
    report(sa->setPresentationCategory(id, category), QStringLiteral("change the item’s type"));
  };
  a.onMoveToLibrary = [sa, report](const QString& id, const ContentLibrary& l) {
    report(sa->movePresentationToLibrary(id, l), QStringLiteral("move the item"));
  };
  a.onCreatePlaylist = [sa, report] { report(sa->createPlaylist(), QStringLiteral("create the playlist")); };
  a.onRenameLibrary = [sa, report](const ContentLibrary& l, const QString& name) {
    report(sa->renameLibrary(l, name), QStringLiteral("rename the folder"));
  };
  a.onRenamePlaylist = [sa, report](const ContentPlaylist& p, const QString& name) {
    report(sa->renamePlaylist(p, name), QStringLiteral("rename the playlist"));
  };
  // The delete actions get the whole list as this build read it, which still includes the
  // collection being deleted.
  const QList<ContentLibrary> libraries = build.libraries;
  const QList<ContentPlaylist> playlists = build.playlists;
  a.onDeleteLibrary = [sa, libraries, report](const ContentLibrary& l) {
    report(sa->deleteLibrary(l, libraries), QStringLiteral("delete the folder"));
  };
  a.onDeletePlaylist = [sa, playlists, report](const ContentPlaylist& p) {
    report(sa->deletePlaylist(p, playlists), QStringLiteral("delete the playlist"));
  };
  a.onAddToPlaylist = [sa, report](const ContentPlaylist& p, const QString& id) {
    report(sa->addPresentationToPlaylist(p.id, id), QStringLiteral("add the item to the playlist"));
  };
  // openItem is a member, so this callback captures the widget itself along with the build.
  a.onOpenItem = [this, build](const SidebarItem& item) { openItem(build, item); };
  // The playlist entry goes first: an item that has both an entry and a presentation is renamed as
  // an entry. An item with neither is left alone. Removal below chooses in the same way.
  a.onRenameItem = [sa, report](const SidebarItem& item, const QString& name) {
    if (item.playlistEntry) return report(sa->renamePlaylistItem(*item.playlistEntry, name), QStringLiteral("rename the item"));
    if (item.presentation) report(sa->renameLibraryItem(*item.presentation, name), QStringLiteral("rename the item"));
  };
  // For a playlist entry the entry's own presentation replaces the item's, and its playlist id
  // goes along: an entry in playlist "p1" passes "p1", while a library item passes no id.
  a.onDuplicateItem = [build, report](const SidebarItem& item) {
    std::optional<ContentPresentation> source = item.presentation;
    std::optional<QString> playlistId;
    if (item.playlistEntry) {
      source = item.playlistEntry->presentation;
      playlistId = item.playlistEntry->entry.playlistId;
    }
    if (!source) return;
    report(build.actions->duplicatePresentationItem(*source, playlistId, build.itemTitles, build.libraries,
                                                    build.playlists),
           QStringLiteral("duplicate the item"));
  };
  a.onRemoveItem = [sa, report](const SidebarItem& item) {
    if (item.playlistEntry) return report(sa->removePlaylistItem(*item.playlistEntry), QStringLiteral("remove the item"));
    if (item.presentation) report(sa->removeLibraryItem(*item.presentation), QStringLiteral("remove the item"));
  };
  // A search match opens within "all".
  a.onOpenMatch = [sa](const ContentPresentation& p) {
    // The category is switched first, so the match opens with all already in focus.
    sa->focusCategory(LibraryCategory::all);
    sa->openCategoryPresentation(p);
  };
  a.onReorderLibraries = [sa, report](const QStringList& ids) { report(sa->reorderLibraries(ids), QStringLiteral("reorder the folders")); };

  if (build.canCreate)
    a.onNewItem = [build, report] {
      // A place problem doesn't hide the action: it is still offered, and using it reports the
      // reason without creating anything. The callback stays unset only when canCreate is false.
      if (!build.placeProblem.isEmpty()) return report(refusedWith(build.placeProblem), QStringLiteral("make a new item"));
      report(build.actions->createItemIn(build.target(), build.itemTitles), QStringLiteral("make a new item"));
    };
  if (build.canImport) {
    // The flows wait on dialogs, during which this widget may go, so they get a guarded pointer.
    // Their tasks are dropped here and the coroutines run on with their own copies of self and
    // build.
    QPointer<TivroLeftSidebar> self = this;
    a.onImportSlides = [self, build] { importDocument(self, build, false); };
    a.onImportSlidesAsPictures = [self, build] { importDocument(self, build, true); };
    a.onImportText = [self, build] { importText(self, build, false); };
    a.onImportClipboard = [self, build] { importText(self, build, true); };
  }
  return a;
}

// Tries the category view first and stops if it took the item. Otherwise the item opens within the
// selected library or playlist, by its kind; without a matching selection nothing happens.
void TivroLeftSidebar::openItem(const LeftSidebarBuild& build, const SidebarItem& item) {
  TivroShellActions& sa = *build.actions;
  if (item.presentation && sa.openCategoryPresentation(*item.presentation)) return;
  if (item.isLibraryItem && build.selectedLibrary && item.presentation)
    return sa.openLibraryPresentation(*build.selectedLibrary, *item.presentation);
  if (!item.isLibraryItem && build.selectedPlaylist && item.playlistEntry)
    sa.openPlaylistEntry(*item.playlistEntry, *build.selectedPlaylist);
}

}  // namespace tivro

#include "moc_tivro_left_sidebar.cpp"
