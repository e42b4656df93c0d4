#pragma once
// The picture of a workspace card: the slide drawn in thumbnail mode, or for a card without a
// slide the glyph of its style. Drawn slides are kept by their render key and size, so a tile
// repaints from the cache while scrolling and a card keeps its picture when the list moves.
#include "features/shell_state/workspace/workspace_card_data.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"

#include <QCache>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace tivro {

// Shared by the tiles of one workspace. Thread: UI thread only.
class SlideThumbnailCache : public QObject {
  Q_OBJECT
 public:
  explicit SlideThumbnailCache(SlideCanvasServices services, QObject* parent = nullptr);
  // The slide drawn at `size` device pixels; drawn now when it is not kept yet.
  QImage picture(const Slide& slide, const QSize& size);
  int renderCount() const { return renders_; }

 signals:
  // Media a drawn slide waits for has arrived: pictures are drawn again.
  void invalidated();

 private:
  SlideCanvasMedia media_;
  QCache<QString, QImage> images_;
  int renders_ = 0;
};

class Za4SlideThumbnail : public QWidget {
  Q_OBJECT
 public:
  Za4SlideThumbnail(std::shared_ptr<SlideThumbnailCache> cache, const TivroWorkspaceCardData& card,
                    QWidget* parent = nullptr);
  void setCard(const TivroWorkspaceCardData& card);
  const TivroWorkspaceCardData& card() const { return card_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::shared_ptr<SlideThumbnailCache> cache_;
  TivroWorkspaceCardData card_;
};

}  // namespace tivro
