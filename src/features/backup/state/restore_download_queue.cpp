// The restore controller's download queue: the media a restore planned, fetched one file at a
// time in the order the operator's focus asks for, each landing only by a rename after its
// SHA-256 matched; the lists of restored media the cloud copy lacks; and the restore focus.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "features/account/state/account_controller.h"

#include "features/account/state/current_workspace_scope.h"
#include "features/backup/data/backup_document.h"
#include "features/backup/data/backup_files.h"
#include "features/backup/data/media_hash_cache.h"
#include "features/backup/state/media_availability.h"
#include "features/backup/state/media_recency.h"
#include "features/backup/state/restore_controller.h"
#include "features/backup/state/restore_signals.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/media/services/media_storage.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/async/worker_task.h"
#include "platform/log/log.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Runs one pump over queue_: kick() starts it, and each pass takes the entry next() ranks best,
// lets fetch() find its bytes on disk or in the cloud, and acts on the result. The pump removes an
// entry when it arrived, is gone or was dropped; offAir parks it, and later ends the pump and arms
// a timer that kicks again. The stored queue and lists are merged into memory by loadQueue(), and
// neither is written back while queueLoaded_ reports a failure. Coroutines here copy alive_ and
// test it after an await before they touch members.
const QString kNotInBackupKey = u"backup.not_in_backup"_s;

// Copies `from` to `to` while hashing what was read; true when the bytes copied are `sha`.
// A file that changes during the copy never passes.
bool copyHashed(const QString& from, const QString& to, const QString& sha) {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly)) throw FileSystemError(u"Cannot read "_s + from);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw FileSystemError(u"Cannot write "_s + to);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray chunk;
  // Reads at most 1 MiB (1,048,576 bytes) at a time, so a large video never sits in memory whole.
  // An empty chunk means either the end of the file or a read error; the check of in.error() after
  // the loop tells the two apart.
  while (!(chunk = in.read(1 << 20)).isEmpty()) {
    hash.addData(chunk);
    if (out.write(chunk) != chunk.size()) throw FileSystemError(u"Cannot write "_s + to);
  }
  if (in.error() != QFileDevice::NoError) throw FileSystemError(u"Cannot read "_s + from);
  // QFile buffers its writes, so a full disk may show up only here. Left to the destructor, that
  // failure would go unreported.
  if (!out.flush()) throw FileSystemError(u"Cannot write "_s + to);
  // toHex() gives lower-case digits and the comparison is exact, so `sha` must be lower-case hex
  // too.
  return QString::fromLatin1(hash.result().toHex()) == sha;
}

}  // namespace

// --- not-in-backup lists ---

QCoro::Task<QHash<QString, QSet<QString>>> NotInBackupStore::read() {
  const std::optional<QString> text = co_await db_->getRawAppSetting(kNotInBackupKey);
  QHash<QString, QSet<QString>> out;
  const std::optional<StoredJson> json = readBackupDocument(kNotInBackupKey, text, Json::value_t::object);
  if (!json) co_return out;
  for (auto it = json->begin(); it != json->end(); ++it) {
    // Entries of the wrong shape are skipped one by one instead of failing the whole read:
    // {"a":["/x",5],"b":7} gives a with /x and nothing for b.
    if (!it->is_array()) continue;
    QSet<QString> paths;
    for (const Json& path : *it)
      if (path.is_string()) paths.insert(QString::fromStdString(path.get<std::string>()));
    out.insert(QString::fromStdString(it.key()), paths);
  }
  co_return out;
}

QCoro::Task<> NotInBackupStore::write(QHash<QString, QSet<QString>> lists) {
  QStringList workspaces = lists.keys();
  // QHash and QSet iterate in no fixed order while ordered_json keeps insertion order, so
  // workspaces and paths are sorted to make equal lists give equal text.
  std::sort(workspaces.begin(), workspaces.end());
  Json json = Json::object();
  for (const QString& ws : workspaces) {
    const QSet<QString> set = lists.value(ws);
    QStringList paths(set.begin(), set.end());
    // A workspace with no paths left is omitted, and since the whole document is replaced, that
    // removes its stored list.
    if (paths.isEmpty()) continue;
    std::sort(paths.begin(), paths.end());
    Json list = Json::array();
    for (const QString& p : paths) list.push_back(p.toStdString());
    json[ws.toStdString()] = std::move(list);
  }
  co_await writeBackupDocument(*db_, kNotInBackupKey, std::move(json), Json::value_t::object);
}

// --- the download queue ---

std::shared_ptr<LoadOutcome> RestoreController::loadedAlready() {
  // An outcome that is complete from the start, for use where a load has nothing to wait for.
  auto outcome = std::make_shared<LoadOutcome>();
  outcome->complete();
  return outcome;
}

// Turns a failed load into RestoreFailedNow with no error kind. queueLoaded_ is tested first, so
// its error is the one reported when both loads failed.
void RestoreController::requireListsRead() const {
  for (const std::shared_ptr<LoadOutcome>& load : {queueLoaded_, dueLoaded_})
    if (load->failed())
      throw RestoreFailedNow{std::nullopt, u"this computer’s restore lists cannot be read: "_s + exceptionText(load->error())};
}

// Merges the stored lists and queue into whatever memory already holds, because a restore may have
// filled both while the reads were pending. The lists are published before the queue is read.
QCoro::Task<> RestoreController::loadQueue() {
  if (!database_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  NotInBackupStore listStore(database_);
  QHash<QString, QSet<QString>> lists = co_await listStore.read();
  if (!*alive) co_return;
  // Per workspace the set in memory wins outright and is not united with the stored one.
  for (auto it = lists.constBegin(); it != lists.constEnd(); ++it)
    if (!notInBackup_.contains(it.key())) notInBackup_.insert(it.key(), it.value());
  if (!notInBackup_.isEmpty() && mounted()) updateNotInBackup();
  DownloadQueueStore queueStore(database_);
  std::vector<DownloadEntry> stored = co_await queueStore.read();
  if (!*alive || !mounted()) co_return;
  // For the queue the stored entry wins when ids clash, and memory only adds ids the store lacks:
  // stored A, B with B, C in memory gives stored A, stored B, then C.
  QSet<QString> ids;
  for (const DownloadEntry& e : stored) ids.insert(e.id());
  for (const DownloadEntry& e : queue_)
    if (!ids.contains(e.id())) stored.push_back(e);
  queue_ = std::move(stored);
  // Only paths without a file are announced as pending. An entry whose file exists stays queued,
  // since its content may still have to be checked or replaced.
  QStringList missing;
  for (const DownloadEntry& e : queue_)
    if (!isRegularFile(e.path)) missing.append(e.path);
  if (!missing.isEmpty()) ref_->read(mediaAvailabilityProvider.controller()).markPending(missing);
  RestoreState s = state_;
  // Progress starts afresh from what is still queued; files fetched in an earlier run are not
  // counted.
  s.mediaDone = 0;
  s.mediaTotal = int(queue_.size());
  set(s);
}

// Starts the pump unless one is running, so callers may kick freely. pumping_ is set before the
// coroutine begins, which keeps a second kick from starting another pump beside it.
void RestoreController::kick() {
  if (pumping_ || !mounted() || !database_) return;
  pumping_ = true;
  // The lambda captures nothing and takes its data as parameters. A coroutine's parameters are
  // copied into its frame, while captures would live in the lambda object, which is gone once
  // kick() returns.
  const auto run = [](RestoreController* self, std::shared_ptr<bool> alive) -> QCoro::Task<> {
    try {
      co_await self->pump();
    } catch (...) {
      logError(u"restore.pumpFailed", std::current_exception());
    }
    // Reached after an exception as well, because the catch above swallows it; a pumping_ left
    // true would block each later kick.
    if (*alive) self->pumping_ = false;
  };
  run(this, alive_);
}

QCoro::Task<> RestoreController::pump() {
  const std::shared_ptr<bool> alive = alive_;
  // This wait lies outside the try below, so an exception from it ends the pump, whereas one from
  // the waits for due work is ignored.
  co_await ended(queueLoaded_);
  // Translations that were due come before the media.
  try {
    co_await ended(dueLoaded_);
    // Waits on a copy of the latch, since installRun_ may be given another one during the wait.
    const BackupLatch run = installRun_;
    co_await run.wait();
  } catch (...) {
  }
  while (*alive && mounted()) {
    // Asked again on each pass, because the signed-in church can change while a file is being
    // fetched.
    const QSet<QString> held = co_await heldLibraries();
    if (!*alive || !mounted()) co_return;
    const std::optional<DownloadEntry> entry = next(held);
    // Nothing eligible ends the pump even if queue_ is not empty: held, restoring and parked
    // entries stay there until a later kick.
    if (!entry) co_return;
    // A new cancel object per fetch keeps a cancel meant for one file from reaching the next.
    // bumpForSlide() reads both members to decide whether the running fetch must give way.
    fetchCancel_ = std::make_shared<BackupCancel>();
    fetching_ = entry;
    // Starting from `later` makes a fetch that throws count as a passing failure: the entry stays
    // queued and the retry delay applies.
    RestoreFetch result = RestoreFetch::later;
    try {
      result = co_await fetch(*entry, fetchCancel_);
    } catch (...) {
      logError(u"restore.fetchFailed", std::current_exception());
    }
    if (!*alive) co_return;
    fetching_.reset();
    fetchCancel_.reset();
    if (!mounted()) co_return;
    // The whole pump stops here, not just this entry; the timer's kick() begins again with a fresh
    // choice.
    if (result == RestoreFetch::later) {
      scheduleRetry();
      co_return;
    }
    // The entry stays queued and the choice is made anew without delay, so a bump that cancelled
    // the fetch takes effect right away.
    if (result == RestoreFetch::again) continue;
    if (result == RestoreFetch::offAir) {
      // next() passes over parked entries while something is on air. Without the mark it would
      // return this same entry on the next pass and the loop would spin.
      parked_.insert(entry->id());
      continue;
    }
    parked_.remove(entry->id());
    // An entry that is finished with, whatever the outcome, resets the backoff, so the next
    // failure starts again at kFirstRetry.
    retryDelay_ = 0ms;
    // Looked up again by sameAs(), because queue_ may have been replaced or reordered during the
    // fetch and no iterator or index would have survived that.
    const auto it = std::find_if(queue_.begin(), queue_.end(), [&](const DownloadEntry& e) { return e.sameAs(*entry); });
    if (it == queue_.end()) continue;  // a restore replaced it meanwhile
    queue_.erase(it);
    attempts_.remove(entry->id());
    bumps_.remove(entry->id());
    // Also reached for gone and dropped entries: this queue will not fetch the path any more, so
    // it must not stay marked as pending.
    ref_->read(mediaAvailabilityProvider.controller()).markArrived(entry->path);
    if (result != RestoreFetch::arrived) removeLeftovers(*entry);
    if (result == RestoreFetch::gone) {
      // The row's hash is cleared before the path is listed and saved as not in backup.
      // notInBackup_ is touched only after `alive` was tested again.
      co_await forgetBlob(*entry);
      if (!*alive) co_return;
      notInBackup_[entry->ws].insert(entry->path);
      track(saveNotInBackup());
      updateNotInBackup();
    }
    RestoreState s = state_;
    // The total stays put while files finish and falls to zero with the last one: three files show
    // 1 of 3, 2 of 3, then 0 of 0.
    if (queue_.empty()) {
      s.mediaDone = s.mediaTotal = 0;
    } else {
      s.mediaDone += 1;
    }
    set(s);
    writeQueueSoon();
  }
}

// 0: its slide was selected or went live; 1: a slide of the open presentation or the focused
// playlist uses it; 2: the rest.
int RestoreController::tier(const DownloadEntry& entry) const {
  // A bump outranks the focus. Both the path and the key are compared with the focus strings,
  // since a slide may name its media by either.
  if (bumps_.contains(entry.id())) return 0;
  if (focusStrings_.contains(entry.path) || focusStrings_.contains(entry.key)) return 1;
  return 2;
}

// The libraries whose church is not the one signed in. Their files would be asked of another
// church's cloud, whose "not found" would drop them as gone; they stay queued until their church
// signs in again. A library no longer registered is not held: its entries leave as dropped.
QCoro::Task<QSet<QString>> RestoreController::heldLibraries() {
  const std::shared_ptr<bool> alive = alive_;
  const LibraryRegistryStore registry(database_);
  const QList<LibraryRecord> records = co_await registry.storedRecords();
  QSet<QString> held;
  if (!*alive || !mounted()) co_return held;
  // With nobody signed in each registered library is held. With an account, a library that has no
  // organization is held too, because an empty optional differs from any id.
  const std::optional<AccountSession> account = session();
  for (const LibraryRecord& r : records)
    if (!account || r.organizationId != account->organizationId) held.insert(r.workspaceId);
  co_return held;
}

// Picks the entry with one scan instead of keeping queue_ sorted, as focus and bumps change
// between passes. Ties are broken in turn by tier, latest bump, largest `at`, smallest key and
// lowest kind. For example, a tier 1 entry with at 5 beats a tier 2 entry with at 900, but loses
// to a tier 1 entry with at 6.
std::optional<DownloadEntry> RestoreController::next(const QSet<QString>& held) const {
  const bool air = onAir();
  const DownloadEntry* best = nullptr;
  int bestTier = 3;
  for (const DownloadEntry& e : queue_) {
    // Entries of a library that is being restored right now are left alone, as are those of held
    // ones.
    if (restoring_.contains(e.ws) || held.contains(e.ws)) continue;
    if (air && parked_.contains(e.id())) continue;
    const int t = tier(e);
    if (!best || t != bestTier) {
      if (!best || t < bestTier) {
        best = &e;
        bestTier = t;
      }
      continue;
    }
    // Bump numbers only grow, so the slide selected last comes first. Entries matched by the same
    // bump share a number and fall through to the later rules.
    if (t == 0 && bumps_.value(e.id()) != bumps_.value(best->id())) {
      if (bumps_.value(e.id()) > bumps_.value(best->id())) best = &e;
      continue;
    }
    if (e.at != best->at) {
      if (e.at > best->at) best = &e;
      continue;
    }
    if (e.key != best->key) {
      if (e.key < best->key) best = &e;
      continue;
    }
    if (int(e.kind) < int(best->kind)) best = &e;
  }
  // Returns a copy, because the pointer into queue_ would not outlive a change to the queue during
  // the fetch.
  return best ? std::optional(*best) : std::nullopt;
}

// Whether a row of the entry's library still wants this file at this path: a queue written
// just before a restore that never committed must not replace a file the old rows use.
QCoro::Task<bool> RestoreController::stillExpected(const DownloadEntry& entry) {
  // A media entry must also match the row's hash; a thumbnail is matched by its path alone, which
  // is why the fourth parameter is added for media only.
  const QString sql = entry.kind == DownloadKind::media
                          ? u"SELECT 1 FROM media_items WHERE workspace_id = ?1 AND media_key = ?2 AND file_path = ?3 AND hash = ?4"_s
                          : u"SELECT 1 FROM media_items WHERE workspace_id = ?1 AND media_key = ?2 AND thumbnail_path = ?3"_s;
  SqlParams params{entry.ws, entry.key, entry.path};
  if (entry.kind == DownloadKind::media) params.emplace_back(entry.sha);
  const SqlResult rows = co_await database_->select(sql, params);
  co_return !rows.isEmpty();
}

// Tries the cheapest source first: the file already at the target, a finished .incoming, another
// local file with the same content, and last the cloud. `entry` is taken by value, so changes to
// queue_ during an await cannot touch it.
QCoro::Task<RestoreFetch> RestoreController::fetch(DownloadEntry entry, std::shared_ptr<BackupCancel> cancel) {
  const std::shared_ptr<bool> alive = alive_;
  const std::shared_ptr<TivroDatabase> db = database_;
  const LibraryRegistryStore registry(db);
  // The controller may go (its container disposed) at any await: no member is used after one
  // until `alive` says it is still there.
  const QStringList stored = co_await registry.storedWorkspaceIds();
  // The value does not matter once the controller is gone: pump() tests `alive` before it looks at
  // the result.
  if (!*alive) co_return RestoreFetch::again;
  if (!stored.contains(entry.ws)) co_return RestoreFetch::dropped;
  const bool expected = co_await stillExpected(entry);
  if (!*alive) co_return RestoreFetch::again;
  if (!expected) co_return RestoreFetch::dropped;

  const QString target = entry.path;
  // .incoming holds a cloud download that will replace an existing file, and .part a local copy
  // being made. Both lie beside the target, so the final move stays within one folder.
  const QString incoming = target + u".incoming"_s;
  const QString part = target + u".part"_s;
  bool replace = false;
  bool existed = false;
  try {
    if (isRegularFile(target)) {
      existed = true;
      const bool whole = (co_await sha256OfFile(target)) == entry.sha;
      if (!*alive) co_return RestoreFetch::again;
      if (whole) {
        co_await stamp(entry);
        co_return RestoreFetch::arrived;
      }
      // A file with other content is not replaced while something is on air. A missing target has
      // no such limit and is filled at any time.
      if (onAir()) co_return RestoreFetch::offAir;
      // An earlier fetch may have completed this download and then stopped because something went
      // on air; its .incoming is used now instead of being downloaded again.
      const bool waiting = isRegularFile(incoming) && (co_await sha256OfFile(incoming)) == entry.sha;
      if (!*alive) co_return RestoreFetch::again;
      if (waiting) {
        replaceFile(incoming, target);
        co_await stamp(entry);
        co_return RestoreFetch::arrived;
      }
      replace = true;
    }
    // The planned source comes first, then the paths of rows with the same hash. The query has no
    // workspace condition, so another library's file will do.
    QStringList sources;
    if (entry.src) sources.append(*entry.src);
    if (entry.kind == DownloadKind::media) {
      const SqlParams params{entry.sha};
      const SqlResult rows = co_await db->select(u"SELECT file_path FROM media_items WHERE hash = ?1"_s, params);
      for (int r = 0; r < rows.rowCount(); ++r)
        if (!sources.contains(rows.value(r, 0).toString())) sources.append(rows.value(r, 0).toString());
    }
    // The target itself is no source: it is either missing or has just failed the hash comparison.
    sources.removeAll(target);
    for (const QString& source : sources) {
      if (!isRegularFile(source)) continue;
      QDir().mkpath(QFileInfo(part).absolutePath());
      const QString sha = entry.sha;
      // Runs on a worker, so it captures copies of the strings and touches no member.
      const auto copy = [source, part, sha] { return copyHashed(source, part, sha); };
      const bool same = co_await onWorker(copy);
      if (!*alive) co_return RestoreFetch::again;
      // The row's hash may be out of date for the file on disk. A copy with other content is
      // deleted and the next source is tried.
      if (!same) {
        QFile::remove(part);
        continue;
      }
      // Asked again because something may have gone on air during the copy. The .part left behind
      // is truncated by the next copy.
      if (replace && onAir()) co_return RestoreFetch::offAir;
      replaceFile(part, target);
      co_await stamp(entry);
      co_return RestoreFetch::arrived;
    }
  } catch (const FileSystemError&) {
    // A local disk failure is not final: it is logged and the cloud is tried next.
    logError(u"restore.localCopyFailed", std::current_exception());
    // The exception may have come before `replace` was set, for instance while the target was
    // being hashed. `existed` still knows about the old file and sends the download to .incoming
    // instead of over it.
    replace = existed;
  }
  if (!*alive) co_return RestoreFetch::again;

  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  // A negative size means the size is not known, so none is passed on.
  const std::optional<qint64> size = entry.size >= 0 ? std::optional(entry.size) : std::nullopt;
  const QString into = replace ? incoming : target;
  BackupResult<BackupNone> got = co_await client->download(entry.sha, into, cancel, size);
  if (!*alive) co_return RestoreFetch::again;
  if (!got.error) {
    // The finished .incoming is left in place here; the next fetch of this entry finds it by its
    // hash.
    if (replace && onAir()) co_return RestoreFetch::offAir;
    if (replace) replaceFile(incoming, target);
    co_await stamp(entry);
    co_return RestoreFetch::arrived;
  }
  switch (got.error->kind) {
    case BackupErrorKind::notFound: co_return RestoreFetch::gone;
    case BackupErrorKind::hashMismatch:
      // The count includes this failure. Below kMismatchStrikes the entry is tried again without
      // delay; on reaching it the file counts as gone, which stops an endless download of bad
      // bytes.
      co_return ++attempts_[entry.id()] >= kMismatchStrikes ? RestoreFetch::gone : RestoreFetch::again;
    // A cancel comes from a bump, so it must lead to a new choice and not to the retry delay.
    case BackupErrorKind::cancelled: co_return RestoreFetch::again;
    default: break;
  }
  logWarning(u"restore.downloadFailed", {{u"error"_s, got.error->toString()}});
  co_return RestoreFetch::later;
}

// Records the size and modification time of the file that has just been verified. Path and hash
// are part of the condition, so a row that was changed meanwhile keeps its own values.
QCoro::Task<> RestoreController::stamp(const DownloadEntry& entry) {
  if (entry.kind != DownloadKind::media) co_return;
  const std::optional<FileStamp> file = fileStamp(entry.path);
  if (!file) co_return;
  const SqlParams params{file->size, file->mtimeMs, entry.ws, entry.key, entry.path, entry.sha};
  const QStringList changed{u"media_items"_s};
  co_await database_->execute(
      u"UPDATE media_items SET size_bytes = ?1, hash_checked_mtime_ms = ?2 WHERE workspace_id = ?3 AND media_key = ?4 "
      u"AND file_path = ?5 AND hash = ?6"_s,
      params, changed);
}

// Clears the hash of a blob the cloud cannot supply. In SQL NULL equals nothing, so
// stillExpected() no longer matches this row for the old hash.
QCoro::Task<> RestoreController::forgetBlob(const DownloadEntry& entry) {
  if (entry.kind != DownloadKind::media) co_return;
  const SqlParams params{entry.ws, entry.key, entry.path, entry.sha};
  const QStringList changed{u"media_items"_s};
  co_await database_->execute(
      u"UPDATE media_items SET hash = NULL WHERE workspace_id = ?1 AND media_key = ?2 AND file_path = ?3 AND hash = ?4"_s,
      params, changed);
}

void RestoreController::removeLeftovers(const DownloadEntry& entry) {
  QFile::remove(entry.path + u".part"_s);
  QFile::remove(entry.path + u".incoming"_s);
}

void RestoreController::scheduleRetry() {
  // The delay doubles with each failure in a row, up to kLongestRetry: first kFirstRetry, then
  // twice and four times that. pump() sets it back to zero when an entry is done.
  retryDelay_ = retryDelay_ == 0ms ? kFirstRetry : std::min(retryDelay_ * 2, kLongestRetry);
  retryTimer_.cancel();
  const std::shared_ptr<bool> alive = alive_;
  retryTimer_ = clock().timer(retryDelay_, [this, alive] {
    if (*alive) kick();
  });
}

// Swaps one library's entries and leaves the others alone. It neither saves the queue nor kicks
// the pump; that is left to the caller.
void RestoreController::replaceQueueFor(const QString& workspaceId, std::vector<DownloadEntry> entries) {
  std::erase_if(queue_, [&](const DownloadEntry& e) { return e.ws == workspaceId; });
  for (DownloadEntry& e : entries) queue_.push_back(std::move(e));
  QSet<QString> queued;
  for (const DownloadEntry& e : queue_) queued.insert(e.id());
  // Drops bumps whose entry is no longer queued, so an old slide selection cannot lift an entry
  // queued later under the same id.
  for (auto it = bumps_.begin(); it != bumps_.end();) it = queued.contains(it.key()) ? std::next(it) : bumps_.erase(it);
  RestoreState s = state_;
  // Files already done keep counting: 2 done with 5 now queued gives a total of 7.
  s.mediaTotal = s.mediaDone + int(queue_.size());
  set(s);
}

void RestoreController::rollBackQueue(const QString& workspaceId, const std::vector<DownloadEntry>& previous,
                                      const std::vector<DownloadEntry>& planned) {
  // Takes out the planned entries that are still queued, so entries of this library which the plan
  // did not contain survive.
  std::erase_if(queue_, [&](const DownloadEntry& e) {
    return e.ws == workspaceId &&
           std::any_of(planned.begin(), planned.end(), [&](const DownloadEntry& p) { return p.sameAs(e); });
  });
  // An id that is still in the queue is not added twice; the entry already there wins.
  for (const DownloadEntry& e : previous)
    if (std::none_of(queue_.begin(), queue_.end(), [&](const DownloadEntry& q) { return q.id() == e.id(); }))
      queue_.push_back(e);
  RestoreState s = state_;
  s.mediaTotal = s.mediaDone + int(queue_.size());
  set(s);
}

// Writes are chained through latches: each call waits for the one before it, so they reach the
// database in call order and the newest queue is stored last.
QCoro::Task<> RestoreController::writeQueue() {
  if (!database_) co_return;
  // After a failed read the queue in memory may lack stored entries, and writing it would wipe
  // them out.
  if (queueLoaded_->failed()) {
    logWarning(u"restore.queueNotWritten", {{u"reason"_s, u"the stored queue could not be read"_s}});
    co_return;
  }
  writeTimer_.cancel();
  lastQueueWriteMs_ = clock().now();
  // Taking the previous latch, installing the new one and copying queue_ must all happen before
  // the first await. Otherwise two calls could wait on the same latch, or an earlier call could
  // store a later state.
  const BackupLatch previous = queueWrites_;
  BackupLatch done;
  queueWrites_ = done;
  const std::vector<DownloadEntry> copy = queue_;
  const std::shared_ptr<TivroDatabase> db = database_;
  co_await previous.wait();
  try {
    DownloadQueueStore store(db);
    co_await store.write(copy);
  } catch (...) {
    logError(u"restore.queueWriteFailed", std::current_exception());
  }
  // Must be reached even when the write failed, hence the catch-all above; otherwise the next
  // writer would wait forever.
  done.complete();
}

void RestoreController::writeQueueSoon() {
  const qint64 now = clock().now();
  // Limits writes to about one in 2 seconds, except that an empty queue is stored at once. With
  // the last write at 10000 and now at 10700, the timer is set for 1300 ms.
  if (queue_.empty() || now - lastQueueWriteMs_ >= 2000) {
    track(writeQueue());
    return;
  }
  // A waiting timer covers this change too, because writeQueue() copies queue_ only when it fires.
  if (writeTimer_.isActive()) return;
  const std::shared_ptr<bool> alive = alive_;
  writeTimer_ = clock().timer(std::chrono::milliseconds(2000 - (now - lastQueueWriteMs_)), [this, alive] {
    if (*alive) track(writeQueue());
  });
}

void RestoreController::updateNotInBackup() {
  QSet<QString> all;
  for (const QSet<QString>& paths : std::as_const(notInBackup_)) all.unite(paths);
  RestoreState s = state_;
  s.notInBackup = all;
  set(s);
}

QCoro::Task<> RestoreController::saveNotInBackup() {
  if (!database_) co_return;
  // As with the queue, lists that could not be read must not be overwritten by the partial ones in
  // memory.
  if (queueLoaded_->failed()) {
    logWarning(u"restore.notInBackupNotWritten", {{u"reason"_s, u"the stored lists could not be read"_s}});
    co_return;
  }
  NotInBackupStore store(database_);
  co_await store.write(notInBackup_);
}

// --- the restore focus ---

void collectRestoreStrings(const SqlValue& value, QSet<QString>& into) {
  if (!value.isText()) return;
  const QString text = value.text().trimmed();
  if (text.isEmpty()) return;
  // The whole text goes in first, so a column that holds a bare path matches without any parsing.
  into.insert(text);
  if (!text.startsWith(u'{') && !text.startsWith(u'[')) return;
  // Text that only looks like JSON is a plain string, already taken above.
  const StoredRead<StoredJson> parsed = parseStoredJson(QString(), text);
  if (!parsed.hasValue()) return;
  const Json& json = parsed.value();
  // Walks the tree with its own stack, so deep nesting cannot exhaust the call stack. Object keys
  // are not collected: {"src":"/m/a.png"} adds the full text and /m/a.png, but not src.
  std::vector<const Json*> open{&json};
  while (!open.empty()) {
    const Json* node = open.back();
    open.pop_back();
    if (node->is_string()) {
      const QString found = QString::fromStdString(node->get<std::string>()).trimmed();
      if (!found.isEmpty()) into.insert(found);
    } else if (node->is_array() || node->is_object()) {
      for (const Json& child : *node) open.push_back(&child);
    }
  }
}

// Gathers the strings of each slide in the open deck and in the decks of the focused playlist, for
// tier() to compare with. The slide ids in the focus play no part here; bumpForSlide() deals with
// single slides.
QCoro::Task<> RestoreController::refreshFocus(RestoreFocus focus) {
  if (!database_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  const std::shared_ptr<TivroDatabase> db = database_;
  QStringList decks;
  if (focus.deckId) decks.append(*focus.deckId);
  if (focus.playlistId) {
    const SqlParams params{*focus.playlistId};
    const SqlResult rows = co_await db->select(
        u"SELECT p.deck_id AS deck_id FROM playlist_entries e JOIN presentations p ON p.id = e.presentation_id "
        u"WHERE e.playlist_id = ?1"_s,
        params);
    for (int r = 0; r < rows.rowCount(); ++r)
      if (!decks.contains(rows.value(r, 0).toString())) decks.append(rows.value(r, 0).toString());
  }
  QSet<QString> strings;
  for (const QString& deck : decks) {
    const SqlParams params{deck};
    const SqlResult rows = co_await db->select(u"SELECT background_image, elements_json FROM slides WHERE deck_id = ?1"_s, params);
    for (int r = 0; r < rows.rowCount(); ++r) {
      collectRestoreStrings(rows.value(r, 0), strings);
      collectRestoreStrings(rows.value(r, 1), strings);
    }
  }
  // Replaced in one step after all reads, so next() never sees a half-filled set. A focus with no
  // deck and no playlist empties it.
  if (*alive) focusStrings_ = std::move(strings);
}

QCoro::Task<> RestoreController::bumpForSlide(QString slideId) {
  if (!database_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  // Matching needs the stored entries, so a slide selected early waits until they have been
  // loaded.
  co_await ended(queueLoaded_);
  if (!*alive || !database_) co_return;
  const SqlParams params{slideId};
  const SqlResult rows = co_await database_->select(u"SELECT background_image, elements_json FROM slides WHERE id = ?1"_s, params);
  if (!*alive || rows.isEmpty()) co_return;
  QSet<QString> strings;
  collectRestoreStrings(rows.value(0, 0), strings);
  collectRestoreStrings(rows.value(0, 1), strings);
  QStringList matching;
  for (const DownloadEntry& e : queue_)
    if (strings.contains(e.path) || strings.contains(e.key)) matching.append(e.id());
  if (matching.isEmpty()) co_return;
  // One number serves the whole slide, which puts its files together ahead of those of slides
  // bumped earlier.
  ++bumpCounter_;
  for (const QString& id : matching) bumps_.insert(id, bumpCounter_);
  // The file being fetched gives way unless it is one of them; its download ends as cancelled
  // and the pump chooses again.
  if (fetching_ && fetchCancel_ && !matching.contains(fetching_->id())) fetchCancel_->cancel();
  // A selected slide does not sit out the retry delay. If a pump is already running, kick() does
  // nothing and the new bump counts at its next choice.
  retryTimer_.cancel();
  kick();
}


const Provider<RestoreFocus> restoreFocusProvider(
    [](Ref& ref) {
      const ServiceWorkflowState workflow = ref.watch(serviceWorkflowProvider);
      RestoreFocus focus;
      if (workflow.activePresentation.kind != PresentationKind::none) focus.deckId = workflow.activePresentation.deckId;
      if (workflow.activeCollection && workflow.activeCollection->kind == WorkflowCollectionKind::playlist)
        focus.playlistId = workflow.activeCollection->id;
      // Selecting just the two ids keeps other changes of the runtime state from recomputing the
      // focus.
      const auto slides = ref.watch(presentationRuntimeProvider.select(
          [](const PresentationRuntimeState& s) { return std::pair(s.selectedSlideId, s.liveSlideId); }));
      if (slides.first) focus.slideIds.insert(*slides.first);
      if (slides.second) focus.slideIds.insert(*slides.second);
      return focus;
    },
    {.name = "restoreFocus"});


}  // namespace tivro
