#pragma once
// One media import batch at a time, and what the import card shows of it: the running batch's
// progress, whether a cancel was asked for, and the failures of earlier batches until each is
// dismissed.
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/media_library/services/media_import_service.h"
#include "platform/state/state.h"

namespace tivro {

struct MediaImportStatus {
  std::optional<MediaImportProgress> progress{};  // none while no batch runs
  bool cancelRequested = false;
  QList<MediaImportFailureRef> failures{};  // oldest first
  bool operator==(const MediaImportStatus&) const = default;
};

using MediaBatchRunner = std::function<QCoro::Task<MediaImportBatch>(
    QStringList paths, std::function<bool()> isCancelled, std::function<void(const MediaImportProgress&)> onProgress)>;

// Thread affinity: the UI thread.
class MediaImportStatusController : public StateController<MediaImportStatus> {
 public:
  explicit MediaImportStatusController(MediaBatchRunner runBatch) : StateController({}), runBatch_(std::move(runBatch)) {}

  // A batch while another runs is refused at once with `alreadyRunning`. Per-file failures
  // never fail it; an error of the whole batch leaves the status idle and reaches the caller.
  QCoro::Task<MediaImportBatch> run(QStringList paths);
  void cancel();
  void dismiss(const MediaImportFailureRef& failure);

 private:
  MediaBatchRunner runBatch_;
};

}  // namespace tivro
