#pragma once
// The stored forms of a library's keyboard shortcuts: the overrides of the active preset and
// the preset store. List entries are kept as stored objects until their readers exist.
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace tivro {

inline constexpr const char* kDefaultShortcutPresetId = "preset.tivroDefault";

struct KeyboardShortcutOverrides {
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();

  bool operator==(const KeyboardShortcutOverrides&) const = default;
  static std::optional<KeyboardShortcutOverrides> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

struct ShortcutPresetStore {
  qint64 schemaVersion = 1;
  QString activePresetId = QString::fromLatin1(kDefaultShortcutPresetId);
  nlohmann::ordered_json userPresets = nlohmann::ordered_json::array();
  nlohmann::ordered_json presetOverrides = nlohmann::ordered_json::array();

  bool operator==(const ShortcutPresetStore&) const = default;
  static std::optional<ShortcutPresetStore> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
