#include "tivro_vovazovor_engine/video_frames.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>

#include "features/media/services/ffmpeg_video_file.h"

namespace tivro_vovazovor_engine {

namespace {

// A broken file must not hold the frame up for long: give up a read after this many packets.
constexpr int kMaxPacketsPerFrame = 512;

bool valid(FrameRate rate) { return rate.num > 0 && rate.den > 0; }

class FfmpegVideoReader final : public VideoReader {
 public:
  explicit FfmpegVideoReader(tivro::FfmpegVideoFile file) : file_(std::move(file)) {
    // The decoder's size is the picture's visible aperture.
    size_ = QSize(file_.decoder->width, file_.decoder->height);
    const AVStream* stream = file_.stream();
    rate_ = ChooseFrameRate({stream->avg_frame_rate.num, stream->avg_frame_rate.den},
                            {stream->r_frame_rate.num, stream->r_frame_rate.den});
  }

  QSize size() const override { return size_; }
  FrameRate rate() const override { return rate_; }

  bool readFrame(QImage& out) override {
    for (int packets = 0; packets < kMaxPacketsPerFrame; ++packets) {
      const int received = avcodec_receive_frame(file_.decoder.get(), file_.frame.get());
      if (received == 0) return convert(out);
      if (received != AVERROR(EAGAIN) || draining_) return false;
      AVPacket* packet = file_.packet.get();
      if (av_read_frame(file_.format.get(), packet) < 0) {
        // The end: the decoder gives up the pictures it still holds.
        draining_ = true;
        avcodec_send_packet(file_.decoder.get(), nullptr);
        continue;
      }
      if (packet->stream_index == file_.streamIndex) avcodec_send_packet(file_.decoder.get(), packet);
      av_packet_unref(packet);
    }
    return false;
  }

 private:
  bool convert(QImage& out) {
    const AVFrame& frame = *file_.frame;
    // The decoded picture is already cut to its visible aperture.
    const QSize size(frame.width, frame.height);
    if (size.isEmpty()) return false;
    if (out.size() != size || out.format() != QImage::Format_RGB32) out = QImage(size, QImage::Format_RGB32);
    if (out.isNull()) return false;
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height,
                                       static_cast<AVPixelFormat>(frame.format), size.width(), size.height(),
                                       AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) return false;
    // B, G, R, A bytes are the 0xAARRGGBB words of the picture on this byte order.
    uint8_t* planes[4] = {out.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(out.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0) return false;
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA)) {
      // A background is opaque whatever the file carries.
      for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) row[x] |= 0xFF000000u;
      }
    }
    av_frame_unref(file_.frame.get());
    return true;
  }

  tivro::FfmpegVideoFile file_;
  std::unique_ptr<SwsContext, tivro::SwsFreer> scaler_;
  bool draining_ = false;
  QSize size_;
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
  return int(std::clamp<qint64>(den * 1000 / num, 8, 100));
}

std::unique_ptr<VideoReader> OpenVideoFile(const QString& path) {
  std::optional<tivro::FfmpegVideoFile> file = tivro::openFfmpegVideoFile(path, /*threaded=*/true);
  if (!file || file->decoder->width <= 0 || file->decoder->height <= 0) return nullptr;
  return std::make_unique<FfmpegVideoReader>(std::move(*file));
}

bool VideoFrameSources::open(const QString& path, Source& source) {
  std::unique_ptr<VideoReader> reader = opener_ ? opener_(path) : nullptr;
  if (!reader || reader->size().isEmpty()) return false;
  source.rate = reader->rate();
  if (!valid(source.rate)) source.rate = {30, 1};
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
  if (source.serial != 0 && (nowUs - source.lastFrameUs) / 1000 < interval) return frameOf(source);
  if (decode(source, nowUs)) return frameOf(source);
  // The end of the file, or a frame that would not decode: from the beginning, in this call.
  source.reader.reset();
  if (!open(path, source)) return frameOf(source);
  decode(source, nowUs);
  return frameOf(source);
}

}  // namespace tivro_vovazovor_engine
