/*
 * Picks the one picture or video file that stands for a slide, and builds a string key from what
 * the slide draws. The pick is a chain of early returns: background image, background video,
 * visible image elements, then visible video elements. Every path passes through the trimming
 * helper, so a blank one counts as absent.
 */
#include "features/slides/thumbnails/slide_thumbnail_preview.h"

#include <nlohmann/json.hpp>

namespace tivro {

namespace {

std::optional<QString> present(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}
std::optional<QString> present(const QString& text) { return present(std::optional<QString>(text)); }

// The stored paths are trimmed here, so `path` must come already trimmed. The first match wins,
// and the pointer is into `items`, valid only while that list is unchanged.
const MediaItemRecord* itemByFilePath(const QList<MediaItemRecord>& items, const QString& path) {
  for (const MediaItemRecord& item : items) {
    if (item.filePath.trimmed() == path) return &item;
  }
  return nullptr;
}

}  // namespace

SlideThumbnailPreview resolveSlideThumbnailPreview(const Slide& slide,
                                                   const QHash<QString, MediaItemRecord>& mediaByKey,
                                                   const QList<MediaItemRecord>& mediaItems) {
  const SlideBackground& bg = slide.background;
  if (auto image = present(bg.imagePath)) return {image, std::nullopt};
  if (auto key = present(bg.imageMediaKey)) {
    const auto it = mediaByKey.constFind(*key);
    // A matching image item ends the search even when its path is blank; a key of another type
    // falls through to the video.
    if (it != mediaByKey.constEnd() && it->type == MediaItemType::image) {
      return {present(it->filePath), std::nullopt};
    }
  }
  if (auto key = present(bg.videoMediaKey)) {
    const auto it = mediaByKey.constFind(*key);
    if (it != mediaByKey.constEnd()) {
      // A still is preferred to the video file; with neither, the background's own video path is
      // tried next.
      if (auto thumb = present(it->thumbnailPath)) return {thumb, std::nullopt};
      if (auto file = present(it->filePath)) return {std::nullopt, file};
    }
  }
  if (auto video = present(bg.videoPath)) {
    if (const MediaItemRecord* item = itemByFilePath(mediaItems, *video)) {
      if (auto thumb = present(item->thumbnailPath)) return {thumb, std::nullopt};
    }
    return {std::nullopt, video};
  }
  // Images get a full pass of their own, so an image in third place beats a video in first.
  for (const SlideElement& element : slide.elements) {
    const auto* image = element.as<ImageSlideElement>();
    if (!image || !image->visible) continue;
    if (auto path = present(image->filePath)) return {path, std::nullopt};
  }
  for (const SlideElement& element : slide.elements) {
    const auto* video = element.as<VideoSlideElement>();
    if (!video || !video->visible) continue;
    if (auto thumb = present(video->thumbnailPath)) return {thumb, std::nullopt};
    const auto file = present(video->filePath);
    if (file) {
      if (const MediaItemRecord* item = itemByFilePath(mediaItems, *file)) {
        if (auto thumb = present(item->thumbnailPath)) return {thumb, std::nullopt};
      }
      return {std::nullopt, file};
    }
  }
  return {};
}

QString slideThumbnailRenderKey(const Slide& slide) {
  nlohmann::ordered_json drawn = nlohmann::ordered_json::object();
  drawn["aspectRatio"] = slide.aspectRatio;
  drawn["background"] = slide.background.toJson();
  nlohmann::ordered_json elements = nlohmann::ordered_json::array();
  for (const SlideElement& element : slide.elements) elements.push_back(element.toJson());
  drawn["elements"] = std::move(elements);
  if (slide.unreadable) drawn["unreadable"] = true;
  // With the content in the key, two states sharing an id and `updatedAt` still differ when an
  // element does.
  return slide.id + u':' + QString::number(slide.updatedAt) + u':' + QString::fromStdString(drawn.dump());
}

}  // namespace tivro
