/*
 * Checks the path first and the media runtime second, then hands the canonical path to the
 * runtime; either check failing gives none.
 */
#include "platform/media/media_file_probe.h"

#include "platform/media/local_media_file.h"
#include "platform/modules/media_runtime.h"

namespace tivro {

std::optional<MediaFileFacts> probeMediaFile(const QString& path) {
  const std::optional<QString> file = localMediaFilePath(path);
  if (!file) return std::nullopt;
  MediaRuntime* runtime = loadMediaRuntime().runtime;
  if (!runtime) return std::nullopt;
  return runtime->probe(*file);
}

}  // namespace tivro
