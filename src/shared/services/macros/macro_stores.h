#pragma once
// The stored forms of a library's macros, their run history and the template packs. The
// entries of each list are kept as stored objects until their readers exist.
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace tivro {

struct MacroStore {
  qint64 schemaVersion = 1;
  nlohmann::ordered_json macros = nlohmann::ordered_json::array();

  bool operator==(const MacroStore&) const = default;
  static std::optional<MacroStore> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

struct MacroRunHistoryStore {
  qint64 schemaVersion = 1;
  nlohmann::ordered_json runs = nlohmann::ordered_json::array();  // newest first

  bool operator==(const MacroRunHistoryStore&) const = default;
  static std::optional<MacroRunHistoryStore> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

// Read only: nothing in this program writes it.
struct MacroTemplatePackStore {
  qint64 schemaVersion = 1;
  nlohmann::ordered_json installedSharedPacks = nlohmann::ordered_json::array();

  bool operator==(const MacroTemplatePackStore&) const = default;
  static std::optional<MacroTemplatePackStore> fromJson(const nlohmann::ordered_json& json);
};

// Read only, like the pack store.
struct MacroTemplatePackRemoteIndexCacheStore {
  qint64 schemaVersion = 1;
  std::optional<nlohmann::ordered_json> lastSnapshot{};  // an object; anything else reads as none

  bool operator==(const MacroTemplatePackRemoteIndexCacheStore&) const = default;
  static std::optional<MacroTemplatePackRemoteIndexCacheStore> fromJson(const nlohmann::ordered_json& json);
};

}  // namespace tivro
