#include "features/output_windows/services/output_window_sync_service.h"

#include "features/output_windows/services/output_window_signatures.h"

namespace tivro {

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
  if (assessment.force) {
    clearRole(role);
    co_await send(std::move(assessment), std::move(sync), true);
    co_return;
  }
  if (!isActive || !isActive(role) || !assessment.state.display) co_return;
  if (!assessment.hasRelevantChange()) {
    count(&OutputWindowSyncDiagnostics::skippedIdenticalSyncs);
    co_return;
  }
  if (assessment.displayChanged()) {
    cancelWait(role);
    co_await send(std::move(assessment), std::move(sync), false);
    co_return;
  }
  if (!holding(role)) {
    co_await send(std::move(assessment), std::move(sync), false);
    co_return;
  }
  Flow& flow = flows_[role];
  if (flow.pending) count(&OutputWindowSyncDiagnostics::coalescedRequests);
  flow.pending = std::move(assessment);
  flow.sync = std::move(sync);
  flow.isDisposed = std::move(isDisposed);
  count(&OutputWindowSyncDiagnostics::debouncedRequests);
}

bool OutputWindowSyncService::holding(ManagedOutputRole role) const {
  const auto it = flows_.find(role);
  return it != flows_.end() && (it->second.windowOpen || it->second.inFlight > 0 || it->second.pending);
}

bool OutputWindowSyncService::hasPending(ManagedOutputRole role) const {
  const auto it = flows_.find(role);
  return it != flows_.end() && it->second.pending.has_value();
}

QCoro::Task<> OutputWindowSyncService::send(OutputWindowSyncAssessment assessment, OutputWindowSyncOperation sync,
                                            bool force) {
  const ManagedOutputRole role = assessment.state.role;
  count(&OutputWindowSyncDiagnostics::attempts);
  Flow& flow = flows_[role];
  ++flow.inFlight;
  flow.windowOpen = true;
  flow.window = timers_->singleShot(kWindow, [this, role] {
    flows_[role].windowOpen = false;
    drain(role);
  });
  std::weak_ptr<const int> alive = alive_;
  QCoro::Task<bool> run = sync(assessment, {.force = force, .requestFocus = false, .reportErrors = true});
  const bool synced = co_await std::move(run);
  if (alive.expired()) co_return;
  --flows_[role].inFlight;
  if (synced) {
    count(&OutputWindowSyncDiagnostics::successfulSyncs);
    recordSyncedAssessment(assessment);
  }
  drain(role);
}

void OutputWindowSyncService::drain(ManagedOutputRole role) {
  Flow& flow = flows_[role];
  if (flow.windowOpen || flow.inFlight > 0 || !flow.pending) return;
  OutputWindowSyncAssessment assessment = std::move(*flow.pending);
  flow.pending.reset();
  OutputWindowSyncOperation sync = std::move(flow.sync);
  if (flow.isDisposed && flow.isDisposed()) return;
  // What was in flight when the change was held may already show it.
  const auto last = synced_.find(role);
  if (last != synced_.end() && last->second.display == assessment.displaySignature &&
      last->second.content == assessment.contentSignature) {
    count(&OutputWindowSyncDiagnostics::skippedIdenticalSyncs);
    return;
  }
  count(&OutputWindowSyncDiagnostics::flushes);
  send(std::move(assessment), std::move(sync), false);
}

void OutputWindowSyncService::recordSyncedAssessment(const OutputWindowSyncAssessment& assessment) {
  synced_[assessment.state.role] = {assessment.displaySignature, assessment.contentSignature};
}

void OutputWindowSyncService::cancelWait(ManagedOutputRole role) {
  const auto it = flows_.find(role);
  if (it == flows_.end()) return;
  it->second.window.cancel();
  it->second.windowOpen = false;
  it->second.pending.reset();
  it->second.sync = nullptr;
  it->second.isDisposed = nullptr;
}

void OutputWindowSyncService::clearRole(ManagedOutputRole role) {
  cancelWait(role);
  synced_.erase(role);
}

void OutputWindowSyncService::dispose() {
  for (auto& [role, flow] : flows_) cancelWait(role);
}

}  // namespace tivro
