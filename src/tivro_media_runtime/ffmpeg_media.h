#pragma once
// The runtime's FFmpeg readers: stills, probes and decoded videos.
#include "platform/modules/media_runtime.h"

namespace tivro::media_runtime {

std::optional<QImage> firstVideoFrame(const QString& file, QSize bounds);
std::optional<MediaFileFacts> probe(const QString& file);
std::optional<VideoStreamFacts> videoStreamFacts(const QString& file);
std::unique_ptr<DecodedVideo> openVideo(const QString& file, bool threaded);

}  // namespace tivro::media_runtime
