#include "features/show_workspace/ui/za4_slide_thumbnail.h"

#include "features/slides/ui/canvas/slide_canvas.h"
#include "features/slides/ui/canvas/slide_thumbnail_preview.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_theme.h"

#include <QPainter>

namespace tivro {
namespace {

// About 300 tiles of 400 × 225 at two device pixels each.
constexpr int kThumbnailCacheBytes = 300 * 800 * 450 * 4;

}  // namespace

SlideThumbnailCache::SlideThumbnailCache(SlideCanvasServices services, QObject* parent)
    : QObject(parent), media_(std::move(services), {.fadeIn = false, .playVideo = false}), images_(kThumbnailCacheBytes) {
  connect(&media_, &SlideCanvasMedia::changed, this, [this] {
    images_.clear();
    emit invalidated();
  });
}

QImage SlideThumbnailCache::picture(const Slide& slide, const QSize& size) {
  if (size.isEmpty()) return {};
  const QString key = slideThumbnailRenderKey(slide) + QLatin1Char('@') + QString::number(size.width()) +
                      QLatin1Char('x') + QString::number(size.height());
  if (const QImage* kept = images_.object(key)) return *kept;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    SlideCanvas::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)),
                       {.slide = slide, .mode = SlideCanvasMode::thumbnail, .stillVideo = true}, media_);
  }
  ++renders_;
  images_.insert(key, new QImage(image), int(qMin<qsizetype>(image.sizeInBytes(), kThumbnailCacheBytes)));
  return image;
}

Za4SlideThumbnail::Za4SlideThumbnail(std::shared_ptr<SlideThumbnailCache> cache, const TivroWorkspaceCardData& card,
                                     QWidget* parent)
    : QWidget(parent), cache_(std::move(cache)), card_(card) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  connect(cache_.get(), &SlideThumbnailCache::invalidated, this, qOverload<>(&QWidget::update));
}

void Za4SlideThumbnail::setCard(const TivroWorkspaceCardData& card) {
  if (card == card_) return;
  card_ = card;
  update();
}

void Za4SlideThumbnail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (card_.slide) {
    const qreal dpr = devicePixelRatioF();
    const QImage image = cache_->picture(*card_.slide, (QSizeF(size()) * dpr).toSize());
    p.drawImage(QRectF(rect()), image);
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
