#pragma once
// The media a monitored slide refers to: paths filled in from media keys, and whether it may
// play a video.
#include "features/media/models/media_item_record.h"
#include "features/slides/models/shared_slide.h"

#include <QHash>
#include <QList>
#include <optional>
#include <vector>

namespace tivro {

// Media items by media key, in the order the keys first appeared.
class MediaByKey {
 public:
  bool isEmpty() const { return items_.isEmpty(); }
  const QHash<QString, MediaItemRecord>& items() const { return items_; }
  const MediaItemRecord* find(const QString& key) const;
  // The first item, in key order, whose trimmed file path is `trimmedPath`.
  const MediaItemRecord* findByFilePath(const QString& trimmedPath) const;
  // A later item with the same key replaces an earlier one and keeps its place.
  void insert(const MediaItemRecord& item);

 private:
  QHash<QString, MediaItemRecord> items_;
  QList<QString> keys_;
};

// In list order: a later item with the same key replaces an earlier one.
MediaByKey mediaByKey(const QList<MediaItemRecord>& items);

// The slide with the background's blank picture and video paths filled from their media keys (a
// picture key only from a picture item, a video key only from a video item); the same shared
// slide when there is nothing to fill.
SharedSlide resolvePreviewSlideMediaPaths(const SharedSlide& slide, const MediaByKey& media);

// A background video (by key or path), or a visible video element with a file.
bool slideMayShowVideo(const Slide& slide);

}  // namespace tivro
