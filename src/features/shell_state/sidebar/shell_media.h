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

// Read again on a change of library scope and after every write to the media rows (an import, a
// delete), so what was just imported is there without a restart.
extern const FutureProvider<QList<MediaItemRecord>> tivroRecentMediaProvider;

extern const FutureProvider<QList<MediaItemRecord>> tivroManagedMediaProvider;

// Made once per video path and kept for the life of the container.
extern const FutureProviderFamily<std::optional<QString>, QString> tivroVideoThumbnailProvider;

}  // namespace tivro
