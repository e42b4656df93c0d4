// The restore controller's restore steps: a cloud copy written into a library under the backup
// engine's hold for it, in one transaction that checks the air first, and the plan of its media.
#include <QDir>
#include <QFileInfo>

#include "features/account/state/current_workspace_scope.h"
#include "features/backup/data/canonical_json.h"
#include "features/backup/data/library_restorer.h"
#include "features/backup/data/media_hash_cache.h"
#include "features/backup/data/media_path_planner.h"
#include "features/backup/state/restore_controller.h"
#include "features/backup/state/restore_signals.h"
#include "features/library_scope/models/library_record.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/media/services/media_storage.h"
#include "platform/async/worker_stop.h"
#include "platform/async/worker_task.h"
#include "platform/log/log.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

}  // namespace

// --- the pipeline ---

QCoro::Task<> RestoreController::restoreInto(Into into) {
  // Held by value in the coroutine frame, so the flag can still be read after an await during
  // which the controller went away. No member may be touched after an await until it has been
  // checked.
  const std::shared_ptr<bool> alive = alive_;
  const QString workspaceId = into.workspaceId;
  // Kept so that a failed restore puts the shown state back as it was. After a success the state
  // goes on naming this library, with textDone set by restoreHeld.
  const std::optional<QString> previousWs = state_.restoringWorkspaceId;
  const bool previousDone = state_.textDone;
  {
    RestoreState s = state_;
    s.restoringWorkspaceId = workspaceId;
    s.textDone = false;
    set(s);
  }
  restoring_.insert(workspaceId);
  // A fetch for another library goes on undisturbed.
  if (fetching_ && fetching_->ws == workspaceId && fetchCancel_) fetchCancel_->cancel();
  std::exception_ptr failure;
  try {
    BackupEngine& engine = ref_->read(backupEngineProvider.controller());
    // The captures of a coroutine lambda live in the closure, not in its frame, so the closure is
    // a named local that lasts until hold() returns. The bool carries no meaning: failure travels
    // as an exception.
    std::function<QCoro::Task<bool>()> held = [this, into]() -> QCoro::Task<bool> {
      co_await restoreHeld(into);
      co_return true;
    };
    co_await engine.hold<bool>(workspaceId, held);
  } catch (...) {
    failure = std::current_exception();
  }
  // With the controller gone, the cleanup of its members is skipped, but the caller still gets the
  // failure.
  if (!*alive) {
    if (failure) std::rethrow_exception(failure);
    co_return;
  }
  track(refreshFocus(ref_->read(restoreFocusProvider)));
  if (failure) {
    RestoreState s = state_;
    s.restoringWorkspaceId = previousWs;
    s.textDone = previousDone;
    set(s);
  }
  // The library leaves restoring_ before kick(), which would otherwise run while it still counts
  // as being restored.
  restoring_.remove(workspaceId);
  kick();
  if (failure) std::rethrow_exception(failure);
}

// Runs inside the engine's hold and reports by throwing: RestoreStopNow when the work should
// simply end, RestoreOnAirNow when the air forbids it, RestoreFailedNow with a reason. Until the
// library is written a stop leaves it as it was; after that, the remaining steps only bring the
// records level with it.
QCoro::Task<> RestoreController::restoreHeld(Into into) {
  const std::shared_ptr<bool> alive = alive_;
  const bool active = into.active;
  const BackupSnapshotSummary head = into.head;
  const BackupSnapshotDetail detail = into.detail;
  const QString workspaceId = into.workspaceId;
  const auto stopIfGone = [&alive] {
    if (!*alive) throw RestoreStopNow{};
  };
  // A close stops it before the write, or within it (the write then goes back whole).
  const WorkerStop closing;
  const auto stopIfGoneOrClosing = [&alive, closing] {
    if (!*alive || closing.stopped()) throw RestoreStopNow{};
  };
  // Local shared pointers keep the database and the hash cache alive over the awaits below,
  // whatever happens to the controller.
  const std::shared_ptr<TivroDatabase> db = database_;
  const std::shared_ptr<MediaHashCache> hashes = ref_->read(mediaHashCacheProvider);
  if (!db || !hashes) throw RestoreFailedNow{std::nullopt, u"the library database is not open"_s};
  // The queue, the lists and the translations due that the restore replaces must have been read.
  co_await ended(queueLoaded_);
  co_await ended(dueLoaded_);
  stopIfGoneOrClosing();
  requireListsRead();
  const std::shared_ptr<MediaStorageService> storage = ref_->read(mediaStorageServiceProvider);
  const MediaPathPlanner planner = co_await MediaPathPlanner::forStorage(storage);
  stopIfGoneOrClosing();
  QSet<QString> blobIds;
  for (auto it = detail.mediaSizes.constBegin(); it != detail.mediaSizes.constEnd(); ++it) blobIds.insert(it.key());

  if (into.prepare) co_await into.prepare();
  stopIfGoneOrClosing();
  // Asked here to spare a download, and again in beforeWrite and check, because the air can change
  // during an await.
  if (onAir()) throw RestoreOnAirNow{};

  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  BackupResult<QByteArray> textResult = co_await client->downloadBytes(detail.textBlobHash);
  const QByteArray bytes = ok(std::move(textResult));
  stopIfGoneOrClosing();
  std::shared_ptr<const LibrarySnapshot> snapshot;
  try {
    // Decoding runs on a worker with a cap on the inflated size. The stop lets it end early, which
    // arrives as OperationCancelled and is caught ahead of the general handler, so that a
    // cancelled decode is not reported as an unreadable copy.
    const auto decode = [bytes](const WorkerStop& stop) {
      return std::make_shared<const LibrarySnapshot>(LibrarySnapshot::decode(bytes, kSnapshotInflateLimit, &stop));
    };
    snapshot = co_await onWorker(decode);
  } catch (const OperationCancelled&) {
    throw RestoreStopNow{};
  } catch (const std::exception& e) {
    throw RestoreFailedNow{std::nullopt, u"the cloud copy cannot be read: "_s + QString::fromUtf8(e.what())};
  }
  stopIfGoneOrClosing();
  const Plan planned = co_await plan(snapshot, workspaceId, planner, detail);
  stopIfGoneOrClosing();
  co_await ended(queueLoaded_);
  stopIfGoneOrClosing();

  // What beforeWrite changes outside the database transaction is noted in these locals, since a
  // rollback of the transaction does not undo it. The failure branch below reads them to take back
  // just that much.
  bool queueReplaced = false;
  std::vector<DownloadEntry> previousEntries;
  QStringList markedPending;
  QStringList addedTranslations;
  RestoreTextArgs args;
  args.db = db;
  args.snapshot = snapshot;
  args.blobIds = blobIds;
  args.local = planned.local;
  args.planner = planner;
  args.targetWorkspaceId = workspaceId;
  // Edits of the library counted by the engine while it is held: one made after the verify step
  // means the library is no longer the one verified.
  std::optional<int> heldAtVerify;
  BackupEngine& engine = ref_->read(backupEngineProvider.controller());
  // The reference captures hold because this frame awaits restoreText to its end. There is no
  // await between the air check and the replacing of the queue, so nothing else on this thread can
  // slip in between them.
  args.beforeWrite = [&]() -> QCoro::Task<> {
    if (!*alive) throw RestoreStopNow{};
    if (into.verify) {
      // Counted before verify, so an edit made while verify runs is caught too. With 4 changes
      // here and 5 at a later check, the check throws and the write is undone. Without a verify
      // step the value stays empty and the comparison is skipped.
      heldAtVerify = engine.heldChanges(workspaceId);
      co_await into.verify();
      if (!*alive) throw RestoreStopNow{};
    }
    if (onAir()) throw RestoreOnAirNow{};
    for (const DownloadEntry& e : queue_)
      if (e.ws == workspaceId) previousEntries.push_back(e);
    replaceQueueFor(workspaceId, planned.entries);
    queueReplaced = true;
    // A path that already has a file is not marked, even though its download is queued.
    for (const DownloadEntry& e : planned.entries)
      if (!isRegularFile(e.path)) markedPending.append(e.path);
    if (!markedPending.isEmpty()) ref_->read(mediaAvailabilityProvider.controller()).markPending(markedPending);
    addedTranslations = co_await addDue(into.organizationId, workspaceId, snapshot->translations);
    co_await writeQueue();
  };
  args.check = [this, alive, closing, &heldAtVerify, &engine, workspaceId] {
    if (!*alive || closing.stopped()) throw RestoreStopNow{};
    if (onAir()) throw RestoreOnAirNow{};
    if (heldAtVerify && engine.heldChanges(workspaceId) != *heldAtVerify) throw RestoreStopNow{};
  };
  args.fetchTranslation = [this](SnapshotTranslation wanted) { return translation(std::move(wanted)); };

  RestoreResult result;
  // C++ allows no co_await inside a catch handler, so the exception is kept here and the undoing,
  // which awaits, happens after the handler.
  std::exception_ptr failure;
  try {
    result = co_await restoreText(args);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // A failure before the queue was replaced, such as a refused verify, leaves nothing in the
    // queue to undo.
    if (*alive && queueReplaced) {
      rollBackQueue(workspaceId, previousEntries, planned.entries);
      track(writeQueue());
      // A path that the earlier queue also wanted stays pending. If this restore marked A and B
      // and the rolled back queue still holds A, only B loses its mark.
      QSet<QString> stillQueued;
      for (const DownloadEntry& e : queue_) stillQueued.insert(e.path);
      MediaAvailability& availability = ref_->read(mediaAvailabilityProvider.controller());
      for (const QString& path : markedPending)
        if (!stillQueued.contains(path)) availability.markArrived(path);
    }
    if (*alive) {
      try {
        co_await translationsAfterRestore(workspaceId, snapshot->translations, addedTranslations, false);
      } catch (...) {
        // Logged and not thrown, so the caller gets the failure that ended the restore and not
        // this later one.
        logError(u"restore.translationsRollbackFailed", std::current_exception());
      }
    }
    std::rethrow_exception(failure);
  }
  // The library is written from here on, so closing no longer stops the work; only the loss of the
  // controller does.
  stopIfGone();
  try {
    co_await translationsAfterRestore(workspaceId, snapshot->translations, addedTranslations, true);
  } catch (...) {
    logError(u"restore.translationsSettleFailed", std::current_exception());
  }
  stopIfGone();

  if (active) {
    if (onAir()) {
      // The new content must not be announced on air, so the bump is left as a flag for later.
      bumpPending_ = true;
    } else {
      bumpContentGeneration();
    }
  }

  // Holds the paths with neither a cloud copy nor a local file. If 3 media are not in the backup
  // and 1 of them is still on disk, this gets 2 paths, while mediaComplete below is false because
  // of all 3.
  QSet<QString> missing;
  if (!result.notInBackup.isEmpty()) {
    const SqlParams params{workspaceId};
    const SqlResult rows = co_await db->select(u"SELECT media_key, file_path FROM media_items WHERE workspace_id = ?1"_s, params);
    const QSet<QString> keys(result.notInBackup.begin(), result.notInBackup.end());
    for (int r = 0; r < rows.rowCount(); ++r) {
      const QString path = rows.value(r, 1).toString();
      if (keys.contains(rows.value(r, 0).toString()) && !isRegularFile(path)) missing.insert(path);
    }
  }
  stopIfGone();

  MediaHashCache* cache = hashes.get();
  // The shared pointer is captured to keep the cache alive for as long as the function is; the
  // call goes through the plain pointer.
  ThumbnailHashFn thumbnailHash = [hashes, cache](QString path) { return cache->thumbnailSha256(std::move(path)); };
  MediaHashFn mediaHash = [hashes, cache](MediaItemRow row) { return cache->sha256For(std::move(row)); };
  // The hash is taken from the library as it now stands in the database, not from the downloaded
  // bytes, so it describes what is really here.
  const ExportedSnapshot exported = co_await exportWorkspace(db, workspaceId, thumbnailHash, mediaHash);
  stopIfGone();
  BackupLibrarySync record;
  record.organizationId = into.organizationId;
  record.lastSyncedSnapshotId = head.snapshotId;
  record.lastSyncedTextSha256 = exported.sha256;
  record.lastSyncedAtEpochMs = into.syncedAtEpochMs.value_or(head.createdAtEpochMs);
  record.handoverNeeded = false;
  record.mediaComplete = result.notInBackup.isEmpty();
  record.lastKnownHeadId = head.snapshotId;
  // Still within the hold, so the engine learns the new sync point before it is released. Both
  // snapshot ids name the restored head, which marks the library as level with it.
  co_await engine.adoptRestored(workspaceId, record);
  stopIfGone();

  // An entry exists only while something is missing; an empty set is removed rather than stored.
  if (missing.isEmpty()) {
    notInBackup_.remove(workspaceId);
  } else {
    notInBackup_.insert(workspaceId, missing);
  }
  track(saveNotInBackup());
  {
    RestoreState s = state_;
    s.textDone = true;
    s.handover.reset();
    set(s);
  }
  updateNotInBackup();

  // Telling the server comes last and may fail: the restore is already done and recorded, so an
  // error is logged and does not turn it into a failure. RestoreStopNow still passes through.
  try {
    BackupSyncStore syncStore(db);
    const QString deviceId = co_await syncStore.deviceId();
    stopIfGone();
    BackupResult<BackupNone> told = co_await client->setActive(deviceId, deviceName(), head.snapshotId);
    if (told.error) logWarning(u"restore.setActiveFailed", {{u"error"_s, told.error->toString()}});
  } catch (const RestoreStopNow&) {
    throw;
  } catch (...) {
    logError(u"restore.setActiveFailed", std::current_exception());
  }
}

// Lists the downloads the snapshot needs, at most one media file and one thumbnail per item, and
// changes nothing itself. The parameters are taken by value because references could dangle across
// the awaits.
QCoro::Task<RestoreController::Plan> RestoreController::plan(std::shared_ptr<const LibrarySnapshot> snapshot,
                                                             QString workspaceId, MediaPathPlanner planner,
                                                             BackupSnapshotDetail detail) {
  const std::shared_ptr<MediaHashCache> hashes = ref_->read(mediaHashCacheProvider);
  MediaHashCache* cache = hashes.get();
  ThumbnailHashFn thumbnailHash = [hashes, cache](QString path) { return cache->thumbnailSha256(std::move(path)); };
  Plan out;
  out.local = co_await localMediaFiles(database_, workspaceId, thumbnailHash);
  const MediaRecency recency = co_await snapshotMediaRecency(*snapshot);
  for (const SnapshotMedia& item : snapshot->media) {
    // Without its main file in the cloud copy an item is passed over entirely, thumbnail included.
    if (!detail.mediaSizes.contains(item.sha256)) continue;
    const auto found = out.local.constFind(item.mediaKey);
    const std::optional<LocalMediaFile> local =
        found == out.local.constEnd() ? std::nullopt : std::optional<LocalMediaFile>(*found);
    const qint64 at = recency.value(item.mediaKey, 0);
    // A local file spares the download only if it is verified, has the wanted hash and has a path.
    // A matching hash that is not verified is still queued.
    if (!(local && local->verified && local->hash == item.sha256 && !local->path.isEmpty())) {
      DownloadEntry entry;
      entry.ws = workspaceId;
      entry.key = item.mediaKey;
      entry.kind = DownloadKind::media;
      entry.sha = item.sha256;
      entry.size = detail.mediaSizes.value(item.sha256, item.sizeBytes);
      entry.path = planner.plannedPath(item, workspaceId);
      entry.at = at;
      // A local file at another path is noted as the entry's source.
      if (local && local->path != entry.path) entry.src = local->path;
      out.entries.push_back(entry);
    }
    if (item.thumbnailSha256 &&
        !(local && local->thumbnailPath && !local->thumbnailPath->isEmpty() && local->thumbnailSha256 == item.thumbnailSha256) &&
        detail.mediaSizes.contains(*item.thumbnailSha256)) {
      const std::optional<QString> path = planner.plannedThumbnailPath(item, workspaceId);
      // Skips just the thumbnail; a media entry added above stays in the plan.
      if (!path) continue;
      bool there = false;
      if (isRegularFile(*path)) {
        // A file already at the planned path counts only if its hash matches. One that cannot be
        // read counts as absent and is queued.
        try {
          there = (co_await cache->thumbnailSha256(*path)) == *item.thumbnailSha256;
        } catch (const FileSystemError&) {
        }
      }
      if (there) continue;
      DownloadEntry entry;
      entry.ws = workspaceId;
      entry.key = item.mediaKey;
      entry.kind = DownloadKind::thumbnail;
      entry.sha = *item.thumbnailSha256;
      entry.size = detail.mediaSizes.value(*item.thumbnailSha256, -1);
      entry.path = *path;
      entry.at = at;
      if (local && local->thumbnailPath && !local->thumbnailPath->isEmpty() && *local->thumbnailPath != *path &&
          isRegularFile(*local->thumbnailPath))
        entry.src = *local->thumbnailPath;
      out.entries.push_back(entry);
    }
  }
  co_return out;
}

}  // namespace tivro
