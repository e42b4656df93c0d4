#pragma once
// Pictures of slides in thumbnail mode for the tiles and lists that show many of them: drawn on
// worker threads and kept by their render key and size.
#include "features/slides/thumbnails/slide_thumbnail_preview.h"
#include "features/slides/ui/canvas/slide_thumbnail_renderer.h"
#include "platform/os/memory_release.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>

namespace tivro {

// Shared by the tiles of one workspace. Thread: UI thread only.
class SlideThumbnailCache : public QObject {
  Q_OBJECT
 public:
  // `threads`: worker threads (0: the renderer's choice).
  explicit SlideThumbnailCache(SlideCanvasServices services, int threads = 0, QObject* parent = nullptr);
  // The slide at `size` device pixels when it is drawn; else a picture of the same slide at
  // another size, or a null image, and the drawing is queued.
  QImage picture(const QString& renderKey, const Slide& slide, const QSize& size);
  QImage picture(const Slide& slide, const QSize& size) {
    return picture(slideThumbnailRenderKey(slide), slide, size);
  }
  int renderCount() const { return renders_; }
  SlideThumbnailRenderer& renderer() { return renderer_; }

 signals:
  // A picture of the slide with this render key is ready (or was drawn again).
  void pictureReady(const QString& renderKey);

 private:
  // Declared first, so it runs once the renderer's workers are done: the view that drew these
  // tiles has closed, and the full-size pictures decoded for them are let go.
  struct ReleaseUnusedPictures {
    std::shared_ptr<SlideImageCache> images;
    ~ReleaseUnusedPictures() {
      if (images) images->releaseUnused();
      returnFreedMemory();
    }
  } release_;
  SlideThumbnailRenderer renderer_;
  QCache<QString, QImage> images_;
  QHash<QString, QString> latest_;  // render key -> the cache key of its latest picture
  int renders_ = 0;
};

}  // namespace tivro
