#pragma once
// A real database with one church library (and a nested one), its media files on disk, queued
// downloads and Bible translations, for the exporter and the hash cache.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>

#include "backup_test_support.h"
#include "features/backup/data/backup_files.h"
#include "features/backup/data/library_snapshot_exporter.h"
#include "features/backup/data/media_hash_cache.h"
#include "platform/async/worker_task.h"
#include "shared/database/tivro_database.h"

namespace tivro::test {

inline const QString kWs = QStringLiteral("church.o1");

// Keeps a worker thread busy until released: work that is in flight on a worker.
class WorkerHold {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.wait(lock, [this] { return released_; });
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  bool entered() {
    const std::lock_guard lock(mutex_);
    return entered_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool released_ = false;
};

inline QCoro::Task<QString> sha256AfterHold(std::shared_ptr<WorkerHold> hold, QString path) {
  const auto held = [hold] { hold->wait(); };
  co_await onWorker(held);
  co_return co_await sha256OfFile(std::move(path));
}

class ExportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    db = TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {});
    QDir().mkpath(dir.filePath(QStringLiteral("m")));
  }
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("m/") + name);
    writeFile(path, bytes);
    return path;
  }
  void sql(const QString& statement, SqlParams params = {}) { await(db->execute(statement, std::move(params))); }
  qint64 addMedia(const QString& key, const QString& path, const QString& type = QStringLiteral("image"),
                  std::optional<QString> thumbnail = std::nullopt, std::optional<QString> hash = std::nullopt,
                  std::optional<qint64> size = std::nullopt, const QString& ws = kWs) {
    sql(QStringLiteral("INSERT INTO media_items (media_key, workspace_id, media_type, file_path, source_path, display_name, hash, "
                       "size_bytes, thumbnail_path, created_at, updated_at, hash_checked_mtime_ms) "
                       "VALUES (?, ?, ?, ?, '/src', ?, ?, ?, ?, 1, 2, NULL)"),
        {key, ws, type, path, key, hash, size, thumbnail});
    return await(db->select(QStringLiteral("SELECT max(id) FROM media_items"))).value(0, 0).integer();
  }
  MediaItemRow mediaRow(qint64 id) {
    const SqlParams params{id};
    return await(db->selectMapped(db->mediaItems(), QStringLiteral("SELECT * FROM media_items WHERE id = ?"), params)).at(0);
  }
  // A hasher that counts what it reads, and cannot read what `makeUnreadable` named (root
  // reads a file without permissions, so those are refused here as well).
  MediaHashCache::Hasher countingHasher() {
    return [this](QString path) -> QCoro::Task<QString> {
      ++hashCalls;
      if (unreadable.contains(path)) throw FileSystemError(QStringLiteral("Cannot read ") + path);
      bytesHashed += QFileInfo(path).size();
      if (hashHold) return sha256AfterHold(hashHold, path);
      return sha256OfFile(path);
    };
  }
  void makeUnreadable(const QString& path) {
    ::chmod(QFile::encodeName(path).constData(), 0);
    unreadable.insert(path);
  }
  void makeReadable(const QString& path) {
    ::chmod(QFile::encodeName(path).constData(), 0644);
    unreadable.remove(path);
  }
  QSet<QString> unreadable;
  QCoro::Task<ExportedSnapshot> exportWith(MediaHashCache& cache, QString ws = kWs) {
    MediaHashCache* c = &cache;
    ThumbnailHashFn thumbs = [c](QString path) { return c->thumbnailSha256(std::move(path)); };
    MediaHashFn media = [c](MediaItemRow row) { return c->sha256For(std::move(row)); };
    return exportWorkspace(db, std::move(ws), thumbs, media);
  }

  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  int hashCalls = 0;
  qint64 bytesHashed = 0;
  // When set, each hash first waits on a worker until the hold is released.
  std::shared_ptr<WorkerHold> hashHold;
};

}  // namespace tivro::test
