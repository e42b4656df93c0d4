/*
 * Runs one import batch at a time and publishes its progress, cancel request and failures as
 * state. Progress doubles as the busy flag: run() refuses while it is set, cancel() does nothing
 * without it, and both ways out of a batch clear it.
 */
#include "features/media_library/state/media_import_status.h"

namespace tivro {

QCoro::Task<MediaImportBatch> MediaImportStatusController::run(QStringList paths) {
  if (state().progress) co_return MediaImportBatch{.alreadyRunning = true};
  // Set before the first await: a second run while this one waits finds it.
  setState({.progress = MediaImportProgress{.completed = 0, .total = int(paths.size())},
            .cancelRequested = false,
            .failures = state().failures});
  const Guard alive = guard();
  MediaImportStatusController* self = this;
  std::function<void(const MediaImportProgress&)> onProgress = [alive, self](const MediaImportProgress& progress) {
    if (!alive) return;
    MediaImportStatus next = self->state();
    next.progress = progress;
    self->setState(next);
  };
  // Once the controller is gone this answers false, so the batch carries on to its end.
  std::function<bool()> isCancelled = [alive, self] { return alive && self->state().cancelRequested; };
  // Copied into the coroutine, so the runner stays valid if the controller goes away during the
  // await.
  MediaBatchRunner runBatch = runBatch_;
  MediaImportBatch batch;
  try {
    QCoro::Task<MediaImportBatch> running = runBatch(paths, isCancelled, onProgress);
    batch = co_await std::move(running);
  } catch (...) {
    if (alive) setState({.progress = std::nullopt, .cancelRequested = false, .failures = state().failures});
    throw;
  }
  if (alive) {
    QList<MediaImportFailureRef> failures = state().failures;
    // Failures add up across batches until dismissed: two kept and one new make three.
    failures << batch.failures;
    setState({.progress = std::nullopt, .cancelRequested = false, .failures = failures});
  }
  co_return batch;
}

void MediaImportStatusController::cancel() {
  if (!state().progress) return;
  MediaImportStatus next = state();
  next.cancelRequested = true;
  setState(next);
}

void MediaImportStatusController::dismiss(const MediaImportFailureRef& failure) {
  MediaImportStatus next = state();
  next.failures.removeOne(failure);
  setState(next);
}

}  // namespace tivro
