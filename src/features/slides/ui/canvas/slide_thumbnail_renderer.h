#pragma once
// Draws slides as thumbnails on worker threads, so a deck of hundreds of slides opens and
// scrolls without the UI thread drawing any of them.
//
//   renderer.request(key, slide, QSize(400, 225));   // later: rendered(key, image)
//
// Each drawing has a canvas media object of its own on its worker (pictures decoded there, no
// players). Video stills already on disk are used at once; a still not made yet is made on the
// UI thread's thumbnail service afterwards and the slide drawn again. Files the drawing waited
// for are watched, and the slide drawn again when they arrive.
//
// UI thread: made, used and destroyed there; `rendered` arrives there.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTimer>
#include <memory>

#include "features/slides/models/slide.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"

class QThreadPool;

namespace tivro {

class SlideThumbnailRenderer : public QObject {
  Q_OBJECT
 public:
  // `threads`: 0 picks about half the cores (at least one, at most four).
  explicit SlideThumbnailRenderer(SlideCanvasServices services, int threads = 0, QObject* parent = nullptr);
  ~SlideThumbnailRenderer() override;

  // Queues a drawing of `slide` at `size` device pixels, named `key`. A key already queued or
  // being drawn is not queued again; the latest requests are drawn first.
  void request(const QString& key, const Slide& slide, const QSize& size);
  bool isPending(const QString& key) const { return pending_.contains(key); }
  // Drops what is queued and not started yet.
  void cancelQueued();
  // Blocks until every queued drawing is done (benchmarks and tests).
  void waitForDone();

  // The drawing itself, on the calling thread: black, then the slide in thumbnail mode.
  static QImage draw(const Slide& slide, const QSize& size, SlideCanvasMedia& media);

 signals:
  void rendered(const QString& key, const QImage& image);

 private:
  struct Job;
  struct Result;
  void finished(const std::shared_ptr<Result>& result);
  void makeStills(const std::shared_ptr<Result>& result);
  void pollAwaited();

  SlideCanvasServices services_;
  std::unique_ptr<QThreadPool> pool_;
  QSet<QString> pending_;
  int priority_ = 0;
  // Drawings that waited for files, by key: redrawn when one of the files arrives.
  struct Waiting {
    Slide slide;
    QSize size;
    QStringList paths;
  };
  QHash<QString, Waiting> waiting_;
  QTimer poll_;
};

}  // namespace tivro
