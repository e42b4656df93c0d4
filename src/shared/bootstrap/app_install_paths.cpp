/*
 * Derives the install paths from one data folder as plain text, creating nothing on disk. The
 * resolver awaits that folder and hands it to inFolder.
 */
#include "shared/bootstrap/app_install_paths.h"

#include <QDir>

namespace tivro {

AppInstallPaths AppInstallPaths::inFolder(const QString& dataFolder) {
  // One clean absolute form, so "/srv/a/../b/" becomes "/srv/b". Bootstrap compares these paths as
  // text to recognise the data folder.
  const QString root = QDir::cleanPath(QDir(dataFolder).absolutePath());
  const auto in = [&root](const char* relative) { return root + QLatin1Char('/') + QLatin1String(relative); };
  return {
      .supportDirectoryPath = root,
      .databasePath = in("tivro.db"),
      .mediaDirectoryPath = in("media"),
      .imagesDirectoryPath = in("media/images"),
      .videosDirectoryPath = in("media/videos"),
      .bootstrapDirectoryPath = in(".bootstrap"),
      .seedInstallMarkerPath = in(".bootstrap/seed_install.json"),
  };
}

QStringList AppInstallPaths::requiredDirectoryPaths() const {
  // Bootstrap relies on the data folder being first, to restrict it before filling it.
  return {supportDirectoryPath, mediaDirectoryPath, imagesDirectoryPath, videosDirectoryPath, bootstrapDirectoryPath};
}

AppInstallPathsResolver::AppInstallPathsResolver(std::shared_ptr<const AppDataDir> dataDir)
    : dataDir_(std::move(dataDir)) {}

QCoro::Task<AppInstallPaths> AppInstallPathsResolver::resolve() const {
  co_return AppInstallPaths::inFolder(co_await dataDir_->supportDirectoryPath());
}

}  // namespace tivro
