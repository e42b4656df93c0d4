/*
 * Builds the entries of the sidebar's menus and turns a chosen entry into a call on the actions
 * struct. The entry functions only decide what is offered and in which order, and they change
 * nothing. runItemAction and runAddAction then carry out a choice and skip callbacks that are not
 * set. Renaming takes another route: the row is edited in place, and renameResult decides whether
 * the typed text counts as a new name.
 */
#include "features/library_sidebar/ui/library_sidebar_menus.h"

#include "features/library_sidebar/model/library_sidebar_model.h"

namespace tivro {
namespace {

// Returns the entry type that a divider also converts to, so actions and dividers can share one
// list.
template <class T>
TivroContextMenuEntry<T> entry(T value, const QString& label, std::optional<TivroGlyph> icon = std::nullopt,
                               TivroContextMenuActionTone tone = TivroContextMenuActionTone::normal) {
  return TivroContextMenuAction<T>{.value = value, .label = label, .icon = icon, .tone = tone};
}

// An unset callback makes the choice do nothing; calling an empty std::function would throw.
template <class T>
void callIf(const std::function<T>& f, auto&&... args) {
  if (f) f(std::forward<decltype(args)>(args)...);
}

}  // namespace

std::vector<TivroContextMenuEntry<ItemAction>> itemMenuEntries(const SidebarItem& item, bool currentOrLive,
                                                               bool isHeader, bool activeIsCategory, bool canChange) {
  using A = ItemAction;
  std::vector<TivroContextMenuEntry<A>> out;
  // A row that is already current or live has nothing to open. A header gets the entry whatever
  // its state.
  if (isHeader || !currentOrLive) {
    out.push_back(entry(A::open, QStringLiteral("Open")));
    out.push_back(TivroContextMenuDivider{});
  }
  out.push_back(entry(A::rename, QStringLiteral("Rename")));
  out.push_back(entry(A::duplicate, QStringLiteral("Duplicate")));
  // The divider is inside the condition, so leaving out the “Show in” group does not leave two
  // dividers in a row.
  if (item.presentation || item.playlistEntry) {
    out.push_back(TivroContextMenuDivider{});
    out.push_back(entry(A::songs, QStringLiteral("Show in Songs")));
    out.push_back(entry(A::scripture, QStringLiteral("Show in Scripture")));
    out.push_back(entry(A::announcements, QStringLiteral("Show in Announcements")));
    out.push_back(entry(A::presentations, QStringLiteral("Show in Presentations")));
  }
  out.push_back(TivroContextMenuDivider{});
  // The wording follows what is lost. The playlist test comes first because there only the entry
  // goes, even if activeIsCategory is set.
  const QString removal = item.collectionKind == WorkflowCollectionKind::playlist ? QStringLiteral("Remove from playlist")
                          : activeIsCategory                                     ? QStringLiteral("Delete presentation")
                                                                                 : QStringLiteral("Delete from library");
  out.push_back(entry(A::remove, removal, std::nullopt, TivroContextMenuActionTone::danger));
  // Over a library that can't be changed only opening is offered.
  if (!canChange) tivroDrawOffAllBut(out, A::open);
  return out;
}

std::vector<TivroContextMenuEntry<CollectionAction>> collectionMenuEntries(bool isFolder) {
  using A = CollectionAction;
  std::vector<TivroContextMenuEntry<A>> out{entry(A::rename, QStringLiteral("Rename"))};
  // Playlists leave this out, so they get just rename and delete.
  if (isFolder) out.push_back(entry(A::changeIcon, QStringLiteral("Change icon…")));
  out.push_back(TivroContextMenuDivider{});
  out.push_back(entry(A::remove, QStringLiteral("Delete"), std::nullopt, TivroContextMenuActionTone::danger));
  return out;
}

std::vector<TivroContextMenuEntry<AddAction>> addMenuEntries(const Za4LibrarySidebarActions& actions) {
  using A = AddAction;
  std::vector<TivroContextMenuEntry<A>> out{entry(A::newItem, QStringLiteral("New item"), TivroIcons::plus)};
  // An import is listed only if the host has set its callback. “New item” above is listed
  // regardless.
  if (actions.onImportSlides) out.push_back(entry(A::importSlides, QStringLiteral("Import slides…"), TivroIcons::slideshow));
  if (actions.onImportSlidesAsPictures)
    out.push_back(entry(A::importSlidesAsPictures, QStringLiteral("Import slides as pictures…"), TivroIcons::image));
  if (actions.onImportText) out.push_back(entry(A::importText, QStringLiteral("Import text…"), TivroIcons::notes));
  if (actions.onImportClipboard)
    out.push_back(entry(A::importClipboard, QStringLiteral("Import from clipboard…"), TivroIcons::clipboard));
  return out;
}

std::vector<TivroContextMenuEntry<int>> folderKindMenuEntries() {
  std::vector<TivroContextMenuEntry<int>> out{entry(0, QStringLiteral("All types"))};
  // The values are positions in kFolderKinds plus one, as 0 is taken by “All types”. Songs is 1
  // and presentations is 4, so whoever reads the answer subtracts 1. Reordering the array changes
  // what each number means.
  int index = 1;
  for (LibraryCategory::Value kind : kFolderKinds) out.push_back(entry(index++, LibraryCategory(kind).label()));
  return out;
}

void runItemAction(const Za4LibrarySidebarActions& actions, const SidebarItem& item, ItemAction action) {
  // “Show in” changes the category of the underlying presentation, so an item without a
  // presentation id is left alone.
  const auto showIn = [&](LibraryCategory category) {
    if (const auto id = itemPresentationId(item)) callIf(actions.onSetCategory, *id, category);
  };
  switch (action) {
    case ItemAction::open: return callIf(actions.onOpenItem, item);
    case ItemAction::rename: return;
    case ItemAction::duplicate: return callIf(actions.onDuplicateItem, item);
    case ItemAction::remove: return callIf(actions.onRemoveItem, item);
    case ItemAction::songs: return showIn(LibraryCategory::songs);
    case ItemAction::scripture: return showIn(LibraryCategory::scripture);
    case ItemAction::announcements: return showIn(LibraryCategory::announcements);
    case ItemAction::presentations: return showIn(LibraryCategory::presentations);
  }
}

void runAddAction(const Za4LibrarySidebarActions& actions, AddAction action) {
  switch (action) {
    case AddAction::newItem: return callIf(actions.onNewItem);
    case AddAction::importSlides: return callIf(actions.onImportSlides);
    case AddAction::importSlidesAsPictures: return callIf(actions.onImportSlidesAsPictures);
    case AddAction::importText: return callIf(actions.onImportText);
    case AddAction::importClipboard: return callIf(actions.onImportClipboard);
  }
}

// The text is trimmed before it is compared: “ Hymns ” against “Hymns” gives none, while “hymns”
// gives a new name because case counts. None tells the caller that there is nothing to write.
std::optional<QString> renameResult(const QString& text, const QString& currentTitle) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed == currentTitle) return std::nullopt;
  return trimmed;
}

}  // namespace tivro
