#pragma once
// Still pictures of video files, one PNG per video path in the media thumbnail folder.
//
//   auto path = co_await service->ensureThumbnailForVideo(videoPath);  // none: no picture
//
// A picture is made once (its file is then answered at once), and overlapping requests for one
// video share one generation. UI thread only; the decoding runs on a worker thread.
#include <QHash>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "features/media/services/media_storage.h"
#include "platform/channel/method_channel.h"
#include "platform/state/providers.h"

namespace tivro {

// Makes the picture of `videoPath` at `outputPath`; answers the path written, or none.
using VideoThumbnailGenerator =
    std::function<QCoro::Task<std::optional<QString>>(QString videoPath, QString outputPath)>;

// FFmpeg on the global thread pool.
VideoThumbnailGenerator ffmpegVideoThumbnailGenerator();

// The runner's channel of the main window: "generateVideoThumbnail" with "videoPath" and
// "outputPath" answers the path written, or null.
inline constexpr const char* kMediaThumbnailsChannel = "tivro/media_thumbnails";
// Asks that channel; null, an empty answer or any error means no picture. Only the main window
// has the channel: other windows get no stills (not implemented is no picture too).
VideoThumbnailGenerator channelVideoThumbnailGenerator(std::shared_ptr<MethodChannel> channel);

// The data folder's "media/thumbnails": TIVRO_DATA_DIR when set, else the per-user data folder.
QString defaultVideoThumbnailFolder();

class VideoThumbnailService {
 public:
  explicit VideoThumbnailService(QString thumbnailFolder = defaultVideoThumbnailFolder(),
                                 VideoThumbnailGenerator generator = ffmpegVideoThumbnailGenerator());
  // The folder comes from storage at each request, so a folder deleted meanwhile is made again.
  explicit VideoThumbnailService(std::shared_ptr<MediaStorageService> storage,
                                 VideoThumbnailGenerator generator = ffmpegVideoThumbnailGenerator());

  // None for a blank path, a path that is not an existing local file, or a failed generation
  // (the next request tries again).
  QCoro::Task<std::optional<QString>> ensureThumbnailForVideo(QString videoPath);

  // Where the stills lie, known without waiting (the folder given, else the storage's), so that
  // a worker can look for them; the folder may not exist yet.
  QString thumbnailFolder() const;

  // The picture's file name: the video's sanitised file stem (or "video"), "_", the path
  // signature and ".png". It depends on the path only.
  static QString thumbnailFileName(const QString& videoPath);
  // 32-bit FNV-1a over the trimmed path's UTF-16 code units, lower-case hex.
  static QString stablePathSignature(const QString& videoPath);

 private:
  struct Pending;
  struct State {
    QString folder;
    std::shared_ptr<MediaStorageService> storage;
    VideoThumbnailGenerator generator;
    QHash<QString, std::shared_ptr<Pending>> pendingByPath;
  };
  // Shared with running requests, so a request outliving the service stays valid.
  std::shared_ptr<State> state_;
};

extern const Provider<std::shared_ptr<VideoThumbnailService>> videoThumbnailServiceProvider;

}  // namespace tivro
