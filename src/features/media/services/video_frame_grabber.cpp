#include "features/media/services/video_frame_grabber.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

#include "features/media/services/local_media_file.h"
#include "platform/log/log.h"

namespace tivro {

namespace {

// A broken file must not keep a worker busy for long: give up after this many packets.
constexpr int kMaxPacketsRead = 2000;

struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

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
    target = target.scaled(bounds, Qt::KeepAspectRatio);
  }
  if (target.isEmpty()) return {};
  std::unique_ptr<SwsContext, ScalerFreer> scaler(sws_getContext(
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
  const std::optional<QString> file = localMediaFilePath(videoPath);
  if (!file || bounds.isEmpty()) return std::nullopt;

  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* rawFormat = nullptr;
  const QByteArray utf8 = file->toUtf8();
  const int opened = avformat_open_input(&rawFormat, utf8.constData(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return std::nullopt;
  std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return std::nullopt;

  const AVCodec* codec = nullptr;
  const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (streamIndex < 0 || !codec) return std::nullopt;
  AVStream* stream = format->streams[streamIndex];
  std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) {
    return std::nullopt;
  }
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::nullopt;

  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  if (!packet || !frame) return std::nullopt;
  const AVRational sampleAspect = av_guess_sample_aspect_ratio(format.get(), stream, nullptr);

  auto receive = [&]() -> std::optional<QImage> {
    if (avcodec_receive_frame(decoder.get(), frame.get()) != 0) return std::nullopt;
    QImage image = convert(*frame, sampleAspect, bounds);
    if (image.isNull()) return std::nullopt;
    return image;
  };

  for (int read = 0; read < kMaxPacketsRead; ++read) {
    if (av_read_frame(format.get(), packet.get()) < 0) break;
    const bool ours = packet->stream_index == streamIndex;
    const int sent = ours ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
    av_packet_unref(packet.get());
    if (!ours || sent < 0) continue;
    if (auto image = receive()) return image;
  }
  // Decoders that hold pictures back give them up when drained.
  avcodec_send_packet(decoder.get(), nullptr);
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
