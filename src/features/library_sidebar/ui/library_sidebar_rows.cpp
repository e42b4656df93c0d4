// The sections and rows of the library sidebar.
#include <QPointer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "features/library_sidebar/ui/library_sidebar_inputs.h"
#include "features/library_sidebar/ui/library_sidebar_parts.h"
#include "shared/database/library_damage_state.h"
#include "shared/utils/error_words.h"
#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

// These words are the prefixes of the row keys. acceptsDrop and drop test for them literally, as
// do the keys built in addFolders and addPlaylists, so a changed spelling has to be changed there
// too.
QString kindName(WorkflowCollectionKind kind) {
  switch (kind) {
    case WorkflowCollectionKind::library: return QStringLiteral("library");
    case WorkflowCollectionKind::playlist: return QStringLiteral("playlist");
    case WorkflowCollectionKind::category: return QStringLiteral("category");
    case WorkflowCollectionKind::service: break;
  }
  return QStringLiteral("service");
}

// A library with id 42 gets “library:42”. Readers take everything after the first colon, so an id
// that has a colon of its own still comes back whole.
QString collectionKeyOf(const WorkflowCollectionRef& ref) { return kindName(ref.kind) + QLatin1Char(':') + ref.id; }

QColor sidebarTypeColor(const QWidget* w, const SidebarItem& item) {
  return za4Color(presentationTypeColor(upcomingItemType(item), Za4Theme::of(w).c().groups));
}

// A small text block inside a dashed outline.
QWidget* sidebarPanel(const QString& title, const QString& message, QWidget* action, TivroGlyph glyph = 0) {
  // The panel has no parent yet; the layout it is added to gives it one. The glyph and the action
  // are left out when they are 0 or null, and an action passed in becomes the panel's child.
  auto* panel = new SidebarDashedPanel;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(4);
  if (glyph) column->addWidget(new Za4GlyphView(glyph, 16, &Za4Colors::danger));
  column->addWidget(new Za4TextView(title, Za4Type::bodyStrong));
  auto* text = new Za4TextView(message, Za4Type::callout, &Za4Colors::text2);
  text->setWrap(true);
  column->addWidget(text);
  if (action) column->addWidget(action, 0, Qt::AlignLeft);
  return panel;
}

}  // namespace

void drawOffForWrites(QWidget* control, const Za4LibrarySidebar::Inputs& in) {
  // Only switches off. A control that is disabled for another reason stays disabled when writing
  // is possible.
  if (in.writeProblem.isEmpty()) return;
  control->setEnabled(false);
  control->setToolTip(in.writeProblem);
}

// Takes one snapshot, so that the rows of a build agree with each other. A list that is still
// loading has neither value nor error and leaves both its fields empty. A list with both fills
// both, and the sections then look at the problem first.
Za4LibrarySidebar::Inputs readSidebarInputs(ProviderContainer& c, const std::optional<QString>& searchText) {
  Za4LibrarySidebar::Inputs in;
  const auto libraries = c.read(tivroLibrariesProvider);
  const auto playlists = c.read(tivroPlaylistsProvider);
  // A list that couldn't be read is told where it would be, never shown as an empty one.
  if (libraries.hasValue()) in.libraries = *libraries.value();
  if (const AsyncError* error = libraries.error())
    in.librariesProblem = errorInWords(error->exception, QStringLiteral("The folders could not be read."));
  if (playlists.hasValue()) in.playlists = *playlists.value();
  if (const AsyncError* error = playlists.error())
    in.playlistsProblem = errorInWords(error->exception, QStringLiteral("The playlists could not be read."));
  if (const auto block = c.read(libraryDamageProvider)) in.writeProblem = block->reason;
  in.active = c.read(za4SidebarActiveCollectionProvider);
  in.activeEntryId = c.read(za4ActivePlaylistEntryIdProvider);
  in.openPresentationId = c.read(activePresentationIdProvider);
  in.onAir = c.read(za4OpenItemOnAirProvider);
  in.categoryCounts = c.read(za4LibraryCategoryCountsProvider);
  in.categoryProblems = c.read(za4LibraryCategoryProblemsProvider);
  in.folderCounts = c.read(za4FolderCountsProvider);
  in.items = c.read(tivroSidebarUpcomingItemsProvider);
  // The search source and the text matches are read only during a search. Until the text search
  // answers, its set is empty and matches come from titles alone.
  if (searchText) {
    in.searchSource = c.read(za4LibrarySearchSourceProvider);
    in.textMatches = c.read(presentationTextSearchProvider(*searchText)).valueOr({});
  }
  return in;
}

// The snapshot is thrown away. What counts is that the providers needed without a search have each
// been read once.
void Za4LibrarySidebar::startReading(ProviderContainer& container) { (void)readSidebarInputs(container, std::nullopt); }

void Za4LibrarySidebar::addMatches(const Inputs& in) {
  // Titles are lowered before the comparison, so this text has to be lower case already. One test
  // covers title and text matches, so a presentation found both ways is listed once.
  const QString text = searchText();
  QList<ContentPresentation> matches;
  for (const ContentPresentation& p : in.searchSource)
    if (p.title.toLower().contains(text) || in.textMatches.contains(p.id)) matches << p;
  // Leaving before the header keeps an empty “Matches” section out of the list.
  if (matches.isEmpty()) return;
  addSectionHeader(QStringLiteral("Matches"));
  for (qsizetype i = 0; i < std::min<qsizetype>(matches.size(), kSidebarMatchLimit); ++i) {
    const ContentPresentation p = matches[i];
    auto* rowWidget = new Za4TreeChildRow(presentationTypeIcon(p.type), presentationTitle(p), QColor());
    rowWidget->setHideBar(true);
    rowWidget->setIconColor(za4Color(presentationTypeColor(p.type, Za4Theme::of(this).c().groups)));
    // The prefix keeps this row apart from the “item:” row the same presentation may have further
    // down.
    const QString key = QStringLiteral("match:") + p.id;
    rowWidget->setBoxKey(key);
    // The presentation that is already open gets no tap handler. If none is open, the empty
    // optional differs from each id and the rows can all be tapped.
    if (in.openPresentationId != p.id)
      rowWidget->setOnTap([this, p] {
        if (actions_.onOpenMatch) actions_.onOpenMatch(p);
      });
    byKey_.insert(key, rowWidget);
    rows_->addWidget(rowWidget);
  }
  // The rest is only counted. If the limit were 8, 11 matches would give 8 rows and “3 more, keep
  // typing to narrow”.
  if (matches.size() > kSidebarMatchLimit)
    addNote(QString::number(matches.size() - kSidebarMatchLimit) + QStringLiteral(" more, keep typing to narrow"));
}

// Adds the rows of one group, skipping the others. “Browse” gets its heading at once, but “Go to”
// waits until a row passes the search, so its heading does not stand over nothing. “Go to” rows
// are plain links, while “Browse” rows are collections that can unfold.
void Za4LibrarySidebar::addCategories(const Inputs& in, SidebarCategoryGroup group) {
  bool headed = false;
  if (group == SidebarCategoryGroup::browse) {
    addSectionHeader(QStringLiteral("Browse"));
    headed = true;
  }
  for (const SidebarCategoryRow& entry : sidebarCategoryRows()) {
    if (entry.group != group) continue;
    const LibraryCategory category = entry.category;
    const std::optional<qint64> count = in.categoryCounts.value(category.value());
    if (group == SidebarCategoryGroup::goTo) {
      if (!entry.label.toLower().contains(searchText())) continue;
      if (!headed) addSectionHeader(QStringLiteral("Go to"));
      headed = true;
      auto* rowWidget = new Za4TreeRow(entry.glyph, entry.label);
      rowWidget->setExpandable(false);
      rowWidget->setTrailingText(count ? std::optional(za4CountLabel(*count)) : std::nullopt);
      rowWidget->setTrailingIcon(TivroIcons::goTo);
      const QString key = QStringLiteral("category:") + category.id();
      rowWidget->setBoxKey(key);
      rowWidget->setOnTap([this, category] {
        if (actions_.onOpenCategory) actions_.onOpenCategory(category);
      });
      byKey_.insert(key, rowWidget);
      rows_->addWidget(rowWidget);
      // A failed count adds a panel under the row instead of replacing it, so the category can
      // still be opened.
      if (const auto problem = in.categoryProblems.constFind(category.value()); problem != in.categoryProblems.cend())
        rows_->addWidget(makeUnreadablePanel(entry.label.toLower(), *problem));
      continue;
    }
    auto* rowWidget = new Za4TreeRow(entry.glyph, entry.label);
    if (count) rowWidget->setTrailingText(za4CountLabel(*count));
    // addCollection may delete the row when it doesn't match the search, so the row must not be
    // used after this call.
    addCollection(in, {.id = category.id(), .name = entry.label, .kind = WorkflowCollectionKind::category}, entry.label,
                  rowWidget, category);
  }
}

void Za4LibrarySidebar::addFolders(const Inputs& in) {
  auto* addFolder = new Za4IconButton(TivroIcons::folderAdd, QStringLiteral("New folder"), Za4ControlSize::mini);
  addFolder->setObjectName(QStringLiteral("za4-sidebar-new-folder"));
  addFolder->setOnTap([this] { openNewFolderDialog(); });
  addSectionHeader(QStringLiteral("Folders"), addFolder);
  drawOffForWrites(addFolder, in);
  // Returning here avoids the “No folders yet” note at the end, which would be untrue of a list
  // that couldn't be read.
  if (!in.librariesProblem.isEmpty()) {
    addFolder->setEnabled(false);
    rows_->addWidget(makeUnreadablePanel(QStringLiteral("folders"), in.librariesProblem));
    return;
  }
  // The default folder is shown as “Unsorted” with an inbox glyph. It can't be renamed, dragged or
  // opened for a menu, but it still takes drops.
  const std::optional<ContentLibrary> defaultFolder = defaultLibraryOf(in.libraries);
  int shown = 0;
  for (const ContentLibrary& library : in.libraries) {
    const bool isDefault = defaultFolder && defaultFolder->id == library.id;
    const QString key = QStringLiteral("library:") + library.id;
    std::optional<qint64> count;
    // No counts at all means they are still loading, and no number is shown. Once they are there,
    // a folder missing from them has 0 items.
    if (in.folderCounts) count = in.folderCounts->value(library.id, 0);
    const QString title = isDefault ? QStringLiteral("Unsorted") : library.name;
    auto* rowWidget = new Za4TreeRow(isDefault ? TivroIcons::inbox : libraryIconGlyph(library.iconName), title);
    if (!isDefault && library.colorValue) rowWidget->setIconColor(QColor::fromRgba(QRgb(*library.colorValue)));
    if (count) rowWidget->setTrailingText(za4CountLabel(*count));
    // The ref keeps the stored name even where the row says “Unsorted”.
    const WorkflowCollectionRef ref{.id = library.id, .name = library.name, .kind = WorkflowCollectionKind::library};
    if (!isDefault) {
      rowWidget->setOnDoubleTap([this, key] { startRename(key); });
      rowWidget->setOnContextMenu([this, key](const QPoint& at) {
        if (state_.renamingKey != key) runCollectionMenu(this, key, true, at);
      });
    }
    // False means the row was filtered out and deleted, so everything that touches it comes after
    // this check.
    if (!addCollection(in, ref, title, rowWidget, std::nullopt)) continue;
    makeDropTarget(rowWidget, key);
    if (!isDefault && state_.renamingKey != key)
      makeDraggable(rowWidget, {.library = library}, libraryIconGlyph(library.iconName), title);
    if (isDefault) {
      defaultFolderRow_ = rowWidget;
      // The default folder is shown when it is active or holds items. With no count yet,
      // value_or(1) keeps it in view; a known count of 0 on an inactive folder hides it.
      defaultFolderShownAnyway_ = (in.active && in.active->kind == WorkflowCollectionKind::library &&
                                   in.active->id == library.id) ||
                                  count.value_or(1) > 0;  // also while the counts load
      // Hidden is not removed: the row stays in the list with its drop target, so it can be shown
      // during an item drag.
      rowWidget->setVisible(state_.draggingItem || defaultFolderShownAnyway_);
      // A hidden default folder is not counted, so a library with no other folder still gets the
      // “No folders yet” note.
      if (!defaultFolderShownAnyway_) continue;
    }
    ++shown;
  }
  if (shown == 0) addNote(searching() ? QStringLiteral("No matches") : QStringLiteral("No folders yet"));
}

void Za4LibrarySidebar::addPlaylists(const Inputs& in) {
  auto* add = new Za4IconButton(TivroIcons::plus, QStringLiteral("New playlist"), Za4ControlSize::mini);
  add->setObjectName(QStringLiteral("za4-sidebar-new-playlist-header"));
  add->setOnTap([this] {
    if (actions_.onCreatePlaylist) actions_.onCreatePlaylist();
  });
  addSectionHeader(QStringLiteral("Playlists"), add);
  drawOffForWrites(add, in);
  // As with the folders, a failed read shows its reason and returns before the note about an empty
  // list.
  if (!in.playlistsProblem.isEmpty()) {
    add->setEnabled(false);
    rows_->addWidget(makeUnreadablePanel(QStringLiteral("playlists"), in.playlistsProblem));
    return;
  }
  int shown = 0;
  for (const ContentPlaylist& playlist : in.playlists) {
    const QString key = QStringLiteral("playlist:") + playlist.id;
    auto* rowWidget = new Za4TreeRow(TivroIcons::playlist, playlist.name);
    rowWidget->setOnDoubleTap([this, key] { startRename(key); });
    rowWidget->setOnContextMenu([this, key](const QPoint& at) {
      if (state_.renamingKey != key) runCollectionMenu(this, key, false, at);
    });
    const WorkflowCollectionRef ref{.id = playlist.id, .name = playlist.name, .kind = WorkflowCollectionKind::playlist};
    // A playlist that doesn't match is deleted here, before it could become a drop target. Unlike
    // folders, playlist rows are drop targets but not draggable.
    if (!addCollection(in, ref, playlist.name, rowWidget, std::nullopt)) continue;
    makeDropTarget(rowWidget, key);
    ++shown;
  }
  if (shown == 0) addNote(searching() ? QStringLiteral("No matches") : QStringLiteral("No playlists yet"));
}

// Adds a collection's row and, for the active one, its items below it in a fold. It takes over
// rowWidget, which must be a Za4TreeRow because of the unchecked cast. True means the row is in
// the list; false means nothing matched the search and the row has been deleted.
bool Za4LibrarySidebar::addCollection(const Inputs& in, const WorkflowCollectionRef& ref, const QString& title,
                                      QWidget* rowWidget, const std::optional<LibraryCategory>& category) {
  auto* tree = static_cast<Za4TreeRow*>(rowWidget);
  const QString key = collectionKeyOf(ref);
  const bool active = in.active && in.active->kind == ref.kind && in.active->id == ref.id;
  // Only the active collection can be unfolded, so at most one is open. collapsedCollectionId
  // remembers that the user folded it while it stayed active.
  const bool unfolded = active && state_.collapsedCollectionId != ref.id;
  const bool titleMatches = sidebarMatches(title, state_.query);
  const bool isFolder = ref.kind == WorkflowCollectionKind::library;
  const QList<SidebarItem>* all = active ? in.items.value() : nullptr;
  // A matching title keeps the items regardless of the search; otherwise each item has to match.
  // Searching “grace”, a folder “Grace” keeps its whole list, and an active folder “Hymns” stays
  // for its item “Amazing Grace”. An inactive “Hymns” goes, because items are only known for the
  // active collection.
  const QList<SidebarItem> remaining = all ? remainingItems(in, ref.id, titleMatches, *all, isFolder) : QList<SidebarItem>{};
  if (!titleMatches && remaining.isEmpty()) {
    delete rowWidget;
    return false;
  }
  tree->setBoxKey(key);
  tree->setExpanded(unfolded);
  tree->setSelected(active);
  // The loaded items supply the number when no folder counts are there. The whole list is counted,
  // not the part left by a filter.
  if (active && all && !category && ref.kind != WorkflowCollectionKind::playlist && !in.folderCounts)
    tree->setTrailingText(QString::number(all->size()));
  if (active && all && category && !in.categoryCounts.value(category->value()))
    tree->setTrailingText(QString::number(all->size()));
  // A row being renamed gets the field and no tap or toggle handlers, so a click in it can't
  // select or fold the collection.
  if (state_.renamingKey == key) {
    tree->setRenameField(makeRenameField(key, title));
  } else {
    // The gate is kept under the row's key, not in the row. A first tap schedules a rebuild, and
    // the new row then carries on with the same gate.
    std::shared_ptr<Za4DoubleTapGate>& gate = tapGates_[key];
    if (!gate) gate = std::make_shared<Za4DoubleTapGate>(this);
    tree->setTapGate(gate);
    tree->setOnTap([this, ref, active] { tapCollection(ref, active); });
    // On an inactive row the chevron selects, just like a tap. On the active one it flips the
    // fold. The captured flags describe this build, so the rebuild is needed to give the row fresh
    // ones.
    tree->setOnToggle([this, ref, active, unfolded] {
      if (!active) return tapCollection(ref, false);
      if (unfolded) state_.collapsedCollectionId = ref.id;
      else state_.collapsedCollectionId.reset();
      scheduleRebuild();
    });
  }
  // “All” and “recent” are not types an item could be given, so they take no drops. acceptsDrop
  // narrows the choice further when something is dragged over the row.
  if (category && category->presentationTypes() && category->value() != LibraryCategory::all &&
      category->value() != LibraryCategory::recent)
    makeDropTarget(rowWidget, key);
  byKey_.insert(key, rowWidget);
  rows_->addWidget(rowWidget);
  // The items open in a fold; folding with the chevron plays it closed before they go.
  const bool wasUnfolded = lastFoldKey_ == key;
  // True only for a collection that was open in the last build and has just been folded by the
  // user. It gets its items once more, so that there is something to animate shut. A collection
  // that lost the active state has no items to show and simply closes.
  const bool folding =
      !unfolded && active && wasUnfolded && state_.collapsedCollectionId == ref.id && foldValue_ > 0;
  if (!unfolded && !folding) return true;
  auto* block = new Za4Widget;
  block->setObjectName(QStringLiteral("items:") + key);
  auto* blockRows = new QVBoxLayout(block);
  blockRows->setContentsMargins(0, 0, 0, 0);
  blockRows->setSpacing(1);
  // The helpers add to rows_, so it points at the fold's own layout for a while. It is put back
  // below, and a return in between would send the following sections into the fold.
  QVBoxLayout* outer = std::exchange(rows_, blockRows);

  // The error is tested before the items, so a failed read shows its panel even if an older list
  // is still there.
  if (const AsyncError* error = in.items.error()) {
    rows_->addWidget(makeErrorPanel(title, *error));
  } else if (!all) {
    // Three grey lines of different widths stand in for rows while the items load.
    for (int width : {120, 96, 136}) {
      auto* placeholder = new Za4Widget;
      placeholder->setObjectName(QStringLiteral("za4-sidebar-placeholder"));
      placeholder->setFixedHeight(28);
      auto* line = new QHBoxLayout(placeholder);
      line->setContentsMargins(28, 6, 8, 6);
      auto* square = new Za4Widget(placeholder);
      square->setFixedSize(16, 16);
      auto* bar = new Za4Widget(placeholder);
      bar->setFixedSize(width, 10);
      for (QWidget* w : {square, bar}) {
        // A plain widget paints no background of its own; with auto fill it uses the window colour
        // from the palette.
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Za4Theme::of(this).color(&Za4Colors::s2));
        w->setPalette(pal);
      }
      line->addWidget(square);
      line->addWidget(bar);
      line->addStretch(1);
      rows_->addWidget(placeholder);
    }
  } else if (all->isEmpty()) {
    // This asks about the whole list. A list emptied only by the type filter goes to the branch
    // below and keeps its controls, so the filter can be undone.
    rows_->addWidget(makeEmptyPanel(ref.kind, category));
  } else {
    if (isFolder) rows_->addWidget(makeFolderControls(ref.id));
    addItemRows(in, key, remaining, *all, isFolder, ref.kind == WorkflowCollectionKind::category);
  }
  rows_ = outer;
  // Made under the sidebar so that it runs on its window's clock; the list takes it below.
  auto* fold = new Za4Expand(block, unfolded, true, this);
  // If this collection was already open, the fold goes on from where it stood, so a rebuild
  // halfway through does not start the motion again. A newly opened one starts at 0.
  fold->resumeFrom(wasUnfolded ? foldValue_ : 0.0);
  if (folding) {
    // Rows on their way out are no longer the sidebar's.
    for (auto it = byKey_.begin(); it != byKey_.end();)
      it = it->data() && block->isAncestorOf(it->data()) ? byKey_.erase(it) : std::next(it);
    // If rows were still waiting to be made inside this block, they are dropped, as the block is
    // about to go.
    if (pending_ && pending_->marker && block->isAncestorOf(pending_->marker)) pending_.reset();
  }
  foldKey_ = key;
  fold_ = fold;
  rows_->addWidget(fold);
  return true;
}

// Applies the search, then the type filter, then the sort. Filter and sort belong to the one
// folder named by filterFolderId, so other collections keep their order and types.
QList<SidebarItem> Za4LibrarySidebar::remainingItems(const Inputs&, const QString& collectionId, bool titleMatches,
                                                     const QList<SidebarItem>& items, bool isFolder) const {
  const QString text = searchText();
  const bool filtered = isFolder && state_.filterFolderId == collectionId;
  QList<SidebarItem> out;
  for (const SidebarItem& item : items) {
    if (!titleMatches && !item.title.toLower().contains(text)) continue;
    if (filtered && state_.folderKind) {
      const auto type = upcomingItemType(item);
      // A kind without types gives an empty set and so lets nothing through. Items of unknown type
      // are dropped too while a kind is chosen.
      const auto types = state_.folderKind->presentationTypes().value_or(PresentationTypeSet{});
      if (!type || !types.contains(*type)) continue;
    }
    out << item;
  }
  // Titles are compared without regard to case. The stable sort keeps items such as “Amen” and
  // “AMEN” in the order they came in.
  if (filtered && state_.sortByTitle)
    std::stable_sort(out.begin(), out.end(),
                     [](const SidebarItem& a, const SidebarItem& b) { return a.title.toLower() < b.title.toLower(); });
  return out;
}

void Za4LibrarySidebar::addItemRows(const Inputs& in, const QString& collectionKey, const QList<SidebarItem>& items,
                                    const QList<SidebarItem>& all, bool isFolder, bool isCategory) {
  (void)collectionKey;
  (void)isCategory;
  // Statuses come from the whole list, so that filtering does not move the current item.
  const QList<Za4TreeItemStatus> statuses = sidebarItemStatuses(all, in.activeEntryId, in.onAir);
  // Looked up by id because the filtered and sorted list no longer lines up with the whole one.
  QHash<QString, Za4TreeItemStatus> statusOf;
  for (qsizetype i = 0; i < all.size(); ++i) statusOf.insert(all[i].id, statuses[i]);
  QList<Za4TreeItemStatus> shown;
  for (const SidebarItem& item : items) shown << statusOf.value(item.id, Za4TreeItemStatus::none);
  // Only the first chunk is made at once, so a long collection does not hold up the build.
  // fillPendingRows makes the rest.
  const qsizetype now = std::min<qsizetype>(items.size(), kSidebarRowChunk);
  for (qsizetype i = 0; i < now; ++i) rows_->addWidget(makeItemRow(in, items[i], shown[i], isFolder));
  if (now == items.size()) return;
  auto* marker = new Za4Widget;
  marker->setObjectName(QStringLiteral("za4-sidebar-more-rows"));
  // The spacer is as tall as the missing rows with the 1 pixel gap after each, so the scroll bar
  // has about the right length from the start. If rows were 28 high, 100 missing rows would take
  // 2900.
  marker->setFixedHeight(int((items.size() - now) * (Za4Sidebar::rowHeight + 1)));
  rows_->addWidget(marker);
  // Items and statuses are cut at the same place and must stay parallel, since both are read by
  // the same index later.
  pending_ = PendingRows{items.mid(now), shown.mid(now), isFolder, marker};
}

// Makes waiting rows chunk by chunk until the marker lies more than 400 pixels below the visible
// part or nothing is left. The marker pointer is checked each time round because a rebuild can
// delete it.
void Za4LibrarySidebar::fillPendingRows() {
  while (pending_ && pending_->marker && !pending_->items.isEmpty()) {
    QWidget* marker = pending_->marker;
    const int viewportBottom = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height();
    // Rows inside a fold that is still opening wait for the scroll that brings them in.
    if (!marker->isVisibleTo(list_) || marker->mapTo(list_, QPoint(0, 0)).y() > viewportBottom + 400) return;
    auto* layout = marker->parentWidget() ? qobject_cast<QVBoxLayout*>(marker->parentWidget()->layout()) : nullptr;
    if (!layout) return;
    // New rows go in at the marker's place and push it down, so they keep their order and stay
    // above it.
    const int at = layout->indexOf(marker);
    const qsizetype next = std::min<qsizetype>(pending_->items.size(), kSidebarRowChunk);
    // makeItemRow doesn't use its inputs, so an empty set will do. If it starts to read them, this
    // call needs the real ones.
    const Inputs none;
    for (qsizetype i = 0; i < next; ++i)
      layout->insertWidget(at + int(i), makeItemRow(none, pending_->items[i], pending_->statuses[i], pending_->isFolder));
    pending_->items.remove(0, next);
    pending_->statuses.remove(0, next);
    // The marker shrinks by as much as the new rows take up, so the total height hardly changes
    // and the view does not jump.
    marker->setFixedHeight(int(pending_->items.size() * (Za4Sidebar::rowHeight + 1)));
    if (pending_->items.isEmpty()) {
      marker->hide();
      pending_.reset();
    }
    // Places the new rows right away; the next round needs the marker's new position to decide
    // whether to go on.
    layout->activate();
  }
}

// Makes either a playlist heading or an item row and records it in byKey_. The layout that
// receives the widget becomes its owner.
QWidget* Za4LibrarySidebar::makeItemRow(const Inputs&, const SidebarItem& item, Za4TreeItemStatus status, bool isFolder) {
  if (isPlaylistHeaderItem(item)) {
    auto* header = new Za4Widget;
    const QString key = QStringLiteral("za4-playlist-header-") + item.id;
    header->setObjectName(key);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(24, 6, 8, 4);
    line->setSpacing(6);
    auto* pill = new Za4Widget(header);
    pill->setFixedSize(14, 6);
    // The entry is used without a check, so isPlaylistHeaderItem may hold only for items that have
    // one. A heading without a colour of its own gets the theme's outline colour.
    const auto color = item.playlistEntry->entry.headerColorValue();
    pill->setAutoFillBackground(true);
    QPalette pal = pill->palette();
    pal.setColor(QPalette::Window, color ? QColor::fromRgba(QRgb(*color)) : Za4Theme::of(this).color(&Za4Colors::outline));
    pill->setPalette(pal);
    line->addWidget(pill);
    line->addWidget(new Za4TextView(item.title.toUpper(), Za4Type::labelStrong, &Za4Colors::text2, header), 1);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the heading's own coordinates and the menu needs screen ones. A
    // heading is passed as not current and as a header, so its menu offers “Open”.
    connect(header, &QWidget::customContextMenuRequested, this, [this, header, item](const QPoint& p) {
      runItemMenu(this, item, header->mapToGlobal(p), false, true);
    });
    byKey_.insert(key, header);
    return header;
  }
  const QString key = QStringLiteral("item:") + item.id;
  const QColor typeColor = sidebarTypeColor(this, item);
  auto* rowWidget = new Za4TreeChildRow(presentationTypeIcon(upcomingItemType(item)), item.title, typeColor);
  rowWidget->setBoxKey(key);
  rowWidget->setStatus(status);
  // Current covers both the selected and the live item. Such a row gets no tap handler below, so a
  // click can't open it again.
  const bool current = status == Za4TreeItemStatus::current || status == Za4TreeItemStatus::live;
  rowWidget->setSelected(current);
  if (isFolder) {
    rowWidget->setHideBar(true);
    // Folder rows hide the coloured bar, so the icon carries the type colour instead. On the
    // current row no colour is set.
    rowWidget->setIconColor(current ? std::nullopt : std::optional(typeColor));
  }
  // Says in words what the row otherwise shows only visually, as in “Amazing Grace, live”.
  const QString spoken = status == Za4TreeItemStatus::live   ? QStringLiteral(", live")
                         : status == Za4TreeItemStatus::next ? QStringLiteral(", up next")
                                                             : QString();
  rowWidget->setSemanticLabel(item.title + spoken);
  if (state_.renamingKey == key) {
    rowWidget->setRenameField(makeRenameField(key, item.title));
  } else {
    if (!current)
      rowWidget->setOnTap([this, item] {
        if (actions_.onOpenItem) actions_.onOpenItem(item);
      });
    rowWidget->setOnDoubleTap([this, key] { startRename(key); });
    rowWidget->setOnContextMenu([this, item, current](const QPoint& at) { runItemMenu(this, item, at, current, false); });
    // A blank id makes the row undraggable. acceptsDrop would turn such a payload down anyway, so
    // the drag is not begun.
    const auto id = item.presentation ? std::optional(item.presentation->id.trimmed()) : std::nullopt;
    if (item.isLibraryItem && id && !id->isEmpty())
      makeDraggable(rowWidget, {.presentationId = *id}, presentationTypeIcon(upcomingItemType(item)), item.title);
  }
  byKey_.insert(key, rowWidget);
  return rowWidget;
}

QWidget* Za4LibrarySidebar::makeFolderControls(const QString& folderId) {
  auto* controls = new Za4Widget;
  auto* line = new QHBoxLayout(controls);
  line->setContentsMargins(24, 2, 8, 2);
  line->setSpacing(6);
  // One filter state is shared by the folders. If it was set for another one, these controls show
  // the defaults “All types” and “Latest”.
  const bool mine = state_.filterFolderId == folderId;
  const QString kindLabel = mine && state_.folderKind ? state_.folderKind->label() : QStringLiteral("All types");
  auto* kind = new Za4Button(kindLabel, Za4ButtonKind::gray, Za4ControlSize::mini);
  kind->setObjectName(QStringLiteral("za4-folder-type"));
  // The button can be captured bare because it owns this handler. The menu opens at its lower left
  // corner.
  kind->setOnTap([this, kind, folderId] { runKindMenu(this, folderId, kind->mapToGlobal(QPoint(0, kind->height()))); });
  const bool az = mine && state_.sortByTitle;
  auto* sort = new Za4Button(az ? QStringLiteral("A–Z") : QStringLiteral("Latest"), Za4ButtonKind::plain,
                             Za4ControlSize::mini);
  sort->setIcon(TivroIcons::sort);
  sort->setObjectName(QStringLiteral("za4-folder-sort"));
  sort->setOnTap([this, folderId] { toggleFolderSort(folderId); });
  line->addWidget(kind);
  line->addWidget(sort);
  line->addStretch(1);
  return controls;
}

// The library test comes first, then the category; what remains is treated as a playlist. The
// import button appears only if offersImport says so, and a null action is simply left out of the
// panel.
QWidget* Za4LibrarySidebar::makeEmptyPanel(WorkflowCollectionKind kind, const std::optional<LibraryCategory>& category) {
  QWidget* panel = nullptr;
  if (kind == WorkflowCollectionKind::library) {
    Za4Button* import = nullptr;
    if (offersImport()) {
      import = new Za4Button(QStringLiteral("Import…"), Za4ButtonKind::gray, Za4ControlSize::small);
      import->setIcon(TivroIcons::importItem);
      import->setObjectName(QStringLiteral("za4-sidebar-import"));
      // The menu opens under the button that was pressed, not at the footer far below.
      import->setOnTap([this, button = QPointer<QWidget>(import)] { openAddMenu(button); });
    }
    panel = sidebarPanel(QStringLiteral("Your library is empty"),
                         QStringLiteral("Import slides from PowerPoint, PDF or text."), import);
  } else if (category) {
    panel = sidebarPanel(QStringLiteral("No items yet"), QStringLiteral("Drag items here, or right-click one: Show in ") +
                                                             category->label() + QStringLiteral("."),
                         nullptr);
  } else {
    panel = sidebarPanel(QStringLiteral("No items yet"), QStringLiteral("Drag items from a library into this playlist."),
                         nullptr);
  }
  panel->setObjectName(QStringLiteral("za4-sidebar-empty"));
  return panel;
}

QWidget* Za4LibrarySidebar::makeErrorPanel(const QString& title, const AsyncError& error) {
  auto* retry = new Za4Button(QStringLiteral("Retry"), Za4ButtonKind::gray, Za4ControlSize::mini);
  retry->setIcon(TivroIcons::retry);
  retry->setObjectName(QStringLiteral("za4-sidebar-retry"));
  // The active collection is looked up at the click, not when the panel was built. If none is
  // active by then, nothing is retried.
  retry->setOnTap([this] {
    if (const auto active = container_.read(za4SidebarActiveCollectionProvider)) retryCollectionItems(container_, *active);
  });
  QWidget* panel = sidebarPanel(QStringLiteral("Couldn’t load ") + title,
                                errorInWords(error.exception, QStringLiteral("Its items could not be read.")), retry,
                                TivroIcons::error);
  panel->setObjectName(QStringLiteral("za4-sidebar-error"));
  return panel;
}

QWidget* Za4LibrarySidebar::makeUnreadablePanel(const QString& what, const QString& problem) {
  QWidget* panel = sidebarPanel(QStringLiteral("Couldn’t load ") + what, problem, nullptr, TivroIcons::error);
  panel->setObjectName(QStringLiteral("za4-sidebar-unreadable"));
  return panel;
}

// A tap always leaves the collection unfolded: on a folded active row it opens it, and on an open
// one it changes nothing visible. Folding is left to the chevron.
void Za4LibrarySidebar::tapCollection(const WorkflowCollectionRef& ref, bool active) {
  state_.collapsedCollectionId.reset();
  if (!active) selectCollection(ref);
  scheduleRebuild();
}

// Reads the lists afresh, because the actions take the full record and the ref only has id, name
// and kind. An id that has since gone matches nothing, and nothing is focused.
void Za4LibrarySidebar::selectCollection(const WorkflowCollectionRef& ref) {
  const Inputs in = readSidebarInputs(container_, std::nullopt);
  if (ref.kind == WorkflowCollectionKind::library) {
    for (const ContentLibrary& library : in.libraries)
      if (library.id == ref.id && actions_.onFocusLibrary) return actions_.onFocusLibrary(library);
  } else if (ref.kind == WorkflowCollectionKind::playlist) {
    for (const ContentPlaylist& playlist : in.playlists)
      if (playlist.id == ref.id && actions_.onFocusPlaylist) return actions_.onFocusPlaylist(playlist);
  } else if (const auto category = LibraryCategory::fromId(ref.id); category && actions_.onOpenCategory) {
    actions_.onOpenCategory(*category);
  }
}

// Decides without changing anything, as it runs for each move of a drag and once more in drop. A
// row being renamed takes nothing, and no row does while the library can't change.
bool Za4LibrarySidebar::acceptsDrop(const QString& rowKey, const SidebarDragPayload& payload) const {
  if (state_.renamingKey == rowKey || !libraryCanChange()) return false;
  // A dragged folder can only land on another folder. “library:7” refuses folder 7 itself.
  if (payload.library) return rowKey.startsWith(QLatin1String("library:")) && rowKey != QStringLiteral("library:") + payload.library->id;
  if (!payload.presentationId || payload.presentationId->trimmed().isEmpty()) return false;
  if (rowKey.startsWith(QLatin1String("library:")) || rowKey.startsWith(QLatin1String("playlist:"))) return true;
  if (!rowKey.startsWith(QLatin1String("category:"))) return false;
  // Of the categories, only the four typed ones in kFolderKinds take an item, as dropping there
  // sets its type.
  const auto category = LibraryCategory::fromId(rowKey.section(QLatin1Char(':'), 1));
  return category && std::find(std::begin(kFolderKinds), std::end(kFolderKinds), category->value()) != std::end(kFolderKinds);
}

void Za4LibrarySidebar::drop(const QString& rowKey, const SidebarDragPayload& payload) {
  // Checked again because the drop arrives a moment after the drag has ended, and the library or a
  // rename may have changed by then. It also ensures below that a payload without a folder has a
  // presentation id.
  if (!acceptsDrop(rowKey, payload)) return;
  const Inputs in = readSidebarInputs(container_, std::nullopt);
  const QString id = rowKey.section(QLatin1Char(':'), 1);
  if (payload.library) {
    QStringList ids;
    for (const ContentLibrary& library : in.libraries) ids << library.id;
    // The default folder's id is passed separately, next to the current order, the dragged folder
    // and the folder it was dropped on.
    const auto defaultFolder = defaultLibraryOf(in.libraries);
    if (actions_.onReorderLibraries)
      actions_.onReorderLibraries(reorderedFolderIds(
          ids, defaultFolder ? std::optional(defaultFolder->id) : std::nullopt, payload.library->id, id));
    return;
  }
  // The id is trimmed here as well, because acceptsDrop only tests the trimmed form and leaves the
  // payload as it was.
  const QString presentationId = payload.presentationId->trimmed();
  if (rowKey.startsWith(QLatin1String("library:"))) {
    for (const ContentLibrary& library : in.libraries)
      if (library.id == id && actions_.onMoveToLibrary) actions_.onMoveToLibrary(presentationId, library);
  } else if (rowKey.startsWith(QLatin1String("playlist:"))) {
    for (const ContentPlaylist& playlist : in.playlists)
      if (playlist.id == id && actions_.onAddToPlaylist) actions_.onAddToPlaylist(playlist, presentationId);
  } else if (const auto category = LibraryCategory::fromId(id); category && actions_.onSetCategory) {
    actions_.onSetCategory(presentationId, *category);
  }
}

}  // namespace tivro
