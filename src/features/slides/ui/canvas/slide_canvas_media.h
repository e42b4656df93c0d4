#pragma once
// What one canvas keeps between the frames it draws: the pictures it shows (an old picture stays
// until its replacement is decoded), media files it waits for (fading them in when they
// arrive), the players of its videos and the stills of its video thumbnails. The canvas itself
// keeps no state; it asks this object for each of these by slot ("slide-background",
// "slide-element-<id>", ...). Slots a frame no longer uses are dropped when it ends, which
// releases their players.
//
// UI thread (or the one thread it was made on, with synchronous decoding and without a
// thumbnail service, for rendering off the UI thread).
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "features/slides/ui/canvas/slide_image_cache.h"
#include "features/slides/ui/canvas/video_background_player.h"

namespace tivro {

class VideoThumbnailService;

enum class SlideMediaAvailability { present, absent, downloading };

// Which media files are on disk. The program's media presence registry stands behind this;
// the default looks at the file system.
class SlideMediaPresence {
 public:
  virtual ~SlideMediaPresence() = default;
  // `path` is trimmed and not empty.
  virtual SlideMediaAvailability presenceOf(const QString& path) const = 0;
};

// Present when the path names an existing local regular file.
std::shared_ptr<SlideMediaPresence> fileSlideMediaPresence();

// Shared by the canvases of a window.
struct SlideCanvasServices {
  std::shared_ptr<SlideImageCache> images;
  std::shared_ptr<VideoThumbnailService> videoThumbnails;  // none: stills only from thumbnail paths
  std::shared_ptr<SlideMediaPresence> presence;

  // New instances of each (the thumbnail service on its default folder).
  static SlideCanvasServices createDefault();
};

struct SlideCanvasMediaOptions {
  PictureDecode decode = PictureDecode::asynchronous;
  bool fadeIn = true;  // media that arrive fade in over 400 ms
  bool playVideo = true;  // false: no players; video layers show their fallback
};

class SlideCanvasMedia : public QObject {
  Q_OBJECT

 public:
  explicit SlideCanvasMedia(SlideCanvasServices services, SlideCanvasMediaOptions options = {});
  ~SlideCanvasMedia() override;

  const SlideCanvasServices& services() const { return services_; }
  const SlideCanvasMediaOptions& options() const { return options_; }

  // Around each frame: slots not used between the two are dropped at endFrame.
  void beginFrame();
  void endFrame();

  // AwaitedMedia: whether to show the media layers, a black placeholder or the missing marker.
  struct Awaited {
    enum class Show { media, placeholder, missing } show = Show::media;
    double opacity = 1;  // of the media layers while they fade in
  };
  // An empty path counts as present. `missingMarker`: show the marker (not the placeholder)
  // for an absent file that is not being downloaded.
  Awaited awaitMedia(const QString& slot, const QString& path, bool missingMarker);
  // The files the last frame waited for (not on disk yet), for a drawer that polls itself.
  QStringList awaitedPaths() const;

  struct Picture {
    SlideImageCache::Status status = SlideImageCache::Status::failed;
    std::shared_ptr<const SlidePicture> picture;  // the slot's previous picture while decoding
  };
  Picture picture(const QString& slot, const QString& path);

  // The slot's player, made or updated for `inputs`; none when video is not played here.
  VideoBackgroundPlayer* videoPlayer(const QString& slot, const VideoBackgroundInputs& inputs);

  // VideoThumbnailFrame: the still picture path of a video, looked up when the video or
  // thumbnail path changes. `pending` while the lookup runs.
  struct Still {
    bool pending = false;
    std::optional<QString> picturePath;
  };
  Still videoStill(const QString& slot, const QString& videoPath,
                   const std::optional<QString>& thumbnailPath);

  // A picture the canvas drew and reuses while `key` stays the same: text blocks with their
  // shadows, whose large glyphs cost far more to draw than to copy.
  QImage cachedLayer(const QString& slot, const QString& key, const std::function<QImage()>& draw);

 signals:
  // Something the canvas draws has changed: draw it again.
  void changed();

 private:
  struct AwaitedState {
    QString path;
    bool seenAbsent = false;
    qint64 arrivedAtMs = -1;
  };
  struct PictureSlot {
    QString path;
    std::shared_ptr<const SlidePicture> shown;
  };
  struct LayerSlot {
    QString key;
    QImage image;
  };
  struct StillSlot {
    QString videoPath;
    std::optional<QString> thumbnailPath;
    quint64 token = 0;
    Still state;
  };

  void touch(const QString& slot) { touched_.insert(slot); }
  void pollPresence();

  SlideCanvasServices services_;
  SlideCanvasMediaOptions options_;
  QElapsedTimer clock_;
  QSet<QString> touched_;
  QHash<QString, AwaitedState> awaited_;
  QHash<QString, PictureSlot> pictures_;
  QHash<QString, std::shared_ptr<VideoBackgroundPlayer>> players_;
  QHash<QString, StillSlot> stills_;
  QHash<QString, LayerSlot> layers_;
  quint64 stillTokens_ = 0;
  QTimer presencePoll_;
  QTimer fadeTick_;
};

}  // namespace tivro
