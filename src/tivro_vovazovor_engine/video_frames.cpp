/*
 * Hands out the current picture of a video path, keeping a reader open for it between calls. A
 * request finds or opens the path's record, returns the stored frame while the interval has not
 * passed, and otherwise decodes the next one. When reading fails the file is reopened and read
 * from its start within the same call. Readers come from the opener given to the constructor, so
 * this logic does not depend on the media runtime.
 */
#include "tivro_vovazovor_engine/video_frames.h"

#include <algorithm>

#include "platform/media/local_media_file.h"
#include "platform/modules/media_runtime.h"

namespace tivro_vovazovor_engine {

namespace {

bool valid(FrameRate rate) { return rate.num > 0 && rate.den > 0; }

// A video the media runtime decodes.
class RuntimeVideoReader final : public VideoReader {
 public:
  explicit RuntimeVideoReader(std::unique_ptr<tivro::DecodedVideo> video) : video_(std::move(video)) {
    const tivro::FrameRational average = video_->averageRate();
    const tivro::FrameRational base = video_->baseRate();
    rate_ = ChooseFrameRate({average.num, average.den}, {base.num, base.den});
  }

  QSize size() const override { return video_->size(); }
  FrameRate rate() const override { return rate_; }
  bool readFrame(QImage& frame) override { return video_->readFrame(frame); }

 private:
  std::unique_ptr<tivro::DecodedVideo> video_;
  FrameRate rate_{30, 1};
};

}  // namespace

FrameRate ChooseFrameRate(FrameRate average, FrameRate base) {
  if (valid(average)) return average;
  if (valid(base)) return base;
  return {30, 1};
}

int FrameIntervalMs(FrameRate rate) {
  const qint64 num = std::max(rate.num, 1), den = std::max(rate.den, 1);
  // 30000/1001 gives 1001 * 1000 / 30000 = 33 ms; 240/1 gives 4, raised to 8. The product is taken
  // in 64 bits, so a large den cannot overflow it.
  return int(std::clamp<qint64>(den * 1000 / num, 8, 100));
}

std::unique_ptr<VideoReader> OpenVideoFile(const QString& path) {
  const std::optional<QString> file = tivro::localMediaFilePath(path);
  if (!file) return nullptr;
  tivro::MediaRuntime* runtime = tivro::loadMediaRuntime().runtime;
  std::unique_ptr<tivro::DecodedVideo> video = runtime ? runtime->openVideo(*file, /*threaded=*/true) : nullptr;
  if (!video || video->size().isEmpty()) return nullptr;
  return std::make_unique<RuntimeVideoReader>(std::move(video));
}

bool VideoFrameSources::open(const QString& path, Source& source) {
  std::unique_ptr<VideoReader> reader = opener_ ? opener_(path) : nullptr;
  if (!reader || reader->size().isEmpty()) return false;
  source.rate = reader->rate();
  if (!valid(source.rate)) source.rate = {30, 1};
  // The id, serial and last frame are left as they are, so after a loop the serial keeps rising
  // and the first frame still counts as new.
  source.reader = std::move(reader);
  source.lastFrameUs = 0;
  return true;
}

bool VideoFrameSources::decode(Source& source, qint64 nowUs) {
  if (!source.reader || !source.reader->readFrame(source.frame)) return false;
  ++source.serial;
  source.lastFrameUs = nowUs;
  return true;
}

VideoFrame VideoFrameSources::frameOf(const Source& source) const {
  if (source.serial == 0) return {};
  return {source.frame, source.id, source.serial};
}

VideoFrame VideoFrameSources::get(const QString& path, qint64 nowUs) {
  if (path.isEmpty()) return {};
  auto found = sources_.find(path);
  if (found == sources_.end()) {
    found = sources_.emplace(path, Source{}).first;
    found->second.id = ++nextId_;
  }
  Source& source = found->second;
  if (!source.reader) {
    // A new record, or one whose file ended and could not be opened again: it goes when the
    // file still cannot be opened, so the next call tries once more.
    if (!open(path, source)) {
      sources_.erase(found);
      return {};
    }
  }
  const qint64 interval = FrameIntervalMs(source.rate);
  // Serial 0 means nothing was decoded yet, so there is no interval to wait for.
  if (source.serial != 0 && (nowUs - source.lastFrameUs) / 1000 < interval) return frameOf(source);
  if (decode(source, nowUs)) return frameOf(source);
  // The end of the file, or a frame that would not decode: from the beginning, in this call.
  source.reader.reset();
  if (!open(path, source)) return frameOf(source);
  // Tried once and not repeated, so a file that opens but yields no frame cannot hold the caller
  // in a loop.
  decode(source, nowUs);
  return frameOf(source);
}

}  // namespace tivro_vovazovor_engine
