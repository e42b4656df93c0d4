#include "features/media/services/video_frame_grabber.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

#include "features/media/services/ffmpeg_video_file.h"
#include "platform/log/log.h"

namespace tivro {

namespace {

// A broken file must not keep a worker busy for long: give up after this many packets.
constexpr int kMaxPacketsRead = 2000;

QSize displaySize(const AVFrame& frame, AVRational sampleAspect) {
  QSize size(frame.width, frame.height);
  if (sampleAspect.num > 0 && sampleAspect.den > 0 && sampleAspect.num != sampleAspect.den) {
    size.setWidth(int(double(frame.width) * sampleAspect.num / sampleAspect.den + 0.5));
  }
  return size;
}

QImage convert(const AVFrame& frame, AVRational sampleAspect, QSize bounds) {
  QSize target = displaySize(frame, sampleAspect);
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
  uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
  int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
  if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0) {
    return {};
  }
  return image;
}

}  // namespace

std::optional<QImage> grabFirstVideoFrame(const QString& videoPath, QSize bounds) {
  if (bounds.isEmpty()) return std::nullopt;
  std::optional<FfmpegVideoFile> video = openFfmpegVideoFile(videoPath);
  if (!video) return std::nullopt;
  AVFormatContext* format = video->format.get();
  AVCodecContext* decoder = video->decoder.get();
  AVPacket* packet = video->packet.get();
  AVFrame* frame = video->frame.get();
  const int streamIndex = video->streamIndex;
  const AVRational sampleAspect = av_guess_sample_aspect_ratio(format, video->stream(), nullptr);

  auto receive = [&]() -> std::optional<QImage> {
    if (avcodec_receive_frame(decoder, frame) != 0) return std::nullopt;
    QImage image = convert(*frame, sampleAspect, bounds);
    if (image.isNull()) return std::nullopt;
    return image;
  };

  for (int read = 0; read < kMaxPacketsRead; ++read) {
    if (av_read_frame(format, packet) < 0) break;
    const bool ours = packet->stream_index == streamIndex;
    const int sent = ours ? avcodec_send_packet(decoder, packet) : 0;
    av_packet_unref(packet);
    if (!ours || sent < 0) continue;
    if (auto image = receive()) return image;
  }
  // Decoders that hold pictures back give them up when drained.
  avcodec_send_packet(decoder, nullptr);
  return receive();
}

bool writeVideoThumbnailPng(const QString& videoPath, const QString& outputPath) {
  const std::optional<QImage> image = grabFirstVideoFrame(videoPath);
  if (!image) {
    logWarning(u"video.thumbnailFailed", {{"reason", "no picture"}});
    return false;
  }
  if (!QDir().mkpath(QFileInfo(outputPath).absolutePath())) return false;
  QSaveFile out(outputPath);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (!image->save(&out, "PNG")) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace tivro
