/*
 * Fetches a still from the media runtime and stores it as a PNG. Bounds and path are checked
 * before the runtime is loaded. The picture is written through QSaveFile, which uses a temporary
 * file and puts it in place on commit.
 */
#include "features/media/services/video_frame_grabber.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/media/local_media_file.h"
#include "platform/modules/media_runtime.h"
#include "platform/log/log.h"

namespace tivro {

std::optional<QImage> grabFirstVideoFrame(const QString& videoPath, QSize bounds) {
  if (bounds.isEmpty()) return std::nullopt;
  const std::optional<QString> file = localMediaFilePath(videoPath);
  if (!file) return std::nullopt;
  MediaRuntime* runtime = loadMediaRuntime().runtime;
  if (!runtime) return std::nullopt;
  return runtime->firstVideoFrame(*file, bounds);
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
  // Until this succeeds, an earlier thumbnail at the path stays as it was.
  return out.commit();
}

}  // namespace tivro
