/*
 * Decides when the active library is backed up and keeps its sync record while account, registry
 * and on-air state change around it. A new target is attached, which publishes its recorded state
 * and schedules a pass; table changes mark the library dirty and lead through a debounce to
 * requestRun(). Long-running coroutines compare the generation they began with and a guard after
 * suspending, so that work for an old target leaves the new one alone. Record writes pass through
 * one queue, and latches let callers wait for a pass or a write.
 */
#include "features/backup/state/backup_engine.h"

#include "features/account/state/account_controller.h"
#include "features/library_scope/models/library_record.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/log/log.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Change reports from these tables count as a change of the watched library without looking at the
// rows.
const QStringList kContentTables{u"slide_decks"_s, u"slides"_s,           u"libraries"_s,        u"presentations"_s, u"playlists"_s,
                                 u"playlist_entries"_s, u"lyrics_documents"_s, u"lyrics_lines"_s, u"media_items"_s};
// This table also holds values that do not belong to the library, so a report from it only starts
// a comparison of the library's own settings.
const QString kSettingsTable = u"app_settings"_s;

// Works on its own store and a shared database pointer, so a queued write does not depend on the
// engine still existing.
QCoro::Task<> writeRecord(std::shared_ptr<TivroDatabase> db, QString workspaceId, std::optional<BackupLibrarySync> record) {
  BackupSyncStore store(db);
  co_await store.write(workspaceId, record);
}

// Its task is dropped by waitAtMost() and simply stays suspended until the awaited latch
// completes, even after the time limit has passed.
QCoro::Task<> completeAfter(BackupLatch awaited, BackupLatch done) {
  co_await awaited.wait();
  done.complete();
}

// Waits for `latch`, but no longer than `limit`; true when the latch completed.
QCoro::Task<bool> waitAtMost(BackupLatch latch, BackupClock clock, std::chrono::milliseconds limit) {
  BackupLatch either;
  auto timedOut = std::make_shared<bool>(false);
  // The flag is set before the latch completes, so the code woken by it already sees the timeout.
  // Whichever side comes second finds the latch done, and its complete() does nothing.
  TimerHandle timer = clock.timer(limit, [either, timedOut]() mutable {
    *timedOut = true;
    either.complete();
  });
  completeAfter(latch, either);
  co_await either.wait();
  co_return !*timedOut;
}

// Nobody awaits the task that track() starts, so an exception has to end here or it would be lost.
// RunEnd is an ordinary way to leave a pass and is not logged.
QCoro::Task<> trackTask(QCoro::Task<> work) {
  try {
    co_await std::move(work);
  } catch (const BackupEngine::RunEnd&) {
  } catch (...) {
    logError(u"backup.backgroundFailed", std::current_exception());
  }
}

// Swallows the failure after logging it, because the write queue must go on to the next step.
QCoro::Task<> guardedWrite(std::function<QCoro::Task<>()> step) {
  try {
    co_await step();
  } catch (...) {
    logError(u"backup.recordWriteFailed", std::current_exception());
  }
}

QCoro::Task<QMap<QString, QString>> librarySettingsPrint(std::shared_ptr<TivroDatabase> db, QString workspaceId) {
  // The closing dot keeps library "w1" from matching the keys of "w10".
  const QString prefix = u"workspace."_s + workspaceId + u'.';
  const SqlParams params{prefix, qint64(prefix.size())};
  // A comparison by substr takes the prefix literally, whereas LIKE would treat "_" and "%" in an
  // id as wildcards. For "workspace.w1." the first 13 characters are compared.
  const SqlResult rows = co_await db->select(u"SELECT key, value FROM app_settings WHERE substr(key, 1, ?2) = ?1"_s, params);
  QMap<QString, QString> print;
  for (int r = 0; r < rows.rowCount(); ++r) {
    const QString key = rows.value(r, 0).toString();
    // Settings meant for this device alone stay out of the print, so changing one does not make
    // the library dirty.
    if (kDeviceLocalLibrarySettings.contains(key.mid(prefix.size()))) continue;
    print.insert(key, rows.value(r, 1).toString());
  }
  co_return print;
}

}  // namespace

void BackupLatch::complete() {
  // Completing twice is allowed. The done flag is set and the list emptied before the first waiter
  // is woken, so a waiter that calls wait() again returns at once and does not alter the list
  // being walked.
  if (state_->done) return;
  state_->done = true;
  for (auto& waiter : std::exchange(state_->waiters, {})) waiter->setValue(true);
}

QCoro::Task<> BackupLatch::wait() const {
  // The local copy keeps the shared state alive while suspended, even when the latch object is
  // replaced, as happens to writeChain_.
  auto state = state_;
  if (state->done) co_return;
  auto waiter = std::make_shared<detail::Completion<bool>>();
  state->waiters.push_back(waiter);
  co_await *waiter;
}

BackupEngine::BackupEngine(Ref ref) : StateController(BackupEngineState{}), ref_(ref) {}
// Without a ref, start() attaches nothing and flushOnQuit() returns at once. clock() and
// onAirNow() must not be reached in this form.
BackupEngine::BackupEngine() : StateController(BackupEngineState{}) {}
BackupEngine::~BackupEngine() = default;

void BackupEngine::set(BackupEngineState next) { setState(std::move(next)); }

BackupClock BackupEngine::clock() const { return ref_->read(backupClockProvider); }

bool BackupEngine::onAirNow() const { return ref_->read(anythingOnAirProvider); }

void BackupEngine::track(QCoro::Task<> work) { trackTask(std::move(work)); }

void BackupEngine::logWriteError(const std::exception_ptr& error) { logError(u"backup.recordWriteFailed", error); }

// Record writes run one after another; `writeChain_` completes when the last queued one has.
void BackupEngine::afterWrites(std::function<QCoro::Task<>()> step) {
  // The current tail is copied before the new latch replaces it; each step waits for exactly the
  // one queued before it.
  const BackupLatch previous = writeChain_;
  BackupLatch done;
  writeChain_ = done;
  // The lambda captures nothing and takes all it needs as parameters, which are copied into the
  // coroutine frame. Captures would live in the lambda object, which is gone once afterWrites()
  // returns.
  const auto run = [](BackupLatch before, std::function<QCoro::Task<>()> write, BackupLatch after) -> QCoro::Task<> {
    co_await before.wait();
    co_await guardedWrite(write);
    after.complete();
  };
  run(previous, std::move(step), done);
}

// --- start, target, attach ---

void BackupEngine::start() {
  // A second call would register the listeners twice.
  if (started_) return;
  started_ = true;
  if (!ref_) return;
  database_ = ref_->read(appDatabaseProvider);
  ref_->listen(accountControllerProvider, [this](const AccountState&) { retarget(); });
  ref_->listen(libraryRegistryProvider, [this](const LibraryRegistryState&) { retarget(); });
  ref_->listen(anythingOnAirProvider, [this](const bool& onAir) { onAirChanged(onAir); });
  recordsLoaded_ = BackupLatch();
  const BackupLatch loaded = recordsLoaded_;
  const auto load = [](BackupEngine* engine, BackupLatch done) -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      co_await engine->loadRecords();
    } catch (...) {
      failure = std::current_exception();
    }
    // Completed even when loading failed, because attach() waits for this latch without a limit.
    // The error is rethrown afterwards so that track() logs it.
    done.complete();
    if (failure) std::rethrow_exception(failure);
  };
  track(load(this, loaded));
  const Guard alive = guard();
  // The first target is resolved from a timer, after start() has returned. The guard covers an
  // engine destroyed before the timer fires.
  deferCallback_ = clock().timer(0ms, [this, alive] {
    if (alive) retarget();
  });
}

// Gives a target only for a signed-in account with a valid organization, a loaded registry and an
// active library that belongs to that organization. An unverified address does not prevent a
// target; it is carried along and leads to a pause.
std::optional<BackupEngine::Target> BackupEngine::resolveTarget() const {
  const AccountState account = ref_->read(accountControllerProvider);
  if (account.status != AccountStatus::signedIn || !account.session) return std::nullopt;
  const QString organization = account.session->organizationId;
  if (organization.isEmpty() || !isValidOrganizationId(organization)) return std::nullopt;
  const LibraryRegistryState registry = ref_->read(libraryRegistryProvider);
  if (registry.load.isLoading()) return std::nullopt;
  const std::optional<LibraryRecord> active = registry.active();
  if (!active) return std::nullopt;
  // Two kinds of library qualify: the organization's own workspace, recognized by its derived id,
  // and the computer's workspace when it is linked to this same organization.
  const bool church = active->workspaceId == churchWorkspaceId(organization);
  const bool computer = active->workspaceId == kComputerWorkspaceId && active->organizationId == organization;
  if (!church && !computer) return std::nullopt;
  return Target{active->workspaceId, organization, account.session->emailVerified};
}

// Called for every account and registry change, so most of its work is telling cases apart: the
// same library with perhaps another verification state, no library before or after, or a real
// switch, which alone resets the engine.
void BackupEngine::retarget() {
  if (!mounted()) return;
  const std::optional<Target> next = resolveTarget();
  const std::optional<Target> old = target_;
  if (old && next && old->sameLibrary(*next)) {
    // The session is usable again for the same library, so the pause ends without a new attach.
    if (state().pauseReason == BackupPauseReason::signedOut && next->verified) {
      BackupEngineState s = state();
      s.status = BackupEngineStatus::idle;
      s.pauseReason.reset();
      set(s);
      scheduleDebounce();
    }
    if (old->verified == next->verified) return;
    target_ = next;
    BackupEngineState s = state();
    if (next->verified) {
      if (s.pauseReason == BackupPauseReason::unverified) {
        s.status = BackupEngineStatus::idle;
        s.pauseReason.reset();
        set(s);
      }
      scheduleDebounce();
    } else {
      s.status = BackupEngineStatus::paused;
      s.pauseReason = BackupPauseReason::unverified;
      s.progressDone = s.progressTotal = 0;
      set(s);
    }
    return;
  }
  if (!old && !next) {
    // The active library can change without any target, and the idle watch has to follow it.
    rewatch();
    return;
  }
  // Must come before the new target is set: it raises the generation, which makes passes and
  // attaches of the old library stop at their next check.
  detach();
  target_ = next;
  // A library that becomes the target again may save records again after an earlier
  // forgetLibrary().
  if (next) forgotten_.remove(next->workspaceId);
  changeCount_ = 0;
  retryBackoff_ = 0ms;
  resumePending_ = false;
  quitting_ = false;
  BackupEngineState fresh;
  // Everything else starts from defaults, but the records cover all libraries and are still needed
  // for the deletion rule and by attach().
  fresh.libraries = state().libraries;
  if (next) {
    fresh.workspaceId = next->workspaceId;
    fresh.organizationId = next->organizationId;
  }
  set(fresh);
  rewatch();
  if (next) track(attach(*next, generation_));
}

QCoro::Task<> BackupEngine::attach(Target target, quint64 generation) {
  const Guard alive = guard();
  const BackupLatch loaded = recordsLoaded_;
  co_await loaded.wait();
  // The engine may be gone or another library chosen during the wait; publishing now would
  // overwrite that library's state.
  if (!alive || generation_ != generation) co_return;
  const std::optional<BackupLibrarySync> record = sync();
  const bool handover = record && record->handoverNeeded;
  BackupEngineState s = state();
  // A pending handover outranks the unverified pause, and the pause reason below follows the same
  // order.
  s.status = handover ? BackupEngineStatus::handoverNeeded : target.verified ? BackupEngineStatus::idle : BackupEngineStatus::paused;
  s.pauseReason = !target.verified && !handover ? std::optional(BackupPauseReason::unverified) : std::nullopt;
  s.lastBackedUpAtEpochMs = record ? record->lastSyncedAtEpochMs : std::nullopt;
  s.lastSyncedSnapshotId = record ? record->lastSyncedSnapshotId : std::nullopt;
  s.cloudHeadSnapshotId = record ? record->lastKnownHeadId : std::nullopt;
  s.dirty = record && record->dirtySinceEpochMs;
  set(s);
  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  if (client) {
    QCoro::Task<BackupResult<BackupStatus>> asking = client->status();
    const BackupResult<BackupStatus> status = co_await std::move(asking);
    if (!alive || generation_ != generation) co_return;
    // When the request fails, the head taken from the record stays in the state.
    if (status.value) {
      BackupEngineState t = state();
      t.serverStatus = *status.value;
      t.cloudHeadSnapshotId = status.value->head ? std::optional(status.value->head->snapshotId) : std::nullopt;
      set(t);
      noteHead(target, t.cloudHeadSnapshotId);
    }
  }
  // A clean library gets a pass too; only an open handover holds it back.
  if (!handover) scheduleDebounce();
}

void BackupEngine::detach() {
  ++generation_;
  debounceTimer_.cancel();
  retryTimer_.cancel();
  resumeTimer_.cancel();
  // The member is cleared before cancel() runs, so code reacting to the cancellation finds no
  // upload registered.
  if (auto cancel = std::exchange(uploadCancel_, nullptr)) cancel->cancel();
  rerunRequested_ = false;
  // Lets the next target start a pass without waiting for the old one. The old latch stays in
  // runsByWorkspace_, where forgetLibrary() and waitForPassOf() can still find it.
  runningPass_.reset();
}

// --- scheduling ---

void BackupEngine::scheduleDebounce() {
  debounceTimer_ = clock().timer(kDebounce, [this] {
    debounceTimer_.cancel();
    requestRun();
  });
}

void BackupEngine::scheduleRetry(std::optional<std::chrono::milliseconds> retryAfter) {
  // The first failure waits kFirstRetry, and each further one doubles the wait up to
  // kLongestRetry.
  retryBackoff_ = retryBackoff_ == 0ms ? kFirstRetry : std::min(retryBackoff_ * 2, kLongestRetry);
  // The requested delay can lengthen the wait but not shorten it. With a backoff now at 20 s, a
  // request for 60 s waits 60 s and one for 5 s waits 20 s; the stored backoff stays 20 s either
  // way.
  const std::chrono::milliseconds delay = retryAfter && *retryAfter > retryBackoff_ ? *retryAfter : retryBackoff_;
  retryTimer_ = clock().timer(delay, [this] {
    retryTimer_.cancel();
    requestRun();
  });
}

void BackupEngine::scheduleResume(std::optional<std::chrono::milliseconds> delay) {
  // Does nothing unless a run was put off earlier; while on air, the change to off air calls this
  // again.
  if (!resumePending_ || onAirNow()) return;
  const std::chrono::milliseconds settle = ref_->read(backupOffAirSettleProvider);
  resumeTimer_ = clock().timer(delay.value_or(settle), [this] {
    resumeTimer_.cancel();
    // Output may have started again while the timer ran. The pending flag is then kept, so the
    // next change to off air schedules the run anew.
    if (!mounted() || onAirNow()) return;
    resumePending_ = false;
    requestRun();
  });
}

void BackupEngine::onAirChanged(bool onAir) {
  if (!mounted()) return;
  if (onAir) {
    resumeTimer_.cancel();
    if (auto cancel = uploadCancel_) cancel->cancel();
  } else {
    // requestRun() measures the settle time from this moment, so runs from the debounce or retry
    // timer respect it as well.
    offAirAtEpochMs_ = clock().now();
    scheduleResume();
  }
}

// The task finishes with the pass it started or joined. It finishes at once when there is no
// target, the library is held or the settle time is still running, so its end does not prove that
// a backup took place.
QCoro::Task<> BackupEngine::requestRun() {
  if (!mounted() || !target_) co_return;
  if (holds_.contains(target_->workspaceId)) {
    runRequestedWhileHeld_ = true;
    co_return;
  }
  if (runningPass_) {
    // The running pass may have read the data before this request, so the loop is asked for
    // another one. The latch is copied because endRun() or detach() can reset the member during
    // the wait.
    rerunRequested_ = true;
    const BackupLatch running = *runningPass_;
    co_await running.wait();
    co_return;
  }
  debounceTimer_.cancel();
  retryTimer_.cancel();
  resumeTimer_.cancel();
  if (offAirAtEpochMs_ && !onAirNow()) {
    const qint64 settle = ref_->read(backupOffAirSettleProvider).count();
    // With a settle time of 30000 ms and output that ended 12000 ms ago, 18000 ms remain, and the
    // run is put off by that much.
    const qint64 remaining = settle - (clock().now() - *offAirAtEpochMs_);
    if (remaining > 0) {
      resumePending_ = true;
      scheduleResume(std::chrono::milliseconds(remaining));
      co_return;
    }
  }
  quitting_ = false;
  BackupLatch done;
  // Both entries are made before the loop starts, because the loop may reach endRun() before
  // track() returns, and entries made later would stay behind.
  runningPass_ = done;
  runsByWorkspace_.insert(target_->workspaceId, done);
  track(runLoop(generation_, done, target_->workspaceId));
  co_await done.wait();
}

QCoro::Task<> BackupEngine::runLoop(quint64 generation, BackupLatch done, QString workspaceId) {
  const Guard alive = guard();
  std::exception_ptr failure;
  try {
    int repeats = 0;
    for (;;) {
      // Cleared before each pass, so only requests that arrive during it cause another.
      rerunRequested_ = false;
      QCoro::Task<Outcome> pass = runGuarded(generation, std::nullopt);
      const Outcome outcome = co_await std::move(pass);
      if (!alive || generation_ != generation) break;
      // At most three results of "again" repeat directly in one loop. After that a further pass
      // needs a request, and "stop" ends the loop even if there is one.
      if (outcome == Outcome::again && repeats++ < 3) continue;
      if (outcome == Outcome::stop || !rerunRequested_) break;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The entries go before the latch completes, so a waiter that asks for a new run is not told
  // that one is still running.
  if (alive) endRun(done, workspaceId);
  done.complete();
  if (failure) std::rethrow_exception(failure);
}

void BackupEngine::endRun(const BackupLatch& done, const QString& workspaceId) {
  // After a switch of library the member can already belong to a newer pass, which must not be
  // cleared by an older one that ends late.
  if (runningPass_ == done) runningPass_.reset();
  if (const auto it = runsByWorkspace_.constFind(workspaceId); it != runsByWorkspace_.cend() && *it == done)
    runsByWorkspace_.remove(workspaceId);
}

QCoro::Task<BackupEngine::Outcome> BackupEngine::runGuarded(quint64 generation, std::optional<Replace> replace) {
  const Guard alive = guard();
  std::exception_ptr failure;
  try {
    QCoro::Task<Outcome> pass = runOnce(generation, replace);
    co_return co_await std::move(pass);
  } catch (const RunEnd& end) {
    // RunEnd carries the outcome from any depth of a pass to this place.
    co_return end.outcome;
  } catch (...) {
    failure = std::current_exception();
  }
  logError(u"backup.passFailed", failure);
  // A pass of an earlier target is only logged; it must not change the state or start a retry for
  // the present one.
  if (alive && generation_ == generation) {
    BackupEngineState s = state();
    s.status = BackupEngineStatus::idle;
    s.pauseReason.reset();
    set(s);
    scheduleRetry();
  }
  co_return Outcome::stop;
}

// --- records ---

std::optional<BackupLibrarySync> BackupEngine::sync() const {
  if (!target_) return std::nullopt;
  const auto it = state().libraries.constFind(target_->workspaceId);
  // A record made for another organization counts as absent, so the library starts with a fresh
  // one after its organization changes.
  if (it == state().libraries.cend() || it->organizationId != target_->organizationId) return std::nullopt;
  return *it;
}

BackupLibrarySync BackupEngine::recordOrNew(const Target& target) const {
  if (std::optional<BackupLibrarySync> record = sync()) return *record;
  BackupLibrarySync fresh;
  fresh.organizationId = target.organizationId;
  return fresh;
}

void BackupEngine::saveSync(const QString& workspaceId, const BackupLibrarySync& record) {
  // A pass still running for a deleted library would otherwise bring its record back.
  if (forgotten_.contains(workspaceId)) return;
  // The state changes at once while the stored copy follows through the queue, so later reads in
  // the engine see the new record before it is on disk.
  if (mounted()) {
    BackupEngineState s = state();
    s.libraries.insert(workspaceId, record);
    set(s);
  }
  if (!database_) return;
  const std::shared_ptr<TivroDatabase> db = database_;
  afterWrites([db, workspaceId, record] { return writeRecord(db, workspaceId, record); });
}

void BackupEngine::setHandover(const Target& target) {
  BackupLibrarySync record = recordOrNew(target);
  // Saved with the record, so attach() returns to this status after a restart. The timers are
  // cancelled because no automatic pass should run until the handover is decided.
  record.handoverNeeded = true;
  saveSync(target.workspaceId, record);
  debounceTimer_.cancel();
  retryTimer_.cancel();
  BackupEngineState s = state();
  s.status = BackupEngineStatus::handoverNeeded;
  s.pauseReason.reset();
  s.progressDone = s.progressTotal = 0;
  set(s);
}

void BackupEngine::raiseHandover() {
  if (!mounted() || !target_) return;
  setHandover(*target_);
}

QCoro::Task<> BackupEngine::forgetLibrary(QString workspaceId) {
  const Guard alive = guard();
  // Marked before waiting, so nothing the running pass saves from here on is kept.
  forgotten_.insert(workspaceId);
  if (const auto it = runsByWorkspace_.constFind(workspaceId); it != runsByWorkspace_.cend() && mounted()) {
    const BackupLatch running = *it;
    // The wait is limited, and the removal goes ahead even if the pass has not ended by then.
    co_await waitAtMost(running, clock(), kForgetWait);
    if (!alive) co_return;
  }
  if (mounted()) {
    BackupEngineState s = state();
    s.libraries.remove(workspaceId);
    set(s);
  }
  // database_ is set by start(); before that the provider is asked directly.
  const std::shared_ptr<TivroDatabase> db = started_ ? database_ : ref_ ? ref_->read(appDatabaseProvider) : nullptr;
  if (!db) co_return;
  afterWrites([db, workspaceId] { return writeRecord(db, workspaceId, std::nullopt); });
  // Taken directly after queueing, so this latch belongs to the removal, which runs behind every
  // write queued before it. A failed removal is logged and not reported to the caller.
  const BackupLatch written = writeChain_;
  co_await written.wait();
}

QCoro::Task<> BackupEngine::flushOnQuit() {
  if (!ref_) co_return;
  const Guard alive = guard();
  const BackupClock time = clock();
  const std::optional<BackupLibrarySync> record = sync();
  // No pass is started without a target, during a handover, on air, or when nothing is dirty and
  // none is running. Only writes already queued are then awaited.
  const bool writesOnly = !mounted() || !target_ || (record && record->handoverNeeded) || (!runningPass_ && !state().dirty) || onAirNow();
  BackupLatch awaited;
  if (writesOnly) {
    awaited = writeChain_;
  } else {
    // The pass, then whatever records it queued by the time it ended.
    const auto passThenWrites = [](BackupEngine* engine, Guard live, BackupLatch done) -> QCoro::Task<> {
      // The write queue is read after the pass has ended, since its tail moves with every record
      // the pass saves.
      co_await engine->requestRun();
      if (live) co_await engine->writeChain_.wait();
      done.complete();
    };
    track(passThenWrites(this, alive, awaited));
  }
  const bool finished = co_await waitAtMost(awaited, time, kQuitWait);
  if (finished || !alive) co_return;
  // Reached only after a timeout. The flag is set before cancelling so that code reacting to the
  // cancellation can see it.
  quitting_ = true;
  if (auto cancel = uploadCancel_) cancel->cancel();
}

void BackupEngine::onDispose() {
  detach();
  // Makes settings checks and table reports still under way recognize that their watch has ended.
  ++watchGeneration_;
  tableSubscription_.clear();
  deferCallback_.cancel();
}

// --- change tracking ---

QCoro::Task<> BackupEngine::loadRecords() {
  if (!database_) co_return;
  const Guard alive = guard();
  BackupSyncStore store(database_);
  const QMap<QString, BackupLibrarySync> stored = co_await store.readAll();
  if (!alive) co_return;
  BackupEngineState s = state();
  QMap<QString, BackupLibrarySync> merged = stored;
  // Records already in the state replace those just read, since a save may have happened while the
  // read was under way.
  for (auto it = s.libraries.cbegin(); it != s.libraries.cend(); ++it) merged.insert(it.key(), it.value());
  s.libraries = merged;
  set(s);
  rewatch();
}

// Without a target, for example when signed out, the active library is still watched if it has a
// record. Its edits then mark the record dirty, which also stops it from counting as deletable.
std::optional<QString> BackupEngine::idleWatchWs() const {
  const LibraryRegistryState registry = ref_->read(libraryRegistryProvider);
  if (registry.load.isLoading() || !state().libraries.contains(registry.activeWorkspaceId)) return std::nullopt;
  return registry.activeWorkspaceId;
}

void BackupEngine::rewatch() {
  if (!mounted()) return;
  const std::optional<QString> next = target_ ? std::optional(target_->workspaceId) : idleWatchWs();
  // An unchanged library keeps its watch, because a restart would discard the settings print that
  // changes are compared with.
  if (next != watchedWorkspaceId_) watch(next);
}

void BackupEngine::watch(std::optional<QString> workspaceId) {
  // Callbacks and checks of the previous watch carry the older number and are ignored from here
  // on.
  const quint64 generation = ++watchGeneration_;
  tableSubscription_.clear();
  watchedWorkspaceId_ = workspaceId;
  settingsPrint_.reset();
  settingsCheckRunning_ = settingsCheckAgain_ = false;
  if (!workspaceId || !database_) return;
  // A watch runs its query once at once and then after each reported change of its tables; the
  // first answer is the start of the watch, not a change.
  const auto subscribe = [this](const QStringList& tables, std::function<void()> onChange) {
    auto first = std::make_shared<bool>(true);
    // The query result is of no use; only the report that a table changed matters.
    const std::function<QCoro::Task<int>(SqlExecutor)> nothing = [](SqlExecutor) -> QCoro::Task<int> { co_return 0; };
    const std::function<void(int)> deliver = [first, onChange](int) {
      if (std::exchange(*first, false)) return;
      onChange();
    };
    tableSubscription_.push_back(database_->watch<int>(tables, nothing, deliver));
  };
  const Guard alive = guard();
  subscribe(kContentTables, [this, alive, generation] {
    if (alive) onContentTables(generation);
  });
  subscribe({kSettingsTable}, [this, alive, generation] {
    if (alive && generation == watchGeneration_ && database_) requestSettingsCheck(generation);
  });
  // The first check has no earlier print to compare with, so it only records the starting point.
  requestSettingsCheck(generation);
}

void BackupEngine::onContentTables(quint64 generation) {
  if (!mounted() || generation != watchGeneration_ || !database_) return;
  markDirty();
}

void BackupEngine::markDirty() {
  if (!watchedWorkspaceId_) return;
  const QString ws = *watchedWorkspaceId_;
  // Changes made under a hold are counted without marking anything; releaseHold() turns them into
  // one mark.
  if (holds_.contains(ws)) {
    heldChangeCounts_[ws] += 1;
    return;
  }
  const qint64 now = clock().now();
  if (target_ && target_->workspaceId == ws) {
    ++changeCount_;
    if (!state().dirty) {
      BackupEngineState s = state();
      s.dirty = true;
      set(s);
    }
    BackupLibrarySync record = recordOrNew(*target_);
    // Keeps the time of the first change not yet backed up; later edits do not move it.
    if (!record.dirtySinceEpochMs) {
      record.dirtySinceEpochMs = now;
      saveSync(ws, record);
    }
    if (!record.handoverNeeded) scheduleDebounce();
    return;
  }
  const auto it = state().libraries.constFind(ws);
  // A library that is watched without being the target only gets the mark in its record; no pass
  // is scheduled.
  if (it != state().libraries.cend() && !it->dirtySinceEpochMs) {
    BackupLibrarySync record = *it;
    record.dirtySinceEpochMs = now;
    saveSync(ws, record);
  }
}

void BackupEngine::requestSettingsCheck(quint64 generation) {
  // One check runs at a time. Requests that arrive meanwhile collapse into a single further round,
  // which reads the settings again.
  if (settingsCheckRunning_) {
    settingsCheckAgain_ = true;
    return;
  }
  settingsCheckRunning_ = true;
  track(checkSettings(generation));
}

QCoro::Task<> BackupEngine::checkSettings(quint64 generation) {
  const Guard alive = guard();
  std::exception_ptr failure;
  try {
    do {
      settingsCheckAgain_ = false;
      if (!watchedWorkspaceId_ || !database_) break;
      QCoro::Task<QMap<QString, QString>> reading = librarySettingsPrint(database_, *watchedWorkspaceId_);
      const QMap<QString, QString> print = co_await std::move(reading);
      // Leaves without clearing the running flag: watch() has already reset it, and it may now
      // belong to the check of the newer watch.
      if (!alive || generation != watchGeneration_) co_return;
      // An absent print means the watch has just begun, which is not a change.
      const bool changed = settingsPrint_ && *settingsPrint_ != print;
      settingsPrint_ = print;
      if (changed) markDirty();
    } while (settingsCheckAgain_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive && generation == watchGeneration_) settingsCheckRunning_ = false;
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> BackupEngine::waitForPassOf(QString workspaceId) {
  if (const auto it = runsByWorkspace_.constFind(workspaceId); it != runsByWorkspace_.cend()) {
    const BackupLatch running = *it;
    co_await running.wait();
  }
}

void BackupEngine::releaseHold(const QString& workspaceId) {
  // Holds are counted, so nested ones end with the last release.
  if (--holds_[workspaceId] > 0) return;
  holds_.remove(workspaceId);
  const int counted = heldChangeCounts_.take(workspaceId);
  if (watchedWorkspaceId_ == workspaceId) {
    // The watch starts over, so settings written under the hold become the new starting point and
    // late reports from that time are dropped. The mark has to follow it, and the hold must
    // already be removed or markDirty() would only count again.
    watch(workspaceId);
    if (counted > 0) markDirty();
  }
  if (runRequestedWhileHeld_ && target_ && target_->workspaceId == workspaceId) {
    runRequestedWhileHeld_ = false;
    // A run refused during the hold is made up for through the debounce.
    scheduleDebounce();
  }
}

// --- claim of legacy data ---

QCoro::Task<bool> claimLegacyWorkspaceData(std::shared_ptr<TivroDatabase> db) {
  if (!db) co_return true;
  try {
    co_await db->claimLegacyWorkspaceData();
  } catch (...) {
    logError(u"backup.workspaceDataMigrationFailed", std::current_exception());
    // Logged here and passed on, so whoever awaits the migration learns that it failed.
    throw;
  }
  co_return true;
}

// The 30 seconds between going off air and the next pass, as a provider so that the value can be
// overridden.
const Provider<std::chrono::milliseconds> backupOffAirSettleProvider(
    [](Ref&) { return std::chrono::milliseconds(30'000); }, {.name = "backupOffAirSettle"});

const ControllerProvider<BackupEngine> backupEngineProvider(
    [](Ref& ref) { return std::make_shared<BackupEngine>(ref); }, {.name = "backupEngine"});

const FutureProvider<bool> workspaceDataMigrationProvider(
    [](Ref ref) { return claimLegacyWorkspaceData(ref.read(appDatabaseProvider)); }, {.name = "workspaceDataMigration"});

}  // namespace tivro
