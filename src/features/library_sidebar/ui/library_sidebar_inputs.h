#pragma once
// One reading of everything the sidebar shows, taken when its rows are built.
#include "features/library_sidebar/ui/library_sidebar.h"

namespace tivro {

struct Za4LibrarySidebar::Inputs {
  QList<ContentLibrary> libraries;
  QList<ContentPlaylist> playlists;
  // Why the folders or the playlists couldn't be read; empty when they were (or still load).
  QString librariesProblem;
  QString playlistsProblem;
  // Why nothing can be written into the library (it was found damaged); empty while it can.
  QString writeProblem;
  std::optional<WorkflowCollectionRef> active;
  std::optional<QString> activeEntryId;
  std::optional<QString> openPresentationId;
  bool onAir = false;
  SidebarCategoryCounts categoryCounts;
  SidebarCategoryProblems categoryProblems;
  std::optional<LibraryPresentationCounts> folderCounts;
  AsyncValue<QList<SidebarItem>> items;
  QList<ContentPresentation> searchSource;
  QSet<QString> textMatches;
  bool operator==(const Inputs&) const = default;
};

// A control that would write into the library, off with the reason while nothing can be.
void drawOffForWrites(QWidget* control, const Za4LibrarySidebar::Inputs& in);

Za4LibrarySidebar::Inputs readSidebarInputs(ProviderContainer& container, const std::optional<QString>& searchText);

}  // namespace tivro
