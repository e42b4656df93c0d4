/*
 * Searches an ordered list of root folders for a manifest.json and returns the first one that can
 * be read and parsed. A root that fails leaves its reason in the result and the search moves on.
 */
#include "shared/bootstrap/packaged_seed_bundle_locator.h"

#include "platform/state/stored_read.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivro {

PackagedSeedBundleLocator::PackagedSeedBundleLocator(QString executableFolder) {
  if (executableFolder.isEmpty()) executableFolder = QCoreApplication::applicationDirPath();
  // For an executable in /opt/x/bin these are /opt/x/bin/data/seed and /opt/x/share/tivro/seed.
  roots_ = {QDir::cleanPath(executableFolder + QStringLiteral("/data/seed")),
            QDir::cleanPath(executableFolder + QStringLiteral("/../share/tivro/seed"))};
}

PackagedSeedBundleLocator::PackagedSeedBundleLocator(QStringList candidateRoots) : roots_(std::move(candidateRoots)) {}

QCoro::Task<PackagedSeedBundleDiscoveryResult> PackagedSeedBundleLocator::locate() const {
  // Lists the roots as configured, including those after a hit that were not tried.
  PackagedSeedBundleDiscoveryResult result{.searchedRootPaths = roots_};
  for (const QString& root : roots_) {
    const QString manifestPath = root + QStringLiteral("/manifest.json");
    if (!QFileInfo(manifestPath).isFile()) continue;
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly)) {
      // Each later failure replaces this text, and it stays set even if a following root succeeds.
      result.parseError = file.errorString();
      continue;
    }
    const StoredRead<StoredJson> json = parseStoredJson(manifestPath, QString::fromUtf8(file.readAll()));
    if (!json.hasValue()) {
      result.parseError = QStringLiteral("%1 is not valid JSON (%2)").arg(manifestPath, json.reason());
      continue;
    }
    QString error;
    auto manifest = SeedBundleManifest::fromJson(json.value(), &error);
    if (!manifest) {
      result.parseError = QStringLiteral("%1: %2").arg(manifestPath, error);
      continue;
    }
    // Root and manifest are set together, so a result has both or neither.
    result.rootPath = root;
    result.manifest = std::move(manifest);
    co_return result;
  }
  co_return result;
}

}  // namespace tivro
