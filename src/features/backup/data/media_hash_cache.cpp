/*
 * Finds the SHA-256 of media rows and thumbnails with as few file reads as possible. sha256For
 * joins a running computation for the row or starts computeShared, which tries the stored hash,
 * then the download queue, and last reads the file through hashInTurn and records the result
 * through writeStamp. Thumbnails take the same hashing turns but are remembered in memory only.
 * The state in Shared has no locks: it relies on its users staying on one thread.
 */
#include "features/backup/data/media_hash_cache.h"

#include "features/backup/data/backup_files.h"
#include "features/backup/data/download_queue_records.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

// The results keep the order of `rows`; writePendingStamps matches them to its waiting callers by
// index.
QCoro::Task<std::vector<bool>> updateStamps(SqlExecutor tx, TivroDatabase* db, std::vector<std::pair<qint64, MediaItemsCompanion>> rows) {
  std::vector<bool> changed;
  changed.reserve(rows.size());
  for (const auto& [id, columns] : rows) changed.push_back(co_await db->updateMediaItemById(tx, id, columns));
  co_return changed;
}

}  // namespace

MediaHashCache::MediaHashCache(std::shared_ptr<TivroDatabase> db, Hasher hasher) : shared_(std::make_shared<Shared>()) {
  shared_->db = std::move(db);
  shared_->hasher = hasher ? std::move(hasher) : Hasher(&sha256OfFile);
}

// With two files being hashed, a third caller queues. When one ends it wakes the third and leaves
// `hashing` at 2, so a newcomer arriving in between cannot take the place. A failure is held back
// until the place is passed on; otherwise the waiting callers would never wake.
QCoro::Task<QString> MediaHashCache::hashInTurn(std::shared_ptr<Shared> shared, QString path) {
  if (shared->hashing < kConcurrentHashes) {
    ++shared->hashing;
  } else {
    // The one that finishes hands its place over, so `hashing` stays as it is.
    auto turn = std::make_shared<detail::Completion<bool>>();
    shared->waitingToHash.push_back(turn);
    co_await *turn;
  }
  std::exception_ptr failure;
  QString hash;
  try {
    QCoro::Task<QString> hashing = shared->hasher(path);
    hash = co_await std::move(hashing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (shared->waitingToHash.empty()) {
    --shared->hashing;
  } else {
    const auto next = shared->waitingToHash.front();
    shared->waitingToHash.pop_front();
    next->setValue(true);
  }
  if (failure) std::rethrow_exception(failure);
  co_return hash;
}

// Ends when the round holding this stamp has committed or failed. The stamp is queued and the flag
// set before the writer is called, because a QCoro task runs at once up to its first suspension:
// it would find an empty list, or clear the flag too early.
QCoro::Task<bool> MediaHashCache::writeStamp(std::shared_ptr<Shared> shared, qint64 id, MediaItemsCompanion columns) {
  auto written = std::make_shared<detail::Completion<bool>>();
  shared->pendingStamps.push_back({id, std::move(columns), written});
  if (!shared->writingStamps) {
    shared->writingStamps = true;
    writePendingStamps(shared);
  }
  co_return co_await *written;
}

// One transaction per round: every commit waits for the disk, so stamps that arrive while one
// commits go together in the next instead of one commit each.
QCoro::Task<> MediaHashCache::writePendingStamps(std::shared_ptr<Shared> shared) {
  while (!shared->pendingStamps.empty()) {
    // Taking the whole list leaves an empty one for stamps that arrive during the commit. If B and
    // C arrive while A commits, the next round writes both. A failed transaction fails every stamp
    // of its round, but later rounds still run.
    const std::vector<StampWrite> round = std::exchange(shared->pendingStamps, {});
    std::vector<std::pair<qint64, MediaItemsCompanion>> rows;
    for (const StampWrite& w : round) rows.emplace_back(w.id, w.columns);
    TivroDatabase* db = shared->db.get();
    const std::function<QCoro::Task<std::vector<bool>>(SqlExecutor&)> body = [db, rows](SqlExecutor& tx) {
      return updateStamps(tx, db, rows);
    };
    std::vector<bool> changed;
    std::exception_ptr failure;
    try {
      changed = co_await shared->db->transaction(body);
    } catch (...) {
      failure = std::current_exception();
    }
    for (size_t i = 0; i < round.size(); ++i) {
      if (failure)
        round[i].written->setError(failure);
      else
        round[i].written->setValue(changed[i]);
    }
  }
  shared->writingStamps = false;
}

namespace {

// Size and time must both match: a file recorded with 100 bytes and time 5000 that now shows time
// 6000 is not matched, even at 100 bytes.
bool storedHashMatches(const MediaItemRow& row, const FileStamp& stamp) {
  return row.hash && !row.hash->isEmpty() && row.sizeBytes == stamp.size && row.hashCheckedMtimeMs == stamp.mtimeMs;
}

}  // namespace

// Uses just the row and the file's stamp; unlike sha256For it neither consults the download queue
// nor hashes.
std::optional<QString> trustedStoredHash(const MediaItemRow& row) {
  const std::optional<FileStamp> stamp = fileStamp(row.filePath);
  if (!stamp || !storedHashMatches(row, *stamp)) return std::nullopt;
  return row.hash;
}

QCoro::Task<QString> MediaHashCache::computeShared(std::shared_ptr<Shared> shared, MediaItemRow row) {
  std::exception_ptr failure;
  QString hash;
  try {
    const std::optional<FileStamp> stamp = fileStamp(row.filePath);
    if (stamp && storedHashMatches(row, *stamp)) {
      hash = *row.hash;
    } else {
      const QString queueKey = QString::fromLatin1(kDownloadQueueKey);
      const std::optional<QString> queue = co_await shared->db->getRawAppSetting(queueKey);
      for (const DownloadEntry& e : decodeDownloadQueue(queue)) {
        if (e.kind == DownloadKind::media && e.ws == row.workspaceId.value_or(QString()) && e.key == row.mediaKey &&
            e.path == row.filePath) {
          hash = e.sha;
          break;
        }
      }
      if (hash.isEmpty()) {
        // The stamp is from before the read. If the file changes during hashing, its new time
        // differs from the recorded one and the next backup hashes it again; a stamp taken
        // afterwards would tie the old hash to the new content.
        const FileStamp before = stamp ? *stamp : requireFileStamp(row.filePath);
        hash = co_await hashInTurn(shared, row.filePath);
        MediaItemsCompanion stampColumns;
        stampColumns.hash = hash;
        stampColumns.sizeBytes = before.size;
        stampColumns.hashCheckedMtimeMs = before.mtimeMs;
        co_await writeStamp(shared, row.id, stampColumns);
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Done on failure too, so that the next call for the row starts afresh instead of sharing the
  // old error.
  shared->inFlight.remove(row.id);
  if (failure) std::rethrow_exception(failure);
  co_return hash;
}

QCoro::Task<QString> MediaHashCache::sha256For(MediaItemRow row) {
  if (const auto it = shared_->inFlight.constFind(row.id); it != shared_->inFlight.cend()) {
    const SharedTask<QString> running = *it;
    co_return co_await running.wait();
  }
  // computeShared removes its own entry at its end. One that ended within start must not be
  // inserted afterwards, or it would stay and answer later calls with an old hash.
  const SharedTask<QString> running = SharedTask<QString>::start(computeShared(shared_, row));
  // A trusted hash ends at once and is never in flight.
  if (!running.isDone()) shared_->inFlight.insert(row.id, running);
  co_return co_await running.wait();
}

QCoro::Task<QString> MediaHashCache::thumbnailSha256(QString path) {
  const FileStamp stamp = requireFileStamp(path);
  if (const auto it = thumbnails_.constFind(path); it != thumbnails_.cend() && it->size == stamp.size && it->mtimeMs == stamp.mtimeMs)
    co_return it->sha256;
  const QString hash = co_await hashInTurn(shared_, path);
  // The values follow the field order of Thumbnail: time, hash, size.
  thumbnails_.insert(path, {stamp.mtimeMs, hash, stamp.size});
  co_return hash;
}

// Without a database the value is null, which users of the provider must allow for.
const Provider<std::shared_ptr<MediaHashCache>> mediaHashCacheProvider(
    [](Ref& ref) -> std::shared_ptr<MediaHashCache> {
      auto db = ref.watch(appDatabaseProvider);
      return db ? std::make_shared<MediaHashCache>(db) : nullptr;
    },
    {.name = "mediaHashCache"});

}  // namespace tivro
