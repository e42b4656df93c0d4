/*
 * Prepares the data folder at program start in one coroutine: it resolves the paths, looks for a
 * seed bundle, creates missing folders, then branches on whether the database file exists. An
 * existing library gets at most a new marker. A fresh one gets the seed database, then the media,
 * then a marker recording both. Errors that must stop the start are thrown as std::runtime_error
 * and reach whoever awaits the task.
 */
#include "shared/bootstrap/app_bootstrap_service.h"

#include "platform/fs/atomic_file.h"
#include "platform/log/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace tivro {
namespace {

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// mkpath also makes missing parents and succeeds when the folder is already there, so repeated
// calls for one folder do no harm.
void makeFolder(const QString& path) {
  if (!QDir().mkpath(path)) fail(QStringLiteral("Could not create the folder %1").arg(path));
}

// The data folder holds the user's whole library: only its owner may enter it.
void restrictToOwner(const QString& folder) {
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

BootstrapLog developerLog() {
  // Without noquote the stream would put quotes around the text and escape characters in it.
  return [](const QString& message) { qCInfo(lcDiagnostics).noquote() << message; };
}

AppBootstrapService::AppBootstrapService(std::shared_ptr<const AppInstallPathsResolver> resolver,
                                         std::shared_ptr<const PackagedSeedBundleLocator> locator, BootstrapLog log,
                                         std::shared_ptr<Clock> clock)
    : resolver_(std::move(resolver)), locator_(std::move(locator)), log_(std::move(log)), clock_(std::move(clock)) {}

// The service must outlive the returned task, because the body uses its members after each
// co_await.
QCoro::Task<AppBootstrapResult> AppBootstrapService::bootstrap() const {
  const AppInstallPaths paths = co_await resolver_->resolve();
  log_(QStringLiteral("Resolved app-support root: ") + paths.supportDirectoryPath);

  const PackagedSeedBundleDiscoveryResult found = co_await locator_->locate();
  // The defaults only fill the marker. found.manifest itself stays empty, so the install steps
  // below still see that there is no bundle.
  const SeedBundleManifest manifest = found.manifest.value_or(SeedBundleManifest::defaults());
  log_(QStringLiteral("Packaged seed search: ") + found.searchedRootPaths.join(QStringLiteral(", ")));
  if (!found.rootPath || !found.manifest) {
    log_(QStringLiteral("No packaged seed bundle found, continuing without seeded assets."));
    if (found.parseError) log_(QStringLiteral("Packaged seed manifest could not be parsed: ") + *found.parseError);
  } else {
    log_(QStringLiteral("Packaged seed bundle found at ") + *found.rootPath);
  }

  int createdDirs = 0;
  // The data folder comes first in this list, so it is closed to others before anything is created
  // inside it. A folder that already exists keeps its permissions.
  for (const QString& folder : paths.requiredDirectoryPaths()) {
    if (QFileInfo(folder).isDir()) continue;
    makeFolder(folder);
    if (folder == paths.supportDirectoryPath) restrictToOwner(folder);
    ++createdDirs;
  }

  // Must be read before seeding, since installSeedDatabase may create this very file.
  const bool dbExists = QFileInfo::exists(paths.databasePath);
  const bool markerExists = QFileInfo::exists(paths.seedInstallMarkerPath);
  log_(QStringLiteral("Bootstrap decision: dbExists=%1 markerExists=%2 createdDirs=%3")
           .arg(flag(dbExists), flag(markerExists))
           .arg(createdDirs));

  if (dbExists) {
    // For example, a library whose videos folder is gone gives createdDirs=1, so the marker is
    // written again even if it exists. It carries false and no ids because this run seeded
    // nothing.
    if (createdDirs > 0 || !markerExists) {
      writeMarker(paths, manifest, false, {});
      log_(QStringLiteral("Existing install repaired: markerWritten=true"));
    } else {
      log_(QStringLiteral("Existing install detected, bootstrap skipped."));
    }
    co_return AppBootstrapResult{paths, true};
  }

  const bool dbSeed = installSeedDatabase(found, paths);
  const QStringList mediaIds = installSeedMedia(found, paths);
  // Written last, so a copy that throws leaves no new marker claiming a finished installation.
  writeMarker(paths, manifest, dbSeed, mediaIds);
  log_(QStringLiteral("Fresh install bootstrap complete: dbSeed=%1 mediaInstalled=%2")
           .arg(flag(dbSeed))
           .arg(mediaIds.size()));
  co_return AppBootstrapResult{paths, false};
}

// True only when this call copied the database. A missing, null or blank path in the manifest
// means that the bundle brings none, which is not logged.
bool AppBootstrapService::installSeedDatabase(const PackagedSeedBundleDiscoveryResult& found,
                                              const AppInstallPaths& paths) const {
  if (!found.rootPath || !found.manifest) return false;
  const QString relative = found.manifest->databaseAssetPath.value_or(QString()).trimmed();
  if (relative.isEmpty()) return false;
  const auto source = joinContainedPath(*found.rootPath, relative);
  if (!source) {
    log_(QStringLiteral("Packaged seed database path rejected: ") + relative);
    return false;
  }
  if (!QFileInfo::exists(*source)) {
    log_(QStringLiteral("Packaged seed database missing: ") + *source);
    return false;
  }
  // QFile::copy refuses to overwrite, so without this check an existing database would end in the
  // exception below.
  if (QFileInfo::exists(paths.databasePath)) return false;
  if (!QFile::copy(*source, paths.databasePath)) fail(QStringLiteral("Could not copy the seed database to %1").arg(paths.databasePath));
  // QFile::copy carries the source's permissions over, and a read-only seed file would otherwise
  // give a database that cannot be written.
  QFile::setPermissions(paths.databasePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

// Returns the ids copied by this call. Assets that are skipped, for whatever reason, are left out,
// and one bad entry does not stop the others.
QStringList AppBootstrapService::installSeedMedia(const PackagedSeedBundleDiscoveryResult& found,
                                                  const AppInstallPaths& paths) const {
  QStringList installed;
  if (!found.rootPath || !found.manifest) return installed;
  for (const SeedMediaAsset& asset : found.manifest->mediaAssets) {
    const QString assetPath = asset.assetPath.trimmed();
    if (assetPath.isEmpty()) continue;
    const auto source = joinContainedPath(*found.rootPath, assetPath);
    // The source is joined to the bundle root and the destination to the data folder, so each has
    // its own check.
    const auto destination = joinContainedPath(paths.supportDirectoryPath, asset.relativeInstallPath);
    if (!source || !destination) {
      log_(QStringLiteral("Packaged seed media path rejected: ") + asset.id);
      continue;
    }
    if (!QFileInfo::exists(*source)) {
      log_(QStringLiteral("Packaged seed media missing: ") + *source);
      continue;
    }
    // A file already in place is kept. If two assets name the same destination, the first one wins
    // and the second id is not reported.
    if (QFileInfo::exists(*destination)) continue;
    makeFolder(QFileInfo(*destination).path());
    if (!QFile::copy(*source, *destination)) fail(QStringLiteral("Could not copy the seed media file to %1").arg(*destination));
    installed << asset.id;
  }
  return installed;
}

void AppBootstrapService::writeMarker(const AppInstallPaths& paths, const SeedBundleManifest& manifest,
                                      bool databaseInstalled, const QStringList& mediaIds) const {
  makeFolder(QFileInfo(paths.seedInstallMarkerPath).path());
  // The clock counts microseconds and the marker milliseconds: 5,000,999 becomes 5,000, the rest
  // being cut off.
  const SeedInstallStatus status{
      .installedAt = clock_->nowUs() / 1000,
      .seedVersion = manifest.seedVersion,
      .appSchemaVersion = manifest.appSchemaVersion,
      .databaseSeedInstalled = databaseInstalled,
      .installedMediaAssetIds = mediaIds,
      .bundledBibleAssetPath = manifest.bundledBibleAssetPath,
  };
  const nlohmann::ordered_json marker{{"manifest", manifest.toJson()}, {"installStatus", status.toJson()}};
  const AtomicWriteResult written = writeFileAtomically(paths.seedInstallMarkerPath, QByteArray::fromStdString(marker.dump(2)));
  if (!written.ok) fail(QStringLiteral("Could not write %1: %2").arg(paths.seedInstallMarkerPath, written.error));
}

}  // namespace tivro
