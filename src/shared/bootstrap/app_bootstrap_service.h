#pragma once
// The first boot step: makes the data folder and its required folders, seeds a fresh
// installation from the seed bundle (a starting database and media files) and writes the install
// marker. Missing or unreadable seed content is only logged; failing to create a folder, copy a
// file or write the marker fails the step.
#include "platform/async/clock.h"
#include "shared/bootstrap/app_install_paths.h"
#include "shared/bootstrap/packaged_seed_bundle_locator.h"

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace tivro {

struct AppBootstrapResult {
  AppInstallPaths paths;
  bool libraryExisted = false;  // the database file was there before this start
};

using BootstrapLog = std::function<void(const QString& message)>;

// Writes each message as one line of the developer log.
BootstrapLog developerLog();

class AppBootstrapService {
 public:
  AppBootstrapService(std::shared_ptr<const AppInstallPathsResolver> resolver =
                          std::make_shared<AppInstallPathsResolver>(),
                      std::shared_ptr<const PackagedSeedBundleLocator> locator =
                          std::make_shared<PackagedSeedBundleLocator>(),
                      BootstrapLog log = developerLog(), std::shared_ptr<Clock> clock = systemClock());

  QCoro::Task<AppBootstrapResult> bootstrap() const;

 private:
  bool installSeedDatabase(const PackagedSeedBundleDiscoveryResult& found, const AppInstallPaths& paths) const;
  QStringList installSeedMedia(const PackagedSeedBundleDiscoveryResult& found, const AppInstallPaths& paths) const;
  void writeMarker(const AppInstallPaths& paths, const SeedBundleManifest& manifest, bool databaseInstalled,
                   const QStringList& mediaIds) const;

  std::shared_ptr<const AppInstallPathsResolver> resolver_;
  std::shared_ptr<const PackagedSeedBundleLocator> locator_;
  BootstrapLog log_;
  std::shared_ptr<Clock> clock_;
};

}  // namespace tivro
