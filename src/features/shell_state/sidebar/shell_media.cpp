#include "features/shell_state/sidebar/shell_media.h"

#include <algorithm>

namespace tivro {

QCoro::Task<QList<MediaItemRecord>> readShellMedia(std::shared_ptr<ProductionContentRepository> repository, int limit) {
  if (!repository) co_return QList<MediaItemRecord>();
  auto reading = repository->getMediaItems(limit);
  QList<MediaItemRecord> items = co_await std::move(reading);
  co_return items;
}

QList<MediaItemRecord> recentPicturesAndVideos(QList<MediaItemRecord> items) {
  // Audio is dropped after the limit, so fewer than the limit may remain.
  if (items.size() > kRecentMediaLimit) items.resize(kRecentMediaLimit);
  items.removeIf([](const MediaItemRecord& item) { return item.type == MediaItemType::audio; });
  std::stable_sort(items.begin(), items.end(),
                   [](const MediaItemRecord& a, const MediaItemRecord& b) { return a.createdAt > b.createdAt; });
  return items;
}

}  // namespace tivro
