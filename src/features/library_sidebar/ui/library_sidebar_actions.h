/*
 * Gathers the sidebar's ways out into one copyable record, given at construction or later through
 * setActions. The sidebar looks a callback up when a gesture happens, so a new record takes effect
 * without reconnecting anything. Calling an empty std::function throws, so test a member before
 * the call.
 */
#pragma once
// The callbacks the sidebar hands its gestures to; the sidebar never changes content itself.
// The last five may be empty, which disables or hides their controls.
#include <QStringList>
#include <functional>

#include "features/shell_state/sidebar/sidebar_collection_data.h"

namespace tivro {

using SidebarItem = TivroSidebarUpcomingItemData;

struct Za4LibrarySidebarActions {
  std::function<void(const ContentLibrary&)> onFocusLibrary;
  std::function<void(const ContentPlaylist&)> onFocusPlaylist;
  // Name comes before icon here, while NewLibraryAnswer holds them the other way round; both are
  // QString, so a swap would compile.
  std::function<void(const QString& name, const QString& iconName)> onCreateLibrary;
  std::function<void(const ContentLibrary&, const QString& iconName)> onSetLibraryIcon;
  std::function<void(LibraryCategory)> onOpenCategory;
  std::function<void(const QString& presentationId, LibraryCategory)> onSetCategory;
  std::function<void(const QString& presentationId, const ContentLibrary&)> onMoveToLibrary;
  std::function<void()> onCreatePlaylist;
  std::function<void(const ContentLibrary&, const QString& name)> onRenameLibrary;
  std::function<void(const ContentPlaylist&, const QString& name)> onRenamePlaylist;
  std::function<void(const ContentLibrary&)> onDeleteLibrary;
  std::function<void(const ContentPlaylist&)> onDeletePlaylist;
  std::function<void(const ContentPlaylist&, const QString& presentationId)> onAddToPlaylist;
  std::function<void(const SidebarItem&)> onOpenItem;
  std::function<void(const SidebarItem&, const QString& name)> onRenameItem;
  std::function<void(const SidebarItem&)> onDuplicateItem;
  std::function<void(const SidebarItem&)> onRemoveItem;
  std::function<void(const ContentPresentation&)> onOpenMatch;
  std::function<void(const QStringList& libraryIds)> onReorderLibraries;
  // Decides whether the footer's add button is enabled.
  std::function<void()> onNewItem;
  // One of these four is enough for an empty folder to offer Import.
  std::function<void()> onImportSlides;
  std::function<void()> onImportSlidesAsPictures;
  std::function<void()> onImportText;
  std::function<void()> onImportClipboard;
};

}  // namespace tivro
