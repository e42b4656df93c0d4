#include "features/output_windows/services/output_window_sync_service.h"

#include "features/output_windows/services/output_window_signatures.h"

namespace tivro {
namespace {

// Runs a debounced sync; the service may be gone when the operation answers.
QCoro::Task<> flushPending(OutputWindowSyncService* service, std::weak_ptr<const int> alive,
                           OutputWindowSyncAssessment assessment, QCoro::Task<bool> attempt) {
  const bool synced = co_await std::move(attempt);
  if (synced && !alive.expired()) service->recordSyncedAssessment(assessment);
}

}  // namespace

OutputWindowSyncService::OutputWindowSyncService(std::shared_ptr<TimerSource> timers) : timers_(std::move(timers)) {}

OutputWindowSyncService::~OutputWindowSyncService() { dispose(); }

void OutputWindowSyncService::count(qint64 OutputWindowSyncDiagnostics::*counter) { ++(diagnostics_.*counter); }

OutputWindowSyncAssessment OutputWindowSyncService::assess(const ManagedOutputWindowState& state, bool force) {
  OutputWindowSyncAssessment assessment;
  assessment.state = state;
  assessment.force = force;
  assessment.displaySignature = outputDisplaySignature(state.display);
  assessment.contentSignature = managedOutputSceneContentSignature(state.scene);
  count(&OutputWindowSyncDiagnostics::assessments);
  if (force) count(&OutputWindowSyncDiagnostics::forcedSyncs);
  if (const auto it = synced_.find(state.role); it != synced_.end()) {
    assessment.lastDisplaySignature = it->second.display;
    assessment.lastContentSignature = it->second.content;
  }
  return assessment;
}

QCoro::Task<> OutputWindowSyncService::requestSync(OutputWindowSyncAssessment assessment,
                                                   OutputWindowSyncOperation sync, std::function<bool()> isDisposed,
                                                   std::function<bool(ManagedOutputRole)> isActive,
                                                   std::function<void(const QString&)> trace) {
  const ManagedOutputRole role = assessment.state.role;
  if (trace) {
    trace(managedOutputRoleName(role) + QStringLiteral(" sync requested force=") +
          (assessment.force ? QStringLiteral("true") : QStringLiteral("false")));
  }
  std::weak_ptr<const int> alive = alive_;
  if (assessment.force) {
    clearRole(role);
    QCoro::Task<bool> run = attempt(assessment, sync, true);
    const bool synced = co_await std::move(run);
    if (synced && !alive.expired()) recordSyncedAssessment(assessment);
    co_return;
  }
  if (!isActive || !isActive(role) || !assessment.state.display) co_return;
  if (!assessment.hasRelevantChange()) {
    count(&OutputWindowSyncDiagnostics::skippedIdenticalSyncs);
    co_return;
  }
  if (assessment.displayChanged()) {
    cancelWait(role);
    QCoro::Task<bool> run = attempt(assessment, sync, false);
    const bool synced = co_await std::move(run);
    if (synced && !alive.expired()) recordSyncedAssessment(assessment);
    co_return;
  }
  if (pending_.contains(role)) count(&OutputWindowSyncDiagnostics::coalescedRequests);
  pending_.insert_or_assign(role, std::move(assessment));
  count(&OutputWindowSyncDiagnostics::debouncedRequests);
  debounce_[role] = timers_->singleShot(kDebounce, [this, role, sync = std::move(sync),
                                                    isDisposed = std::move(isDisposed)] {
    flush(role, sync, isDisposed);
  });
}

void OutputWindowSyncService::flush(ManagedOutputRole role, OutputWindowSyncOperation sync,
                                    std::function<bool()> isDisposed) {
  const auto it = pending_.find(role);
  if (it == pending_.end()) return;
  OutputWindowSyncAssessment assessment = std::move(it->second);
  pending_.erase(it);
  if (isDisposed && isDisposed()) return;
  count(&OutputWindowSyncDiagnostics::flushes);
  QCoro::Task<bool> run = attempt(assessment, std::move(sync), false);
  flushPending(this, alive_, std::move(assessment), std::move(run));
}

QCoro::Task<bool> OutputWindowSyncService::attempt(OutputWindowSyncAssessment assessment,
                                                   OutputWindowSyncOperation sync, bool force) {
  count(&OutputWindowSyncDiagnostics::attempts);
  std::weak_ptr<const int> alive = alive_;
  QCoro::Task<bool> run = sync(std::move(assessment), {.force = force, .requestFocus = false, .reportErrors = true});
  const bool synced = co_await std::move(run);
  if (synced && !alive.expired()) count(&OutputWindowSyncDiagnostics::successfulSyncs);
  co_return synced;
}

void OutputWindowSyncService::recordSyncedAssessment(const OutputWindowSyncAssessment& assessment) {
  synced_[assessment.state.role] = {assessment.displaySignature, assessment.contentSignature};
}

void OutputWindowSyncService::cancelWait(ManagedOutputRole role) {
  if (const auto it = debounce_.find(role); it != debounce_.end()) {
    it->second.cancel();
    debounce_.erase(it);
  }
  pending_.erase(role);
}

void OutputWindowSyncService::clearRole(ManagedOutputRole role) {
  cancelWait(role);
  synced_.erase(role);
}

void OutputWindowSyncService::dispose() {
  for (auto& [role, timer] : debounce_) timer.cancel();
  debounce_.clear();
  pending_.clear();
}

}  // namespace tivro
