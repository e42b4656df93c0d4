#pragma once
// The video facts a slide tile shows as badges, and the caption that warns when a slide's
// background file is not on this computer yet.
#include "features/media/models/media_duration.h"
#include "features/media/models/media_item_record.h"
#include "features/slides/models/slide.h"
#include "platform/look/glyph_ids.h"

#include <QList>
#include <QSet>
#include <functional>
#include <optional>

namespace tivro {

struct Za4SlideBadges {
  std::optional<QString> duration{};
  std::optional<qint64> durationMs{};
  std::optional<TivroGlyph> kindIcon{};  // the video glyph for a slide that shows a video
  bool loops = false;

  bool operator==(const Za4SlideBadges&) const = default;
};

// The background video, else the first visible video element. Its length comes from the managed
// item with the background's media key, else from the item with the same file path.
Za4SlideBadges za4SlideBadgesFor(const std::optional<Slide>& slide, const QList<MediaItemRecord>& managedMedia);

// Where a restore stands for the slide tiles: files still downloading, files the restored backup
// lacks, and whether a file is on disk.
struct SlideRestoreAvailability {
  QSet<QString> downloading{};
  QSet<QString> notInBackup{};
  std::function<bool(const QString&)> isHere{};
};

// The background's video path, else its picture path, decides.
std::optional<QString> za4SlideMediaCaptionFor(const std::optional<Slide>& slide, bool selected,
                                               const SlideRestoreAvailability& availability);

}  // namespace tivro
