#include "platform/media/local_media_file.h"

#include <QDir>
#include <QFileInfo>

namespace tivro {

std::optional<QString> localMediaFilePath(const QString& path) {
  const QString trimmed = path.trimmed();
  if (trimmed.isEmpty() || !QDir::isAbsolutePath(trimmed)) return std::nullopt;
  const QFileInfo info(trimmed);
  // QFileInfo follows links, so a link to a pipe or a device is refused as well.
  if (!info.exists() || !info.isFile()) return std::nullopt;
  const QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty()) return std::nullopt;
  return canonical;
}

}  // namespace tivro
