/*
 * Turns the data in the provider container and the sidebar's own state into one list of rows,
 * which is thrown away and made anew when either changes. Subscriptions and most state changes go
 * through queueRebuild, which joins the changes of one event-loop turn; startRename and rebuildNow
 * rebuild at once. rebuildFrom saves what must outlive the old rows, such as scroll position,
 * rename text and fold progress, then fills the new list and keeps its inputs in shown_ for the
 * next comparison. Menus and dialogs run as coroutines that wait for a choice and pass it to a
 * callback in actions_.
 */
#include "features/library_sidebar/ui/library_sidebar.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "features/library_sidebar/ui/library_icon_grid.h"
#include "features/library_sidebar/ui/library_sidebar_inputs.h"
#include "features/library_sidebar/ui/library_sidebar_parts.h"
#include "features/library_sidebar/ui/store_failure_banner.h"
#include "shared/database/library_damage_state.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_views.h"

namespace tivro {

// The container is held by reference and the subscriptions are members, so the container must
// outlive the sidebar.
Za4LibrarySidebar::Za4LibrarySidebar(ProviderContainer& container, Za4LibrarySidebarActions actions, QWidget* parent)
    : Za4Widget(parent), container_(container), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("za4-library-sidebar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);
  search_ = new Za4SearchField(QStringLiteral("Filter library and folders"), {}, this);
  search_->setObjectName(QStringLiteral("za4-sidebar-search"));
  search_->setOnChanged([this](const QString& text) { setQuery(text); });
  column->addWidget(search_);
  column->addWidget(new StoreFailureBanner(container_, StoreFailureSource::library, this));
  writeBlock_ = new Za4ErrorLine({}, 14, this);
  writeBlock_->setObjectName(QStringLiteral("za4-sidebar-cannot-change"));
  writeBlock_->setLiveRegion(true);
  writeBlock_->setContentsMargins(8, 4, 8, 4);
  writeBlock_->hide();
  column->addWidget(writeBlock_);

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  // Scrolling is what brings further chunks of a long item list into being.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillPendingRows(); });
  column->addWidget(scroll_, 1);

  auto* footer = new QHBoxLayout;
  footer->setSpacing(6);
  auto* newPlaylist = newPlaylist_ =
      new Za4Button(QStringLiteral("New playlist"), Za4ButtonKind::gray, Za4ControlSize::small, this);
  newPlaylist->setObjectName(QStringLiteral("za4-sidebar-new-playlist"));
  newPlaylist->setIcon(TivroIcons::plus);
  // The callback is looked up at the tap, not captured here, so a record given later to setActions
  // is the one used.
  newPlaylist->setOnTap([this] {
    if (actions_.onCreatePlaylist) actions_.onCreatePlaylist();
  });
  addButton_ = new Za4IconButton(TivroIcons::importItem, QStringLiteral("Add or import item"), Za4ControlSize::small,
                                 this);
  addButton_->setObjectName(QStringLiteral("za4-sidebar-add"));
  addButton_->setOnTap([this] {
    if (actions_.onNewItem) openAddMenu();
  });
  addButton_->setEnabled(bool(actions_.onNewItem));
  footer->addWidget(newPlaylist);
  footer->addStretch(1);
  footer->addWidget(addButton_);
  column->addLayout(footer);

  // This comes last because rebuildFrom uses the scroll area, the playlist button and the error
  // line without checking them. Subscribing before the first read means no change can fall between
  // the two; a rebuild queued meanwhile finds its flag cleared and does nothing.
  watchInputs();
  rebuild();
}

void Za4LibrarySidebar::setActions(Za4LibrarySidebarActions actions) {
  // The old answer has to be taken before the record is replaced, or there would be nothing to
  // compare with.
  const bool offeredImport = offersImport();
  actions_ = std::move(actions);
  addButton_->setEnabled(bool(actions_.onNewItem));
  // The rows call the actions when they are used; only the empty folder's Import button
  // depends on which are given.
  if (offersImport() != offeredImport) scheduleRebuild();
}

bool Za4LibrarySidebar::offersImport() const {
  return actions_.onImportSlides || actions_.onImportSlidesAsPictures || actions_.onImportText ||
         actions_.onImportClipboard;
}

Za4LibrarySidebar::~Za4LibrarySidebar() {
  if (renameField_) renameField_->disarm();
}

// The callbacks ignore the value they are given: the rebuild reads all inputs again, so three
// answers in one turn still cost one read.
void Za4LibrarySidebar::watchInputs() {
  const auto later = [this](const auto&) { scheduleDataRebuild(); };
  subs_.push_back(container_.listen(tivroLibrariesProvider, later));
  subs_.push_back(container_.listen(tivroPlaylistsProvider, later));
  subs_.push_back(container_.listen(libraryDamageProvider, later));
  subs_.push_back(container_.listen(za4SidebarActiveCollectionProvider, later));
  subs_.push_back(container_.listen(za4ActivePlaylistEntryIdProvider, later));
  subs_.push_back(container_.listen(za4OpenItemOnAirProvider, later));
  subs_.push_back(container_.listen(za4LibraryCategoryCountsProvider, later));
  subs_.push_back(container_.listen(za4LibraryCategoryProblemsProvider, later));
  subs_.push_back(container_.listen(za4FolderCountsProvider, later));
  subs_.push_back(container_.listen(tivroSidebarUpcomingItemsProvider, later));
  subs_.push_back(container_.listen(activePresentationIdProvider, later));
  // Kept alive so that it goes on recording what the operator opens.
  subs_.push_back(container_.listen(recentPresentationIdsProvider, [](const auto&) {}));
}

void Za4LibrarySidebar::scheduleRebuild() {
  // This flag makes the queued turn skip the comparison of inputs, which can't see a change in
  // state_. It stays set if a data rebuild is already queued, so that rebuild then goes through as
  // well.
  stateChanged_ = true;
  queueRebuild();
}

void Za4LibrarySidebar::scheduleDataRebuild() { queueRebuild(); }

void Za4LibrarySidebar::queueRebuild() {
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  // The zero timer runs after the current handler has returned, and having the sidebar as its
  // context cancels it if the sidebar is destroyed first.
  QTimer::singleShot(0, this, [this] {
    // A direct rebuild in the meantime has cleared the flag and already shows the latest data.
    if (!rebuildQueued_) return;
    std::shared_ptr<const Inputs> read = readInputs();
    // Several sources answer at start-up, often with what was already read.
    if (!stateChanged_ && shown_ && *read == *shown_) {
      rebuildQueued_ = false;
      return;
    }
    rebuildFrom(std::move(read));
  });
}

void Za4LibrarySidebar::rebuildNow() { rebuild(); }

// Gives nullptr both for an unknown key and for a row that has been deleted since, as the map
// holds QPointers.
QWidget* Za4LibrarySidebar::row(const QString& key) const {
  const auto it = byKey_.constFind(key);
  return it == byKey_.constEnd() ? nullptr : it->data();
}

void Za4LibrarySidebar::setQuery(const QString& query) {
  // Also ends the second call if setting the field's text below reports the change back to this
  // method.
  if (state_.query == query) return;
  state_.query = query;
  if (search_->text() != query) search_->setText(query);
  // The search sources are watched only while searching.
  const QString text = searchText();
  // A query of spaces only trims to nothing and counts as no search, so both subscriptions are
  // dropped.
  if (text.isEmpty()) {
    searchSub_.reset();
    sourceSub_.reset();
  } else {
    if (!sourceSub_)
      sourceSub_ = container_.listen(za4LibrarySearchSourceProvider, [this](const auto&) { scheduleDataRebuild(); });
    // Compared by the trimmed, lower-case text: going from "Psalm" to "psalm " keeps the running
    // search, though the rows are still made again. After a cleared query the subscription is
    // gone, so the same text typed again starts a new one.
    if (!searchSub_ || searchSubText_ != text) {
      searchSubText_ = text;
      searchSub_.reset();
      searchSub_ = container_.listen(presentationTextSearchProvider(text), [this](const auto&) { scheduleDataRebuild(); });
    }
  }
  scheduleRebuild();
}

std::shared_ptr<const Za4LibrarySidebar::Inputs> Za4LibrarySidebar::readInputs() const {
  return std::make_shared<const Inputs>(
      readSidebarInputs(container_, searching() ? std::optional(searchText()) : std::nullopt));
}

void Za4LibrarySidebar::rebuild() { rebuildFrom(readInputs()); }

void Za4LibrarySidebar::rebuildFrom(std::shared_ptr<const Inputs> read) {
  // Cleared first, so a timer still waiting from an earlier request does nothing, and a change
  // arriving while the rows are built can queue a new turn.
  rebuildQueued_ = false;
  stateChanged_ = false;
  // The field goes away with the old rows, so what has been typed is saved before that.
  if (renameField_) {
    renameText_ = renameField_->text();
    renameField_->disarm();
  }
  // Read before the old list is taken out, since the scroll bar's range follows the widget inside.
  const int scrollAt = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
  byKey_.clear();
  defaultFolderRow_.clear();
  // A fold caught halfway, say at 0.4, hands on that value. Without a fold widget the value is 1
  // if a collection was unfolded and 0 if none was.
  foldValue_ = fold_ ? fold_->value() : (foldKey_.isEmpty() ? 0.0 : 1.0);
  const QString lastFold = foldKey_;
  foldKey_.clear();
  fold_.clear();
  // The rows still to be built belonged to the old list, and so did the marker standing in for
  // them.
  pending_.reset();
  // Rows go into a fresh list that is laid out once when it is shown; the old list may hold
  // the row whose handler asked for this rebuild, so it goes on the next turn.
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  list_ = new Za4Widget;
  list_->setAutoFillBackground(false);
  rows_ = new QVBoxLayout(list_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(1);
  // Stored before the reference is taken, so that the inputs stay alive for as long as the rows
  // are being made from them.
  shown_ = std::move(read);
  const Inputs& in = *shown_;
  lastFoldKey_ = lastFold;
  if (searching()) addMatches(in);
  addCategories(in, SidebarCategoryGroup::browse);
  addCategories(in, SidebarCategoryGroup::goTo);
  addFolders(in);
  addPlaylists(in);
  // Unlike the rows, this button survives a rebuild, so its enabled state and tooltip are set
  // afresh before drawOffForWrites; otherwise those of the last rebuild would linger.
  newPlaylist_->setEnabled(in.playlistsProblem.isEmpty());
  newPlaylist_->setToolTip({});
  drawOffForWrites(newPlaylist_, in);
  writeBlock_->setMessage(in.writeProblem);
  writeBlock_->setVisible(!in.writeProblem.isEmpty());
  // Takes up the spare height, so a short list stays packed at the top.
  rows_->addStretch(1);
  scroll_->setWidget(list_);
  // The scroll area turns filling on; the rows lie on the sidebar's own background.
  list_->setAutoFillBackground(false);
  // Waits a turn for the new list to be laid out. A scroll bar clamps its value to its range, so
  // setting 600 while the range is still 0 to 0 would end at 0. The fill is called directly
  // because an unchanged value sends no signal.
  QTimer::singleShot(0, this, [this, scrollAt] {
    scroll_->verticalScrollBar()->setValue(scrollAt);
    fillPendingRows();
  });
}

// Header and button are owned by the list once they are in its layout; a null button leaves the
// title alone on the line.
void Za4LibrarySidebar::addSectionHeader(const QString& title, QWidget* button) {
  auto* header = new Za4Widget;
  auto* line = new QHBoxLayout(header);
  line->setContentsMargins(8, 10, 4, 2);
  auto* text = new Za4TextView(title, Za4Type::labelStrong, &Za4Colors::text3, header);
  text->setAccessibleName(title);
  text->setAccessibleDescription(QStringLiteral("heading"));
  line->addWidget(text, 1);
  if (button) line->addWidget(button);
  rows_->addWidget(header);
}

void Za4LibrarySidebar::addNote(const QString& text) {
  auto* note = new Za4TextView(text, Za4Type::callout, &Za4Colors::text3);
  note->setContentsMargins(8, 4, 8, 4);
  rows_->addWidget(note);
}

void Za4LibrarySidebar::openAddMenu(QWidget* anchor) {
  if (!anchor) anchor = addButton_;
  if (!anchor || !anchor->isVisible()) return;
  // The footer button sits at the right edge, so its menu starts from the bottom right corner;
  // other anchors use the bottom left one.
  const QPoint at = anchor == addButton_ ? anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()))
                                         : anchor->mapToGlobal(QPoint(0, anchor->height()));
  runAddMenu(this, at);
}

void Za4LibrarySidebar::openNewFolderDialog() { runNewFolderDialog(this); }

// Static, with its arguments by value, because the sidebar may be destroyed while the menu is
// open. The QPointer then turns null and the coroutine ends without touching it. The actions are
// read again after the wait, so a record replaced meanwhile is honoured.
QCoro::Task<> Za4LibrarySidebar::runAddMenu(QPointer<Za4LibrarySidebar> self, QPoint at) {
  auto entries = addMenuEntries(self->actions_);
  auto choosing = showTivroContextMenu<AddAction>(self, at, entries);
  const std::optional<AddAction> choice = co_await std::move(choosing);
  if (!self || !choice) co_return;
  runAddAction(self->actions_, *choice);
}

QCoro::Task<> Za4LibrarySidebar::runNewFolderDialog(QPointer<Za4LibrarySidebar> self) {
  auto asking = showZa4NewLibraryDialog(self);
  const std::optional<NewLibraryAnswer> answer = co_await std::move(asking);
  if (!self || !answer) co_return;
  if (self->actions_.onCreateLibrary) self->actions_.onCreateLibrary(answer->name, answer->icon);
}

// Takes the folder by value: the caller's copy lives in a local that is gone before the popover
// answers.
QCoro::Task<> Za4LibrarySidebar::runIconPicker(QPointer<Za4LibrarySidebar> self, ContentLibrary library, QPoint at) {
  auto picking = pickLibraryIcon(self, at, library.iconName);
  const std::optional<QString> picked = co_await std::move(picking);
  if (!self || !picked) co_return;
  if (self->actions_.onSetLibraryIcon) self->actions_.onSetLibraryIcon(library, *picked);
}

QCoro::Task<> Za4LibrarySidebar::runItemMenu(QPointer<Za4LibrarySidebar> self, SidebarItem item, QPoint at,
                                             bool currentOrLive, bool isHeader) {
  const auto active = self->container_.read(za4SidebarActiveCollectionProvider);
  const bool inCategory = active && active->kind == WorkflowCollectionKind::category;
  auto entries = itemMenuEntries(item, currentOrLive, isHeader, inCategory, self->libraryCanChange());
  // A menu with nothing that can be chosen isn't opened.
  if (!tivroMenuOffersAny(entries)) co_return;
  auto choosing = showTivroContextMenu<ItemAction>(self, at, entries);
  const std::optional<ItemAction> choice = co_await std::move(choosing);
  if (!self || !choice) co_return;
  self->chooseItemAction(item, *choice);
}

QCoro::Task<> Za4LibrarySidebar::runCollectionMenu(QPointer<Za4LibrarySidebar> self, QString rowKey, bool isFolder,
                                                   QPoint at) {
  // Every choice of this menu would change the library.
  if (!self->libraryCanChange()) co_return;
  auto entries = collectionMenuEntries(isFolder);
  auto choosing = showTivroContextMenu<CollectionAction>(self, at, entries);
  const std::optional<CollectionAction> choice = co_await std::move(choosing);
  if (!self || !choice) co_return;
  self->chooseCollectionAction(rowKey, *choice, at);
}

QCoro::Task<> Za4LibrarySidebar::runKindMenu(QPointer<Za4LibrarySidebar> self, QString folderId, QPoint at) {
  auto entries = folderKindMenuEntries();
  auto choosing = showTivroContextMenu<int>(self, at, entries);
  const std::optional<int> choice = co_await std::move(choosing);
  if (!self || !choice) co_return;
  std::optional<LibraryCategory> kind;
  // Choice 0 means no kind, and the kinds follow from 1, so choice 1 is kFolderKinds[0].
  if (*choice > 0) kind = LibraryCategory(kFolderKinds[*choice - 1]);
  self->chooseFolderKind(folderId, kind);
}

void Za4LibrarySidebar::chooseItemAction(const SidebarItem& item, ItemAction action) {
  if (action == ItemAction::rename) return startRename(QStringLiteral("item:") + item.id);
  runItemAction(actions_, item, action);
}

void Za4LibrarySidebar::chooseCollectionAction(const QString& rowKey, CollectionAction action, QPoint globalPoint) {
  // Read anew, as the menu may have been open for a while; if the id is no longer there, nothing
  // happens.
  const Inputs in = readSidebarInputs(container_, std::nullopt);
  const bool isFolder = rowKey.startsWith(QLatin1String("library:"));
  // Takes everything after the first colon, so "library:a:b" gives "a:b" and ids may contain
  // colons.
  const QString id = rowKey.section(QLatin1Char(':'), 1);
  if (action == CollectionAction::rename) return startRename(rowKey);
  if (isFolder) {
    for (const ContentLibrary& library : in.libraries) {
      if (library.id != id) continue;
      if (action == CollectionAction::changeIcon) runIconPicker(this, library, globalPoint);
      else if (actions_.onDeleteLibrary) actions_.onDeleteLibrary(library);
      return;
    }
    return;
  }
  for (const ContentPlaylist& playlist : in.playlists)
    if (playlist.id == id && action == CollectionAction::remove && actions_.onDeletePlaylist)
      return actions_.onDeletePlaylist(playlist);
}

void Za4LibrarySidebar::chooseFolderKind(const QString& folderId, std::optional<LibraryCategory> kind) {
  // Kind and sort order share one folder id, so choosing a kind in another folder drops the sort
  // order, which would otherwise move along to it.
  if (state_.filterFolderId && *state_.filterFolderId != folderId) state_.sortByTitle = false;
  state_.filterFolderId = folderId;
  state_.folderKind = kind;
  scheduleRebuild();
}

void Za4LibrarySidebar::toggleFolderSort(const QString& folderId) {
  // With folder A sorted, toggling B finds B unsorted: A's kind is cleared, the id becomes B and
  // sorting stays on. Toggling B again turns it off.
  const bool shownAz = state_.sortByTitle && state_.filterFolderId == folderId;
  if (state_.filterFolderId && *state_.filterFolderId != folderId) state_.folderKind.reset();
  state_.filterFolderId = folderId;
  state_.sortByTitle = !shownAz;
  scheduleRebuild();
}

bool Za4LibrarySidebar::libraryCanChange() const { return !container_.read(libraryDamageProvider); }

void Za4LibrarySidebar::startRename(const QString& rowKey) {
  if (!libraryCanChange()) return;
  state_.renamingKey = rowKey;
  renameText_.clear();
  // Done at once rather than queued; a row whose menu or handler led here is only deleted on a
  // later turn.
  rebuild();
}

void Za4LibrarySidebar::finishRename(const QString& key, const std::optional<QString>& name) {
  // A field may report its end more than once, or after another row's rename has begun; only the
  // key being renamed is let through, and only once.
  if (state_.renamingKey != key) return;
  state_.renamingKey.reset();
  renameText_.clear();
  const Inputs in = readSidebarInputs(container_, std::nullopt);
  const QString id = key.section(QLatin1Char(':'), 1);
  // No name means the rename was given up: the state is cleared and the rows return without a
  // callback.
  if (name) {
    if (key.startsWith(QLatin1String("item:"))) {
      for (const SidebarItem& item : in.items.valueOr({}))
        if (item.id == id && actions_.onRenameItem) actions_.onRenameItem(item, *name);
    } else if (key.startsWith(QLatin1String("library:"))) {
      for (const ContentLibrary& library : in.libraries)
        if (library.id == id && actions_.onRenameLibrary) actions_.onRenameLibrary(library, *name);
    } else if (key.startsWith(QLatin1String("playlist:"))) {
      for (const ContentPlaylist& playlist : in.playlists)
        if (playlist.id == id && actions_.onRenamePlaylist) actions_.onRenamePlaylist(playlist, *name);
    }
  }
  scheduleRebuild();
}

void Za4LibrarySidebar::setDraggingItem(bool dragging) {
  state_.draggingItem = dragging;
  // Shown or hidden in place, without a rebuild, so the rows stay as they are when a drag starts
  // or ends.
  if (defaultFolderRow_) defaultFolderRow_->setVisible(dragging || defaultFolderShownAnyway_);
}

}  // namespace tivro

#include "moc_library_sidebar.cpp"
