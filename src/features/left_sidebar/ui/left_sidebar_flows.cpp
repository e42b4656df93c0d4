// The sidebar's import flows: pick, prepare and preview, then the import under its progress
// dialog, ending in the failure notice or the import report.
#include <chrono>
#include <qcoro/qcorotimer.h>

#include "features/left_sidebar/ui/document_import_file_picker.h"
#include "features/left_sidebar/ui/import_dialogs.h"
#include "features/left_sidebar/ui/tivro_left_sidebar.h"
#include "features/library_sidebar/ui/name_dialogs.h"
#include "platform/async/errors.h"
#include "ui/za4/za4_dialog.h"

namespace tivro {
namespace {

// An import exception carries its own text, which is shown as it is; another std::exception has
// its what() read as UTF-8. Exceptions of other types don't come here: the flows catch them
// separately and use exceptionText.
QString failureText(const std::exception& e) {
  if (const auto* import = dynamic_cast<const DocumentImportException*>(&e)) return import->message();
  return QString::fromUtf8(e.what());
}

// The message is taken by value, so the coroutine holds its own copy while the notice is awaited.
QCoro::Task<> showImportFailure(QWidget* context, QString message) {
  QCoro::Task<void> notice = showZa4Notice(context, QStringLiteral("Import failed"), message, TivroIcons::error);
  co_await std::move(notice);
}

}  // namespace

// Static and given a QPointer, because the sidebar can be destroyed during a wait: self is checked
// again after the picker, the preparation and the preview dialog before it is used. build is a
// copy, so the flow works on the snapshot its callback was made with.
QCoro::Task<> TivroLeftSidebar::importText(QPointer<TivroLeftSidebar> self, LeftSidebarBuild build, bool fromClipboard) {
  if (!self || !build.actions) co_return;
  std::shared_ptr<TivroShellActions> sa = build.actions;
  std::optional<QString> path;
  if (!fromClipboard) {
    std::shared_ptr<DocumentImportFilePicker> picker = self->container_.read(documentImportFilePickerProvider);
    QCoro::Task<std::optional<QString>> picking = picker->pickTextPath();
    path = co_await std::move(picking);
    if (!path || !self) co_return;
  }
  std::optional<TextImportPreview> preview;
  // The failure is kept as text and told after the try block, since C++ allows no co_await inside
  // a catch handler.
  std::optional<QString> failure;
  try {
    if (fromClipboard) {
      QCoro::Task<std::optional<TextImportPreview>> preparing = sa->prepareUpcomingTextImportFromClipboard(build.target());
      preview = co_await std::move(preparing);
    } else {
      QCoro::Task<std::optional<TextImportPreview>> preparing = sa->prepareUpcomingTextImportFromFile(build.target(), *path);
      preview = co_await std::move(preparing);
    }
  } catch (const std::exception& e) {
    failure = failureText(e);
  } catch (...) {
    failure = exceptionText(std::current_exception());
  }
  if (!self) co_return;
  if (failure) {
    QCoro::Task<> telling = showImportFailure(self, *failure);
    co_await std::move(telling);
    co_return;
  }
  // No preview and no failure ends the flow without a notice.
  if (!preview) co_return;
  QCoro::Task<std::optional<QString>> asking = showZa4TextImportPreview(self, *preview);
  const std::optional<QString> title = co_await std::move(asking);
  if (!title || !self) co_return;
  const TextImportPreview chosen = *preview;
  const QString chosenTitle = *title;
  QCoro::Task<> running =
      runImportTask(self, [sa, build, chosen, chosenTitle](DocumentImportProgressCallback onProgress, WorkerStop stop) {
        return sa->importUpcomingPreparedText(build.target(), std::move(onProgress), chosen, chosenTitle, std::move(stop));
      });
  co_await std::move(running);
}

QCoro::Task<> TivroLeftSidebar::importDocument(QPointer<TivroLeftSidebar> self, LeftSidebarBuild build, bool asPictures) {
  if (!self || !build.actions) co_return;
  std::shared_ptr<TivroShellActions> sa = build.actions;
  std::shared_ptr<DocumentImportFilePicker> picker = self->container_.read(documentImportFilePickerProvider);
  QCoro::Task<std::optional<QString>> picking = picker->pickDocumentPath();
  std::optional<QString> path = co_await std::move(picking);
  // Pictures come from PDF pages: a PowerPoint file has to be saved as a PDF first.
  while (asPictures && path && isPowerPointPath(*path)) {
    // Checked each time round, as the question needs the sidebar for its context. Picking
    // deck.pptx asks for a PDF; a second .pptx would ask again, while a cancelled PDF picker
    // leaves path empty, which ends the loop and then the flow.
    if (!self) co_return;
    QCoro::Task<bool> asking = showZa4SavePdfFirst(self);
    const bool choosePdf = co_await std::move(asking);
    if (!choosePdf) co_return;
    QCoro::Task<std::optional<QString>> pickingPdf = picker->pickPdfPath();
    path = co_await std::move(pickingPdf);
  }
  if (!self || !path) co_return;
  const QString chosen = *path;
  QCoro::Task<> running = runImportTask(self, [sa, build, chosen](DocumentImportProgressCallback onProgress, WorkerStop stop) {
    return sa->importUpcomingDocumentFromFile(build.target(), std::move(onProgress), chosen, std::move(stop));
  });
  co_await std::move(running);
}

// The work runs to its end even if the sidebar is destroyed meanwhile; only the notice or report
// is then left out.
QCoro::Task<> TivroLeftSidebar::runImportTask(QPointer<TivroLeftSidebar> self, ImportWork work) {
  // Owned by the coroutine's frame, so it stays in place across the waits while the card follows
  // it by raw pointer.
  auto progress = std::make_unique<ImportProgressValue>(DocumentImportProgress{
      .stage = DocumentImportStage::preparing, .message = QStringLiteral("Preparing import…")});
  // One copy goes to the card's Cancel and one to the work; this one tells at the end whether
  // Cancel was pressed.
  const WorkerStop stop = WorkerStop::forImport();
  // The flow closes its own dialog by this handle, whatever was opened above it meanwhile.
  QPointer<Za4Route> dialog = self ? showZa4ImportProgress(self, progress.get(), [stop] { stop.stop(); }) : nullptr;
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));  // let the dialog show before the work starts

  std::optional<DocumentImportResult> result;
  std::optional<QString> failure;
  try {
    // A guarded pointer, because the work may keep the callback longer than this flow keeps the
    // value; a late progress report is then dropped.
    QPointer<ImportProgressValue> holder = progress.get();
    QCoro::Task<std::optional<DocumentImportResult>> running =
        work(
            [holder](const DocumentImportProgress& value) {
              if (holder) holder->setValue(value);
            },
            stop);
    result = co_await std::move(running);
  } catch (const std::exception& e) {
    failure = failureText(e);
  } catch (...) {
    failure = exceptionText(std::current_exception());
  }
  // The card is closed before the value it follows is destroyed, and both steps come before a
  // notice or report is shown.
  if (dialog) dialog->pop();
  progress.reset();
  if (!self) co_return;
  // Cancelled: the import is gone whole, and there is nothing to tell. (One that ended before
  // the Cancel reached it is reported as usual.)
  if (failure && stop.stopped()) co_return;
  if (failure) {
    QCoro::Task<> telling = showImportFailure(self, *failure);
    co_await std::move(telling);
  } else if (result && !result->reportLines.isEmpty()) {
    // A result without report lines doesn't get here: the card closes and nothing further is
    // shown.
    QCoro::Task<> reporting = showImportReport(self, *result);
    co_await std::move(reporting);
  }
}

}  // namespace tivro
