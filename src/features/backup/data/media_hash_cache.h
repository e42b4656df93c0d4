#pragma once
// The SHA-256 of media files and thumbnails for the backup. A media row's stored hash is
// trusted while the file's size and modification time are those recorded with it, so an
// unchanged library is backed up without reading its files; every fresh hash is written back
// to the row with its stamp. A file the restore side is still downloading is never read: its
// expected hash comes from the download queue.
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "platform/async/shared_task.h"
#include "platform/state/state.h"
#include "shared/database/app_database_provider.h"
#include "shared/database/schema/media_items_table.h"

namespace tivro {

// Thread affinity: the UI thread; hashing runs on workers.
class MediaHashCache {
 public:
  using Hasher = std::function<QCoro::Task<QString>(QString path)>;

  explicit MediaHashCache(std::shared_ptr<TivroDatabase> db, Hasher hasher = {});

  // Calls for the same row while one runs share it (one read, one row update).
  QCoro::Task<QString> sha256For(MediaItemRow row);
  QCoro::Task<QString> thumbnailSha256(QString path);

 private:
  struct Thumbnail {
    qint64 mtimeMs = 0;
    QString sha256;
    qint64 size = 0;
  };
  static QCoro::Task<QString> computeShared(std::shared_ptr<MediaHashCache::Hasher> hasher, std::shared_ptr<TivroDatabase> db,
                                            MediaItemRow row, std::weak_ptr<QHash<qint64, SharedTask<QString>>> inFlight);

  std::shared_ptr<TivroDatabase> db_;
  std::shared_ptr<Hasher> hasher_;
  std::shared_ptr<QHash<qint64, SharedTask<QString>>> inFlight_ = std::make_shared<QHash<qint64, SharedTask<QString>>>();
  QHash<QString, Thumbnail> thumbnails_;
};

inline const auto mediaHashCacheProvider = Provider<std::shared_ptr<MediaHashCache>>(
    [](Ref& ref) -> std::shared_ptr<MediaHashCache> {
      auto db = ref.watch(appDatabaseProvider);
      return db ? std::make_shared<MediaHashCache>(db) : nullptr;
    },
    {.name = "mediaHashCache"});

}  // namespace tivro
