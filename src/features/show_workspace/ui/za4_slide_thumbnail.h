#pragma once
// The picture of a workspace card: the slide drawn in thumbnail mode, or for a card without a
// slide the glyph of its style. A tile paints from the cache only, showing the slide's background
// colour until its picture is ready (or the picture of another size, while a new size is drawn).
#include "features/shell_state/workspace/workspace_card_data.h"
#include "features/slides/ui/canvas/slide_thumbnail_cache.h"

#include <QWidget>
#include <memory>

namespace tivro {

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
