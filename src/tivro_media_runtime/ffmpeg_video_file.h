#pragma once
// The one way this program opens a media file with FFmpeg: a local regular file the program
// checked (localMediaFilePath), with no protocol but "file" (so a crafted container cannot reach
// the network or other files); for a video, its best video stream and a decoder for it.
#include <QString>
#include <memory>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace tivro::media_runtime {

struct AvFormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct AvCodecFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct AvFrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct AvPacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

struct FfmpegVideoFile {
  std::unique_ptr<AVFormatContext, AvFormatCloser> format;
  std::unique_ptr<AVCodecContext, AvCodecFreer> decoder;
  std::unique_ptr<AVPacket, AvPacketFreer> packet;
  std::unique_ptr<AVFrame, AvFrameFreer> frame;
  int streamIndex = -1;
  AVStream* stream() const { return format->streams[streamIndex]; }
};

// The container of the file, its streams read; none when FFmpeg cannot read it.
std::unique_ptr<AVFormatContext, AvFormatCloser> openFfmpegFile(const QString& path);

// `threaded`: the decoder uses its own threads (frame and slice), for playing rather than one
// still. None when the file holds no decodable video.
std::optional<FfmpegVideoFile> openFfmpegVideoFile(const QString& path, bool threaded = false);

}  // namespace tivro::media_runtime
