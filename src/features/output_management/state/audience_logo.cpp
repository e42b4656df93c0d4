/*
 * Picks the logo by type and list order, so reordering the media can change which picture it is,
 * and recognises it in the media layer by its key.
 */
#include "features/output_management/state/audience_logo.h"

#include <algorithm>

namespace tivro {

std::optional<MediaItemRecord> logoMediaItem(const QList<MediaItemRecord>& media) {
  const auto logo = std::find_if(media.begin(), media.end(),
                                 [](const MediaItemRecord& item) { return item.type == MediaItemType::image; });
  if (logo == media.end()) return std::nullopt;
  return *logo;
}

bool isLogoShowing(const AudienceLayerState& layers, const QList<MediaItemRecord>& media) {
  const std::optional<MediaItemRecord> logo = logoMediaItem(media);
  // False also when the list has no picture or the media layer is empty.
  return logo && layers.media && layers.media->key == logo->mediaKey;
}

}  // namespace tivro
