#pragma once
// The operator-only player behind the media workspace's preview: at most one player, made only
// when play is pressed for the item on show. Nothing of it reaches the outputs.
//
//   MediaPreviewPlayback playback;
//   playback.sync(item);          // a still picture; no player yet
//   playback.toggle();            // loads the video and starts it
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/media/models/media_item_record.h"
#include "platform/media/video_playback.h"

namespace tivro {

struct MediaPreviewPlayerValue {
  bool initialized = false;
  bool playing = false;
  qint64 durationMs = 0;
  qint64 positionMs = 0;
  double aspectRatio = 0;  // width ÷ height; 0 while unknown
  bool operator==(const MediaPreviewPlayerValue&) const = default;
};

// One player of one file. UI thread only.
class MediaPreviewController : public QObject {
  Q_OBJECT
 public:
  // Throws when the file cannot be played.
  virtual QCoro::Task<> initialize() = 0;
  virtual MediaPreviewPlayerValue value() const = 0;
  // The latest picture; null until one was drawn.
  virtual QImage frame() const { return {}; }
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void seekTo(qint64 positionMs) = 0;
  virtual void setLooping(bool loop) = 0;
  // Stops playback for good; a pending initialize() then fails.
  virtual QCoro::Task<> dispose() = 0;

 signals:
  void valueChanged();
  void frameChanged();
  // Loading ended, or the controller was disposed of: what a pending initialize() waits for.
  void settled();
};

using MediaPreviewControllerFactory = std::function<std::shared_ptr<MediaPreviewController>(const QString& path)>;

// A libmpv player drawn in software, with sound unless `options` say otherwise.
std::shared_ptr<MediaPreviewController> makeMpvPreviewController(const QString& path, MpvOpenOptions options = {});

// A picture that can stand for the item: its still when that file exists, else an image's own
// file when it exists; none otherwise (a video without a still has no picture).
std::optional<QString> existingMediaPreviewPath(const MediaItemRecord& item);

// "01:05" under an hour, "1:02:05" from one on; a negative duration counts as 0.
QString za4MediaClock(qint64 durationMs);

class MediaPreviewPlayback : public QObject {
  Q_OBJECT
 public:
  // Without a factory the player is libmpv's.
  explicit MediaPreviewPlayback(MediaPreviewControllerFactory factory = {}, QObject* parent = nullptr);
  ~MediaPreviewPlayback() override;

  // An item with the same file, key and kind keeps the player; any other falls back to its
  // still picture until play is pressed again.
  void sync(const MediaItemRecord& item);
  // Play or pause; the first press for an item makes the player, loads the file and starts it,
  // and a press at the end starts again from the beginning.
  QCoro::Task<> toggle();
  // Within the loaded video only; clamped to its length.
  void seekTo(qint64 positionMs);
  // No listener hears anything afterwards; a player still loading is dropped when it is ready.
  void dispose();

  MediaPreviewController* controller() const { return controller_.get(); }
  const std::optional<MediaItemRecord>& item() const { return item_; }
  bool isActivated() const { return activated_; }
  bool isDisposed() const { return disposed_; }

 signals:
  void changed();

 private:
  std::optional<QCoro::Task<>> reload();
  void notify();
  static QCoro::Task<> initialize(QPointer<MediaPreviewPlayback> self, std::shared_ptr<MediaPreviewController> controller,
                                  int generation);
  static void disposeController(std::shared_ptr<MediaPreviewController> controller);

  MediaPreviewControllerFactory factory_;
  std::shared_ptr<MediaPreviewController> controller_;
  std::optional<MediaItemRecord> item_;
  int generation_ = 0;
  bool activated_ = false;
  bool disposed_ = false;
};

}  // namespace tivro
