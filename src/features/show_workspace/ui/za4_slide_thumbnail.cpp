/*
 * Paints one card's picture out of a shared cache, which is asked by render key and pixel size. A
 * paint never waits: it shows what the cache has, and the cache's signal brings a repaint once the
 * picture is ready. The render key ties the two together, so it has to follow the card.
 */
#include "features/show_workspace/ui/za4_slide_thumbnail.h"

#include "features/slides/models/slide_thumbnail_preview.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_theme.h"

#include <QPainter>

namespace tivro {

Za4SlideThumbnail::Za4SlideThumbnail(std::shared_ptr<SlideThumbnailCache> cache, const TivroWorkspaceCardData& card,
                                     QWidget* parent)
    : QWidget(parent), cache_(std::move(cache)), card_(card) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  if (card_.slide) renderKey_ = slideThumbnailRenderKey(*card_.slide);
  connect(cache_.get(), &SlideThumbnailCache::pictureReady, this, [this](const QString& renderKey) {
    // The signal carries the key of whichever picture is ready. The key is compared when the
    // signal comes, so setCard() needs no new connection.
    if (renderKey == renderKey_) update();
  });
}

void Za4SlideThumbnail::setCard(const TivroWorkspaceCardData& card) {
  if (card == card_) return;
  card_ = card;
  const QString key = card_.slide ? slideThumbnailRenderKey(*card_.slide) : QString();
  if (key == renderKey_) return;  // the same picture
  renderKey_ = key;
  showsPicture_ = false;  // until it paints the new one
  update();
}

void Za4SlideThumbnail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  showsPicture_ = false;
  if (card_.slide) {
    // The cache is asked in device pixels: a widget of 160 by 90 at a ratio of 1.5 wants 240 by
    // 135.
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize();
    const QImage image = cache_->picture(renderKey_, *card_.slide, size);
    if (image.isNull()) {
      // Until it is drawn: the slide's background colour, what most of the picture will be.
      p.fillRect(rect(), QColor::fromRgba(QRgb(card_.slide->background.colorValue)));
      return;
    }
    // A picture of another size is stretched for now and does not count as shown.
    showsPicture_ = image.size() == size;
    if (showsPicture_) {
      p.drawImage(QPoint(0, 0), image);  // device pixels one to one
    } else {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QRectF(rect()), image);
    }
    return;
  }
  if (card_.style == TivroWorkspaceCardStyle::black) return;
  const Za4Theme theme = Za4Theme::of(this);
  const TivroGlyph glyph = card_.style == TivroWorkspaceCardStyle::media ? TivroIcons::image : TivroIcons::layout;
  const double s = theme.px(20);
  const QPointF centre = QRectF(rect()).center();
  za4PaintGlyph(p, QRectF(centre.x() - s / 2, centre.y() - s / 2, s, s), glyph, QColor::fromRgba(theme.c().text3));
}

}  // namespace tivro

#include "moc_za4_slide_thumbnail.cpp"
