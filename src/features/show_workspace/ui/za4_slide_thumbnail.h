#pragma once
// The picture of a workspace card: the slide drawn in thumbnail mode, or for a card without a
// slide the glyph of its style. Slides are drawn on worker threads and kept by their render key
// and size; a tile paints from the cache only, showing the slide's background colour until its
// picture is ready (or the picture of another size, while a new size is drawn).
#include "features/shell_state/workspace/workspace_card_data.h"
#include "features/slides/ui/canvas/slide_thumbnail_preview.h"
#include "features/slides/ui/canvas/slide_thumbnail_renderer.h"

#include <QCache>
#include <QImage>
#include <QWidget>
#include <memory>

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
  SlideThumbnailRenderer renderer_;
  QCache<QString, QImage> images_;
  QHash<QString, QString> latest_;  // render key -> the cache key of its latest picture
  int renders_ = 0;
};

class Za4SlideThumbnail : public QWidget {
  Q_OBJECT
 public:
  Za4SlideThumbnail(std::shared_ptr<SlideThumbnailCache> cache, const TivroWorkspaceCardData& card,
                    QWidget* parent = nullptr);
  void setCard(const TivroWorkspaceCardData& card);
  const TivroWorkspaceCardData& card() const { return card_; }
  // Whether the last paint showed the slide's own picture at this size.
  bool showsPicture() const { return showsPicture_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::shared_ptr<SlideThumbnailCache> cache_;
  TivroWorkspaceCardData card_;
  QString renderKey_;
  bool showsPicture_ = false;
};

}  // namespace tivro
