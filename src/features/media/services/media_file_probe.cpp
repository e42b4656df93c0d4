#include "features/media/services/media_file_probe.h"

#include "features/media/services/ffmpeg_video_file.h"

namespace tivro {
namespace {

// Microseconds to whole milliseconds, rounded; none for an unknown or empty time.
std::optional<qint64> millisecondsOf(int64_t microseconds) {
  if (microseconds == AV_NOPTS_VALUE || microseconds <= 0) return std::nullopt;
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
    const int64_t us = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000000});
    if (longest == AV_NOPTS_VALUE || us > longest) longest = us;
  }
  return millisecondsOf(longest);
}

}  // namespace

std::optional<MediaFileFacts> probeMediaFile(const QString& path) {
  const std::unique_ptr<AVFormatContext, AvFormatCloser> format = openFfmpegFile(path);
  if (!format) return std::nullopt;
  MediaFileFacts facts{.durationMs = durationOf(*format)};
  const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video >= 0) {
    const AVStream* stream = format->streams[video];
    const AVCodecParameters* codec = stream->codecpar;
    if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && codec->width > 0 && codec->height > 0) {
      facts.widthPx = codec->width;
      facts.heightPx = codec->height;
    }
  }
  return facts;
}

}  // namespace tivro
