/*
 * Opens a media file in stages: container, best video stream, decoder, then the packet and frame
 * that reading reuses. Each stage hands its result to an owning pointer, so a return at any point
 * releases what earlier stages opened.
 */
#include "tivro_media_runtime/ffmpeg_video_file.h"

namespace tivro::media_runtime {

std::unique_ptr<AVFormatContext, AvFormatCloser> openFfmpegFile(const QString& path) {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* rawFormat = nullptr;
  const QByteArray utf8 = path.toUtf8();
  const int opened = avformat_open_input(&rawFormat, utf8.constData(), nullptr, &options);
  // Opening leaves the options it did not use in the dictionary, so it is freed on success and on
  // failure.
  av_dict_free(&options);
  // A failed open frees the context itself, so nothing is left to close here.
  if (opened < 0) return nullptr;
  std::unique_ptr<AVFormatContext, AvFormatCloser> format(rawFormat);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return nullptr;
  return format;
}

std::optional<FfmpegVideoFile> openFfmpegVideoFile(const QString& path, bool threaded) {
  FfmpegVideoFile video;
  video.format = openFfmpegFile(path);
  if (!video.format) return std::nullopt;
  const AVCodec* codec = nullptr;
  video.streamIndex = av_find_best_stream(video.format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (video.streamIndex < 0 || !codec) return std::nullopt;
  video.decoder.reset(avcodec_alloc_context3(codec));
  // Copies the stream's size, format and codec setup data, which many decoders need before they
  // are opened.
  if (!video.decoder || avcodec_parameters_to_context(video.decoder.get(), video.stream()->codecpar) < 0) {
    return std::nullopt;
  }
  // Threading has to be chosen before avcodec_open2, which sets up the threads.
  if (threaded) {
    video.decoder->thread_count = 0;  // as many as the machine has
    video.decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  }
  if (avcodec_open2(video.decoder.get(), codec, nullptr) < 0) return std::nullopt;
  video.packet.reset(av_packet_alloc());
  video.frame.reset(av_frame_alloc());
  if (!video.packet || !video.frame) return std::nullopt;
  return video;
}

}  // namespace tivro::media_runtime
