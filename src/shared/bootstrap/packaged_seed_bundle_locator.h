#pragma once
// Finds the optional seed bundle an installation places in its install folder.
#include "shared/bootstrap/seed_bundle_manifest.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

struct PackagedSeedBundleDiscoveryResult {
  QStringList searchedRootPaths;
  std::optional<QString> rootPath;
  std::optional<SeedBundleManifest> manifest;
  std::optional<QString> parseError;
};

class PackagedSeedBundleLocator {
 public:
  // Candidate roots: "data/seed" beside the executable, then "share/tivro/seed" of an installed
  // prefix. An empty folder means the running executable's.
  explicit PackagedSeedBundleLocator(QString executableFolder = {});
  explicit PackagedSeedBundleLocator(QStringList candidateRoots);
  virtual ~PackagedSeedBundleLocator() = default;

  const QStringList& candidateRoots() const { return roots_; }
  // Never fails because of a bundle's content.
  virtual QCoro::Task<PackagedSeedBundleDiscoveryResult> locate() const;

 private:
  QStringList roots_;
};

}  // namespace tivro
