/*
 * Builds a set of background changes from a media item and applies it to a copy of the slide.
 * Type, duration or file ending can make the item a video, and either branch sets all four path
 * and key fields, so the choice of one kind also settles the other.
 */
#include "features/production_tools/models/media_background.h"

namespace tivro {
namespace {

// A duration of 1 ms or more is enough whatever the ending; without one the ending decides, in any
// letter case. "CLIP.MOV" with no duration is a video, and so is "clip.mkv" lasting 5000 ms.
bool isVideoPath(const QString& path, const std::optional<qint64>& durationMs) {
  if (durationMs && *durationMs >= 1) return true;
  const QString lower = path.toLower();
  for (const char* extension : {".mp4", ".mov", ".m4v", ".webm"}) {
    if (lower.endsWith(QLatin1String(extension))) return true;
  }
  return false;
}

}  // namespace

Slide applyMediaToSlideBackground(const Slide& slide, const MediaItemRecord& item) {
  const QString path = item.filePath.trimmed();
  const QString thumbnail = item.thumbnailPath.value_or(QString()).trimmed();
  SlideBackgroundChanges changes{.imageFit = SlideBackgroundImageFit::fill,
                                 .videoAutoplay = true,
                                 .videoFit = SlideBackgroundImageFit::fill,
                                 .videoLoop = true};
  if (item.type == MediaItemType::video || isVideoPath(path, item.durationMs)) {
    changes.videoPath = std::optional<QString>(path);
    changes.videoMediaKey = std::optional<QString>(item.mediaKey);
    // A blank thumbnail becomes an absent picture instead of an empty path.
    changes.imagePath = thumbnail.isEmpty() ? std::optional<QString>() : std::optional<QString>(thumbnail);
    changes.imageMediaKey = std::optional<QString>();
  } else {
    changes.imagePath = std::optional<QString>(path);
    changes.imageMediaKey = std::optional<QString>(item.mediaKey);
    changes.videoPath = std::optional<QString>();
    changes.videoMediaKey = std::optional<QString>();
  }
  return slide.copyWith({.background = slide.background.copyWith(changes), .touch = true});
}

}  // namespace tivro
