#pragma once
// Background videos the engine draws itself: one source per path, decoded on the UI thread
// when its frame interval has passed, looping to the first frame when the file ends. A frame is
// an opaque picture that the painter keeps as one texture per source, refilled when its serial
// changes.
#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace tivro_vovazovor_engine {

// Frames per second as a fraction; 0/0 when the file does not say.
struct FrameRate {
  int num = 0;
  int den = 0;
};

// The stream's average rate when it has one, else its base rate, else 30/1.
FrameRate ChooseFrameRate(FrameRate average, FrameRate base);
// Milliseconds between decodes: den × 1000 / num, whole, kept within 8..100.
int FrameIntervalMs(FrameRate rate);

// One open file, positioned at its next frame.
class VideoReader {
 public:
  virtual ~VideoReader() = default;
  virtual QSize size() const = 0;
  virtual FrameRate rate() const = 0;
  // Decodes the next frame into `frame` (reusing its pixels when it is not shared), opaque,
  // Format_RGB32. False at the end of the file or when decoding fails.
  virtual bool readFrame(QImage& frame) = 0;
};

// Opens a local regular file; null when it cannot be opened or holds no video.
using VideoOpener = std::function<std::unique_ptr<VideoReader>(const QString& path)>;
std::unique_ptr<VideoReader> OpenVideoFile(const QString& path);

struct VideoFrame {
  QImage image;
  quint64 source = 0;  // the same for every frame of one source
  quint64 serial = 0;  // changes with every new frame
  bool isNull() const { return image.isNull(); }
};

// Thread affinity: the UI thread.
class VideoFrameSources {
 public:
  explicit VideoFrameSources(VideoOpener opener) : opener_(std::move(opener)) {}

  // The current frame of `path` at `nowUs`, decoding a new one when the interval has passed.
  // Null while the path has no frame (it cannot be opened, or nothing could be decoded yet).
  VideoFrame get(const QString& path, qint64 nowUs);
  // Closes every source: the next frame of each comes from its beginning.
  void clear() { sources_.clear(); }
  qsizetype items() const { return qsizetype(sources_.size()); }
  bool contains(const QString& path) const { return sources_.count(path) != 0; }

 private:
  struct Source {
    std::unique_ptr<VideoReader> reader;
    QImage frame;
    quint64 id = 0;
    quint64 serial = 0;
    FrameRate rate{30, 1};
    qint64 lastFrameUs = 0;
  };
  bool open(const QString& path, Source& source);
  bool decode(Source& source, qint64 nowUs);
  VideoFrame frameOf(const Source& source) const;

  VideoOpener opener_;
  std::map<QString, Source> sources_;
  quint64 nextId_ = 0;
};

}  // namespace tivro_vovazovor_engine
