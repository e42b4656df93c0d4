// The restore controller's operations beyond the first restore: the earlier copies, the
// handover between this computer and a newer cloud copy, turning backup on for the computer
// library, and keeping the backed-up library in step with copies other computers commit (the
// 15-minute check and its fast-forward). Also the note of where a library last came from.
#include <QTimer>
#include <cmath>

#include "features/account/state/account_controller.h"

#include "features/account/state/current_workspace_scope.h"
#include "features/backup/data/backup_document.h"
#include "features/backup/data/library_snapshot_exporter.h"
#include "features/backup/data/media_hash_cache.h"
#include "features/backup/state/restore_controller.h"
#include "features/backup/state/restore_signals.h"
#include "features/library_scope/models/library_record.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "platform/log/log.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using NoteJson = nlohmann::ordered_json;

// Compares the local library with the cloud's head and either follows it, raises a handover, or
// saves this computer's copy before putting another in its place. Engine changes set target_,
// which drives a timed check; that check exports the library, and an unchanged text hash leads to
// fastForward() while a changed one leads to a handover. Operations asked for by the user go
// through perform(), and those that overwrite local work share saveThenRestore(). After an await,
// `alive` is tested before members are used, and operation bodies leave early by throwing the
// Restore...Now types.
const QString kUpdatedFromKey = u"backup.updated_from"_s;

QString earlierKindText(const std::optional<BackupErrorKind>& kind) {
  return kind ? u"BackupErrorKind."_s + backupErrorKindName(*kind) : u"null"_s;
}

// Runs an operation started by the controller itself, without anyone waiting for its outcome.
QCoro::Task<> unawaitedOperation(QCoro::Task<RestoreOutcome> operation) { co_await std::move(operation); }

// Returns a copy, so the result stays valid when the registry state changes during a later await.
std::optional<LibraryRecord> recordOf(const LibraryRegistryState& registry, const QString& workspaceId) {
  for (const LibraryRecord& record : registry.libraries)
    if (record.workspaceId == workspaceId) return record;
  return std::nullopt;
}

}  // namespace

// text_ is built by toString(), which reads `kind`, so `kind` has to be initialized first; members
// are initialized in the order the class declares them.
EarlierCopiesUnavailable::EarlierCopiesUnavailable(std::optional<BackupErrorKind> k)
    : kind(k), text_(toString().toStdString()) {}

QString EarlierCopiesUnavailable::toString() const { return u"EarlierCopiesUnavailable("_s + earlierKindText(kind) + u')'; }

QString RestoreController::activeWorkspaceId() const { return ref_->read(libraryRegistryProvider).activeWorkspaceId; }

// Unsaved editor changes get 3 s to be saved before the operation waits for them.
QCoro::Task<> RestoreController::awaitNoDrafts() {
  if (!hasDrafts()) co_return;
  const std::shared_ptr<bool> alive = alive_;
  BackupLatch cleared;
  // The latch is completed either by whoever serves draftWaiters_ or by the grace timer, whichever
  // comes first. The timer captures the latch itself and not the controller.
  draftWaiters_.push_back(cleared);
  TimerHandle grace = clock().timer(kDraftsGrace, [cleared]() mutable { cleared.complete(); });
  co_await cleared.wait();
  // Tested before draftWaiters_ is touched, as the wait may have outlived the controller.
  if (!*alive) throw RestoreStopNow{};
  grace.cancel();
  std::erase(draftWaiters_, cleared);
  // Waking up does not say which of the two completed the latch, so the drafts are asked for
  // again; if they are still there, the time ran out.
  if (hasDrafts()) throw RestoreDraftsNow{};
}

// Hashes the library by exporting it in full, which makes the result comparable with the
// lastSyncedTextSha256 the engine keeps. It is costly, so callers rule out the cheap cases first.
QCoro::Task<QString> RestoreController::exportedSha(QString workspaceId) {
  const std::shared_ptr<MediaHashCache> hashes = ref_->read(mediaHashCacheProvider);
  MediaHashCache* cache = hashes.get();
  // Both functions capture the shared pointer next to the raw one, so the cache lives as long as
  // either function does.
  ThumbnailHashFn thumbnailHash = [hashes, cache](QString path) { return cache->thumbnailSha256(std::move(path)); };
  MediaHashFn mediaHash = [hashes, cache](MediaItemRow row) { return cache->sha256For(std::move(row)); };
  const ExportedSnapshot exported = co_await exportWorkspace(database_, workspaceId, thumbnailHash, mediaHash);
  const QString sha = exported.sha256;
  co_return sha;
}

// --- following the engine ---

void RestoreController::onEngineChanged(const BackupEngineState* previous, const BackupEngineState& next) {
  if (!mounted()) return;
  // This computer committed its own backup of the library: it no longer is "the copy from".
  if (next.lastCommittedSnapshotId && (!previous || previous->lastCommittedSnapshotId != next.lastCommittedSnapshotId) &&
      state_.updatedFrom && next.workspaceId && state_.updatedFrom->ws == *next.workspaceId)
    track(storeUpdatedFrom(std::nullopt));
  // Runs after the note was dealt with, and for each change, whether or not it brought a commit.
  applyEngineChange(next);
}

void RestoreController::applyEngineChange(const BackupEngineState& next) {
  if (!mounted()) return;
  std::optional<BackupTarget> target;
  // There is a target only when the engine names both an organization and a workspace; with one
  // missing, checks stop.
  if (next.organizationId && next.workspaceId) target = BackupTarget{*next.organizationId, *next.workspaceId};
  // A different target drops the old timer and is checked at once. An unchanged one leaves the
  // running interval alone, so frequent engine updates do not keep pushing the check back.
  if (target != target_) {
    target_ = target;
    checkTimer_.cancel();
    if (target_) scheduleCheck(0ms);
  }
  if (next.status == BackupEngineStatus::handoverNeeded) {
    // A handover already shown stays as it is, even if the cloud's head has moved on since.
    if (state_.handover) return;
    // The head seen by the last check comes first, then the one in the engine's server status. If
    // neither is known, fillHandover() asks the cloud.
    std::optional<BackupSnapshotSummary> head = latestHead_;
    if (!head && next.serverStatus) head = next.serverStatus->head;
    if (head) {
      setHandover(CloudCopyInfo::of(*head));
    } else {
      track(fillHandover());
    }
  } else if (state_.handover && !state_.running) {
    // Closes the handover once the engine no longer needs one, but not during a running operation,
    // which may pass through other engine states on its way.
    setHandover(std::nullopt);
  }
}

QCoro::Task<> RestoreController::fillHandover() {
  const std::shared_ptr<bool> alive = alive_;
  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  const BackupResult<BackupStatus> status = co_await client->status();
  if (!*alive || !mounted() || !status.value || !status.value->head) co_return;
  // The handover may have been settled while the cloud was asked, and showing it now would bring
  // it back.
  if (ref_->read(backupEngineProvider).status != BackupEngineStatus::handoverNeeded) co_return;
  setHandover(CloudCopyInfo::of(*status.value->head));
}

void RestoreController::setHandover(std::optional<CloudCopyInfo> handover) {
  RestoreState s = state_;
  s.handover = std::move(handover);
  set(s);
}

// --- the check for a newer copy ---

void RestoreController::scheduleCheck(std::chrono::milliseconds delay) {
  // There is at most one timer, so a new schedule replaces the old one.
  checkTimer_.cancel();
  const std::shared_ptr<bool> alive = alive_;
  checkTimer_ = clock().timer(delay, [this, alive] {
    if (*alive) track(runCheck());
  });
}

QCoro::Task<> RestoreController::runCheck() {
  const std::shared_ptr<bool> alive = alive_;
  try {
    co_await checkForNewer();
  } catch (...) {
    logError(u"restore.checkFailed", std::current_exception());
  }
  // Plans the next check after a failure as well. If the target changed during the check,
  // applyEngineChange() has already armed a timer, and that one is kept.
  if (*alive && mounted() && target_ && !checkTimer_.isActive()) scheduleCheck(kCheckEvery);
}

QCoro::Task<> RestoreController::checkForNewer() {
  // A check gives way to another check, a running operation and deferred work. It needs a target,
  // the database and the hash cache; runCheck() plans the next one even when this returns early.
  if (checking_ || state_.running || !deferred_.empty() || !target_ || !database_ || !ref_->read(mediaHashCacheProvider))
    co_return;
  const std::shared_ptr<bool> alive = alive_;
  // Clears checking_ on each way out, early returns and exceptions included. It holds its own copy
  // of `alive`, because the controller may be gone when the frame is destroyed.
  struct Mark {
    RestoreController* self;
    std::shared_ptr<bool> alive;
    ~Mark() {
      if (*alive) self->checking_ = false;
    }
  } mark{this, alive};
  checking_ = true;
  // A copy, to work with and to compare with target_ after the awaits.
  const BackupTarget target = *target_;
  BackupEngine& engine = ref_->read(backupEngineProvider.controller());
  co_await engine.recordsLoaded();
  if (!*alive) co_return;
  const auto found = engine.state().libraries.constFind(target.workspaceId);
  if (found == engine.state().libraries.cend()) co_return;
  // Copied out of the engine's state, because an iterator into it could not be relied on across
  // the awaits below.
  const BackupLibrarySync record = *found;
  // Without a last synced snapshot there is nothing to compare with, and with a commit pending or
  // a handover open, the engine has to settle that first.
  if (record.organizationId != target.organizationId || !record.lastSyncedSnapshotId || record.handoverNeeded ||
      record.pendingCommitTextSha256)
    co_return;
  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  const BackupResult<BackupStatus> status = co_await client->status();
  if (!*alive || !status.value || !status.value->head || status.value->head->snapshotId == *record.lastSyncedSnapshotId)
    co_return;
  const BackupSnapshotSummary head = *status.value->head;
  // Kept before anything else is decided, so applyEngineChange() can fill a handover from it
  // without asking the cloud again.
  latestHead_ = head;
  // Unsaved edits are not part of the export, so the hash would call the library unchanged; the
  // question waits for a later check.
  if (hasDrafts()) co_return;
  const QString sha = co_await exportedSha(target.workspaceId);
  // The export takes time, and the result says nothing about a target chosen meanwhile.
  if (!*alive || target_ != target) co_return;
  // An example: S1 was synced with hash h1 and the cloud now has S2. If the export still gives h1,
  // only the cloud moved and S2 can be taken over; if it gives h2, both sides changed and the user
  // has to choose.
  if (sha == record.lastSyncedTextSha256) {
    track(unawaitedOperation(fastForward(target)));
  } else {
    engine.raiseHandover();
    setHandover(CloudCopyInfo::of(head));
  }
}

QCoro::Task<RestoreOutcome> RestoreController::fastForward(BackupTarget target) {
  // Repeats the check's questions instead of trusting its answers, since time passes between the
  // check and the moment this body runs.
  Body body = [this, target]() -> QCoro::Task<RestoreOutcome> {
    const std::shared_ptr<bool> alive = alive_;
    if (target_ != target) co_return RestoreOutcome::nothingToDo;
    const QString ws = target.workspaceId;
    BackupEngine& engine = ref_->read(backupEngineProvider.controller());
    // Copies the record before the awaits; verify reads it afresh later, so a sync in between is
    // noticed.
    const std::optional<BackupLibrarySync> record = engine.state().libraries.contains(ws)
                                                        ? std::optional(engine.state().libraries.value(ws))
                                                        : std::nullopt;
    const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
    BackupResult<BackupStatus> statusResult = co_await client->status();
    const BackupStatus status = ok(std::move(statusResult));
    if (!*alive) throw RestoreStopNow{};
    if (!record || !status.head || status.head->snapshotId == record->lastSyncedSnapshotId || record->handoverNeeded || hasDrafts())
      co_return RestoreOutcome::nothingToDo;
    const BackupSnapshotSummary head = *status.head;
    const QString sha = co_await exportedSha(ws);
    if (!*alive) throw RestoreStopNow{};
    // The library was edited after the check, so the copy is not installed and becomes a handover
    // instead.
    if (sha != record->lastSyncedTextSha256) {
      engine.raiseHandover();
      setHandover(CloudCopyInfo::of(head));
      co_return RestoreOutcome::nothingToDo;
    }
    BackupResult<BackupSnapshotDetail> detailResult = co_await client->snapshot(head.snapshotId);
    const BackupSnapshotDetail detail = ok(std::move(detailResult));
    if (!*alive) throw RestoreStopNow{};
    // Right before the write: the library must still be the one last synced.
    std::function<QCoro::Task<>()> verify = [this, ws, head]() -> QCoro::Task<> {
      BackupEngine& held = ref_->read(backupEngineProvider.controller());
      if (!held.state().libraries.contains(ws)) throw RestoreStopNow{};
      // Takes the engine's current record rather than the one captured at the start. Returning
      // normally lets the write go ahead, and RestoreStopNow prevents it.
      const BackupLibrarySync now = held.state().libraries.value(ws);
      if (now.handoverNeeded || hasDrafts()) throw RestoreStopNow{};
      const QString fresh = co_await exportedSha(ws);
      if (fresh == now.lastSyncedTextSha256) co_return;
      held.raiseHandover();
      setHandover(CloudCopyInfo::of(head));
      throw RestoreStopNow{};
    };
    Into into = Into::of(activeWorkspaceId() == ws, head, target.organizationId, detail, ws);
    // Only the fast-forward sets this hook. It runs without a user's decision, so it must never
    // overwrite local changes.
    into.verify = verify;
    co_await restoreInto(into);
    // The restore itself has finished, so the outcome is done even if the controller went away;
    // only the note is left out.
    if (!*alive) co_return RestoreOutcome::done;
    noteUpdatedFrom(ws, head.deviceName);
    co_return RestoreOutcome::done;
  };
  QCoro::Task<RestoreOutcome> run = perform(RestoreOperation::fastForward, body);
  co_return co_await std::move(run);
}

// --- earlier copies and the handover ---

QCoro::Task<std::vector<BackupSnapshotSummary>> RestoreController::loadEarlierCopies() {
  const std::shared_ptr<bool> alive = alive_;
  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  const BackupResult<std::vector<BackupSnapshotSummary>> listed = co_await client->snapshots();
  // A failed request throws and leaves the list in the state as it was, so copies shown before
  // stay visible.
  if (listed.error) throw EarlierCopiesUnavailable(listed.error->kind);
  // A reply without a value counts as an empty list and not as a failure.
  const std::vector<BackupSnapshotSummary> copies = listed.value.value_or(std::vector<BackupSnapshotSummary>{});
  if (*alive && mounted()) {
    RestoreState s = state_;
    s.earlierCopies = copies;
    set(s);
  }
  co_return copies;
}

QCoro::Task<RestoreOutcome> RestoreController::restoreEarlierCopy(QString snapshotId) {
  if (!ref_) co_return RestoreOutcome::failed;
  // The snapshot id is captured by value, as the body runs later than this line.
  Body body = [this, snapshotId] { return saveThenRestore(RestoreOperation::earlierCopy, snapshotId); };
  QCoro::Task<RestoreOutcome> run = perform(RestoreOperation::earlierCopy, body);
  co_return co_await std::move(run);
}

QCoro::Task<RestoreOutcome> RestoreController::resolveHandover(HandoverChoice choice) {
  if (!ref_) co_return RestoreOutcome::failed;
  // The handover may have been settled before the user's answer arrived; then there is nothing
  // left to decide.
  if (ref_->read(backupEngineProvider).status != BackupEngineStatus::handoverNeeded) co_return RestoreOutcome::nothingToDo;
  const RestoreOperation operation = choice == HandoverChoice::keepMine ? RestoreOperation::keepMine : RestoreOperation::useNewer;
  // Keeping this computer's library only commits it, while using the newer copy goes through
  // saveThenRestore(), so the local state is in the cloud before it is replaced. No snapshot id is
  // given, which stands for the cloud's current head.
  Body body = choice == HandoverChoice::keepMine
                  ? Body([this] { return keepMineBody(); })
                  : Body([this] { return saveThenRestore(RestoreOperation::useNewer, std::nullopt); });
  QCoro::Task<RestoreOutcome> run = perform(operation, body);
  co_return co_await std::move(run);
}

// The engine made no commit although nothing is on air: say why it is paused.
static RestoreFailedNow saveRefused(const QString& text, const BackupEngineState& engine) {
  const QString reason = engine.pauseReason ? toString(*engine.pauseReason) : u"null"_s;
  return RestoreFailedNow{std::nullopt, text + u" ("_s + reason + u')'};
}

QCoro::Task<RestoreOutcome> RestoreController::keepMineBody() {
  const std::shared_ptr<bool> alive = alive_;
  BackupEngine& engine = ref_->read(backupEngineProvider.controller());
  const std::optional<BackupSnapshotSummary> saved = co_await engine.commitReplacing(false);
  if (!*alive) throw RestoreStopNow{};
  // No snapshot means the engine did not commit. Being on air gets its own exception; otherwise
  // the engine's pause reason goes into the message.
  if (!saved) {
    if (onAir()) throw RestoreOnAirNow{};
    throw saveRefused(u"could not back up this computer's library"_s, engine.state());
  }
  // Cleared only after the commit, so a failed attempt leaves the choice on screen.
  setHandover(std::nullopt);
  co_return RestoreOutcome::done;
}

void RestoreController::noteSource(RestoreOperation operation, const QString& workspaceId, const QString& device) {
  // Going back to an earlier copy leaves no note, since the library then did not come from a newer
  // copy of another computer.
  if (operation == RestoreOperation::useNewer || operation == RestoreOperation::useCloud) noteUpdatedFrom(workspaceId, device);
}

// Tells whether an interrupted saveThenRestore() can go on from its commit. If it saved S5 and
// then committed S6, the engine must still have S5 as last synced, the cloud's head must still be
// S6, and the library must still hash to the synced text. Any difference means a later change, and
// the work starts over.
QCoro::Task<bool> RestoreController::stillCommitted(ResumeRecord record) {
  const std::shared_ptr<bool> alive = alive_;
  const BackupEngineState engine = ref_->read(backupEngineProvider);
  if (!engine.libraries.contains(record.workspaceId)) co_return false;
  const BackupLibrarySync sync = engine.libraries.value(record.workspaceId);
  if (sync.lastSyncedSnapshotId != record.savedSnapshotId) co_return false;
  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  BackupResult<BackupStatus> statusResult = co_await client->status();
  const BackupStatus status = ok(std::move(statusResult));
  if (!*alive) throw RestoreStopNow{};
  if (!status.head || status.head->snapshotId != record.head.snapshotId) co_return false;
  // Comes last because the export is the costly part; the two id comparisons rule out most cases
  // before it.
  const QString sha = co_await exportedSha(record.workspaceId);
  co_return sha == sync.lastSyncedTextSha256;
}

// Commits the local library, commits the chosen copy on top of it, and restores that. With S2
// chosen, the local state becomes S6, the content of S2 becomes S7 with S6 as parent, and S7 is
// installed, so the history stays in one line and the replaced state can be brought back.
QCoro::Task<RestoreOutcome> RestoreController::saveThenRestore(RestoreOperation operation, std::optional<QString> snapshotId) {
  const std::shared_ptr<bool> alive = alive_;
  if (!target_) throw RestoreFailedNow{BackupErrorKind::unauthorized, u"not backing up"_s};
  // A copy, so the whole operation stays with one library even if target_ changes during an await.
  const BackupTarget target = *target_;
  const QString ws = target.workspaceId;
  co_await awaitNoDrafts();
  // Asked after the wait for drafts, because the user may have switched libraries meanwhile. Being
  // on air only stands in the way when the library on screen is the one to be replaced.
  const bool active = activeWorkspaceId() == ws;
  if (active && onAir()) throw RestoreOnAirNow{};

  // A repeat of the very same request, with equal library, operation and asked snapshot, may pick
  // up the commit made before a restore that failed.
  if (resume_ && resume_->workspaceId == ws && resume_->operation == operation && resume_->askedSnapshotId == snapshotId) {
    const ResumeRecord record = *resume_;
    const bool committed = co_await stillCommitted(record);
    if (!*alive) throw RestoreStopNow{};
    if (committed) {
      Into into = Into::of(active, record.head, target.organizationId, record.detail, ws);
      // The time of the original commit is used, not the time of this second attempt.
      into.syncedAtEpochMs = record.committedAtEpochMs;
      co_await restoreInto(into);
      if (!*alive) co_return RestoreOutcome::done;
      resume_.reset();
      noteSource(operation, ws, record.detail.deviceName);
      co_return RestoreOutcome::done;
    }
  }
  // A record that does not fit the request, or is out of date, is dropped before new work begins.
  resume_.reset();

  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  std::optional<QString> chosen = snapshotId;
  if (!chosen) {
    BackupResult<BackupStatus> statusResult = co_await client->status();
    const BackupStatus status = ok(std::move(statusResult));
    if (status.head) chosen = status.head->snapshotId;
  }
  if (!*alive) throw RestoreStopNow{};
  // No snapshot was asked for and the cloud has none.
  if (!chosen) co_return RestoreOutcome::nothingToDo;
  // The chosen copy's detail is fetched before anything is saved, so a copy that cannot be read
  // leaves the cloud unchanged.
  BackupResult<BackupSnapshotDetail> detailResult = co_await client->snapshot(*chosen);
  const BackupSnapshotDetail detail = ok(std::move(detailResult));
  if (!*alive) throw RestoreStopNow{};

  BackupEngine& engine = ref_->read(backupEngineProvider.controller());
  // Runs inside the engine's hold on this workspace, which spans the save, the second commit and
  // the restore.
  std::function<QCoro::Task<RestoreOutcome>()> held = [this, alive, operation, snapshotId, target, ws, active, detail,
                                                        client]() -> QCoro::Task<RestoreOutcome> {
    BackupEngine& saving = ref_->read(backupEngineProvider.controller());
    const std::optional<BackupSnapshotSummary> saved = co_await saving.commitReplacing(true);
    if (!*alive) throw RestoreStopNow{};
    // Without a saved copy the library must not be replaced, so both cases throw.
    if (!saved) {
      if (onAir()) throw RestoreOnAirNow{};
      throw saveRefused(u"could not save this computer's library"_s, saving.state());
    }
    BackupSyncStore syncStore(database_);
    const QString deviceId = co_await syncStore.deviceId();
    if (!*alive) throw RestoreStopNow{};
    BackupCommitRequest request;
    request.deviceId = deviceId;
    request.deviceName = deviceName();
    // The new snapshot refers to the chosen copy's blobs by their hashes, so no content is sent
    // again. Only device and parent differ: the parent is the snapshot saved a moment ago.
    request.textBlobHash = detail.textBlobHash;
    request.mediaHashes = detail.mediaHashes;
    request.extraTextBlobHashes = detail.extraTextBlobHashes;
    request.parentSnapshotId = saved->snapshotId;
    BackupResult<BackupSnapshotSummary> committedResult = co_await client->commit(request);
    const BackupSnapshotSummary head = ok(std::move(committedResult));
    if (!*alive) throw RestoreStopNow{};
    const qint64 at = clock().now();
    saving.noteCommitted(ws, head);
    // Stored before the restore begins: if restoreInto() throws, the record stays, and a repeat
    // can skip the save and both commits.
    resume_ = ResumeRecord{ws, operation, snapshotId, saved->snapshotId, head, detail, at};
    Into into = Into::of(active, head, target.organizationId, detail, ws);
    into.syncedAtEpochMs = at;
    co_await restoreInto(into);
    if (!*alive) co_return RestoreOutcome::done;
    // Cleared only after success, since there is nothing left to resume.
    resume_.reset();
    noteSource(operation, ws, detail.deviceName);
    co_return RestoreOutcome::done;
  };
  QCoro::Task<RestoreOutcome> run = engine.hold<RestoreOutcome>(ws, held);
  const RestoreOutcome outcome = co_await std::move(run);
  co_return outcome;
}

// --- turning backup on ---

QCoro::Task<EnableBackupResult> RestoreController::enableBackup() {
  if (!ref_) co_return EnableBackupResult::notSignedIn;
  const std::shared_ptr<bool> alive = alive_;
  if (!database_) database_ = ref_->read(appDatabaseProvider);
  const std::optional<AccountSession> account = session();
  if (!account || !database_) co_return EnableBackupResult::notSignedIn;
  const QString org = account->organizationId;
  LibraryRegistryController& registryController = ref_->read(libraryRegistryProvider.controller());
  // The registry must be loaded before it is judged, or a library that is already linked could
  // look unlinked.
  co_await registryController.load();
  if (!*alive) co_return EnableBackupResult::failed;
  const LibraryRegistryState registry = registryController.state();
  const std::optional<LibraryRecord> computer = recordOf(registry, kComputerWorkspaceId);
  const QString church = churchWorkspaceId(org);
  // The order of these checks decides the answer: a computer library linked to this church comes
  // first, then a separate church library, then a link to another church.
  if (computer && computer->organizationId == org) co_return EnableBackupResult::alreadyOn;
  if (recordOf(registry, church))
    co_return registry.activeWorkspaceId == church ? EnableBackupResult::alreadyOn : EnableBackupResult::churchLibraryExists;
  // An empty organization id counts as not linked, just like a missing one.
  if (computer && computer->organizationId && !computer->organizationId->isEmpty())
    co_return EnableBackupResult::linkedToAnotherChurch;
  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  const BackupResult<BackupStatus> status = co_await client->status();
  if (!*alive || status.error || !status.value) co_return EnableBackupResult::failed;
  // An empty cloud leaves nothing to choose, so the library is linked and the first backup
  // requested straight away.
  if (!status.value->head) {
    const bool linked = co_await registryController.linkComputerLibrary(org);
    if (!*alive) co_return EnableBackupResult::failed;
    if (!linked) co_return EnableBackupResult::churchLibraryExists;
    track(ref_->read(backupEngineProvider.controller()).requestRun());
    co_return EnableBackupResult::started;
  }
  // The cloud already holds a copy. Nothing is linked yet; chooseEnable() does that once the user
  // has picked a side.
  RestoreState s = state_;
  s.enableChoice = CloudCopyInfo::of(*status.value->head);
  set(s);
  co_return EnableBackupResult::choiceNeeded;
}

QCoro::Task<RestoreOutcome> RestoreController::chooseEnable(EnableBackupChoice choice) {
  if (!ref_) co_return RestoreOutcome::failed;
  const RestoreOperation operation =
      choice == EnableBackupChoice::useCloud ? RestoreOperation::useCloud : RestoreOperation::replaceCloud;
  Body body = choice == EnableBackupChoice::useCloud ? Body([this] { return useCloudBody(); })
                                                     : Body([this] { return replaceCloudBody(); });
  QCoro::Task<RestoreOutcome> run = perform(operation, body);
  co_return co_await std::move(run);
}

// Shared first step of both choices: links the computer library unless that is already done, and
// makes it the target. It can be repeated, so a choice that failed after linking can be tried
// again.
QCoro::Task<QString> RestoreController::linkForEnable() {
  const std::shared_ptr<bool> alive = alive_;
  const QString org = co_await signedInChurch();
  LibraryRegistryController& registryController = ref_->read(libraryRegistryProvider.controller());
  const std::optional<LibraryRecord> computer = recordOf(registryController.state(), kComputerWorkspaceId);
  if (!computer || computer->organizationId != org) {
    const RestoreFailedNow cannot{std::nullopt, u"the computer library cannot be linked"_s};
    // A link to another church is never replaced here; only a missing or empty one is filled.
    if (computer && computer->organizationId && !computer->organizationId->isEmpty()) throw cannot;
    const bool linked = co_await registryController.linkComputerLibrary(org);
    if (!*alive) throw RestoreStopNow{};
    if (!linked) throw cannot;
  }
  BackupEngine& engine = ref_->read(backupEngineProvider.controller());
  co_await engine.recordsLoaded();
  if (!*alive) throw RestoreStopNow{};
  // The engine must have this library in hand, or the commit that follows would concern another
  // one.
  if (engine.state().workspaceId != kComputerWorkspaceId)
    throw RestoreFailedNow{std::nullopt, u"the computer library is not on screen"_s};
  // Set directly because saveThenRestore() reads target_ right after this and cannot wait for the
  // engine's next change to set it.
  target_ = BackupTarget{org, kComputerWorkspaceId};
  co_return org;
}

QCoro::Task<RestoreOutcome> RestoreController::replaceCloudBody() {
  const std::shared_ptr<bool> alive = alive_;
  co_await linkForEnable();
  if (!*alive) throw RestoreStopNow{};
  BackupEngine& engine = ref_->read(backupEngineProvider.controller());
  const std::optional<BackupSnapshotSummary> saved = co_await engine.commitReplacing(false);
  if (!*alive) throw RestoreStopNow{};
  if (!saved) {
    if (onAir()) throw RestoreOnAirNow{};
    throw saveRefused(u"could not back up this computer's library"_s, engine.state());
  }
  RestoreState s = state_;
  // The question goes away only after the commit succeeded; a throw before this keeps it open for
  // another try.
  s.enableChoice.reset();
  set(s);
  co_return RestoreOutcome::done;
}

QCoro::Task<RestoreOutcome> RestoreController::useCloudBody() {
  const std::shared_ptr<bool> alive = alive_;
  const QString org = co_await linkForEnable();
  if (!*alive) throw RestoreStopNow{};
  const std::optional<QString> computer = kComputerWorkspaceId;
  const bool empty = co_await database_->isWorkspaceEmpty(computer);
  if (!*alive) throw RestoreStopNow{};
  // An empty library has nothing worth saving, so the cloud's head is installed directly, without
  // the two extra commits of saveThenRestore().
  if (empty) {
    co_await awaitNoDrafts();
    // This path skips saveThenRestore(), so it has to make the checks for drafts and for being on
    // air itself.
    if (onAir()) throw RestoreOnAirNow{};
    const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
    BackupResult<BackupStatus> statusResult = co_await client->status();
    const BackupStatus status = ok(std::move(statusResult));
    if (!*alive) throw RestoreStopNow{};
    if (!status.head) co_return RestoreOutcome::nothingToDo;
    BackupResult<BackupSnapshotDetail> detailResult = co_await client->snapshot(status.head->snapshotId);
    const BackupSnapshotDetail detail = ok(std::move(detailResult));
    if (!*alive) throw RestoreStopNow{};
    const Into into = Into::of(activeWorkspaceId() == kComputerWorkspaceId, *status.head, org, detail, kComputerWorkspaceId);
    co_await restoreInto(into);
    if (!*alive) co_return RestoreOutcome::done;
    noteUpdatedFrom(kComputerWorkspaceId, status.head->deviceName);
  } else {
    // This path writes the note through noteSource(), so it is not written again here.
    const RestoreOutcome outcome = co_await saveThenRestore(RestoreOperation::useCloud, std::nullopt);
    // Any outcome other than done leaves enableChoice set, so the user can choose again.
    if (outcome != RestoreOutcome::done) co_return outcome;
    if (!*alive) co_return outcome;
  }
  RestoreState s = state_;
  s.enableChoice.reset();
  set(s);
  co_return RestoreOutcome::done;
}

// --- where a library came from ---

QCoro::Task<> RestoreController::loadUpdatedFrom() {
  if (!database_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  const std::optional<QString> text = co_await database_->getRawAppSetting(kUpdatedFromKey);
  // A note stored since the start is newer than the text just read, and updatedFromStored_ keeps
  // the old one from overwriting it.
  if (!*alive || !text || !mounted() || updatedFromStored_) co_return;
  const std::optional<StoredJson> note = readBackupDocument(kUpdatedFromKey, text, NoteJson::value_t::object);
  if (!note) co_return;
  const NoteJson& json = *note;
  const auto ws = json.find("ws"), device = json.find("device"), at = json.find("at");
  // All three fields must be present with the right type; a partial note is ignored as a whole.
  if (ws == json.end() || !ws->is_string() || device == json.end() || !device->is_string() || at == json.end() || !at->is_number())
    co_return;
  // Accepts a time written as a decimal number and cuts off the fraction, so 12.9 becomes 12.
  const qint64 when = at->is_number_integer() ? at->get<qint64>() : qint64(std::trunc(at->get<double>()));
  RestoreState s = state_;
  s.updatedFrom = UpdatedFrom{QString::fromStdString(ws->get<std::string>()), QString::fromStdString(device->get<std::string>()), when};
  set(s);
}

void RestoreController::noteUpdatedFrom(const QString& workspaceId, const QString& device) {
  track(storeUpdatedFrom(UpdatedFrom{workspaceId, device, clock().now()}));
}

QCoro::Task<> RestoreController::storeUpdatedFrom(std::optional<UpdatedFrom> note) {
  // Set before any await, so a loadUpdatedFrom() still waiting for the database sees it and gives
  // way.
  updatedFromStored_ = true;
  {
    RestoreState s = state_;
    s.updatedFrom = note;
    set(s);
  }
  if (!database_) co_return;
  const std::shared_ptr<TivroDatabase> db = database_;
  // The same chain of latches as in writeQueue(): the latches are swapped before the first await,
  // so the notes are stored in call order and the last one stays.
  const BackupLatch previous = updatedFromWrites_;
  BackupLatch done;
  updatedFromWrites_ = done;
  co_await previous.wait();
  try {
    // Stays empty when the note is being cleared, and the writer is then handed no document.
    std::optional<StoredJson> json;
    if (note) {
      json = NoteJson::object();
      (*json)["ws"] = note->ws.toStdString();
      (*json)["device"] = note->device.toStdString();
      (*json)["at"] = note->at;
    }
    co_await writeBackupDocument(*db, kUpdatedFromKey, std::move(json), NoteJson::value_t::object);
  } catch (...) {
    logError(u"restore.updatedFromWriteFailed", std::current_exception());
  }
  // Completed after a failed write too, so the next note is not blocked.
  done.complete();
}

}  // namespace tivro
