#include "features/media/services/media_storage.h"

#include <QDir>
#include <stdexcept>

#include "shared/bootstrap/app_data_dir.h"

namespace tivro {

QString sanitizeMediaStem(const QString& stem) {
  QString out;
  bool lastUnderscore = false;
  for (const QChar c : stem.trimmed()) {
    const char16_t u = c.unicode();
    const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-';
    if (allowed) {
      out += c;
      lastUnderscore = false;
    } else if (!lastUnderscore) {
      out += u'_';
      lastUnderscore = true;
    }
  }
  while (out.startsWith(u'_')) out.remove(0, 1);
  while (out.endsWith(u'_')) out.chop(1);
  return out.isEmpty() ? QStringLiteral("media") : out;
}

QString mediaFolderName(MediaItemType type) {
  switch (type) {
    case MediaItemType::video: return QStringLiteral("videos");
    case MediaItemType::audio: return QStringLiteral("audio");
    case MediaItemType::image: break;
  }
  return QStringLiteral("images");
}

QCoro::Task<QString> MediaStorageService::mediaRootDirectory() {
  QString data = dataFolder_;
  if (data.isEmpty()) {
    const AppDataDir dataDir;
    QCoro::Task<QString> resolving = dataDir.supportDirectoryPath();
    data = co_await std::move(resolving);
  }
  const QString root = QDir(data).filePath(QStringLiteral("media"));
  if (!QDir().mkpath(root)) throw std::runtime_error("Cannot create the media folder " + root.toStdString());
  co_return root;
}

}  // namespace tivro
