/*
 * Turns provider state into the callbacks of the library sidebar. A refresh reads a snapshot of
 * the destination, collections and permissions, derives the actions from it and hands them to the
 * sidebar widget, where they stay until the next refresh replaces them. Changes in the listened
 * providers queue a refresh on the event loop instead of running it at once. Asynchronous actions
 * are started without being waited for, and their failures go to the log.
 */
#include "features/left_sidebar/tivro_left_sidebar.h"

#include <QTimer>
#include <QVBoxLayout>

#include "features/library_sidebar/model/library_sidebar_model.h"
#include "features/library_sidebar/ui/library_sidebar.h"
#include "platform/log/log.h"

namespace tivro {
namespace {

// The shell actions' work runs on its own; a failure is logged, never shown by the frame.
void startLogged(QCoro::Task<> task, const char* what) {
  // The lambda captures nothing and takes the task and label as parameters: a coroutine keeps its
  // parameters in its own frame, while captures would die with this temporary lambda at the first
  // suspension. The label stays a bare pointer, so it must outlive the task; the callers here pass
  // string literals.
  [](QCoro::Task<> t, const char* label) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
      logError(QString::fromLatin1(label), std::current_exception());
    }
  }(std::move(task), what);
}

}  // namespace

std::optional<WorkflowCollectionRef> LeftSidebarBuild::target() const {
  if (!actions) return std::nullopt;
  return actions->targetCollection(destination == TivroSidebarPrimaryDestination::library,
                                   destination == TivroSidebarPrimaryDestination::playlists, libraries, playlists);
}

// An active library or playlist is enough by itself. With no active collection, or with a service,
// the destination decides: library with at least one library gives true, playlists with no
// playlist gives false, and other destinations give false.
bool canImportInto(TivroSidebarPrimaryDestination destination, bool hasLibraries, bool hasPlaylists,
                   const std::optional<WorkflowCollectionRef>& active) {
  if (active && active->kind != WorkflowCollectionKind::service) return true;
  if (destination == TivroSidebarPrimaryDestination::library) return hasLibraries;
  if (destination == TivroSidebarPrimaryDestination::playlists) return hasPlaylists;
  return false;
}

// These are one-time reads that subscribe to nothing; the widget's listeners decide when to read
// again. A list without a value counts as empty, which also turns import off unless a library or
// playlist is active.
LeftSidebarBuild readLeftSidebarBuild(ProviderContainer& container) {
  LeftSidebarBuild b;
  b.destination = container.read(tivroSidebarPrimaryDestinationProvider);
  b.libraries = container.read(tivroLibrariesProvider).valueOr({});
  b.playlists = container.read(tivroPlaylistsProvider).valueOr({});
  b.active = container.read(za4SidebarActiveCollectionProvider);
  // If the active id is not in the list, for instance because the list is still empty,
  // selectedLibrary stays unset. The playlist lookup below behaves the same way.
  if (b.active && b.active->kind == WorkflowCollectionKind::library)
    for (const ContentLibrary& l : b.libraries)
      if (l.id == b.active->id) { b.selectedLibrary = l; break; }
  if (b.active && b.active->kind == WorkflowCollectionKind::playlist)
    for (const ContentPlaylist& p : b.playlists)
      if (p.id == b.active->id) { b.selectedPlaylist = p; break; }
  for (const SidebarItem& item : container.read(tivroSidebarUpcomingItemsProvider).valueOr({})) b.itemTitles << item.title;
  b.canCreate = container.read(tivroCanCreateItemProvider);
  b.canImport = canImportInto(b.destination, !b.libraries.isEmpty(), !b.playlists.isEmpty(), b.active);
  b.actions = container.read(tivroShellActionsProvider);
  return b;
}

// Letter case is ignored, so "Deck.PPTX" matches, but a path ending in ".ppt" does not.
bool isPowerPointPath(const QString& path) { return path.toLower().endsWith(QStringLiteral(".pptx")); }

TivroLeftSidebar::TivroLeftSidebar(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("tivro-left-sidebar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  build_ = readLeftSidebarBuild(container_);
  sidebar_ = new Za4LibrarySidebar(container_, actionsFor(build_), this);
  column->addWidget(sidebar_);
  // If libraries and playlists both change before control returns to the event loop, the flag lets
  // only the first change queue a timer, so one refresh covers both. The timer is bound to this
  // widget and does not fire after its destruction.
  const auto later = [this](const auto&) {
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
  };
  subs_.push_back(container_.listen(tivroSidebarPrimaryDestinationProvider, later));
  subs_.push_back(container_.listen(tivroLibrariesProvider, later));
  subs_.push_back(container_.listen(tivroPlaylistsProvider, later));
  subs_.push_back(container_.listen(za4SidebarActiveCollectionProvider, later));
  subs_.push_back(container_.listen(tivroCanCreateItemProvider, later));
  subs_.push_back(container_.listen(tivroSidebarUpcomingItemsProvider, later));
}

TivroLeftSidebar::~TivroLeftSidebar() = default;

void TivroLeftSidebar::refresh() {
  // Cleared before the read, so a change reported during the refresh queues another pass instead
  // of being dropped.
  refreshQueued_ = false;
  build_ = readLeftSidebarBuild(container_);
  sidebar_->setActions(actionsFor(build_));
}

// The callbacks hold the actions object by shared pointer and the lists by value, so they stay
// usable after build_ is replaced. They act on the state of this build, not on the state at the
// moment of the click.
Za4LibrarySidebarActions TivroLeftSidebar::actionsFor(const LeftSidebarBuild& build) {
  const std::shared_ptr<TivroShellActions> sa = build.actions;
  Za4LibrarySidebarActions a;
  a.onFocusLibrary = [sa](const ContentLibrary& l) { sa->focusLibrary(l); };
  a.onFocusPlaylist = [sa](const ContentPlaylist& p) { sa->focusPlaylist(p); };
  a.onCreateLibrary = [sa](const QString& name, const QString& icon) {
    // An empty icon string travels on as no icon.
    startLogged(sa->createLibrary(name, icon.isEmpty() ? std::nullopt : std::optional<QString>(icon)), "sidebar.createLibrary");
  };
  a.onSetLibraryIcon = [sa](const ContentLibrary& l, const QString& icon) {
    startLogged(sa->setLibraryIcon(l, icon.isEmpty() ? std::nullopt : std::optional<QString>(icon)), "sidebar.setLibraryIcon");
  };
  a.onOpenCategory = [sa](LibraryCategory category) {
    switch (category.value()) {
      case LibraryCategory::media:
      case LibraryCategory::props: return sa->openMedia();
      case LibraryCategory::stageLayouts: return sa->openStageDisplaySettings();
      case LibraryCategory::audio: return sa->openAudio();
      default: return sa->focusCategory(category);
    }
  };
  a.onSetCategory = [sa](const QString& id, LibraryCategory category) {
    startLogged(sa->setPresentationCategory(id, category), "sidebar.setCategory");
  };
  a.onMoveToLibrary = [sa](const QString& id, const ContentLibrary& l) {
    startLogged(sa->movePresentationToLibrary(id, l), "sidebar.moveToLibrary");
  };
  a.onCreatePlaylist = [sa] { startLogged(sa->createPlaylist(), "sidebar.createPlaylist"); };
  a.onRenameLibrary = [sa](const ContentLibrary& l, const QString& name) {
    startLogged(sa->renameLibrary(l, name), "sidebar.renameLibrary");
  };
  a.onRenamePlaylist = [sa](const ContentPlaylist& p, const QString& name) {
    startLogged(sa->renamePlaylist(p, name), "sidebar.renamePlaylist");
  };
  const QList<ContentLibrary> libraries = build.libraries;
  const QList<ContentPlaylist> playlists = build.playlists;
  a.onDeleteLibrary = [sa, libraries](const ContentLibrary& l) {
    startLogged(sa->deleteLibrary(l, libraries), "sidebar.deleteLibrary");
  };
  a.onDeletePlaylist = [sa, playlists](const ContentPlaylist& p) {
    startLogged(sa->deletePlaylist(p, playlists), "sidebar.deletePlaylist");
  };
  a.onAddToPlaylist = [sa](const ContentPlaylist& p, const QString& id) {
    startLogged(sa->addPresentationToPlaylist(p.id, id), "sidebar.addToPlaylist");
  };
  a.onOpenItem = [this, build](const SidebarItem& item) { openItem(build, item); };
  a.onRenameItem = [sa](const SidebarItem& item, const QString& name) {
    // The playlist entry is tested first, so an item that carries both an entry and a presentation
    // is renamed as an entry. Removal below follows the same order.
    if (item.playlistEntry) return startLogged(sa->renamePlaylistItem(*item.playlistEntry, name), "sidebar.renameItem");
    if (item.presentation) startLogged(sa->renameLibraryItem(*item.presentation, name), "sidebar.renameItem");
  };
  a.onDuplicateItem = [build](const SidebarItem& item) {
    // A playlist item is duplicated from its entry's presentation and passes its playlist id
    // along; a library item passes no id. With no source presentation nothing is started.
    std::optional<ContentPresentation> source = item.presentation;
    std::optional<QString> playlistId;
    if (item.playlistEntry) {
      source = item.playlistEntry->presentation;
      playlistId = item.playlistEntry->entry.playlistId;
    }
    if (!source) return;
    startLogged(build.actions->duplicatePresentationItem(*source, playlistId, build.itemTitles, build.libraries,
                                                         build.playlists),
                "sidebar.duplicateItem");
  };
  a.onRemoveItem = [sa](const SidebarItem& item) {
    if (item.playlistEntry) return startLogged(sa->removePlaylistItem(*item.playlistEntry), "sidebar.removeItem");
    if (item.presentation) startLogged(sa->removeLibraryItem(*item.presentation), "sidebar.removeItem");
  };
  // A search match opens within "all".
  a.onOpenMatch = [sa](const ContentPresentation& p) {
    sa->focusCategory(LibraryCategory::all);
    sa->openCategoryPresentation(p);
  };
  a.onReorderLibraries = [sa](const QStringList& ids) { startLogged(sa->reorderLibraries(ids), "sidebar.reorderLibraries"); };

  // The callback is left unset when creation is not possible, and the import callbacks below
  // follow the same rule.
  if (build.canCreate)
    a.onNewItem = [build] { startLogged(build.actions->createItemIn(build.target(), build.itemTitles), "sidebar.newItem"); };
  if (build.canImport) {
    // A guarded pointer instead of a bare this: it reads null once the widget is destroyed, which
    // can happen while an import is still running.
    QPointer<TivroLeftSidebar> self = this;
    a.onImportSlides = [self, build] { importDocument(self, build, false); };
    a.onImportSlidesAsPictures = [self, build] { importDocument(self, build, true); };
    a.onImportText = [self, build] { importText(self, build, false); };
    a.onImportClipboard = [self, build] { importText(self, build, true); };
  }
  return a;
}

void TivroLeftSidebar::openItem(const LeftSidebarBuild& build, const SidebarItem& item) {
  TivroShellActions& sa = *build.actions;
  // The category view has first claim: if openCategoryPresentation returns true, the item is open
  // and nothing else is tried. Otherwise a library item needs the selected library and a playlist
  // item the selected playlist; without it the click does nothing.
  if (item.presentation && sa.openCategoryPresentation(*item.presentation)) return;
  if (item.isLibraryItem && build.selectedLibrary && item.presentation)
    return sa.openLibraryPresentation(*build.selectedLibrary, *item.presentation);
  if (!item.isLibraryItem && build.selectedPlaylist && item.playlistEntry)
    sa.openPlaylistEntry(*item.playlistEntry, *build.selectedPlaylist);
}

}  // namespace tivro
