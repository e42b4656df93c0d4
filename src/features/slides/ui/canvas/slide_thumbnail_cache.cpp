/*
 * Answers picture requests from a byte-limited cache keyed by render key and size, and passes
 * misses to the renderer. Its `rendered` signal fills the cache and is passed on as pictureReady,
 * upon which a view asks again.
 */
#include "features/slides/ui/canvas/slide_thumbnail_cache.h"

namespace tivro {
namespace {

// A few screens of tiles: about 70 tiles of 400 × 225 at two device pixels each (280 at one).
constexpr int kThumbnailCacheBytes = 96 << 20;

QString sizedKey(const QString& renderKey, const QSize& size) {
  return renderKey + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
         QString::number(size.height());
}

}  // namespace

SlideThumbnailCache::SlideThumbnailCache(SlideCanvasServices services, int threads, QObject* parent)
    : QObject(parent), release_{services.images}, renderer_(std::move(services), threads), images_(kThumbnailCacheBytes) {
  connect(&renderer_, &SlideThumbnailRenderer::rendered, this, [this](const QString& key, const QImage& image) {
    ++renders_;
    // The cost is capped at the whole budget, as QCache refuses an object that costs more.
    images_.insert(key, new QImage(image), int(qMin<qsizetype>(image.sizeInBytes(), kThumbnailCacheBytes)));
    // Cuts at the last '@', so a render key may contain one itself: "a@b@400x225" gives "a@b".
    const QString renderKey = key.left(key.lastIndexOf(QLatin1Char('@')));
    latest_.insert(renderKey, key);
    emit pictureReady(renderKey);
  });
}

QImage SlideThumbnailCache::picture(const QString& renderKey, const Slide& slide, const QSize& size) {
  if (size.isEmpty()) return {};
  const QString key = sizedKey(renderKey, size);
  if (const QImage* kept = images_.object(key)) return *kept;
  renderer_.request(key, slide, size);
  // latest_ may name a picture already evicted, so the lookup can still find none.
  const QString other = latest_.value(renderKey);
  if (const QImage* stand = other.isEmpty() ? nullptr : images_.object(other)) return *stand;
  return {};
}

}  // namespace tivro

#include "moc_slide_thumbnail_cache.cpp"
