#pragma once
// The SHA-256 of media files and thumbnails for the backup. A media row's stored hash is
// trusted while the file's size and modification time are those recorded with it, so an
// unchanged library is backed up without reading its files; every fresh hash is written back
// to the row with its stamp. A file the restore side is still downloading is never read: its
// expected hash comes from the download queue.
#include <QHash>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "platform/async/detail/completion.h"
#include "platform/async/shared_task.h"
#include "platform/state/state.h"
#include "shared/database/app_database_provider.h"
#include "shared/database/schema/media_items_table.h"

namespace tivro {

// The row's stored hash while the file still has the size and modification time recorded with
// it; none when the file is gone, changed or was never hashed.
std::optional<QString> trustedStoredHash(const MediaItemRow& row);

// Thread affinity: the UI thread; hashing runs on workers.
class MediaHashCache {
 public:
  using Hasher = std::function<QCoro::Task<QString>(QString path)>;
  // Files hashed at once; more callers wait their turn. Two keep a disk busy without taking the
  // whole worker pool from the rest of the program.
  static constexpr int kConcurrentHashes = 2;

  explicit MediaHashCache(std::shared_ptr<TivroDatabase> db, Hasher hasher = {});

  // Calls for the same row while one runs share it (one read, one row update). Fresh stamps
  // written while an earlier write commits are written together, in one transaction.
  QCoro::Task<QString> sha256For(MediaItemRow row);
  QCoro::Task<QString> thumbnailSha256(QString path);

 private:
  struct Thumbnail {
    qint64 mtimeMs = 0;
    QString sha256;
    qint64 size = 0;
  };
  struct StampWrite {
    qint64 id = 0;
    MediaItemsCompanion columns;
    std::shared_ptr<detail::Completion<bool>> written;
  };
  // What running computations share with the cache; they keep it alive until they end.
  struct Shared {
    std::shared_ptr<TivroDatabase> db;
    Hasher hasher;
    QHash<qint64, SharedTask<QString>> inFlight;
    int hashing = 0;
    std::deque<std::shared_ptr<detail::Completion<bool>>> waitingToHash;
    std::vector<StampWrite> pendingStamps;
    bool writingStamps = false;
  };
  static QCoro::Task<QString> computeShared(std::shared_ptr<Shared> shared, MediaItemRow row);
  static QCoro::Task<QString> hashInTurn(std::shared_ptr<Shared> shared, QString path);
  static QCoro::Task<bool> writeStamp(std::shared_ptr<Shared> shared, qint64 id, MediaItemsCompanion columns);
  static QCoro::Task<> writePendingStamps(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
  QHash<QString, Thumbnail> thumbnails_;
};

extern const Provider<std::shared_ptr<MediaHashCache>> mediaHashCacheProvider;

}  // namespace tivro
