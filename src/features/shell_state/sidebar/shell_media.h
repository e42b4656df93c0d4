#pragma once
// The media lists of the sidebar and the right panel, and video thumbnails.
#include "features/media/models/media_item_record.h"
#include "features/media/services/video_thumbnail_service.h"
#include "features/production_tools/data/production_content_providers.h"
#include "platform/state/state.h"

#include <QList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

inline constexpr int kRecentMediaLimit = 12;
inline constexpr int kManagedMediaLimit = 2000;

// An empty list without a repository.
QCoro::Task<QList<MediaItemRecord>> readShellMedia(std::shared_ptr<ProductionContentRepository> repository, int limit);

// Of the 12 most recently updated items only pictures and videos, newest import first.
QList<MediaItemRecord> recentPicturesAndVideos(QList<MediaItemRecord> items);

// Read once per repository (a change of library scope), not on every change of the media table.
inline const auto tivroRecentMediaProvider = FutureProvider<QList<MediaItemRecord>>(
    [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> {
      auto reading = readShellMedia(ref.watch(productionContentRepositoryProvider), kRecentMediaLimit);
      QList<MediaItemRecord> items = co_await std::move(reading);
      co_return recentPicturesAndVideos(std::move(items));
    },
    {.name = "tivroRecentMedia"});

inline const auto tivroManagedMediaProvider = FutureProvider<QList<MediaItemRecord>>(
    [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> {
      auto reading = readShellMedia(ref.watch(productionContentRepositoryProvider), kManagedMediaLimit);
      QList<MediaItemRecord> items = co_await std::move(reading);
      co_return items;
    },
    {.name = "tivroManagedMedia"});

// Made once per video path and kept for the life of the container.
inline const auto tivroVideoThumbnailProvider = FutureProviderFamily<std::optional<QString>, QString>(
    [](Ref ref, QString videoPath) -> QCoro::Task<std::optional<QString>> {
      const auto service = ref.watch(videoThumbnailServiceProvider);
      auto making = service->ensureThumbnailForVideo(videoPath);
      std::optional<QString> thumbnail = co_await std::move(making);
      co_return thumbnail;
    },
    {.name = "tivroVideoThumbnail"});

}  // namespace tivro
