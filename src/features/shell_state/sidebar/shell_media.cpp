/*
 * Reads media rows and video thumbnails as coroutines behind providers. Both list providers go
 * through readShellMedia with their own limit; the recent one then passes its rows to
 * recentPicturesAndVideos. Each also watches the media library revision, so a new revision reads
 * the rows again.
 */
#include "features/shell_state/sidebar/shell_media.h"

#include <algorithm>

#include "shared/database/media_library_revision.h"

namespace tivro {

// The repository is taken by value so that the coroutine shares its ownership while the read is
// suspended.
QCoro::Task<QList<MediaItemRecord>> readShellMedia(std::shared_ptr<ProductionContentRepository> repository, int limit) {
  if (!repository) co_return QList<MediaItemRecord>();
  auto reading = repository->getMediaItems(limit);
  QList<MediaItemRecord> items = co_await std::move(reading);
  co_return items;
}

// With 14 items of which 3 among the first 12 are audio, 9 remain; the 13th and 14th do not move
// up.
QList<MediaItemRecord> recentPicturesAndVideos(QList<MediaItemRecord> items) {
  // Audio is dropped after the limit, so fewer than the limit may remain.
  if (items.size() > kRecentMediaLimit) items.resize(kRecentMediaLimit);
  items.removeIf([](const MediaItemRecord& item) { return item.type == MediaItemType::audio; });
  // Stable, so items with equal creation times keep the order they came in.
  std::stable_sort(items.begin(), items.end(),
                   [](const MediaItemRecord& a, const MediaItemRecord& b) { return a.createdAt > b.createdAt; });
  return items;
}

const FutureProvider<QList<MediaItemRecord>> tivroRecentMediaProvider(
    [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> {
      ref.watch(mediaLibraryRevisionProvider);  // an import is a logo at once
      auto reading = readShellMedia(ref.watch(productionContentRepositoryProvider), kRecentMediaLimit);
      QList<MediaItemRecord> items = co_await std::move(reading);
      co_return recentPicturesAndVideos(std::move(items));
    },
    {.name = "tivroRecentMedia"});

const FutureProvider<QList<MediaItemRecord>> tivroManagedMediaProvider(
    [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> {
      // The value is not used; watching it is what ties this list to the revision. Audio stays in
      // and the repository's order is kept.
      ref.watch(mediaLibraryRevisionProvider);
      auto reading = readShellMedia(ref.watch(productionContentRepositoryProvider), kManagedMediaLimit);
      QList<MediaItemRecord> items = co_await std::move(reading);
      co_return items;
    },
    {.name = "tivroManagedMedia"});

const FutureProviderFamily<std::optional<QString>, QString> tivroVideoThumbnailProvider(
    [](Ref ref, QString videoPath) -> QCoro::Task<std::optional<QString>> {
      const auto service = ref.watch(videoThumbnailServiceProvider);
      auto making = service->ensureThumbnailForVideo(videoPath);
      std::optional<QString> thumbnail = co_await std::move(making);
      co_return thumbnail;
    },
    {.name = "tivroVideoThumbnail"});

}  // namespace tivro
