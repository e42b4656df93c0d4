#pragma once
// The fixed paths inside the data folder.
#include "shared/bootstrap/app_data_dir.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

namespace tivro {

struct AppInstallPaths {
  QString supportDirectoryPath;
  QString databasePath;
  QString mediaDirectoryPath;
  QString imagesDirectoryPath;
  QString videosDirectoryPath;
  QString bootstrapDirectoryPath;
  QString seedInstallMarkerPath;

  static AppInstallPaths inFolder(const QString& dataFolder);
  // In creation order: the data folder, media, media/images, media/videos, .bootstrap.
  QStringList requiredDirectoryPaths() const;

  bool operator==(const AppInstallPaths&) const = default;
};

class AppInstallPathsResolver {
 public:
  explicit AppInstallPathsResolver(std::shared_ptr<const AppDataDir> dataDir = std::make_shared<AppDataDir>());
  virtual ~AppInstallPathsResolver() = default;
  virtual QCoro::Task<AppInstallPaths> resolve() const;

 private:
  std::shared_ptr<const AppDataDir> dataDir_;
};

}  // namespace tivro
