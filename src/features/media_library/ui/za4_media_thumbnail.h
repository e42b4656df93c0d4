#pragma once
// The picture of one media item wherever items are listed: the picture itself (a video's
// still), "Downloading" while a restore still brings the file, or the item's type glyph. A
// picture not decoded yet is read on a worker and shown when it is in; until then the box is
// left empty.
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <atomic>
#include <memory>
#include <optional>

#include "features/media/models/media_item_record.h"
#include "platform/state/state.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

enum class MediaThumbnailShows { picture, downloading, notInBackup, glyph };

// What the thumbnail shows for `item`, from the two facts it takes of the restore and whether
// the preview file is here.
MediaThumbnailShows mediaThumbnailShows(const MediaItemRecord& item, bool fileDownloading, bool fileNotInBackup,
                                        bool fileHere, bool previewHere);
// The file a thumbnail shows: the item's own for an image, its still otherwise (none without one).
std::optional<QString> mediaPreviewPath(const MediaItemRecord& item);
// The picture at `path`, no wider than `width` (its own size when narrower or `width` is 0); a
// null image when it cannot be read. Kept decoded while the file is unchanged; UI thread only.
QImage decodeMediaPicture(const QString& path, int width);

// Held by each view of decoded media pictures (a tile, a preview's still). Once the last has gone
// (its list or panel closed), the decoded pictures are let go and their pages handed back. UI
// thread only.
class MediaPicturesShown {
 public:
  MediaPicturesShown();
  ~MediaPicturesShown();
  MediaPicturesShown(const MediaPicturesShown&) = delete;
  MediaPicturesShown& operator=(const MediaPicturesShown&) = delete;
};
// How many pictures are kept decoded now, for the memory figures.
int decodedMediaPictureCount();

class Za4MediaThumbnail : public Za4Widget {
  Q_OBJECT
 public:
  Za4MediaThumbnail(ProviderContainer& container, MediaItemRecord item, int cacheWidth, QWidget* parent = nullptr);
  ~Za4MediaThumbnail() override;
  MediaThumbnailShows shows() const { return shows_; }
  // True while the picture it shows is still being read.
  bool isDecoding() const { return decoder_ != nullptr; }
  const MediaItemRecord& item() const { return item_; }
  void setItem(MediaItemRecord item);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void refresh();
  void startDecoding(const QString& path);

  MediaPicturesShown shown_;
  ProviderContainer& container_;
  MediaItemRecord item_;
  int cacheWidth_;
  MediaThumbnailShows shows_ = MediaThumbnailShows::glyph;
  QImage picture_;
  QPointer<QFutureWatcher<QImage>> decoder_;
  std::shared_ptr<std::atomic_bool> wanted_ = std::make_shared<std::atomic_bool>(true);
  QString decodedPath_;
  ProviderSubscription downloads_;
  ProviderSubscription notInBackup_;
};

}  // namespace tivro
