#pragma once
// The main window's channel "tivro/media_thumbnails": "generateVideoThumbnail" with a map of
// "videoPath" and "outputPath" writes the first picture of the video as a PNG of at most
// 640 × 360 and answers the output path, or null when anything fails. One worker takes the jobs
// in the order they came; the answers are given on the UI thread, in that order. When the
// channel goes (the main window closed), jobs not started are dropped unanswered.
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <map>
#include <memory>

#include "features/media/services/video_thumbnail_service.h"
#include "platform/channel/method_channel.h"

namespace tivro::runner {

// Writes the still of the first path at the second; true when the file was written.
using ThumbnailWriter = std::function<bool(const QString& videoPath, const QString& outputPath)>;

class MediaThumbnailChannel final : public QObject {
 public:
  // The FFmpeg writer when `writer` is empty.
  explicit MediaThumbnailChannel(BinaryMessenger& messenger, ThumbnailWriter writer = {});
  ~MediaThumbnailChannel() override;

 private:
  void handle(const MethodCall& call, const MethodReply& reply);

  void finish(quint64 job, bool written, const QString& outputPath);

  ThumbnailWriter writer_;
  // The calls stay here, on the UI thread: a worker never holds one.
  std::map<quint64, MethodReply> pending_;
  quint64 nextJob_ = 0;
  QThreadPool worker_;
  std::unique_ptr<MethodChannel> channel_;
};

}  // namespace tivro::runner
