#include "features/backup/data/media_hash_cache.h"

#include "features/backup/data/backup_files.h"
#include "features/backup/data/download_queue_records.h"
#include "shared/database/tivro_database.h"

namespace tivro {

MediaHashCache::MediaHashCache(std::shared_ptr<TivroDatabase> db, Hasher hasher)
    : db_(std::move(db)), hasher_(std::make_shared<Hasher>(hasher ? std::move(hasher) : Hasher(&sha256OfFile))) {}

QCoro::Task<QString> MediaHashCache::computeShared(std::shared_ptr<Hasher> hasher, std::shared_ptr<TivroDatabase> db,
                                                   MediaItemRow row, std::weak_ptr<QHash<qint64, SharedTask<QString>>> inFlight) {
  std::exception_ptr failure;
  QString hash;
  try {
    const std::optional<FileStamp> stamp = fileStamp(row.filePath);
    if (stamp && row.hash && !row.hash->isEmpty() && row.sizeBytes == stamp->size && row.hashCheckedMtimeMs == stamp->mtimeMs) {
      hash = *row.hash;
    } else {
      const QString queueKey = QString::fromLatin1(kDownloadQueueKey);
      const std::optional<QString> queue = co_await db->getRawAppSetting(queueKey);
      for (const DownloadEntry& e : decodeDownloadQueue(queue)) {
        if (e.kind == DownloadKind::media && e.ws == row.workspaceId.value_or(QString()) && e.key == row.mediaKey &&
            e.path == row.filePath) {
          hash = e.sha;
          break;
        }
      }
      if (hash.isEmpty()) {
        const FileStamp before = stamp ? *stamp : requireFileStamp(row.filePath);
        QCoro::Task<QString> hashing = (*hasher)(row.filePath);
        hash = co_await std::move(hashing);
        MediaItemsCompanion stampColumns;
        stampColumns.hash = hash;
        stampColumns.sizeBytes = before.size;
        stampColumns.hashCheckedMtimeMs = before.mtimeMs;
        co_await db->updateMediaItemById(row.id, stampColumns);
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (auto map = inFlight.lock()) map->remove(row.id);
  if (failure) std::rethrow_exception(failure);
  co_return hash;
}

QCoro::Task<QString> MediaHashCache::sha256For(MediaItemRow row) {
  if (const auto it = inFlight_->constFind(row.id); it != inFlight_->cend()) {
    const SharedTask<QString> running = *it;
    co_return co_await running.wait();
  }
  const SharedTask<QString> running = SharedTask<QString>::start(computeShared(hasher_, db_, row, inFlight_));
  // A trusted hash ends at once and is never in flight.
  if (!running.isDone()) inFlight_->insert(row.id, running);
  co_return co_await running.wait();
}

QCoro::Task<QString> MediaHashCache::thumbnailSha256(QString path) {
  const FileStamp stamp = requireFileStamp(path);
  if (const auto it = thumbnails_.constFind(path); it != thumbnails_.cend() && it->size == stamp.size && it->mtimeMs == stamp.mtimeMs)
    co_return it->sha256;
  auto hasher = hasher_;
  QCoro::Task<QString> hashing = (*hasher)(path);
  const QString hash = co_await std::move(hashing);
  thumbnails_.insert(path, {stamp.mtimeMs, hash, stamp.size});
  co_return hash;
}

}  // namespace tivro
