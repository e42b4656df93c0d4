/*
 * Converts media types to stored names and back, by exact match or leniently.
 */
#include "features/media/models/media_item_record.h"

namespace tivro {

QString mediaItemTypeName(MediaItemType type) {
  switch (type) {
    case MediaItemType::image: return QStringLiteral("image");
    case MediaItemType::video: return QStringLiteral("video");
    case MediaItemType::audio: return QStringLiteral("audio");
  }
  return QStringLiteral("image");
}

// Compares against mediaItemTypeName, so both directions share one spelling; a new type must join
// this list too.
std::optional<MediaItemType> mediaItemTypeFromName(const QString& name) {
  for (MediaItemType type : {MediaItemType::image, MediaItemType::video, MediaItemType::audio}) {
    if (name == mediaItemTypeName(type)) return type;
  }
  return std::nullopt;
}

// " Video " gives video; "clip" or an empty text gives image.
MediaItemType mediaItemTypeFromStorage(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t == u"video") return MediaItemType::video;
  if (t == u"audio") return MediaItemType::audio;
  return MediaItemType::image;
}

}  // namespace tivro
