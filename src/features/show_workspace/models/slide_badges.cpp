/*
 * Picks the one video that stands for a slide, looks up its managed item for the length, and
 * separately chooses a caption from the state of a restore. Both functions return nothing for a
 * missing slide and put the background before anything else.
 */
#include "features/show_workspace/models/slide_badges.h"

namespace tivro {
namespace {

QString trimmedOrEmpty(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

}  // namespace

Za4SlideBadges za4SlideBadgesFor(const std::optional<Slide>& slide, const QList<MediaItemRecord>& managedMedia) {
  if (!slide) return {};
  QString path = trimmedOrEmpty(slide->background.videoPath);
  QString key;
  bool loops = false;
  if (!path.isEmpty()) {
    loops = slide->background.videoLoop;
    // Only a background video sets the key. For a video element it stays empty and the item is
    // found by path alone.
    key = trimmedOrEmpty(slide->background.videoMediaKey);
  } else {
    const VideoSlideElement* video = nullptr;
    for (const SlideElement& e : slide->elements) {
      if (const auto* v = e.as<VideoSlideElement>(); v && v->visible) {
        video = v;
        break;
      }
    }
    if (!video) return {};
    path = video->filePath;
    loops = video->loop;
  }
  const MediaItemRecord* item = nullptr;
  // An empty key is skipped so that it cannot match a record whose own key is empty.
  if (!key.isEmpty()) {
    for (const MediaItemRecord& m : managedMedia)
      if (m.mediaKey == key) {
        item = &m;
        break;
      }
  }
  if (!item) {
    for (const MediaItemRecord& m : managedMedia)
      if (m.filePath == path) {
        item = &m;
        break;
      }
  }
  Za4SlideBadges badges{.kindIcon = TivroIcons::video, .loops = loops};
  // A video without a managed item still gets its icon and loop badge; only the length stays
  // unset.
  if (item) badges.durationMs = item->durationMs;
  badges.duration = formatMediaDuration(badges.durationMs);
  return badges;
}

std::optional<QString> za4SlideMediaCaptionFor(const std::optional<Slide>& slide, bool selected,
                                               const SlideRestoreAvailability& availability) {
  if (!slide) return std::nullopt;
  QString path = trimmedOrEmpty(slide->background.videoPath);
  if (path.isEmpty()) path = trimmedOrEmpty(slide->background.imagePath);
  if (path.isEmpty()) return std::nullopt;
  // Downloading is tested first, so a path that is in both sets reads as downloading.
  if (availability.downloading.contains(path)) {
    return selected ? QStringLiteral("Downloading next") : QStringLiteral("Background downloading");
  }
  // Without an isHere function the file counts as not on disk, and the caption is shown.
  if (availability.notInBackup.contains(path) && !(availability.isHere && availability.isHere(path))) {
    return QStringLiteral("Background not in your backup");
  }
  return std::nullopt;
}

}  // namespace tivro
