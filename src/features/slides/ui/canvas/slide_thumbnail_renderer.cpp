/*
 * Draws slides on a private thread pool and brings each image back to the UI thread. request()
 * queues a job that fills a Result, and finished() receives it there and emits it. Two paths lead
 * back to request() with the same key: makeStills(), once a missing video still is made, and
 * pollAwaited(), once an awaited file is present. The pending, waiting and priority members are
 * touched on the UI thread alone, so they need no lock.
 */
#include "features/slides/ui/canvas/slide_thumbnail_renderer.h"

#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include <algorithm>

#include "features/media/services/video_thumbnail_service.h"
#include "features/slides/ui/canvas/slide_canvas.h"

namespace tivro {

namespace {

constexpr int kAwaitedPollMs = 1000;

// A worker makes no stills: it notes the video, and the UI thread's service makes it later.
QCoro::Task<std::optional<QString>> noteMissingStill(std::shared_ptr<QStringList> missing, QString videoPath) {
  missing->append(videoPath);
  co_return std::nullopt;
}

// With 6 cores this gives 3 workers, with 16 it gives 4, and with one core the half rounds to 0
// and is raised to 1.
int workerCount(int asked) {
  if (asked > 0) return asked;
  return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

}  // namespace

// Filled by one worker and read on the UI thread only after the queued call hands it over, so it
// needs no lock.
struct SlideThumbnailRenderer::Result {
  QString key;
  Slide slide;
  QSize size;
  QImage image;
  QStringList missingStills;
  QStringList awaited;
};

SlideThumbnailRenderer::SlideThumbnailRenderer(SlideCanvasServices services, int threads, QObject* parent)
    : QObject(parent), services_(std::move(services)), pool_(std::make_unique<QThreadPool>()) {
  if (!services_.images) services_.images = std::make_shared<SlideImageCache>();
  if (!services_.presence) services_.presence = fileSlideMediaPresence();
  pool_->setMaxThreadCount(workerCount(threads));
  poll_.setInterval(kAwaitedPollMs);
  connect(&poll_, &QTimer::timeout, this, &SlideThumbnailRenderer::pollAwaited);
}

SlideThumbnailRenderer::~SlideThumbnailRenderer() {
  // Jobs not yet started are dropped first, so the wait covers just those already running.
  pool_->clear();
  pool_->waitForDone();
}

QImage SlideThumbnailRenderer::draw(const Slide& slide, const QSize& size, SlideCanvasMedia& media) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  SlideCanvas::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)),
                     {.slide = slide, .mode = SlideCanvasMode::thumbnail, .stillVideo = true}, media);
  return image;
}

void SlideThumbnailRenderer::request(const QString& key, const Slide& slide, const QSize& size) {
  // A key stays pending until finished() runs. A request for it before then is dropped, even with
  // a changed slide, so the key has to tell different contents apart.
  if (size.isEmpty() || pending_.contains(key)) return;
  pending_.insert(key);
  auto result = std::make_shared<Result>(Result{key, slide, size, {}, {}, {}});
  const QString folder = services_.videoThumbnails ? services_.videoThumbnails->thumbnailFolder() : QString();
  // The video service is left out here, as it belongs to the UI thread; the job puts its own in
  // the copy.
  SlideCanvasServices shared{services_.images, nullptr, services_.presence};
  QPointer<SlideThumbnailRenderer> self(this);
  pool_->start(
      [self, result, folder, shared]() mutable {
        auto missing = std::make_shared<QStringList>();
        if (!folder.isEmpty()) {
          // Its own service: answers stills already on disk at once, notes the others.
          shared.videoThumbnails = std::make_shared<VideoThumbnailService>(
              folder, [missing](QString video, QString) { return noteMissingStill(missing, std::move(video)); });
        }
        {
          // Pictures decode synchronously, since the drawing happens once and could not wait for a
          // later signal. The scope ends the media object on the worker that made it.
          SlideCanvasMedia media(shared, {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false});
          result->image = draw(result->slide, result->size, media);
          result->awaited = media.awaitedPaths();
        }
        result->missingStills = *missing;
        QMetaObject::invokeMethod(self, [self, result] {
          if (self) self->finished(result);
        }, Qt::QueuedConnection);
      },
      ++priority_);
}

// Slides in waiting_ stay there, so the poll can still request them again.
void SlideThumbnailRenderer::cancelQueued() {
  pool_->clear();
  // Jobs already running still report; only the ones that never start are forgotten here.
  pending_.clear();
}

void SlideThumbnailRenderer::waitForDone() { pool_->waitForDone(); }

void SlideThumbnailRenderer::finished(const std::shared_ptr<Result>& result) {
  // Cleared first, or a redraw asked for from here on would be dropped as already pending.
  pending_.remove(result->key);
  if (!result->awaited.isEmpty()) {
    // Replaces what an earlier drawing of this key waited for. The image drawn without those files
    // is still emitted below.
    waiting_.insert(result->key, {result->slide, result->size, result->awaited});
    if (!poll_.isActive()) poll_.start();
  } else {
    waiting_.remove(result->key);
  }
  if (!result->missingStills.isEmpty()) makeStills(result);
  emit rendered(result->key, result->image);
}

void SlideThumbnailRenderer::makeStills(const std::shared_ptr<Result>& result) {
  if (!services_.videoThumbnails) return;
  for (const QString& video : std::as_const(result->missingStills)) {
    // Drawn again only when a picture was made, so a video without one is not retried forever.
    QCoro::connect(services_.videoThumbnails->ensureThumbnailForVideo(video), this,
                   [this, result](const std::optional<QString>& still) {
                     // A slide with several missing stills may get here once for each; requests
                     // that come while one is pending fold into it.
                     if (still) request(result->key, result->slide, result->size);
                   });
  }
}

void SlideThumbnailRenderer::pollAwaited() {
  // Keys are collected first, because take() would change the hash during the iteration.
  QList<QString> arrived;
  for (auto it = waiting_.cbegin(); it != waiting_.cend(); ++it) {
    const bool any = std::any_of(it->paths.cbegin(), it->paths.cend(), [this](const QString& path) {
      return services_.presence->presenceOf(path) == SlideMediaAvailability::present;
    });
    if (any) arrived << it.key();
  }
  for (const QString& key : arrived) {
    // One arrival is enough to redraw. If the new drawing still awaits another file, finished()
    // puts the key back with the shorter list.
    const Waiting w = waiting_.take(key);
    request(key, w.slide, w.size);
  }
  if (waiting_.isEmpty()) poll_.stop();
}

}  // namespace tivro

#include "moc_slide_thumbnail_renderer.cpp"
