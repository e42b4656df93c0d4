/*
 * Limits how often each role's output is updated while making sure the latest state gets there. A
 * first change is sent at once and opens a time window; further changes are held, newest only,
 * until the window has closed and nothing is in flight, when drain sends what is left. Forced
 * requests and moves to another display skip the wait. The per-role flow tracks sends and held
 * work, while synced_ remembers the signatures last applied successfully.
 */
#include "features/output_windows/services/output_window_sync_service.h"

#include "features/output_windows/services/output_window_signatures.h"

namespace tivro {

OutputWindowSyncService::OutputWindowSyncService(std::shared_ptr<TimerSource> timers) : timers_(std::move(timers)) {}

OutputWindowSyncService::~OutputWindowSyncService() { dispose(); }

void OutputWindowSyncService::count(qint64 OutputWindowSyncDiagnostics::*counter) { ++(diagnostics_.*counter); }

// Takes a snapshot for requestSync. The last signatures stay unset when nothing is recorded for
// the role, as after a failed newest send or clearRole.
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
    // Drops any held state, which is older than this one and must not follow it, and forgets the
    // last signatures.
    clearRole(role);
    co_await send(std::move(assessment), std::move(sync), true);
    co_return;
  }
  if (!isActive || !isActive(role) || !assessment.state.display) co_return;
  Flow& flow = flows_[role];
  // A move while another is on its way is judged against where that one goes, not where the
  // role was last seen: moving there and straight back is a move too.
  const bool inFlight = flow.inFlight > 0;
  const bool moves = inFlight ? flow.sendingDisplay != assessment.displaySignature : assessment.displayChanged();
  if (!moves && !assessment.hasRelevantChange()) {
    count(&OutputWindowSyncDiagnostics::skippedIdenticalSyncs);
    co_return;
  }
  if (moves) {
    // The held state predates the move, so it is discarded. The send below does not wait for one
    // already in flight, which is how two sends can overlap.
    cancelWait(role);
    co_await send(std::move(assessment), std::move(sync), false);
    co_return;
  }
  if (!holding(role)) {
    co_await send(std::move(assessment), std::move(sync), false);
    co_return;
  }
  // With S1 just sent, S2 is held and S3 then replaces it: debouncedRequests grows by 2,
  // coalescedRequests by 1, and S2 is never sent.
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
  // Numbers the sends so that a late answer can be told from the newest one.
  const quint64 serial = ++flow.sendSerial;
  if (flow.inFlight > 1) flow.overlapped = true;
  flow.sendingDisplay = assessment.displaySignature;
  flow.windowOpen = true;
  // The window runs from the start of the send, not from its answer, so either may end first; both
  // call drain, and the later one releases the held state.
  flow.window = timers_->singleShot(kWindow, [this, role] {
    flows_[role].windowOpen = false;
    drain(role);
  });
  // The service may be destroyed while the sync is suspended. The weak pointer is a local of the
  // coroutine, so it can be checked afterwards without touching this.
  std::weak_ptr<const int> alive = alive_;
  QCoro::Task<bool> run = sync(assessment, {.force = force, .requestFocus = false, .reportErrors = true});
  const bool synced = co_await std::move(run);
  if (alive.expired()) co_return;
  Flow& done = flows_[role];
  --done.inFlight;
  if (done.inFlight == 0) done.sendingDisplay.reset();
  // A newer send decides what the role shows; an older one answering late does not. After a
  // failure what it shows is unknown: the next request is sent whatever it holds.
  if (synced) count(&OutputWindowSyncDiagnostics::successfulSyncs);
  if (serial == done.sendSerial) {
    if (synced) {
      recordSyncedAssessment(assessment);
    } else {
      synced_.erase(role);
    }
    done.newest = assessment;
    done.newestSync = sync;
  }
  // Suppose sends 1 and 2 overlap and 2 answers first: it is recorded and kept as newest. When 1
  // answers, nothing is in flight, so 2 is sent once more. A held state takes precedence, being
  // later than any send. The flag is cleared here, and the repeat runs alone, so it does not cause
  // another repeat.
  if (done.inFlight == 0 && std::exchange(done.overlapped, false) && (done.pending || done.newest)) {
    // Syncs that overlapped may have been applied out of order: the newest state is applied once
    // more as a move, now that nothing else is on its way.
    if (!done.pending) {
      done.pending = std::move(*done.newest);
      done.sync = std::move(done.newestSync);
    }
    // Closing the window early lets the drain below send immediately.
    done.window.cancel();
    done.windowOpen = false;
    synced_.erase(role);
  }
  if (done.inFlight == 0) {
    done.newest.reset();
    done.newestSync = nullptr;
  }
  drain(role);
}

void OutputWindowSyncService::drain(ManagedOutputRole role) {
  Flow& flow = flows_[role];
  if (flow.windowOpen || flow.inFlight > 0 || !flow.pending) return;
  OutputWindowSyncAssessment assessment = std::move(*flow.pending);
  // A moved-from optional still holds a value, so without this reset the next drain would send an
  // emptied assessment.
  flow.pending.reset();
  OutputWindowSyncOperation sync = std::move(flow.sync);
  if (flow.isDisposed && flow.isDisposed()) return;
  // What was in flight when the change was held may already show it; else it is judged against
  // what that left, so that a display it moved away from is applied again.
  const auto last = synced_.find(role);
  assessment.lastDisplaySignature = last != synced_.end() ? last->second.display : std::nullopt;
  assessment.lastContentSignature = last != synced_.end() ? last->second.content : std::nullopt;
  // Held requests are unforced, but a state repeated after an overlap may come from a forced one
  // and then goes out regardless.
  if (!assessment.force && !assessment.hasRelevantChange()) {
    count(&OutputWindowSyncDiagnostics::skippedIdenticalSyncs);
    return;
  }
  count(&OutputWindowSyncDiagnostics::flushes);
  // Not awaited: the send continues on its own and calls drain again when it ends.
  send(std::move(assessment), std::move(sync), false);
}

void OutputWindowSyncService::recordSyncedAssessment(const OutputWindowSyncAssessment& assessment) {
  synced_[assessment.state.role] = {assessment.displaySignature, assessment.contentSignature};
}

// Leaves the in-flight count, serial and sending display alone, since a send already started will
// still answer and must be accounted for.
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

// Cancels the timers, whose callbacks use this, and drops held states. It may run more than once,
// as the destructor calls it too.
void OutputWindowSyncService::dispose() {
  for (auto& [role, flow] : flows_) cancelWait(role);
}

}  // namespace tivro
