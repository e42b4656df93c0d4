#pragma once
// Decoded pictures of slide media, shared by every canvas of a window (or of the process).
// Pictures are decoded on the thread pool (or at once, for offscreen frames and workers),
// kept within a memory budget, and handed out scaled to the size they are drawn at, so a
// frame costs a copy, not a resample. Thread-safe; `pictureReady` is emitted on the thread
// the cache was made on.
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

#include "platform/media/picture_memory.h"

namespace tivro {

struct SlidePicture {
  QImage image;      // premultiplied ARGB32; smaller than naturalSize for very large files
  QSize naturalSize;  // the picture's own size
  quint64 serial = 0;  // unique per decode, names its scaled copies
};

enum class PictureDecode { asynchronous, synchronous };

// Enough for the pictures of the canvases on screen and the next few slides (a 1920 x 1080
// picture is 8 MB); the tiles keep their own small pictures.
struct SlideImageCacheBudget {
  qint64 decodedBytes = 96ll << 20;
  qint64 scaledBytes = 48ll << 20;
};

class SlideImageCache : public QObject {
  Q_OBJECT

 public:
  enum class Status { decoding, ready, failed };
  struct Lookup {
    Status status = Status::failed;
    std::shared_ptr<const SlidePicture> picture;  // set when ready
  };

  // Weighed in `memory` too, which may let go of any picture no canvas holds.
  explicit SlideImageCache(SlideImageCacheBudget budget = {}, PictureMemory& memory = PictureMemory::process());
  ~SlideImageCache() override;

  // A path that is not an existing local regular file, or a file that does not decode, is
  // failed. A file changed on disk (time or size) is decoded again.
  Lookup lookup(const QString& path, PictureDecode mode);

  // `source` (in picture pixels) of the picture resampled to exactly `size` in `format` (the
  // target's, so drawing it is a plain copy), remembered per picture, part, size and format.
  // A null image when the size is empty or too large to keep.
  QImage scaled(const std::shared_ptr<const SlidePicture>& picture, const QRectF& source, QSize size,
                QImage::Format format = QImage::Format_ARGB32_Premultiplied);

  // Drops the pictures no canvas holds and the scaled copies, for when a view that showed many
  // pictures closes: what is still on screen stays, the rest is decoded again when next shown.
  void releaseUnused();
  // What the decoded pictures and scaled copies kept weigh.
  qint64 bytes() const;

 signals:
  void pictureReady(const QString& path);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace tivro
