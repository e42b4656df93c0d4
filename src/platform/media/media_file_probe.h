#pragma once
// What FFmpeg reads from a video or audio file's header: its playing time and, for a video, the
// size of its pictures. Reads only; nothing is decoded.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tivro {

struct MediaFileFacts {
  std::optional<qint64> durationMs{};  // none when the file does not say, or says zero
  std::optional<qint64> widthPx{};     // of the main video stream; none without one (a cover picture
  std::optional<qint64> heightPx{};    // of an audio file does not count)
  bool operator==(const MediaFileFacts&) const = default;
};

// None when the path is not a local file, FFmpeg cannot read it or the media runtime is missing.
// Blocking: call it on a worker.
std::optional<MediaFileFacts> probeMediaFile(const QString& path);

}  // namespace tivro
