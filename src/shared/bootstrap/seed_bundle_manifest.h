#pragma once
// The manifest of the optional seed bundle an installation places beside the executable, and the
// install marker written into the data folder. fromJson fails (nullopt and a reason) on any member
// of the wrong JSON type: a half-right manifest is treated as no manifest.
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace tivro {

struct SeedMediaAsset {
  QString id;
  QString assetPath;            // relative to the bundle root
  QString relativeInstallPath;  // relative to the data folder
  std::optional<QString> type;
  std::optional<qint64> sizeBytes;

  static std::optional<SeedMediaAsset> fromJson(const nlohmann::ordered_json& json, QString* error = nullptr);
  nlohmann::ordered_json toJson() const;
  bool operator==(const SeedMediaAsset&) const = default;
};

struct SeedBundleManifest {
  qint64 seedVersion = 0;
  qint64 appSchemaVersion = 0;
  QString generatedAt;
  QString summary;
  std::optional<QString> generatedBy;
  std::optional<QString> databaseAssetPath;
  std::optional<qint64> databaseSizeBytes;
  std::optional<QString> bundledBibleAssetPath;
  std::vector<SeedMediaAsset> mediaAssets;
  std::vector<std::pair<QString, qint64>> mediaCountsByType;  // in stored order
  qint64 totalMediaBytes = 0;

  // What is in force when no bundle is found.
  static SeedBundleManifest defaults();
  static std::optional<SeedBundleManifest> fromJson(const nlohmann::ordered_json& json, QString* error = nullptr);
  nlohmann::ordered_json toJson() const;
  bool operator==(const SeedBundleManifest&) const = default;
};

struct SeedInstallStatus {
  qint64 installedAt = 0;  // epoch ms
  qint64 seedVersion = 0;
  qint64 appSchemaVersion = 0;
  bool databaseSeedInstalled = false;
  QStringList installedMediaAssetIds;
  std::optional<QString> bundledBibleAssetPath;

  nlohmann::ordered_json toJson() const;
};

// `relative` joined onto `root`, only when it is a relative path that cannot climb out of it
// (no "..", no drive or root). Manifest paths are install content, but a bad one must not write
// outside the data folder.
std::optional<QString> joinContainedPath(const QString& root, const QString& relative);

}  // namespace tivro
