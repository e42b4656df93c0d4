/*
 * Connects the import controller to the window in both directions. A drop is reduced to its first
 * local path, tested, and passed to the controller as a scan; after that the controller's state
 * drives everything through react(), which opens the matching dialog. Each dialog runs as a
 * coroutine that nobody awaits, and its end feeds back into the controller as a start or a reset.
 * Because the window can close while a dialog is open, these coroutines hold the host through a
 * QPointer and test it before they touch the container again.
 */
#include "features/propresenter_import/ui/pp_import_host.h"

#include <QDragEnterEvent>
#include <algorithm>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "features/account/state/current_workspace_scope.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/propresenter_import/services/pp_imported_before.h"
#include "features/propresenter_import/state/pp_import_controller.h"
#include "features/propresenter_import/ui/pp_import_dialogs.h"
#include "features/propresenter_import/ui/za4_pp_import_progress.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "shared/database/library_damage_state.h"
#include "shared/database/app_database_provider.h"
#include "tivro_propresenter/src/source/pp_source_scanner.h"
#include "ui/za4/za4_dialog.h"

namespace tivro {
namespace {

constexpr int kPpProgressMargin = 16;

// The scan is taken by value because the state it came from can be replaced while the dialog is
// open.
QCoro::Task<> ppRunPreview(QPointer<PpImportHost> host, ProviderContainer* container, PpScan scan) {
  const LibraryRegistryState registry = container->read(libraryRegistryProvider);
  const std::shared_ptr<TivroDatabase> db = container->read(appDatabaseProvider);
  // The check owns a reference to the database and a copy of the scan, so it can be asked at any
  // time while the preview is open, once per workspace if need be.
  PpImportedBeforeCheck check = [db, scan](QString workspaceId) { return ppImportedBefore(db, workspaceId, scan); };
  QCoro::Task<std::optional<PpImportPlan>> showing =
      showPpImportPreview(host, registry.activeWorkspaceId, check, registry.libraries, scan);
  std::optional<PpImportPlan> plan = co_await std::move(showing);
  // The container pointer is used past this point only if the host still exists.
  if (!host) co_return;
  PpImportController& controller = container->read(ppImportControllerProvider.controller());
  // No plan means the user backed out: the controller is reset and nothing is written.
  if (!plan) {
    controller.reset();
    co_return;
  }
  co_await controller.start(std::move(*plan));
}

QCoro::Task<> ppRunReport(QPointer<PpImportHost> host, ProviderContainer* container, PpImportReport report) {
  QCoro::Task<> showing = showPpImportReport(host, report);
  co_await std::move(showing);
  if (host) container->read(ppImportControllerProvider.controller()).reset();
}

QCoro::Task<> ppRunNotice(QPointer<PpImportHost> host, ProviderContainer* container, QString message) {
  QCoro::Task<> showing = showZa4Notice(host, QStringLiteral("Couldn't read that"), message);
  co_await std::move(showing);
  if (host) container->read(ppImportControllerProvider.controller()).reset();
}

}  // namespace

// Only the first path counts, so dropping three files scans one. A path whose kind can't be told,
// or whose test throws, is treated as not importable and the drop is refused without a message.
std::optional<QString> ppImportablePath(const QStringList& paths) {
  if (paths.isEmpty()) return std::nullopt;
  const QString& first = paths.first();
  try {
    if (sniffSource(first) == PpSourceKind::unknown) return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
  return first;
}

PpImportHost::PpImportHost(ProviderContainer& container, QWidget* child, QWidget* parent)
    : SingleChildHost(child, parent), container_(container) {
  setObjectName(QStringLiteral("pp-import-host"));
  setAcceptDrops(true);
  progress_ = new Za4PpImportProgress(container_, this);
  progress_->raise();
  watches_.push_back(container_.listen(ppImportControllerProvider, [this](const PpImportState& state) { react(state); }));
  placeProgress();
}

PpImportHost::~PpImportHost() = default;

bool PpImportHost::dropPaths(const QStringList& paths) {
  const std::optional<QString> path = ppImportablePath(paths);
  if (!path || !takesDrops()) return false;
  PpImportController& controller = container_.read(ppImportControllerProvider.controller());
  // In any state but idle the drop is refused, so it can't start a second scan over a running
  // import or an open preview.
  if (!controller.state().is<PpImportIdle>()) return false;
  controller.scan(*path);
  return true;
}

bool PpImportHost::takesDrops() const {
  // An import writes into the library: over one that can't be changed no drop is taken.
  return !container_.read(libraryDamageProvider);
}

void PpImportHost::dragEnterEvent(QDragEnterEvent* e) {
  // Qt delivers moves and the drop only after the enter event was accepted. Whether the file is of
  // a readable kind is tested later, in dropPaths().
  if (e->mimeData()->hasUrls() && takesDrops()) e->acceptProposedAction();
}

void PpImportHost::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasUrls() && takesDrops()) e->acceptProposedAction();
}

void PpImportHost::dropEvent(QDropEvent* e) {
  QStringList paths;
  for (const QUrl& url : e->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (dropPaths(paths)) e->acceptProposedAction();
}

void PpImportHost::resizeEvent(QResizeEvent* e) {
  SingleChildHost::resizeEvent(e);
  placeProgress();
}

bool PpImportHost::event(QEvent* e) {
  // The progress panel sends this event to its parent when its height changes, and the panel is
  // placed again before that call returns.
  if (e->type() == QEvent::LayoutRequest) placeProgress();
  return SingleChildHost::event(e);
}

void PpImportHost::placeProgress() {
  if (!progress_) return;
  // The panel floats above the window's status bar, so the bar's right end stays readable.
  int bottom = height();
  const QWidget* bar = findChild<QWidget*>(QStringLiteral("tivro-status-bar"));
  // isVisibleTo() counts a bar that would show along with this host, even while the window itself
  // is still hidden.
  if (bar && bar->isVisibleTo(this)) bottom = std::min(bottom, bar->mapTo(this, QPoint(0, 0)).y());
  const QSize size = progress_->sizeHint().boundedTo(QSize(width() - 2 * kPpProgressMargin, bottom));
  // With a host 1000 wide, the bar's top at 676 and a panel of 320 by 60, the panel lands at x =
  // 1000 - 320 - 16 = 664 and y = 676 - 60 - 16 = 600.
  progress_->setGeometry(width() - size.width() - kPpProgressMargin, bottom - size.height() - kPpProgressMargin,
                         size.width(), size.height());
  progress_->raise();
}

void PpImportHost::react(const PpImportState& state) {
  const QPointer<PpImportHost> self(this);
  if (const auto* preview = state.as<PpImportPreview>()) {
    ppRunPreview(self, &container_, preview->scan);
  } else if (const auto* done = state.as<PpImportDone>()) {
    // The cached providers are invalidated before the report opens, so the views behind it can
    // already show what was imported.
    if (done->mediaChanged) {
      container_.invalidate(mediaActivityItemsProvider);
      container_.invalidate(mediaActivitySectionCountsProvider);
      container_.invalidate(za4PickableMediaProvider);
    }
    if (done->presetsChanged) container_.invalidate(presentationSettingsProvider);
    ppRunReport(self, &container_, done->report);
  } else if (const auto* failed = state.as<PpImportFailed>()) {
    ppRunNotice(self, &container_, failed->message);
  }
}

}  // namespace tivro

#include "moc_pp_import_host.cpp"
