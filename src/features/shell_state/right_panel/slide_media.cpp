/*
 * Looks up media records by key and uses them to complete a slide's background paths. mediaByKey
 * builds the index through insert, and resolvePreviewSlideMediaPaths reads it through fileOfKey,
 * which rejects items of the wrong type. Shared slides are not edited in place: a copy is made
 * once a path was found.
 */
#include "features/shell_state/right_panel/slide_media.h"

namespace tivro {
namespace {

bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// The trimmed file of the item under `key` when it is of `type` and has one.
std::optional<QString> fileOfKey(const MediaByKey& media, const std::optional<QString>& key, MediaItemType type) {
  if (isBlank(key)) return std::nullopt;
  const MediaItemRecord* found = media.find(key->trimmed());
  if (!found || found->type != type) return std::nullopt;
  const QString file = found->filePath.trimmed();
  if (file.isEmpty()) return std::nullopt;
  return file;
}

}  // namespace

// The pointer refers to the record inside the hash, so a later insert may invalidate it; nullptr
// for an unknown key.
const MediaItemRecord* MediaByKey::find(const QString& key) const {
  const auto found = items_.constFind(key);
  return found == items_.constEnd() ? nullptr : &*found;
}

const MediaItemRecord* MediaByKey::findByFilePath(const QString& trimmedPath) const {
  for (const QString& key : keys_) {
    const MediaItemRecord* item = find(key);
    if (item && item->filePath.trimmed() == trimmedPath) return item;
  }
  return nullptr;
}

void MediaByKey::insert(const MediaItemRecord& item) {
  // Checked before the hash insert: afterwards the key would always be present and never reach
  // keys_.
  if (!items_.contains(item.mediaKey)) keys_.append(item.mediaKey);
  items_.insert(item.mediaKey, item);
}

MediaByKey mediaByKey(const QList<MediaItemRecord>& items) {
  MediaByKey byKey;
  for (const MediaItemRecord& item : items) byKey.insert(item);
  return byKey;
}

SharedSlide resolvePreviewSlideMediaPaths(const SharedSlide& shared, const MediaByKey& media) {
  if (!shared || media.isEmpty()) return shared;
  const SlideBackground& given = shared->background;
  const std::optional<QString> image =
      isBlank(given.imagePath) ? fileOfKey(media, given.imageMediaKey, MediaItemType::image) : std::nullopt;
  const std::optional<QString> video =
      isBlank(given.videoPath) ? fileOfKey(media, given.videoMediaKey, MediaItemType::video) : std::nullopt;
  // Returning the same shared slide spares a copy when neither key led to a file.
  if (!image && !video) return shared;
  Slide slide = *shared;
  if (image) slide.background.imagePath = image;
  if (video) slide.background.videoPath = video;
  return shareSlide(std::move(slide));
}

bool slideMayShowVideo(const Slide& slide) {
  // A background key counts even when no media item has been found for it, whereas an element
  // needs a file path.
  if (!isBlank(slide.background.videoMediaKey) || !isBlank(slide.background.videoPath)) return true;
  for (const SlideElement& element : slide.elements) {
    const auto* video = element.as<VideoSlideElement>();
    if (video && video->visible && !video->filePath.trimmed().isEmpty()) return true;
  }
  return false;
}

}  // namespace tivro
