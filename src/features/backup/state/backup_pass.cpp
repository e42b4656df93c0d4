// One backup pass and how it ends: export, blob check, uploads (text first, then media most
// recently used first within the account's room), the commits and the records they leave.
#include "features/backup/data/backup_files.h"
#include "features/backup/data/download_queue_records.h"
#include "features/backup/data/media_hash_cache.h"
#include "features/backup/state/backup_engine.h"
#include "features/backup/state/media_recency.h"
#include "features/library_scope/data/library_registry_store.h"
#include "shared/database/tivro_database.h"

#include <QSet>

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

// One file to have in the cloud: its content hash, its size in bytes and where it lies on disk. A
// media item has one for the file itself and, when its size is known, one for the thumbnail.
struct Blob {
  QString hash;
  qint64 size = 0;
  QString path;
};

// An item that fits the room, with just the blobs it has to send itself. The list is empty when
// the cloud has them all or an earlier item already sends them.
struct PlanEntry {
  SnapshotMedia item;
  std::vector<Blob> blobs;
};

// What a commit could name at this moment. Items in neither list and not left out earlier have all
// their blobs in mediaHashes, without repeats.
struct Committable {
  std::vector<SnapshotMedia> incomplete;
  std::vector<SnapshotMedia> overLimit;
  QStringList mediaHashes;
};

// A key that is absent or holds something other than a string gives an empty text instead of an
// exception.
QString textOf(const Json& row, const char* key) {
  const auto it = row.find(key);
  return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Absent or non-numeric values count as 0, and a fraction is cut off, so 1536.9 becomes 1536.
qint64 wholeNumberOf(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return 0;
  return it->is_number_integer() ? it->get<qint64>() : qint64(it->get<double>());
}

std::optional<qint64> lengthOf(const std::optional<QString>& path) {
  if (!path) return std::nullopt;
  const std::optional<FileStamp> stamp = fileStamp(*path);
  return stamp ? std::optional(stamp->size) : std::nullopt;
}

// Tells errors that concern one file from those that concern the whole pass. With a reason the
// upload loop leaves the item out and goes on; with nullopt the pass ends.
std::optional<BackupSkipReason> skipReasonFor(BackupErrorKind kind) {
  switch (kind) {
    case BackupErrorKind::localFile: return BackupSkipReason::missingFile;
    case BackupErrorKind::storageFull: return BackupSkipReason::overLimit;
    case BackupErrorKind::tooLarge:
    case BackupErrorKind::blobKindConflict: return BackupSkipReason::rejected;
    default: return std::nullopt;
  }
}

QSet<QString> setOf(const QStringList& list) { return QSet<QString>(list.cbegin(), list.cend()); }

}  // namespace

// Called before each costly step. The stale test must come first, because the engine may be
// touched only once the guard is known to hold. The thrown RunEnd carries its default outcome,
// stop.
void BackupEngine::check(BackupEngine* engine, const Guard& alive, quint64 generation) {
  if (stale(engine, alive, generation)) throw RunEnd{};
  if (engine->onAirNow()) {
    // Marks that the pass was cut short by going on air and still has work left.
    engine->resumePending_ = true;
    engine->pause(BackupPauseReason::onAir);
    throw RunEnd{};
  }
}

// Unwraps a server reply or ends the pass. Staleness is tested before the error, since both
// setHandover and fail work on the engine's members. A conflict means the cloud head is not the
// expected one, so it becomes a handover and not a retry.
template <class T>
T BackupEngine::ok(BackupEngine* engine, const Guard& alive, BackupResult<T> result, quint64 generation, const Target& target) {
  if (stale(engine, alive, generation)) throw RunEnd{};
  if (!result.error) return std::move(*result.value);
  if (result.error->kind == BackupErrorKind::conflict) {
    engine->setHandover(target);
    throw RunEnd{};
  }
  // fail never returns, which is why no value is returned on this path.
  engine->fail(*result.error);
}

// Turns an error into the state shown and decides about a retry. Signed-out and unverified
// accounts only pause, as trying again by itself would not change the answer.
void BackupEngine::fail(const BackupError& error) {
  switch (error.kind) {
    case BackupErrorKind::unauthorized: pause(BackupPauseReason::signedOut); break;
    case BackupErrorKind::emailUnverified: pause(BackupPauseReason::unverified); break;
    case BackupErrorKind::offline:
      pause(BackupPauseReason::offline);
      scheduleRetry();
      break;
    default: {
      BackupEngineState s = state();
      s.status = BackupEngineStatus::idle;
      s.pauseReason.reset();
      set(s);
      // These two kinds get no retry. For the others a wait named by the server, such as 120
      // seconds, is handed on as the hint; without one scheduleRetry gets no hint.
      if (error.kind != BackupErrorKind::insecureUrl && error.kind != BackupErrorKind::cancelled) {
        std::optional<std::chrono::milliseconds> hint;
        if (error.retryAfterSeconds) hint = std::chrono::seconds(*error.retryAfterSeconds);
        scheduleRetry(hint);
      }
    }
  }
  throw RunEnd{};
}

void BackupEngine::pause(BackupPauseReason reason) {
  BackupEngineState s = state();
  s.status = BackupEngineStatus::paused;
  s.pauseReason = reason;
  s.progressDone = s.progressTotal = 0;
  set(s);
}

// Writes only when the head differs from the recorded one, so repeated passes cause no needless
// saves. An empty cloud is recorded too: nullopt replaces an old head id.
void BackupEngine::noteHead(const Target& target, const std::optional<QString>& headId) {
  std::optional<BackupLibrarySync> record = sync();
  if (!record || record->lastKnownHeadId == headId) return;
  record->lastKnownHeadId = headId;
  saveSync(target.workspaceId, *record);
}

// Ends a pass that needs no further commit. `complete` overrides the default rule that media is
// complete when nothing was left out; the caller uses it when this pass has not looked at the
// media itself.
void BackupEngine::finishUnchanged(int changeStamp, std::vector<BackupNotBackedUp> notBackedUp, const QString& textBlobId,
                                   const std::optional<QString>& headId, std::optional<bool> complete) {
  const bool isComplete = complete.value_or(notBackedUp.empty());
  // The counter moves with edits, so a pass that took stamp 7 and ends at count 9 has missed some.
  // The dirty mark then stays and another pass is timed below.
  const bool dirty = changeStamp != changeCount_;
  if (std::optional<BackupLibrarySync> record = sync()) {
    // A pending commit is settled when the head is still the last synced snapshot, or when its
    // text is no longer what the library exports. Otherwise it must stay, as a later pass may need
    // it to recognise its own commit.
    const bool clearPending = record->pendingCommitTextSha256 &&
                              ((headId && headId == record->lastSyncedSnapshotId) || *record->pendingCommitTextSha256 != textBlobId);
    // Saves only when one of the three things really changes.
    if ((!dirty && record->dirtySinceEpochMs) || record->mediaComplete != isComplete || clearPending) {
      if (!dirty) record->dirtySinceEpochMs.reset();
      record->mediaComplete = isComplete;
      if (clearPending) {
        record->pendingCommitTextSha256.reset();
        record->pendingCommitParentId.reset();
      }
      saveSync(target_->workspaceId, *record);
    }
  }
  retryBackoff_ = std::chrono::milliseconds(0);
  // Items left out for lack of room show as a pause, though the pass itself has ended normally.
  const bool over = std::any_of(notBackedUp.begin(), notBackedUp.end(), [](const BackupNotBackedUp& n) { return n.reason == BackupSkipReason::overLimit; });
  BackupEngineState s = state();
  s.status = over ? BackupEngineStatus::paused : BackupEngineStatus::idle;
  s.pauseReason = over ? std::optional(BackupPauseReason::overLimit) : std::nullopt;
  s.progressDone = s.progressTotal = 0;
  s.notBackedUp = std::move(notBackedUp);
  s.dirty = dirty;
  set(s);
  if (dirty) scheduleDebounce();
}

// Takes over a cloud head that this device committed without getting the answer, as if the answer
// had arrived. The dirty mark is left as it was, because edits may have followed that commit.
BackupLibrarySync BackupEngine::adopt(const Target& target, BackupLibrarySync record, const BackupSnapshotSummary& head,
                                      const BackupSnapshotDetail& detail, const LibrarySnapshot& snapshot,
                                      const std::vector<BackupNotBackedUp>& missingFiles) {
  const QSet<QString> inCloud = setOf(detail.mediaHashes);
  // Complete needs every local file present and each media and thumbnail hash named in the head's
  // snapshot; one gap is enough to make later passes go on with the media.
  bool complete = missingFiles.empty();
  for (const SnapshotMedia& m : snapshot.media)
    if (!inCloud.contains(m.sha256) || (m.thumbnailSha256 && !inCloud.contains(*m.thumbnailSha256))) complete = false;
  record.lastSyncedSnapshotId = head.snapshotId;
  record.lastSyncedTextSha256 = detail.textBlobHash;
  record.lastSyncedAtEpochMs = head.createdAtEpochMs;
  record.lastKnownHeadId = head.snapshotId;
  record.handoverNeeded = false;
  record.mediaComplete = complete;
  // The pending commit is now the synced one, so it must not be matched again.
  record.pendingCommitTextSha256.reset();
  record.pendingCommitParentId.reset();
  saveSync(target.workspaceId, record);
  BackupEngineState s = state();
  s.lastSyncedSnapshotId = head.snapshotId;
  s.lastBackedUpAtEpochMs = head.createdAtEpochMs;
  set(s);
  return record;
}

// Records a commit that was accepted after the engine moved on. It works with a null engine and an
// empty guard, so the engine is touched only behind `alive`; the database is held by its own
// pointer.
QCoro::Task<> BackupEngine::recordLateCommit(BackupEngine* engine, Guard alive, std::shared_ptr<TivroDatabase> db, QString workspaceId,
                                             BackupLibrarySync record) {
  if (alive && engine->forgotten_.contains(workspaceId)) co_return;
  BackupSyncStore store(db);
  const std::optional<BackupLibrarySync> stored = co_await store.read(workspaceId);
  // No stored record means that it was removed meanwhile, and writing would bring a deleted
  // library's record back. The registry is asked for the same reason.
  if (!stored) co_return;
  LibraryRegistryStore registry(db);
  const QStringList libraries = co_await registry.storedWorkspaceIds();
  if (!libraries.contains(workspaceId)) co_return;
  // Asked again because the library may have been forgotten during the two reads above.
  if (alive && engine->forgotten_.contains(workspaceId)) co_return;
  co_await store.write(workspaceId, record);
  if (alive && !engine->forgotten_.contains(workspaceId)) {
    BackupEngineState s = engine->state();
    s.libraries.insert(workspaceId, record);
    engine->set(s);
  }
}

QCoro::Task<BackupSnapshotSummary> BackupEngine::commit(std::shared_ptr<BackupApiClient> client, BackupClock time, bool mediaComplete,
                                                        QString deviceId, QString deviceName, const ExportedSnapshot& exported,
                                                        quint64 generation, std::optional<QString> pendingParent,
                                                        QStringList mediaHashes, std::optional<QString> parentSnapshotId,
                                                        std::optional<Replace> replace, int changeStamp, Target target) {
  // Taken before the first wait; after each wait it tells whether `this` may still be used.
  const Guard alive = guard();
  const QString ws = target.workspaceId;
  // Read before the record is replaced, so that a library that stays dirty keeps the time of its
  // first unsaved edit.
  const std::optional<qint64> previousDirty =
      state().libraries.contains(ws) ? state().libraries.value(ws).dirtySinceEpochMs : std::nullopt;
  // The intent is stored before the request goes out. If the answer is lost or the program ends,
  // the next pass can compare the cloud head's text hash and parent with these two fields and
  // adopt it.
  BackupLibrarySync pending = recordOrNew(target);
  pending.pendingCommitParentId = pendingParent;
  pending.pendingCommitTextSha256 = exported.sha256;
  saveSync(ws, pending);
  // The latch is copied because the member may be replaced, or the engine freed, during the wait.
  // Sending before the write is done would leave a lost answer with no trace.
  const BackupLatch written = writeChain_;
  co_await written.wait();
  if (stale(this, alive, generation)) throw RunEnd{};
  const std::shared_ptr<TivroDatabase> db = database_;

  BackupCommitRequest request;
  request.deviceId = deviceId;
  request.deviceName = deviceName;
  request.textBlobHash = exported.sha256;
  request.mediaHashes = mediaHashes;
  for (const TranslationBlob& t : exported.translations) request.extraTextBlobHashes.append(t.sha256);
  request.parentSnapshotId = parentSnapshotId;
  // Only a replace may go over a newer head; an ordinary commit in that position comes back as a
  // conflict.
  request.replaceNewer = replace.has_value();
  request.pin = replace && replace->pin;
  QCoro::Task<BackupResult<BackupSnapshotSummary>> committing = client->commit(request);
  BackupResult<BackupSnapshotSummary> result = co_await std::move(committing);
  const qint64 now = time.now();

  // Built anew rather than from the pending record, so saving it also clears the pending fields.
  // If the commit fails it is never saved and the pending record stays.
  BackupLibrarySync record;
  record.organizationId = target.organizationId;
  if (result.value) {
    record.lastSyncedSnapshotId = result.value->snapshotId;
    record.lastSyncedTextSha256 = exported.sha256;
    record.lastSyncedAtEpochMs = now;
    record.mediaComplete = mediaComplete;
    record.lastKnownHeadId = result.value->snapshotId;
  }
  // A stale pass whose commit failed does not enter here; it ends in `ok` further down.
  if (result.value && stale(this, alive, generation)) {
    // Accepted while the library was switched away or the engine went: still recorded, unless
    // the library was deleted meanwhile.
    record.dirtySinceEpochMs = previousDirty.value_or(now);
    if (db) {
      if (alive) {
        const Guard guardCopy = alive;
        BackupEngine* self = this;
        // Queued behind the writes already under way. The chain is read after queuing, so the
        // latch waited for covers this write too.
        afterWrites([self, guardCopy, db, ws, record] { return recordLateCommit(self, guardCopy, db, ws, record); });
        const BackupLatch late = writeChain_;
        co_await late.wait();
      } else {
        // Without an engine there is no write chain to join, so the record is written directly and
        // a failure can only be logged.
        try {
          co_await recordLateCommit(nullptr, Guard(), db, ws, record);
        } catch (...) {
          logWriteError(std::current_exception());
        }
      }
    }
    throw RunEnd{};
  }
  // The network stack sends a request again when the connection closes before any answer, so
  // a commit whose answer was lost can come back as a conflict with this device's own commit as
  // the head. That is no handover: the next pass adopts the commit by its pending record.
  if (result.error && result.error->kind == BackupErrorKind::conflict && result.error->head &&
      result.error->head->deviceId == deviceId && !stale(this, alive, generation)) {
    // Shown as idle, not as a handover. The pending record is left in place, since the retried
    // pass needs it to adopt the head.
    BackupEngineState s = state();
    s.status = BackupEngineStatus::idle;
    s.pauseReason.reset();
    set(s);
    scheduleRetry();
    throw RunEnd{};
  }
  // From here on the commit is accepted and the engine is current; every other case has thrown.
  const BackupSnapshotSummary summary = ok(this, alive, result, generation, target);
  const bool dirty = changeStamp != changeCount_;
  // Edits made during the pass are not in this snapshot. The library stays dirty since the earlier
  // time if there was one, otherwise since now.
  record.dirtySinceEpochMs = dirty ? std::optional(previousDirty.value_or(now)) : std::nullopt;
  saveSync(ws, record);
  retryBackoff_ = std::chrono::milliseconds(0);
  BackupEngineState s = state();
  s.lastBackedUpAtEpochMs = now;
  s.lastSyncedSnapshotId = s.cloudHeadSnapshotId = s.lastCommittedSnapshotId = summary.snapshotId;
  s.dirty = dirty;
  set(s);
  if (dirty) scheduleDebounce();
  co_return summary;
}

// Runs one whole pass for the target. Without `replace` it stops at a handover; with it, it
// commits over whatever head the cloud has. It ends early by throwing RunEnd from `check`, `ok`,
// `fail` or `commit`.
QCoro::Task<BackupEngine::Outcome> BackupEngine::runOnce(quint64 generation, std::optional<Replace> replace) {
  const Guard alive = guard();
  const bool ordinary = !replace;
  // 1-2: what the pass works with.
  if (!target_ || !database_) co_return Outcome::stop;
  const std::shared_ptr<MediaHashCache> cache = ref_->read(mediaHashCacheProvider);
  if (!cache) co_return Outcome::stop;
  // Target, database, client and clock are copied, because the members may change or vanish during
  // any of the waits below.
  const Target target = *target_;
  const QString ws = target.workspaceId;
  const std::shared_ptr<TivroDatabase> db = database_;
  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  const BackupClock time = clock();
  const QString deviceName = backupDeviceName(ref_->read(backupHostnameProvider));

  if (ordinary) {
    if (const std::optional<BackupLibrarySync> record = sync(); record && record->handoverNeeded) {
      BackupEngineState s = state();
      s.status = BackupEngineStatus::handoverNeeded;
      set(s);
      co_return Outcome::stop;
    }
  }
  if (!target.verified) {
    pause(BackupPauseReason::unverified);
    co_return Outcome::stop;
  }
  check(this, alive, generation);
  // Must be taken before the export. An edit made while the export runs then counts as missed, at
  // worst causing one extra pass; a later stamp could hide an edit that the snapshot lacks.
  const int changeStamp = changeCount_;
  {
    BackupEngineState s = state();
    s.status = BackupEngineStatus::backingUp;
    s.pauseReason.reset();
    s.progressDone = s.progressTotal = 0;
    set(s);
  }
  BackupSyncStore store(db);
  const QString deviceId = co_await store.deviceId();

  // 8: where the cloud stands.
  check(this, alive, generation);
  QCoro::Task<BackupResult<BackupStatus>> asking = client->status();
  const auto statusReply = co_await std::move(asking);
  const BackupStatus status = ok(this, alive, statusReply, generation, target);
  const std::optional<BackupSnapshotSummary> head = status.head;
  const std::optional<QString> headId = head ? std::optional(head->snapshotId) : std::nullopt;
  {
    BackupEngineState s = state();
    s.serverStatus = status;
    s.cloudHeadSnapshotId = headId;
    set(s);
  }
  noteHead(target, headId);

  // 9-10: the library as it is now; a pass that goes stale or on air ends at the next file.
  check(this, alive, generation);
  BackupEngine* self = this;
  // Hashing large files can take long, so both callbacks test before each file and throw straight
  // through the export. They hold the cache by shared pointer.
  const ThumbnailHashFn thumbnails = [self, alive, generation, cache](QString path) {
    check(self, alive, generation);
    return cache->thumbnailSha256(std::move(path));
  };
  const MediaHashFn mediaHashes = [self, alive, generation, cache](MediaItemRow row) {
    check(self, alive, generation);
    return cache->sha256For(std::move(row));
  };
  QCoro::Task<ExportedSnapshot> exporting = exportWorkspace(db, ws, thumbnails, mediaHashes);
  const ExportedSnapshot exported = co_await std::move(exporting);
  check(this, alive, generation);
  const LibrarySnapshot& snapshot = exported.snapshot;
  QHash<QString, QString> displayNames;
  for (const Json& row : snapshot.mediaItems) displayNames.insert(textOf(row, "media_key"), textOf(row, "display_name"));
  QSet<QString> listed;
  for (const SnapshotMedia& m : snapshot.media) listed.insert(m.mediaKey);
  // Media rows that the export did not list are reported as missing files and keep the backup from
  // counting as complete.
  std::vector<BackupNotBackedUp> missingFiles;
  for (const Json& row : snapshot.mediaItems)
    if (!listed.contains(textOf(row, "media_key")))
      missingFiles.push_back({textOf(row, "display_name"), wholeNumberOf(row, "size_bytes"), BackupSkipReason::missingFile});

  // 11-13: the record, a lost cloud copy, an unanswered commit of this device.
  std::optional<BackupLibrarySync> record = sync();
  // The record says synced but the cloud holds no snapshot. Dropping the old ids makes the rest
  // run like a first backup, with no parent, and the library is marked dirty if it was not.
  if (!head && record && record->lastSyncedSnapshotId) {
    BackupLibrarySync fresh;
    fresh.organizationId = target.organizationId;
    fresh.dirtySinceEpochMs = record->dirtySinceEpochMs ? *record->dirtySinceEpochMs : time.now();
    fresh.mediaComplete = false;
    saveSync(ws, fresh);
    record = fresh;
    BackupEngineState s = state();
    s.lastSyncedSnapshotId.reset();
    s.cloudHeadSnapshotId.reset();
    set(s);
  } else if (record && record->hasPendingCommit() && head && head->snapshotId != record->lastSyncedSnapshotId &&
             head->deviceId == deviceId) {
    // The head is from this device but is not the one last recorded, while a commit is still
    // unanswered. Its detail is fetched to see whether it is that commit.
    QCoro::Task<BackupResult<BackupSnapshotDetail>> reading = client->snapshot(head->snapshotId);
    const auto detailReply = co_await std::move(reading);
    const BackupSnapshotDetail detail = ok(this, alive, detailReply, generation, target);
    check(this, alive, generation);
    // Both text and parent must match. A head with the same text but another parent is not the
    // pending commit and is not adopted.
    if (std::optional(detail.textBlobHash) == record->pendingCommitTextSha256 && detail.parentSnapshotId == record->pendingCommitParentId)
      record = adopt(target, *record, *head, detail, snapshot, missingFiles);
  }

  // 14-16: nothing to do, or the cloud copy moved on elsewhere.
  const bool unchanged = ordinary && record && record->lastSyncedTextSha256 == exported.sha256;
  if (unchanged && record->mediaComplete) {
    finishUnchanged(changeStamp, missingFiles, exported.sha256, headId);
    co_return Outcome::done;
  }
  // The head is not the snapshot this device last synced, or there is no record. With last synced
  // A and head B, an unchanged library has nothing to lose and ends quietly, keeping its earlier
  // media findings; a changed one needs a handover.
  if (ordinary && head && (!record || head->snapshotId != record->lastSyncedSnapshotId)) {
    if (unchanged) {
      finishUnchanged(changeStamp, state().notBackedUp, exported.sha256, headId, record->mediaComplete);
      co_return Outcome::done;
    }
    setHandover(target);
    co_return Outcome::stop;
  }

  // 17-20: media most recently used first, each with its file and its thumbnail.
  QCoro::Task<MediaRecency> ranking = snapshotMediaRecency(snapshot);
  const MediaRecency recency = co_await std::move(ranking);
  check(this, alive, generation);
  std::vector<SnapshotMedia> order = snapshot.media;
  // Stable, so items of equal rank keep the snapshot's order and successive passes upload in the
  // same sequence.
  std::stable_sort(order.begin(), order.end(),
                   [&recency](const SnapshotMedia& a, const SnapshotMedia& b) { return uploadsBefore(recency, a.mediaKey, b.mediaKey); });
  const QString queueKey = QString::fromLatin1(kDownloadQueueKey);
  const std::optional<QString> queue = co_await db->getRawAppSetting(queueKey);
  // A thumbnail still waiting to be downloaded may not be on disk, so its size comes from the
  // queue. Path and hash together form the key, so an entry for other content at that path does
  // not match.
  QHash<QString, qint64> queuedThumbnailSizes;
  for (const DownloadEntry& e : decodeDownloadQueue(queue))
    if (e.kind == DownloadKind::thumbnail && e.size >= 0) queuedThumbnailSizes.insert(e.path + u'|' + e.sha, e.size);
  check(this, alive, generation);
  QHash<QString, std::vector<Blob>> blobs;
  for (const SnapshotMedia& m : order) {
    std::vector<Blob> list{{m.sha256, m.sizeBytes, m.originalFilePath}};
    if (m.thumbnailSha256) {
      const QString queued = m.originalThumbnailPath.value_or(QString()) + u'|' + *m.thumbnailSha256;
      const std::optional<qint64> size = queuedThumbnailSizes.contains(queued) ? std::optional(queuedThumbnailSizes.value(queued))
                                                                               : lengthOf(m.originalThumbnailPath);
      // With no size from either source the thumbnail gets no blob: it is not checked, uploaded or
      // named in a commit.
      if (size) list.push_back({*m.thumbnailSha256, *size, m.originalThumbnailPath.value_or(QString())});
    }
    blobs.insert(m.mediaKey, list);
  }

  // 21-22: which blobs the cloud lacks, and how much media it still takes.
  QStringList all;
  QSet<QString> seen;
  // Keeps first-seen order without repeats, so a file shared by several items is asked about once.
  const auto add = [&](const QString& hash) {
    if (!seen.contains(hash)) seen.insert(hash), all.append(hash);
  };
  add(exported.sha256);
  for (const TranslationBlob& t : exported.translations) add(t.sha256);
  for (const SnapshotMedia& m : order)
    for (const Blob& b : blobs.value(m.mediaKey)) add(b.hash);
  QSet<QString> missing;
  qint64 headroom = 0;
  // 2500 hashes go out as 1000, 1000 and 500. The text hash is always in the list, so at least one
  // request is made; the headroom of the last reply counts.
  for (qsizetype offset = 0; offset < all.size(); offset += kCheckBatch) {
    QCoro::Task<BackupResult<BackupCheck>> checking = client->check(all.mid(offset, kCheckBatch));
    const auto replyReply = co_await std::move(checking);
  const BackupCheck reply = ok(this, alive, replyReply, generation, target);
    for (const QString& hash : reply.missing) missing.insert(hash);
    headroom = reply.mediaHeadroomBytes;
  }

  // 23-24: the text, then the translations.
  check(this, alive, generation);
  // Text and translations must be in the cloud before a commit names them. A failure here ends the
  // pass, as there is no snapshot without them.
  if (missing.contains(exported.sha256)) {
    QCoro::Task<BackupResult<BackupNone>> sending = client->uploadBytes(exported.sha256, exported.bytes);
    const auto sendingReply = co_await std::move(sending);
    ok(this, alive, sendingReply, generation, target);
    missing.remove(exported.sha256);
  }
  for (const TranslationBlob& t : exported.translations) {
    if (!missing.contains(t.sha256)) continue;
    check(this, alive, generation);
    QCoro::Task<BackupResult<BackupNone>> sending = client->uploadBytes(t.sha256, t.bytes);
    const auto sendingReply = co_await std::move(sending);
    ok(this, alive, sendingReply, generation, target);
    missing.remove(t.sha256);
  }

  // 25-26: what fits the room, in upload order.
  QHash<QString, BackupNotBackedUp> left;
  // The first reason given for an item stands. Items without a display name are listed by file
  // name.
  const auto leave = [&](const SnapshotMedia& item, BackupSkipReason reason) {
    if (left.contains(item.mediaKey)) return;
    const QString name = displayNames.value(item.mediaKey);
    left.insert(item.mediaKey, {name.isEmpty() ? item.fileName : name, item.sizeBytes, reason});
  };
  // A blob shared by two items is charged to the first one only; the second plans it at no cost.
  QSet<QString> reserved;
  std::vector<PlanEntry> plan;
  for (const SnapshotMedia& m : order) {
    std::vector<Blob> fresh;
    qint64 total = 0;
    for (const Blob& b : blobs.value(m.mediaKey)) {
      if (!missing.contains(b.hash) || reserved.contains(b.hash)) continue;
      reserved.insert(b.hash);
      fresh.push_back(b);
      total += b.size;
    }
    // An item that does not fit gives its reservations back and later ones are still tried. With
    // room for 100 and sizes 60, 50 and 30, the first and third are planned, the second is left
    // out and 10 remain.
    if (total > headroom) {
      for (const Blob& b : fresh) reserved.remove(b.hash);
      leave(m, BackupSkipReason::overLimit);
      continue;
    }
    plan.push_back({m, fresh});
    headroom -= total;
  }
  const int uploadCount = int(std::count_if(plan.begin(), plan.end(), [](const PlanEntry& e) { return !e.blobs.empty(); }));
  std::optional<QString> parent = record ? record->lastSyncedSnapshotId : std::nullopt;

  // Reads `missing` and `left` as they are at the call, so it gives one answer before the media
  // uploads and another after them.
  const auto committable = [&]() {
    Committable c;
    QSet<QString> counted;
    qint64 committedBytes = 0;
    for (const SnapshotMedia& m : order) {
      if (left.contains(m.mediaKey)) continue;
      const std::vector<Blob> list = blobs.value(m.mediaKey);
      if (std::any_of(list.begin(), list.end(), [&](const Blob& b) { return missing.contains(b.hash); })) {
        c.incomplete.push_back(m);
        continue;
      }
      // Counts a blob once, even when two items share it or a thumbnail equals its file.
      std::vector<Blob> distinct;
      qint64 size = 0;
      for (const Blob& b : list) {
        if (counted.contains(b.hash) || std::any_of(distinct.begin(), distinct.end(), [&](const Blob& d) { return d.hash == b.hash; }))
          continue;
        distinct.push_back(b);
        size += b.size;
      }
      // Checks the total against the account's whole limit, unlike the plan, which checks new
      // bytes against free room. At a limit of 100, items of 70, 40 and 20 give 70 and 20 as
      // named, 40 as over.
      if (committedBytes + size > status.storageLimitBytes) {
        c.overLimit.push_back(m);
        continue;
      }
      for (const Blob& b : distinct) counted.insert(b.hash), c.mediaHashes.append(b.hash);
      committedBytes += size;
    }
    return c;
  };

  // 27: the text goes first, naming only media the cloud already holds.
  std::optional<QSet<QString>> earlyHashes;
  // Worth an extra commit only if the text changed and media still has to go up. If the pass is
  // then cut short, the text is already backed up, and the next pass finds it unchanged but with
  // incomplete media.
  if (ordinary && !unchanged && uploadCount >= 1) {
    check(this, alive, generation);
    const Committable c = committable();
    QCoro::Task<BackupSnapshotSummary> committing =
        commit(client, time, false, deviceId, deviceName, exported, generation, parent, c.mediaHashes, parent, std::nullopt, changeStamp, target);
    const BackupSnapshotSummary early = co_await std::move(committing);
    // The final commit must build on this one; with the old parent it would conflict with the
    // pass's own snapshot.
    parent = early.snapshotId;
    earlyHashes = setOf(c.mediaHashes);
  }
  {
    BackupEngineState s = state();
    s.progressDone = 0;
    s.progressTotal = uploadCount;
    set(s);
  }

  // 29: the media, one upload at a time.
  QHash<QString, BackupSkipReason> skipReasons;
  bool uploaded = false;
  bool storageFull = false;
  for (const PlanEntry& entry : plan) {
    if (entry.blobs.empty()) continue;
    for (const Blob& blob : entry.blobs) {
      // Once the server reports full storage nothing more is sent; the remaining planned items are
      // just marked.
      if (storageFull) {
        skipReasons.insert(blob.hash, BackupSkipReason::overLimit);
        leave(entry.item, BackupSkipReason::overLimit);
        break;
      }
      check(this, alive, generation);
      // When quitting, no new upload is started.
      if (quitting_) throw RunEnd{};
      const auto cancel = std::make_shared<BackupCancel>();
      uploadCancel_ = cancel;
      QCoro::Task<BackupResult<BackupNone>> sending = client->upload(blob.hash, blob.path, cancel);
      const BackupResult<BackupNone> result = co_await std::move(sending);
      // Cleared only if it is still this upload's token, so a newer one is never dropped.
      if (alive && uploadCancel_ == cancel) uploadCancel_.reset();
      if (stale(this, alive, generation)) throw RunEnd{};
      if (!result.error) {
        missing.remove(blob.hash);
        uploaded = true;
        continue;
      }
      if (const std::optional<BackupSkipReason> reason = skipReasonFor(result.error->kind)) {
        if (result.error->kind == BackupErrorKind::storageFull) storageFull = true;
        skipReasons.insert(blob.hash, *reason);
        // One failed blob leaves out the whole item, so its remaining blobs are skipped. The pass
        // goes on with the next item.
        leave(entry.item, *reason);
        break;
      }
      if (result.error->kind == BackupErrorKind::cancelled) {
        // A cancelled upload is not an error to retry with back-off. If nothing is on air any more
        // by now, the resume is timed here; when quitting, neither branch applies and the pass
        // just ends.
        if (onAirNow()) {
          resumePending_ = true;
          pause(BackupPauseReason::onAir);
        } else if (!quitting_) {
          resumePending_ = true;
          pause(BackupPauseReason::onAir);
          scheduleResume();
        }
        throw RunEnd{};
      }
      fail(*result.error);
    }
    BackupEngineState s = state();
    // Counts items, not blobs, matching uploadCount; an item that was left out counts as handled
    // too.
    s.progressDone += 1;
    set(s);
  }

  // 30-33: what the final commit names, and what stays out.
  const Committable v = committable();
  for (const SnapshotMedia& m : v.incomplete) {
    const std::vector<Blob> list = blobs.value(m.mediaKey);
    // Such an item relied on a blob that another item failed to send. If that file was missing on
    // disk, this item is reported as missing as well and not as over the limit.
    leave(m, list.empty() ? BackupSkipReason::overLimit : skipReasons.value(list.front().hash, BackupSkipReason::overLimit));
  }
  for (const SnapshotMedia& m : v.overLimit) leave(m, BackupSkipReason::overLimit);
  std::vector<BackupNotBackedUp> notBackedUp;
  for (const SnapshotMedia& m : order)
    if (left.contains(m.mediaKey)) notBackedUp.push_back(left.value(m.mediaKey));
  notBackedUp.insert(notBackedUp.end(), missingFiles.begin(), missingFiles.end());
  // Skips a commit that would add nothing: either the text is unchanged, nothing was uploaded and
  // items are still left out, or the early commit already names the same media. The order of the
  // hashes does not matter.
  if ((unchanged && !uploaded && !notBackedUp.empty()) || (earlyHashes && *earlyHashes == setOf(v.mediaHashes))) {
    finishUnchanged(changeStamp, notBackedUp, exported.sha256, headId);
    co_return Outcome::done;
  }

  // 34-37: the final commit.
  check(this, alive, generation);
  // For a replace, the pending record stores the head seen in this pass, while the request still
  // sends the last synced snapshot as the parent.
  const std::optional<QString> pendingParent = ordinary ? parent : headId;
  QCoro::Task<BackupSnapshotSummary> committing = commit(client, time, notBackedUp.empty(), deviceId, deviceName, exported, generation,
                                                         pendingParent, v.mediaHashes, parent, replace, changeStamp, target);
  const BackupSnapshotSummary last = co_await std::move(committing);
  if (replace) replaceResult_ = last;
  const bool over = std::any_of(notBackedUp.begin(), notBackedUp.end(), [](const BackupNotBackedUp& n) { return n.reason == BackupSkipReason::overLimit; });
  {
    BackupEngineState s = state();
    s.status = over ? BackupEngineStatus::paused : BackupEngineStatus::idle;
    s.pauseReason = over ? std::optional(BackupPauseReason::overLimit) : std::nullopt;
    s.progressDone = s.progressTotal = 0;
    s.notBackedUp = notBackedUp;
    set(s);
  }
  // Fetches the account's figures again after the uploads. A failure is ignored, since the backup
  // itself is already committed and recorded.
  QCoro::Task<BackupResult<BackupStatus>> closing = client->status();
  const BackupResult<BackupStatus> after = co_await std::move(closing);
  if (!stale(this, alive, generation) && after.value) {
    BackupEngineState s = state();
    s.serverStatus = *after.value;
    set(s);
  }
  // Another pass is worthwhile only if items lacked room and this one made progress. Without the
  // `uploaded` condition a full account would run passes without end.
  co_return over && uploaded && ordinary ? Outcome::again : Outcome::done;
}

// --- the restore side's operations ---

QCoro::Task<std::optional<BackupSnapshotSummary>> BackupEngine::commitReplacing(bool pin) {
  const Guard alive = guard();
  const BackupLatch loaded = recordsLoaded_;
  co_await loaded.wait();
  // Looped because another pass may have started before this caller resumes. There is no wait
  // between leaving the loop and claiming runningPass_, so no pass can slip in between on the UI
  // thread.
  while (alive && runningPass_) {
    const BackupLatch running = *runningPass_;
    co_await running.wait();
  }
  if (!alive || !target_) co_return std::nullopt;
  const QString ws = target_->workspaceId;
  BackupLatch done;
  runningPass_ = done;
  runsByWorkspace_.insert(ws, done);
  // Clears a result left from earlier, so that a value found afterwards belongs to this pass.
  replaceResult_.reset();
  std::exception_ptr failure;
  try {
    QCoro::Task<Outcome> pass = runGuarded(generation_, Replace{pin});
    co_await std::move(pass);
  } catch (...) {
    // Held back so that the cleanup below also happens on failure; otherwise those waiting on the
    // latch would hang.
    failure = std::current_exception();
  }
  if (alive) endRun(done, ws);
  // Done even when the engine is gone, because the latch's state is shared and others may still
  // wait on it.
  done.complete();
  if (failure) std::rethrow_exception(failure);
  if (!alive) co_return std::nullopt;
  const std::optional<BackupSnapshotSummary> result = std::exchange(replaceResult_, std::nullopt);
  // The replacing pass went past the handover check and may have changed the status, so an open
  // handover is put back on show.
  if (!result) {
    if (const std::optional<BackupLibrarySync> record = sync(); record && record->handoverNeeded) {
      BackupEngineState s = state();
      s.status = BackupEngineStatus::handoverNeeded;
      set(s);
    }
  }
  // Serves a request that came in while this pass held the engine.
  if (rerunRequested_) {
    rerunRequested_ = false;
    requestRun();
  }
  co_return result;
}

// Updates only what is shown, and only if the library is still the target; the stored record is
// not touched.
void BackupEngine::noteCommitted(const QString& workspaceId, const BackupSnapshotSummary& summary) {
  if (!mounted() || !target_ || target_->workspaceId != workspaceId) return;
  BackupEngineState s = state();
  s.lastBackedUpAtEpochMs = clock().now();
  s.cloudHeadSnapshotId = s.lastCommittedSnapshotId = summary.snapshotId;
  set(s);
}

// Makes the record of a restored library the current one, and ends only when it has been written.
QCoro::Task<> BackupEngine::adoptRestored(QString workspaceId, BackupLibrarySync record) {
  const Guard alive = guard();
  const BackupLatch loaded = recordsLoaded_;
  co_await loaded.wait();
  if (!alive) co_return;
  // The library exists again; while it was marked as forgotten, recordLateCommit would refuse to
  // write for it.
  forgotten_.remove(workspaceId);
  saveSync(workspaceId, record);
  if (target_ && target_->workspaceId == workspaceId) {
    // Makes a pass begun before the restore see a stamp that no longer matches, so it cannot
    // declare the restored library clean.
    ++changeCount_;
    retryBackoff_ = std::chrono::milliseconds(0);
    // Both timers were set for the content before the restore.
    debounceTimer_.cancel();
    retryTimer_.cancel();
    BackupEngineState s = state();
    s.status = BackupEngineStatus::idle;
    s.pauseReason.reset();
    s.lastBackedUpAtEpochMs = record.lastSyncedAtEpochMs;
    s.lastSyncedSnapshotId = record.lastSyncedSnapshotId;
    s.cloudHeadSnapshotId = record.lastKnownHeadId;
    s.dirty = false;
    s.notBackedUp.clear();
    set(s);
  }
  const BackupLatch written = writeChain_;
  co_await written.wait();
}

}  // namespace tivro
