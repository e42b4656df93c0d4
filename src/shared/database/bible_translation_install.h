#pragma once
// The record of one installed Bible translation, one device-wide settings row per version
// under "bible.translation." and the lower-cased version. Unlike most settings its JSON keys
// are snake case.
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace tivro {

inline constexpr const char* kSampleBibleVersion = "Tivro Sample";
inline constexpr const char* kBibleInstallKeyPrefix = "bible.translation.";

struct BibleTranslationInstall {
  QString version{};
  QString displayName{};
  QString source{};
  bool isBundled = false;
  bool isPublicDomain = false;
  qint64 rowCount = 0;    // verses
  qint64 importedAt = 0;  // epoch milliseconds

  bool operator==(const BibleTranslationInstall&) const = default;
  // None when a count is not a number.
  static std::optional<BibleTranslationInstall> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
  QString settingsKey() const { return QString::fromLatin1(kBibleInstallKeyPrefix) + version.toLower(); }
};

// The record stored under `key`; none, logged once, for text that is not a record.
std::optional<BibleTranslationInstall> readBibleTranslationInstall(const QString& key, const QString& text);

}  // namespace tivro
