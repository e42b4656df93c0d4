#pragma once
// Wraps the shell: takes ProPresenter files and folders dropped anywhere on the window, lays
// the import's progress panel over the bottom-right corner, and turns each state of the import
// into its dialog (the preview after a scan, the report after an import, a notice on failure).
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/state/state.h"
#include "shared/widgets/single_child_host.h"

namespace tivro {

class Za4PpImportProgress;
struct PpImportState;

// The first dropped path when it is something a scan can read; none otherwise.
std::optional<QString> ppImportablePath(const QStringList& paths);

class PpImportHost : public SingleChildHost {
  Q_OBJECT
 public:
  PpImportHost(ProviderContainer& container, QWidget* child, QWidget* parent = nullptr);
  ~PpImportHost() override;

  Za4PpImportProgress* progress() const { return progress_; }
  // What a drop of these paths does; true when it started a scan.
  bool dropPaths(const QStringList& paths);
  // False while the library can't be changed.
  bool takesDrops() const;

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void react(const PpImportState& state);
  void placeProgress();

  ProviderContainer& container_;
  Za4PpImportProgress* progress_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
