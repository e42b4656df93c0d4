#pragma once
// The left rail of the show, media and audio activities: the library sidebar with every callback
// handed to the shell's actions, the optional actions it offers, and the import flows.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/library_sidebar/ui/library_sidebar_actions.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"

namespace tivro {

class Za4LibrarySidebar;

// What one build of the frame reads; each callback keeps the build that made it.
struct LeftSidebarBuild {
  TivroSidebarPrimaryDestination destination = TivroSidebarPrimaryDestination::library;
  QList<ContentLibrary> libraries{};
  QList<ContentPlaylist> playlists{};
  std::optional<WorkflowCollectionRef> active{};
  std::optional<ContentLibrary> selectedLibrary{};
  std::optional<ContentPlaylist> selectedPlaylist{};
  QStringList itemTitles{};  // the titles the sidebar lists now, for new and copied items
  bool canCreate = false;
  bool canImport = false;
  std::shared_ptr<TivroShellActions> actions{};
  QString placeProblem{};  // why a new item has no place; empty when it has one

  std::optional<WorkflowCollectionRef> target() const;
};

bool canImportInto(TivroSidebarPrimaryDestination destination, bool hasLibraries, bool hasPlaylists,
                   const std::optional<WorkflowCollectionRef>& active);
LeftSidebarBuild readLeftSidebarBuild(ProviderContainer& container);

// True when a path picked for slides as pictures is a PowerPoint file ("deck.PPTX" too).
bool isPowerPointPath(const QString& path);

// The work stops, leaving nothing behind, once its WorkerStop is stopped (the card's Cancel).
using ImportWork =
    std::function<QCoro::Task<std::optional<DocumentImportResult>>(DocumentImportProgressCallback, WorkerStop)>;

class TivroLeftSidebar : public QWidget {
  Q_OBJECT
 public:
  explicit TivroLeftSidebar(ProviderContainer& container, QWidget* parent = nullptr);
  ~TivroLeftSidebar() override;

  Za4LibrarySidebar* sidebar() const { return sidebar_; }
  const LeftSidebarBuild& build() const { return build_; }
  // The sidebar's callbacks for a build.
  Za4LibrarySidebarActions actionsFor(const LeftSidebarBuild& build);

  // The import flows; the callbacks start them without waiting.
  static QCoro::Task<> importText(QPointer<TivroLeftSidebar> self, LeftSidebarBuild build, bool fromClipboard);
  static QCoro::Task<> importDocument(QPointer<TivroLeftSidebar> self, LeftSidebarBuild build, bool asPictures);
  // Shows the progress dialog while `work` runs, then its failure or report; after a Cancel
  // neither.
  static QCoro::Task<> runImportTask(QPointer<TivroLeftSidebar> self, ImportWork work);

 private:
  void refresh();
  void openItem(const LeftSidebarBuild& build, const SidebarItem& item);

  ProviderContainer& container_;
  LeftSidebarBuild build_;
  Za4LibrarySidebar* sidebar_;
  std::vector<ProviderSubscription> subs_;
  bool refreshQueued_ = false;
};

}  // namespace tivro
