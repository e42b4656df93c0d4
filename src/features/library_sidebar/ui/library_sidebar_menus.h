#pragma once
// The entries of the sidebar's three menus and of the folder kind menu, and what a choice does.
#include <vector>

#include "features/library_sidebar/ui/library_sidebar_actions.h"
#include "ui/components/tivro_context_menu_entries.h"

namespace tivro {

enum class ItemAction { open, rename, duplicate, songs, scripture, announcements, presentations, remove };
enum class CollectionAction { rename, changeIcon, remove };
enum class AddAction { newItem, importSlides, importSlidesAsPictures, importText, importClipboard };
// The kind menu answers an index: 0 for "All types", else one of the four typed categories.
inline constexpr LibraryCategory::Value kFolderKinds[] = {LibraryCategory::songs, LibraryCategory::scripture,
                                                          LibraryCategory::announcements,
                                                          LibraryCategory::presentations};

std::vector<TivroContextMenuEntry<ItemAction>> itemMenuEntries(const SidebarItem& item, bool currentOrLive,
                                                               bool isHeader, bool activeIsCategory, bool canChange = true);
std::vector<TivroContextMenuEntry<CollectionAction>> collectionMenuEntries(bool isFolder);
std::vector<TivroContextMenuEntry<AddAction>> addMenuEntries(const Za4LibrarySidebarActions& actions);
std::vector<TivroContextMenuEntry<int>> folderKindMenuEntries();

// Runs the item menu's choices that need no sidebar state (all but rename).
void runItemAction(const Za4LibrarySidebarActions& actions, const SidebarItem& item, ItemAction action);
void runAddAction(const Za4LibrarySidebarActions& actions, AddAction action);

// The trimmed new name, or none for an empty text or the current title.
std::optional<QString> renameResult(const QString& text, const QString& currentTitle);

}  // namespace tivro
