/*
 * Converts the seed manifest between JSON and structs, writes the install status as JSON and
 * checks paths that come from a manifest. Reading goes through small typed readers that throw on a
 * wrong type; guarded catches this at the two fromJson entries, so a single wrong member discards
 * the whole result. Writing puts null for an unset optional, which the readers take the same way
 * as a missing key.
 */
#include "shared/bootstrap/seed_bundle_manifest.h"

#include <QDir>
#include <cmath>

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// Thrown inside the readers only; fromJson turns it into nullopt and its text.
struct ManifestTypeError {
  QString message;
};

// The text names the key, as in "seedVersion" must be a number.
[[noreturn]] void wrongType(const char* key, const char* wanted) {
  throw ManifestTypeError{QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), QLatin1String(wanted))};
}

// A missing key and a null both give nullptr. The pointer leads into the given object and is valid
// only while that lives unchanged.
const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<qint64> optionalInteger(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  if (value->is_number_integer()) return value->get<qint64>();
  if (value->is_number_float()) {
    const double d = value->get<double>();
    // Converting an infinity or NaN to an integer is undefined, so both are refused first.
    if (!std::isfinite(d)) wrongType(key, "a number");
    // Fractions are cut toward zero: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<qint64>(std::trunc(d));
  }
  wrongType(key, "a number");
}

// An empty string counts as present, so the result then holds empty text instead of nullopt.
std::optional<QString> optionalText(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongType(key, "text");
  return QString::fromStdString(value->get<std::string>());
}

Json textOrNull(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }
Json integerOrNull(const std::optional<qint64>& value) { return value ? Json(*value) : Json(nullptr); }

// Missing texts become empty instead of failing the read. installSeedMedia then skips an empty
// assetPath, and joinContainedPath refuses an empty relativeInstallPath.
SeedMediaAsset readAsset(const Json& json) {
  if (!json.is_object()) throw ManifestTypeError{QStringLiteral("a media asset must be an object")};
  return {
      .id = optionalText(json, "id").value_or(QString()),
      .assetPath = optionalText(json, "assetPath").value_or(QString()),
      .relativeInstallPath = optionalText(json, "relativeInstallPath").value_or(QString()),
      .type = optionalText(json, "type"),
      .sizeBytes = optionalInteger(json, "sizeBytes"),
  };
}

SeedBundleManifest readManifest(const Json& json) {
  if (!json.is_object()) throw ManifestTypeError{QStringLiteral("the manifest must be a JSON object")};
  SeedBundleManifest m;
  // A manifest without versions reads as 0, not as the numbers in defaults().
  m.seedVersion = optionalInteger(json, "seedVersion").value_or(0);
  m.appSchemaVersion = optionalInteger(json, "appSchemaVersion").value_or(0);
  m.generatedAt = optionalText(json, "generatedAt").value_or(QString());
  m.summary = optionalText(json, "summary").value_or(QString());
  m.generatedBy = optionalText(json, "generatedBy");
  m.databaseAssetPath = optionalText(json, "databaseAssetPath");
  m.databaseSizeBytes = optionalInteger(json, "databaseSizeBytes");
  m.bundledBibleAssetPath = optionalText(json, "bundledBibleAssetPath");
  if (const Json* assets = member(json, "mediaAssets")) {
    if (!assets->is_array()) wrongType("mediaAssets", "an array");
    // An asset of the wrong type throws out of this loop, so the assets read before it are lost
    // too.
    for (const Json& asset : *assets) m.mediaAssets.push_back(readAsset(asset));
  }
  if (const Json* counts = member(json, "mediaCountsByType")) {
    if (!counts->is_object()) wrongType("mediaCountsByType", "an object");
    for (auto it = counts->begin(); it != counts->end(); ++it) {
      // The count is wrapped in a small object so that optionalInteger can check it. A null count
      // becomes 0, and a wrong type is reported under the key "count", not under the media type.
      Json holder = Json::object({{"count", it.value()}});
      m.mediaCountsByType.emplace_back(QString::fromStdString(it.key()), optionalInteger(holder, "count").value_or(0));
    }
  }
  m.totalMediaBytes = optionalInteger(json, "totalMediaBytes").value_or(0);
  return m;
}

// Runs a reader and turns its exceptions into nullopt plus a reason. ManifestTypeError does not
// derive from std::exception and needs its own handler; the second one takes what the JSON or
// standard library throws. On success error is left untouched, and it may be null.
template <class T, class F>
std::optional<T> guarded(F read, QString* error) {
  try {
    return read();
  } catch (const ManifestTypeError& e) {
    if (error) *error = e.message;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
  }
  return std::nullopt;
}

}  // namespace

std::optional<SeedMediaAsset> SeedMediaAsset::fromJson(const nlohmann::ordered_json& json, QString* error) {
  return guarded<SeedMediaAsset>([&] { return readAsset(json); }, error);
}

nlohmann::ordered_json SeedMediaAsset::toJson() const {
  return Json{{"id", id.toStdString()},
              {"assetPath", assetPath.toStdString()},
              {"relativeInstallPath", relativeInstallPath.toStdString()},
              {"type", textOrNull(type)},
              {"sizeBytes", integerOrNull(sizeBytes)}};
}

// Names no database and no media assets, so it describes an installation without giving anything
// to copy.
SeedBundleManifest SeedBundleManifest::defaults() {
  SeedBundleManifest m;
  m.seedVersion = 1;
  m.appSchemaVersion = 5;
  m.generatedAt = QStringLiteral("bundled");
  m.summary = QStringLiteral("Bootstrap metadata for local writable app content.");
  m.bundledBibleAssetPath = QStringLiteral("assets/bible/tivro_public_domain_bundle.json");
  return m;
}

std::optional<SeedBundleManifest> SeedBundleManifest::fromJson(const nlohmann::ordered_json& json, QString* error) {
  return guarded<SeedBundleManifest>([&] { return readManifest(json); }, error);
}

nlohmann::ordered_json SeedBundleManifest::toJson() const {
  // Starting from an explicit array writes [] when there are no assets; a default Json would be
  // written as null.
  Json assets = Json::array();
  for (const SeedMediaAsset& asset : mediaAssets) assets.push_back(asset.toJson());
  Json counts = Json::object();
  // A type listed twice keeps its first position but takes the last count.
  for (const auto& [type, count] : mediaCountsByType) counts[type.toStdString()] = count;
  return Json{{"seedVersion", seedVersion},
              {"appSchemaVersion", appSchemaVersion},
              {"generatedAt", generatedAt.toStdString()},
              {"summary", summary.toStdString()},
              {"generatedBy", textOrNull(generatedBy)},
              {"databaseAssetPath", textOrNull(databaseAssetPath)},
              {"databaseSizeBytes", integerOrNull(databaseSizeBytes)},
              {"bundledBibleAssetPath", textOrNull(bundledBibleAssetPath)},
              {"mediaAssets", assets},
              {"mediaCountsByType", counts},
              {"totalMediaBytes", totalMediaBytes}};
}

nlohmann::ordered_json SeedInstallStatus::toJson() const {
  // As with the assets, no ids gives [] and not null, which is what a repaired install writes.
  Json ids = Json::array();
  for (const QString& id : installedMediaAssetIds) ids.push_back(id.toStdString());
  return Json{{"installedAt", installedAt},
              {"seedVersion", seedVersion},
              {"appSchemaVersion", appSchemaVersion},
              {"databaseSeedInstalled", databaseSeedInstalled},
              {"installedMediaAssetIds", ids},
              {"bundledBibleAssetPath", textOrNull(bundledBibleAssetPath)}};
}

// With root "/data", "media\images\a.png" gives "/data/media/images/a.png". An empty path is
// refused too, as it would name the root itself. A colon as second character is taken for a drive,
// so "C:x" is refused on every platform.
std::optional<QString> joinContainedPath(const QString& root, const QString& relative) {
  if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.startsWith(QLatin1Char('/')) ||
      relative.startsWith(QLatin1Char('\\')) || (relative.size() >= 2 && relative[1] == QLatin1Char(':'))) {
    return std::nullopt;
  }
  // Backslashes become slashes before the split, so "..\x" yields a ".." part and is refused like
  // "../x". The copy is needed because replace changes the string in place.
  const QStringList parts = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
  for (const QString& part : parts) {
    // Even "a/../b", which would stay inside the root, is refused; a name such as "a..b" passes
    // because whole parts are compared.
    if (part == QLatin1String("..")) return std::nullopt;
  }
  // cleanPath removes "." parts and doubled slashes, so "a//./b" ends as a/b under the root.
  return QDir::cleanPath(root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
}

}  // namespace tivro
