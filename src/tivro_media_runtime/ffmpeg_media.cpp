/*
 * Reads media files with FFmpeg in three ways: one still fitted into given bounds, facts about the
 * streams, or a video decoded picture by picture. Both decoding paths feed packets of the chosen
 * stream to the decoder, take frames out when it has them, and send a null packet to drain the
 * pictures it still holds. Stills are corrected for non-square pixels, while playing frames keep
 * their decoded size. Failures come back as empty results or false.
 */
#include "tivro_media_runtime/ffmpeg_media.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "tivro_media_runtime/ffmpeg_video_file.h"

namespace tivro::media_runtime {
namespace {

// A broken file must not keep a worker busy for long: a still gives up after this many packets,
// and so does one frame of a playing video.
constexpr int kMaxPacketsRead = 2000;
constexpr int kMaxPacketsPerFrame = 512;

// The size with square pixels, reached by changing the width alone: 720 × 576 with a 16:15 aspect
// becomes 768 × 576. An unknown aspect, with a zero part, leaves the size as it is.
QSize displaySize(const AVFrame& frame, AVRational sampleAspect) {
  QSize size(frame.width, frame.height);
  if (sampleAspect.num > 0 && sampleAspect.den > 0 && sampleAspect.num != sampleAspect.den) {
    size.setWidth(int(double(frame.width) * sampleAspect.num / sampleAspect.den + 0.5));
  }
  return size;
}

QImage convertStill(const AVFrame& frame, AVRational sampleAspect, QSize bounds) {
  QSize target = displaySize(frame, sampleAspect);
  // Pictures are only ever made smaller: 1920 × 1080 in bounds of 320 × 320 becomes 320 × 180, and
  // one that already fits keeps its size.
  if (target.width() > bounds.width() || target.height() > bounds.height()) {
    // A very long strip keeps at least one row or column.
    target = target.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  }
  if (target.isEmpty()) return {};
  std::unique_ptr<SwsContext, SwsFreer> scaler(sws_getContext(
      frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), target.width(),
      target.height(), AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!scaler) return {};
  QImage image(target, QImage::Format_RGBA8888);
  if (image.isNull()) return {};
  // RGBA is a packed format, so only the first plane is used, and the scaler writes straight into
  // the image's own memory.
  uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
  int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
  if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0) {
    return {};
  }
  return image;
}

// Microseconds to whole milliseconds, rounded; none for an unknown or empty time.
std::optional<qint64> millisecondsOf(int64_t microseconds) {
  if (microseconds == AV_NOPTS_VALUE || microseconds <= 0) return std::nullopt;
  // 1500 gives 2 ms, while 499 rounds to 0 and so counts as no duration.
  const qint64 ms = (microseconds + 500) / 1000;
  return ms > 0 ? std::optional(ms) : std::nullopt;
}

std::optional<qint64> durationOf(const AVFormatContext& format) {
  if (const std::optional<qint64> whole = millisecondsOf(format.duration)) return whole;
  // Some containers give the time per stream only: the longest one.
  int64_t longest = AV_NOPTS_VALUE;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVStream* stream = format.streams[i];
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0) continue;
    // Streams count in their own time bases, so their lengths compare only after conversion:
    // 900000 ticks of 1/90000 s are 10000000 microseconds.
    const int64_t us = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000000});
    if (longest == AV_NOPTS_VALUE || us > longest) longest = us;
  }
  return millisecondsOf(longest);
}

// A forward-only reader: each readFrame goes on from where the previous one left the file and the
// decoder.
class FfmpegDecodedVideo final : public DecodedVideo {
 public:
  explicit FfmpegDecodedVideo(FfmpegVideoFile file) : file_(std::move(file)) {
    // This is the size known at opening. convert goes by each frame's own size, so a stream that
    // changes size midway gives images that differ from size().
    size_ = QSize(file_.decoder->width, file_.decoder->height);
    const AVStream* stream = file_.stream();
    average_ = {stream->avg_frame_rate.num, stream->avg_frame_rate.den};
    base_ = {stream->r_frame_rate.num, stream->r_frame_rate.den};
  }

  QSize size() const override { return size_; }
  FrameRational averageRate() const override { return average_; }
  FrameRational baseRate() const override { return base_; }

  // Asks the decoder for a finished frame first and reads another packet only when it wants input,
  // since one packet can yield no frame or several. False can mean the end, a decoding error, a
  // failed conversion or the packet limit.
  bool readFrame(QImage& out) override {
    for (int packets = 0; packets < kMaxPacketsPerFrame; ++packets) {
      const int received = avcodec_receive_frame(file_.decoder.get(), file_.frame.get());
      if (received == 0) return convert(out);
      // Once draining, no more input will come, so any answer other than a frame is final.
      if (received != AVERROR(EAGAIN) || draining_) return false;
      AVPacket* packet = file_.packet.get();
      // A read error is handled like the end of the file, so pictures already in the decoder still
      // come out.
      if (av_read_frame(file_.format.get(), packet) < 0) {
        // The end: the decoder gives up the pictures it still holds.
        draining_ = true;
        avcodec_send_packet(file_.decoder.get(), nullptr);
        continue;
      }
      // Packets of other streams, such as sound, are dropped but still count towards the limit.
      if (packet->stream_index == file_.streamIndex) avcodec_send_packet(file_.decoder.get(), packet);
      // The decoder holds its own reference to what it accepted, so the packet is released here
      // whether it was sent or not.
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
    // A caller that passes the same image again saves an allocation per frame. If that image is
    // still shared, bits() detaches it first, so the other holder's picture is not overwritten.
    if (out.size() != size || out.format() != QImage::Format_RGB32) out = QImage(size, QImage::Format_RGB32);
    if (out.isNull()) return false;
    // The call either returns the old context or frees it and makes a new one, so the pointer must
    // give up ownership first, or the context would be freed twice.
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
        // Sets the top byte to 255 and leaves the colour alone: 0x40112233 becomes 0xFF112233.
        for (int x = 0; x < out.width(); ++x) row[x] |= 0xFF000000u;
      }
    }
    av_frame_unref(file_.frame.get());
    return true;
  }

  FfmpegVideoFile file_;
  std::unique_ptr<SwsContext, SwsFreer> scaler_;
  // Set at the end of the file and not reset, so an instance plays its file once.
  bool draining_ = false;
  QSize size_;
  FrameRational average_;
  FrameRational base_;
};

}  // namespace

std::optional<QImage> firstVideoFrame(const QString& file, QSize bounds) {
  if (bounds.isEmpty()) return std::nullopt;
  std::optional<FfmpegVideoFile> video = openFfmpegVideoFile(file);
  if (!video) return std::nullopt;
  // These are borrowed pointers; `video` owns the objects and must outlive their use, including
  // inside `receive`.
  AVFormatContext* format = video->format.get();
  AVCodecContext* decoder = video->decoder.get();
  AVPacket* packet = video->packet.get();
  AVFrame* frame = video->frame.get();
  const int streamIndex = video->streamIndex;
  const AVRational sampleAspect = av_guess_sample_aspect_ratio(format, video->stream(), nullptr);

  // A decoder that needs more input and a frame that fails to convert both give none, so the loop
  // below simply reads on.
  auto receive = [&]() -> std::optional<QImage> {
    if (avcodec_receive_frame(decoder, frame) != 0) return std::nullopt;
    QImage image = convertStill(*frame, sampleAspect, bounds);
    if (image.isNull()) return std::nullopt;
    return image;
  };

  for (int read = 0; read < kMaxPacketsRead; ++read) {
    if (av_read_frame(format, packet) < 0) break;
    const bool ours = packet->stream_index == streamIndex;
    // A packet the decoder rejects is skipped, so damage at the start of a file does not end the
    // search for a picture.
    const int sent = ours ? avcodec_send_packet(decoder, packet) : 0;
    av_packet_unref(packet);
    if (!ours || sent < 0) continue;
    if (auto image = receive()) return image;
  }
  // Decoders that hold pictures back give them up when drained.
  avcodec_send_packet(decoder, nullptr);
  return receive();
}

// Opens no decoder of its own, so a file can give facts even when its video could not be decoded.
std::optional<MediaFileFacts> probe(const QString& file) {
  const std::unique_ptr<AVFormatContext, AvFormatCloser> format = openFfmpegFile(file);
  if (!format) return std::nullopt;
  MediaFileFacts facts{.durationMs = durationOf(*format)};
  const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video >= 0) {
    const AVStream* stream = format->streams[video];
    const AVCodecParameters* codec = stream->codecpar;
    // An attached picture is cover art, as in a music file, so such a file gets a duration but no
    // picture size.
    if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && codec->width > 0 && codec->height > 0) {
      facts.widthPx = codec->width;
      facts.heightPx = codec->height;
    }
  }
  return facts;
}

std::optional<VideoStreamFacts> videoStreamFacts(const QString& file) {
  std::optional<FfmpegVideoFile> video = openFfmpegVideoFile(file);
  if (!video) return std::nullopt;
  const AVStream* stream = video->stream();
  VideoStreamFacts facts{.width = std::max(0, stream->codecpar->width), .height = std::max(0, stream->codecpar->height)};
  AVRational rate = stream->avg_frame_rate;
  // The average rate comes first and the base rate stands in when it is unknown; with neither,
  // frameRate keeps its default. 30000/1001 gives about 29.97.
  if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) facts.frameRate = double(rate.num) / double(rate.den);
  return facts;
}

std::unique_ptr<DecodedVideo> openVideo(const QString& file, bool threaded) {
  std::optional<FfmpegVideoFile> video = openFfmpegVideoFile(file, threaded);
  if (!video) return nullptr;
  return std::make_unique<FfmpegDecodedVideo>(std::move(*video));
}

}  // namespace tivro::media_runtime
