/*
 * Resolves the path to a local file first and asks the loaded runtime second, so a rejected path
 * never starts a module load here.
 */
#include "features/media/services/media_file_probe.h"

#include "features/media/services/local_media_file.h"
#include "features/media/services/media_runtime.h"

namespace tivro {

std::optional<MediaFileFacts> probeMediaFile(const QString& path) {
  const std::optional<QString> file = localMediaFilePath(path);
  if (!file) return std::nullopt;
  MediaRuntime* runtime = loadMediaRuntime().runtime;
  if (!runtime) return std::nullopt;
  return runtime->probe(*file);
}

}  // namespace tivro
