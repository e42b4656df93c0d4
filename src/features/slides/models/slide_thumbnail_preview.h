#pragma once
// Which picture stands for a slide in thumbnail lists, and the cache key of a rendered slide
// thumbnail.
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "features/media/models/media_item_record.h"
#include "features/slides/models/slide.h"

namespace tivro {

// The picture, or failing that the video, that represents a slide.
struct SlideThumbnailPreview {
  std::optional<QString> imagePath{};
  std::optional<QString> videoPath{};

  bool operator==(const SlideThumbnailPreview&) const = default;
};

// Paths and keys are trimmed; blank counts as absent. The first rule that applies wins: the
// background picture (by path, then by media key), the background video (by media key, then
// by path), the first visible image element, the visible video elements in order.
SlideThumbnailPreview resolveSlideThumbnailPreview(const Slide& slide,
                                                   const QHash<QString, MediaItemRecord>& mediaByKey,
                                                   const QList<MediaItemRecord>& mediaItems);

// id ":" updatedAt ":" the compact JSON of {"aspectRatio", "background", "elements"}: two
// slides with one key draw the same.
QString slideThumbnailRenderKey(const Slide& slide);

}  // namespace tivro
