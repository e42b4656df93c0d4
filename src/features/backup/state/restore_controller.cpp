// The restore controller's frame, the runner that keeps its operations one at a time and off
// the air, and the first restore of a church's library onto this computer.
#include "features/backup/state/restore_controller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "features/account/state/account_controller.h"
#include "features/account/state/current_workspace_scope.h"
#include "features/backup/data/backup_files.h"
#include "features/backup/data/canonical_json.h"
#include "features/backup/data/library_restorer.h"
#include "features/backup/data/media_hash_cache.h"
#include "features/backup/data/media_path_planner.h"
#include "features/backup/state/media_availability.h"
#include "features/backup/state/media_recency.h"
#include "features/backup/state/restore_signals.h"
#include "features/library_scope/models/library_record.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/library_selector/editor_drafts_guard.h"
#include "features/library_selector/library_selector.h"
#include "features/media/services/media_storage.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/async/worker_task.h"
#include "platform/log/log.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// QCoro tasks start at once and go on after their Task object is dropped, which lets track discard
// the one returned here. Catching everything inside gives the error a place in the log, since
// nobody awaits the result.
QCoro::Task<> swallowTracked(QCoro::Task<> work) {
  try {
    co_await std::move(work);
  } catch (...) {
    logError(u"restore.backgroundFailed", std::current_exception());
  }
}

QString restoreKindName(const std::optional<BackupErrorKind>& kind) {
  return kind ? u"BackupErrorKind."_s + backupErrorKindName(*kind) : u"null"_s;
}

}  // namespace

QString restoreOperationName(RestoreOperation operation) {
  switch (operation) {
    case RestoreOperation::restoreLatest: return u"restoreLatest"_s;
    case RestoreOperation::earlierCopy: return u"earlierCopy"_s;
    case RestoreOperation::useNewer: return u"useNewer"_s;
    case RestoreOperation::keepMine: return u"keepMine"_s;
    case RestoreOperation::useCloud: return u"useCloud"_s;
    case RestoreOperation::replaceCloud: return u"replaceCloud"_s;
    case RestoreOperation::fastForward: return u"fastForward"_s;
  }
  return {};
}

QString RestoreError::toString() const {
  return u"RestoreError(RestoreOperation."_s + restoreOperationName(operation) + u", "_s + restoreKindName(kind) + u", "_s +
         detail.value_or(u"null"_s) + u')';
}

// --- frame ---

RestoreController::RestoreController(Ref ref) : ref_(ref) {}
RestoreController::RestoreController() = default;
// Coroutines and timers hold their own copy of this shared pointer, so they can still read the
// flag after the controller is gone and stop before touching its members.
RestoreController::~RestoreController() { *alive_ = false; }

// An unchanged state is not announced. The listeners are called from a copy of the list, so one
// that changes the list during its call does not disturb the loop.
void RestoreController::set(RestoreState next) {
  if (next == state_) return;
  state_ = std::move(next);
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener(state_);
}

BackupClock RestoreController::clock() const { return ref_->read(backupClockProvider); }
bool RestoreController::onAir() const { return ref_->read(anythingOnAirProvider); }
bool RestoreController::hasDrafts() const { return ref_->read(hasUnsavedEditorDraftsProvider); }

// Yields a session only while signed in with a valid organization id; anything else looks like no
// account to the callers, which then make no offer or fail as unauthorized.
std::optional<AccountSession> RestoreController::session() const {
  const AccountState account = ref_->read(accountControllerProvider);
  if (account.status != AccountStatus::signedIn || !account.session) return std::nullopt;
  const QString org = account.session->organizationId;
  if (org.isEmpty() || !isValidOrganizationId(org)) return std::nullopt;
  return account.session;
}

QString RestoreController::deviceName() const { return backupDeviceName(ref_->read(backupHostnameProvider)); }

void RestoreController::track(QCoro::Task<> work) { swallowTracked(std::move(work)); }

void RestoreController::start() {
  // The flag is set before anything is registered, so a second call cannot add the listeners
  // twice.
  if (started_) return;
  started_ = true;
  if (!ref_) return;
  database_ = ref_->read(appDatabaseProvider);
  if (!database_) return;
  ref_->listen(anythingOnAirProvider, [this](const bool& air) { onAirChanged(air); });
  ref_->listen(hasUnsavedEditorDraftsProvider, [this](const bool& drafts) {
    if (drafts) return;
    // The exchange empties the member before the first waiter is completed, so a waiter added
    // meanwhile lands in a fresh list and not in the one being walked.
    for (BackupLatch& waiter : std::exchange(draftWaiters_, {})) waiter.complete();
    scheduleDeferred();
  });
  ref_->listen(backupEngineProvider, [this](const BackupEngineState* previous, const BackupEngineState& next) {
    onEngineChanged(previous, next);
  });
  ref_->listen(restoreFocusProvider, [this](const RestoreFocus* previous, const RestoreFocus& focus) {
    if (!mounted()) return;
    if (!previous || previous->deckId != focus.deckId || previous->playlistId != focus.playlistId)
      track(refreshFocus(focus));
    // Only slides that have just come into focus count: going from {a, b} to {b, c} calls
    // bumpForSlide for c alone. Without a previous focus, every slide is new.
    for (const QString& slide : focus.slideIds)
      if (!previous || !previous->slideIds.contains(slide)) track(bumpForSlide(slide));
  });
  // The present church is remembered before the account listener exists, so a later event for the
  // same church is not taken for a change of account.
  const AccountState account = ref_->read(accountControllerProvider);
  if (account.session) lastOrganizationId_ = account.session->organizationId;
  ref_->listen(accountControllerProvider, [this](const AccountState&) {
    onAccountChanged();
    resumeTranslations();
    // The queue holds the files of libraries whose church is not signed in; it looks again,
    // after the translations due for the new church (media wait for them). A retry that is due
    // keeps its time.
    if (!retryTimer_.isActive()) kick();
  });
  // The outcome exists before the load begins because forgetLibrary waits on it before it edits
  // the queue.
  queueLoaded_ = std::make_shared<LoadOutcome>();
  // What the coroutine needs is passed as parameters, which are copied into its frame. Captures
  // would live in the local closure, which is gone once start returns, while the coroutine may
  // still be suspended.
  const auto load = [](RestoreController* self, std::shared_ptr<bool> alive, std::shared_ptr<LoadOutcome> done) -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      co_await self->loadQueue();
    } catch (...) {
      failure = std::current_exception();
    }
    // A failure goes two ways: to those waiting on the outcome, and by the rethrow to track, which
    // logs it.
    if (failure) {
      done->fail(failure);
      std::rethrow_exception(failure);
    }
    done->complete();
    // Waiters are released in either case, as the outcome is owned by this coroutine too; only the
    // kick needs a living controller.
    if (*alive) self->kick();
  };
  track(load(this, alive_, queueLoaded_));
  dueLoaded_ = std::make_shared<LoadOutcome>();
  const auto loadDue = [](RestoreController* self, std::shared_ptr<LoadOutcome> done) -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      co_await self->loadTranslationsDue();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      done->fail(failure);
      std::rethrow_exception(failure);
    }
    done->complete();
  };
  track(loadDue(this, dueLoaded_));
  track(loadUpdatedFrom());
  track(refreshFocus(ref_->read(restoreFocusProvider)));
  // The engine may have its target already; look at it once the start-up hook is done.
  const std::shared_ptr<bool> alive = alive_;
  QTimer::singleShot(0, [this, alive] {
    if (*alive && mounted()) applyEngineChange(ref_->read(backupEngineProvider));
  });
}

void RestoreController::dispose() {
  // Runs once. Timers and deferred operations go first, so nothing new is started by what follows;
  // then draft waiters are completed instead of being left suspended, and a running fetch is told
  // to cancel.
  if (disposed_) return;
  disposed_ = true;
  deferredTimer_.cancel();
  checkTimer_.cancel();
  translationRetryTimer_.cancel();
  retryTimer_.cancel();
  writeTimer_.cancel();
  deferred_.clear();
  for (BackupLatch& waiter : std::exchange(draftWaiters_, {})) waiter.complete();
  if (fetchCancel_) fetchCancel_->cancel();
}

// Every view of the active library starts afresh on the restored content.
void RestoreController::bumpContentGeneration() {
  auto& generation = ref_->read(libraryContentGenerationProvider.controller());
  generation.setState(generation.state() + 1);
}

void RestoreController::onAirChanged(bool air) {
  // Only going off the air matters here. The pending bump is a single flag, so several requests
  // held back during a broadcast end in one new generation, and it is cleared before the bump so
  // that a nested call does not repeat it.
  if (!mounted() || air) return;
  if (bumpPending_) {
    bumpPending_ = false;
    bumpContentGeneration();
  }
  if (!parked_.isEmpty()) {
    parked_.clear();
    kick();
  }
  scheduleDeferred();
}

void RestoreController::onAccountChanged() {
  // Two things count as a change: signing out, and being signed in with an organization other than
  // the last one remembered. Signing out of a church and back into it counts twice, because the
  // sign-out forgets the id. A refreshed session of the same church, or a status in between,
  // leaves everything as it is.
  if (!mounted()) return;
  const AccountState account = ref_->read(accountControllerProvider);
  bool counts = false;
  if (account.status == AccountStatus::signedOut) {
    counts = true;
    lastOrganizationId_.reset();
  } else if (account.status == AccountStatus::signedIn && account.session) {
    counts = lastOrganizationId_ != account.session->organizationId;
    lastOrganizationId_ = account.session->organizationId;
  }
  if (!counts) return;
  // The queue chooses again under the new account: a download for a church no longer signed in
  // gives way, and the files of the one now signed in need not wait out a retry.
  if (fetchCancel_) fetchCancel_->cancel();
  retryTimer_.cancel();
  // Deferred operations were asked for under the former account and must not run against the next
  // church.
  if (!deferred_.empty() || resume_) {
    deferred_.clear();
    resume_.reset();
    deferredTimer_.cancel();
  }
  markDoneNotDue();
  // The offer, the choices, the copies and the error described the former account. The running
  // operation is left in place, because runTurn clears it when the body ends.
  RestoreState s = state_;
  s.offer.reset();
  s.enableChoice.reset();
  s.lastError.reset();
  s.waitingForOffAir.reset();
  s.waitingReason.reset();
  s.earlierCopies.clear();
  set(s);
}


// --- the runner ---

QCoro::Task<RestoreOutcome> RestoreController::perform(RestoreOperation operation, Body body, bool fromQueue) {
  // Each call takes the latch left by the call before it and leaves its own, with no suspension
  // between the two steps, so operations run one at a time in the order of the calls. A body must
  // not await perform itself: it would wait for a latch that completes only after that body has
  // ended.
  const BackupLatch previous = chain_;
  BackupLatch mine;
  chain_ = mine;
  co_await previous.wait();
  RestoreOutcome outcome = RestoreOutcome::failed;
  try {
    outcome = co_await runTurn(operation, body, fromQueue);
  } catch (...) {
    logError(u"restore.runnerFailed", std::current_exception());
  }
  // This has to be reached whatever the turn did, or every later operation would wait forever;
  // hence the catch-all above.
  mine.complete();
  co_return outcome;
}

QCoro::Task<RestoreOutcome> RestoreController::runTurn(RestoreOperation operation, Body body, bool fromQueue) {
  // Exceptions from the body steer the result: on air or unsaved drafts put the operation back in
  // the waiting list, a stop ends it quietly as nothing to do, and other failures become the last
  // error. A failed fast forward is logged but not shown.
  const std::shared_ptr<bool> alive = alive_;
  if (!mounted()) co_return RestoreOutcome::failed;
  // Tested once the turn has come and not when it was requested, since a broadcast may have begun
  // while earlier operations ran.
  if (onAir()) {
    defer(operation, body, fromQueue);
    co_return RestoreOutcome::waitingForOffAir;
  }
  // Running the operation now also answers a deferred request for the same one, which would
  // otherwise run it a second time.
  std::erase_if(deferred_, [&](const Deferred& d) { return d.operation == operation; });
  {
    RestoreState s = state_;
    s.running = operation;
    // A fast forward never reports an error of its own, so it does not wipe one the user may still
    // need to see.
    if (operation != RestoreOperation::fastForward) s.lastError.reset();
    s.waitingForOffAir = deferred_.empty() ? std::nullopt : std::optional(deferred_.front().operation);
    s.waitingReason = deferred_.empty() ? std::nullopt : std::optional(deferred_.front().reason);
    set(s);
  }
  RestoreOutcome outcome = RestoreOutcome::failed;
  std::optional<RestoreError> error;
  std::optional<RestoreWaitReason> deferReason;
  try {
    outcome = co_await body();
  } catch (const RestoreOnAirNow&) {
    deferReason = RestoreWaitReason::onAir;
  } catch (const RestoreDraftsNow&) {
    deferReason = RestoreWaitReason::unsavedChanges;
  } catch (const RestoreStopNow&) {
    outcome = RestoreOutcome::nothingToDo;
  } catch (const RestoreFailedNow& failed) {
    logEvent(u"restore.failed", {{u"kind"_s, restoreKindName(failed.kind)}, {u"error"_s, failed.detail.value_or(u"null"_s)}});
    if (operation != RestoreOperation::fastForward) error = RestoreError{operation, failed.kind, failed.detail};
  } catch (...) {
    const std::exception_ptr e = std::current_exception();
    logError(u"restore.operationFailed", e, {{u"op"_s, restoreOperationName(operation)}});
    // This text stays when the thrown object does not derive from std::exception.
    QString text = u"unknown error"_s;
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      text = QString::fromUtf8(ex.what());
    } catch (...) {
    }
    if (operation != RestoreOperation::fastForward) error = RestoreError{operation, std::nullopt, text};
  }
  // The controller may have been destroyed while the body was suspended; from here on its members
  // are used.
  if (!*alive) co_return RestoreOutcome::failed;
  RestoreState s = state_;
  s.running.reset();
  if (error) s.lastError = error;
  set(s);
  // The same body is kept and later called again from its beginning, so whatever it did before
  // throwing must bear being repeated.
  if (deferReason) {
    defer(operation, body, fromQueue, *deferReason);
    co_return RestoreOutcome::waitingForOffAir;
  }
  co_return error ? RestoreOutcome::failed : outcome;
}

void RestoreController::defer(RestoreOperation operation, Body body, bool fromQueue, RestoreWaitReason reason) {
  // There is at most one entry per operation, and a newer request replaces the older. An entry
  // that came from the waiting list returns to the front: with A and B waiting, A taken out and
  // put off again gives A, B and not B, A.
  std::erase_if(deferred_, [&](const Deferred& d) { return d.operation == operation; });
  Deferred entry{operation, std::move(body), reason};
  if (fromQueue) {
    deferred_.insert(deferred_.begin(), std::move(entry));
  } else {
    deferred_.push_back(std::move(entry));
  }
  showWaiting();
  scheduleDeferred();
}

void RestoreController::showWaiting() {
  RestoreState s = state_;
  s.waitingForOffAir = deferred_.empty() ? std::nullopt : std::optional(deferred_.front().operation);
  s.waitingReason = deferred_.empty() ? std::nullopt : std::optional(deferred_.front().reason);
  set(s);
}

void RestoreController::scheduleDeferred() {
  // Nothing is scheduled while a broadcast or unsaved drafts stand in the way; the listeners for
  // both call this again when their obstacle goes.
  if (deferred_.empty() || !mounted() || onAir() || hasDrafts()) return;
  // Each call restarts the wait, so deferred work begins only after a full settle time since the
  // last trigger.
  deferredTimer_.cancel();
  const std::shared_ptr<bool> alive = alive_;
  deferredTimer_ = clock().timer(ref_->read(backupOffAirSettleProvider), [this, alive] {
    if (*alive) track(runDeferred());
  });
}

QCoro::Task<> RestoreController::runDeferred() {
  // The timer can fire again while an earlier run is suspended in perform; the flag turns that
  // second run away.
  if (runningDeferred_) co_return;
  runningDeferred_ = true;
  const std::shared_ptr<bool> alive = alive_;
  while (*alive && mounted() && !deferred_.empty()) {
    // The previous operation may have taken long enough for a broadcast or new drafts to begin.
    // Leaving the loop keeps the remaining entries for the next schedule.
    if (onAir() || hasDrafts()) break;
    Deferred entry = deferred_.front();
    // The entry is taken out before it runs, because runTurn puts it back at the front if it has
    // to wait again.
    deferred_.erase(deferred_.begin());
    const RestoreOutcome outcome = co_await perform(entry.operation, entry.body, true);
    // An operation that waits again is back at the front, so going on would pick the same one
    // straight away.
    if (!*alive || outcome == RestoreOutcome::waitingForOffAir) break;
  }
  if (!*alive) co_return;
  runningDeferred_ = false;
  if (mounted()) showWaiting();
}

// --- operations ---

QCoro::Task<bool> RestoreController::holdsLibrary(QString organizationId) {
  // True means that a library with content is already here for the church. A recorded church
  // workspace decides alone, even when it is empty; only without one does the computer's library
  // count, and then only if it is linked to this organization.
  const LibraryRegistryState registry = ref_->read(libraryRegistryProvider);
  const QString church = churchWorkspaceId(organizationId);
  for (const LibraryRecord& record : registry.libraries)
    if (record.workspaceId == church) {
      const std::optional<QString> ws = church;
      co_return !(co_await database_->isWorkspaceEmpty(ws));
    }
  for (const LibraryRecord& record : registry.libraries) {
    if (record.workspaceId != kComputerWorkspaceId) continue;
    if (record.organizationId != organizationId) co_return false;
    const std::optional<QString> computer = kComputerWorkspaceId;
    co_return !(co_await database_->isWorkspaceEmpty(computer));
  }
  co_return false;
}

QCoro::Task<std::optional<RestoreOffer>> RestoreController::restoreOffer() {
  if (!ref_) co_return std::nullopt;
  const std::shared_ptr<bool> alive = alive_;
  if (!database_) database_ = ref_->read(appDatabaseProvider);
  const std::optional<AccountSession> account = session();
  if (!account || !database_) co_return std::nullopt;
  co_await ref_->read(libraryRegistryProvider.controller()).load();
  if (!*alive) co_return std::nullopt;
  const bool holds = co_await holdsLibrary(account->organizationId);
  if (!*alive) co_return std::nullopt;
  std::optional<RestoreOffer> offer;
  // The service is asked only when the church's library is not here. A failed status or one
  // without a head gives no offer, and storing that empty result also clears an offer made
  // earlier.
  if (!holds) {
    const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
    const BackupResult<BackupStatus> status = co_await client->status();
    if (!*alive) co_return std::nullopt;
    if (status.value && status.value->head)
      offer = RestoreOffer{status.value->head->deviceName, status.value->head->createdAtEpochMs, *status.value->head};
  }
  RestoreState s = state_;
  s.offer = offer;
  set(s);
  co_return offer;
}

QCoro::Task<RestoreOutcome> RestoreController::restoreLatest() {
  if (!ref_) co_return RestoreOutcome::failed;
  Body body = [this] { return restoreLatestBody(); };
  QCoro::Task<RestoreOutcome> run = perform(RestoreOperation::restoreLatest, body);
  co_return co_await std::move(run);
}

QCoro::Task<QString> RestoreController::signedInChurch() {
  const std::shared_ptr<bool> alive = alive_;
  const std::optional<AccountSession> account = session();
  if (!account || !database_) throw RestoreFailedNow{BackupErrorKind::unauthorized, u"not signed in"_s};
  // The id is taken before the registry load suspends, so the caller can notice that the account
  // changed during the wait.
  const QString org = account->organizationId;
  co_await ref_->read(libraryRegistryProvider.controller()).load();
  if (!*alive) throw RestoreStopNow{};
  co_return org;
}

QCoro::Task<RestoreOutcome> RestoreController::restoreLatestBody() {
  const std::shared_ptr<bool> alive = alive_;
  const QString org = co_await signedInChurch();
  const std::optional<AccountSession> account = session();
  // A different church, or none, after the load means the request no longer applies; runTurn
  // reports the stop as nothing to do, without an error.
  if (!account || account->organizationId != org) throw RestoreStopNow{};
  const LibraryRegistryState registry = ref_->read(libraryRegistryProvider);
  const QString church = churchWorkspaceId(org);
  std::optional<LibraryRecord> churchRecord, computer;
  for (const LibraryRecord& r : registry.libraries) {
    if (r.workspaceId == church && !churchRecord) churchRecord = r;
    if (r.workspaceId == kComputerWorkspaceId && !computer) computer = r;
  }
  QString label = account->displayName.trimmed();
  if (label.isEmpty()) label = account->email;

  // An empty church workspace on record is filled directly. Without one, the computer's library is
  // used if it is empty and linked to this church or to none, and in the latter case it also gets
  // linked. Otherwise the restore goes to a new church record: unlinked local decks, for example,
  // stay where they are and the backup lands beside them. Content already in this church's own
  // library ends the operation as already here.
  QString target;
  std::optional<LibraryRecord> newRecord;
  bool link = false;
  if (churchRecord) {
    const std::optional<QString> ws = church;
    if (!(co_await database_->isWorkspaceEmpty(ws))) co_return RestoreOutcome::alreadyHere;
    target = church;
  } else {
    const QString computerId = kComputerWorkspaceId;
    const std::optional<QString> computerWs = computerId;
    const bool computerEmpty = co_await database_->isWorkspaceEmpty(computerWs);
    const QString linkedTo = computer ? computer->organizationId.value_or(QString()) : QString();
    if (!linkedTo.isEmpty() && linkedTo != org) {
      target = church;
    } else if (linkedTo == org) {
      if (!computerEmpty) co_return RestoreOutcome::alreadyHere;
      target = computerId;
    } else if (!computerEmpty) {
      target = church;
    } else {
      target = computerId;
      link = true;
    }
    if (target == church) {
      LibraryRecord record;
      record.workspaceId = church;
      record.kind = LibraryKind::church;
      record.organizationId = org;
      record.label = label;
      record.createdAtEpochMs = clock().now();
      newRecord = record;
    }
  }
  if (!*alive) throw RestoreStopNow{};
  const bool active = registry.activeWorkspaceId == target;
  // The check in runTurn came before the database waits above. Throwing hands the operation back
  // to the waiting list.
  if (onAir()) throw RestoreOnAirNow{};

  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  BackupResult<BackupStatus> statusResult = co_await client->status();
  const BackupStatus status = ok(std::move(statusResult));
  if (!status.head) co_return RestoreOutcome::nothingToDo;
  // The detail is fetched before the registry is touched, so a failed request here leaves nothing
  // to undo.
  BackupResult<BackupSnapshotDetail> detailResult = co_await client->snapshot(status.head->snapshotId);
  const BackupSnapshotDetail detail = ok(std::move(detailResult));
  if (!*alive) throw RestoreStopNow{};

  // What the prepare step changed in the registry, undone when the restore fails: an empty
  // church record left behind would answer every later try with "already here" or refuse the link.
  auto prepared = std::make_shared<std::pair<bool, bool>>(false, false);  // record added, linked
  // Each flag is set only after its step has succeeded, so the undo reverts just what took effect.
  // At most one step applies: a new record goes with the church workspace, a link with the
  // computer's.
  std::function<QCoro::Task<>()> prepare = [this, newRecord, link, org, prepared]() -> QCoro::Task<> {
    LibraryRegistryController& controller = ref_->read(libraryRegistryProvider.controller());
    if (newRecord) {
      co_await controller.add(*newRecord);
      prepared->first = true;
    }
    if (link) {
      if (!(co_await controller.linkComputerLibrary(org)))
        throw RestoreFailedNow{std::nullopt, u"the church already has a library here"_s};
      prepared->second = true;
    }
  };
  Into into = Into::of(active, *status.head, org, detail, target);
  into.prepare = prepare;
  // C++ does not allow co_await inside a catch block, so the exception is kept, the undo is
  // awaited after it, and the original error is then rethrown for runTurn to sort.
  std::exception_ptr failure;
  try {
    co_await restoreInto(into);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (*alive) co_await undoPrepare(target, prepared->first, prepared->second ? computer : std::nullopt);
    std::rethrow_exception(failure);
  }
  if (!*alive) co_return RestoreOutcome::done;
  // The content went into a library that is not the active one, so the selector is asked for the
  // church's library; an active target needs no switch.
  if (!active) ref_->read(librarySelectorProvider)->requestChurchLibrary(org, label);
  RestoreState s = state_;
  s.offer.reset();
  set(s);
  co_return RestoreOutcome::done;
}

QCoro::Task<> RestoreController::undoPrepare(QString workspaceId, bool recordAdded, std::optional<LibraryRecord> computerBefore) {
  const std::shared_ptr<bool> alive = alive_;
  // Errors stay in here and are only logged, so the caller can go on to rethrow the failure that
  // caused the undo.
  try {
    LibraryRegistryController& controller = ref_->read(libraryRegistryProvider.controller());
    const std::optional<QString> ws = workspaceId;
    if (recordAdded) {
      // The failed transaction wrote nothing; a library that has content after all is kept.
      const bool empty = co_await database_->isWorkspaceEmpty(ws);
      if (empty && *alive) co_await controller.remove(workspaceId);
    }
    // This is the computer's record as read before linking. The caller passes it only if the link
    // succeeded, and it is absent when the registry had no such record.
    if (computerBefore && *alive) co_await controller.add(*computerBefore);
  } catch (...) {
    logError(u"restore.undoPrepareFailed", std::current_exception());
  }
}

QCoro::Task<> RestoreController::forgetLibrary(QString workspaceId) {
  if (!ref_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  // A failed load does not stop the removal; the due translations are then filtered as they stand.
  try {
    co_await ended(dueLoaded_);
  } catch (...) {
  }
  if (!*alive) co_return;
  if (started_ && database_) {
    // The keys are gathered first, so the loop over the due list is finished before dropDue is
    // awaited.
    QStringList keys;
    for (const PendingTranslation& p : due_)
      if (p.ws == workspaceId) keys.append(p.key());
    co_await dropDue(keys);
  } else if (const std::shared_ptr<TivroDatabase> db = database_ ? database_ : ref_->read(appDatabaseProvider)) {
    // Without a started controller the due list is not held in memory, so the stored one is read,
    // filtered and written back, and only if an entry was really removed.
    PendingTranslationStore store(db);
    std::vector<PendingTranslation> stored = co_await store.read();
    if (std::erase_if(stored, [&](const PendingTranslation& p) { return p.ws == workspaceId; }) > 0) co_await store.write(stored);
  }
  if (!*alive || !mounted()) co_return;
  // No catch surrounds this wait, so an error it raises reaches the caller before the queue or the
  // marks are changed and saved.
  co_await ended(queueLoaded_);
  const auto before = queue_.size();
  std::erase_if(queue_, [&](const DownloadEntry& e) { return e.ws == workspaceId; });
  if (notInBackup_.remove(workspaceId)) {
    updateNotInBackup();
    co_await saveNotInBackup();
  }
  // The queue is saved only if its size shows that entries were removed.
  if (queue_.size() != before) co_await writeQueue();
}

const StateProvider<int> restoredTranslationsArrivedProvider(
    [](Ref&) { return 0; }, {.name = "restoredTranslationsArrived"});

const Provider<std::shared_ptr<RestoreController>> restoreControllerProvider(
    [](Ref& ref) {
      auto controller = std::make_shared<RestoreController>(ref);
      // A weak pointer keeps the dispose hook from owning the controller. If the controller is
      // already gone, there is nothing left to dispose of.
      std::weak_ptr<RestoreController> weak = controller;
      ref.onDispose([weak] {
        if (auto c = weak.lock()) c->dispose();
      });
      return controller;
    },
    {.name = "restoreController"});

}  // namespace tivro
