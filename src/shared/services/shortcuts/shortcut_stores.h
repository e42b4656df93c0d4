#pragma once
// A library's keyboard shortcuts as stored: the overrides of one preset, the presets (three
// shipped, any number of the user's) and the store holding both. Values; every operation returns
// a new one.
//
// A command's keys on a platform are its declared defaults, replaced by the active preset's base
// entry when it has one, replaced again by the user's entry for that preset. An entry with no
// bindings switches the command's keys off on that platform.
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

#include "shared/services/shortcuts/shortcut_keystroke.h"

namespace tivro {

inline constexpr const char* kDefaultShortcutPresetId = "preset.tivroDefault";
inline constexpr const char* kOperatorCompactPresetId = "preset.operatorCompact";
inline constexpr const char* kLaptopFriendlyPresetId = "preset.laptopFriendly";

struct KeyboardShortcutOverrideEntry {
  QString commandId{};
  ShortcutPlatform platform = ShortcutPlatform::windows;
  QList<ShortcutBinding> bindings{};

  bool operator==(const KeyboardShortcutOverrideEntry&) const = default;
  nlohmann::ordered_json toJson() const;
  // Lenient: non-object bindings are skipped; a wrong kind throws.
  static KeyboardShortcutOverrideEntry fromJson(const nlohmann::ordered_json& json);
};

// At most one entry per command and platform once built through upsert, sorted by command id
// (character codes), then macos before windows.
struct KeyboardShortcutOverrides {
  QList<KeyboardShortcutOverrideEntry> entries{};

  bool operator==(const KeyboardShortcutOverrides&) const = default;

  const KeyboardShortcutOverrideEntry* entryFor(const QString& commandId, ShortcutPlatform platform) const;
  KeyboardShortcutOverrides upsert(KeyboardShortcutOverrideEntry entry) const;
  // The rest keep their order.
  KeyboardShortcutOverrides remove(const QString& commandId, ShortcutPlatform platform) const;

  nlohmann::ordered_json toJson() const;
  // Entries of any object; `entries` that is not an array gives none. A wrong kind inside an
  // entry throws (the stored value then reads as the default).
  static KeyboardShortcutOverrides fromJson(const nlohmann::ordered_json& json);
};

struct ShortcutPreset {
  QString id{};  // "preset.<name>" shipped, "user.<slug>" the user's
  QString name{};
  KeyboardShortcutOverrides baseOverrides{};
  bool isShipped = false;

  struct Changes {
    std::optional<QString> id{};
    std::optional<QString> name{};
    std::optional<KeyboardShortcutOverrides> baseOverrides{};
    std::optional<bool> isShipped{};
  };
  ShortcutPreset copyWith(const Changes& changes) const;

  bool operator==(const ShortcutPreset&) const = default;
  nlohmann::ordered_json toJson() const;
  static ShortcutPreset fromJson(const nlohmann::ordered_json& json);
};

// Tivro Default, Operator Compact, Laptop Friendly, in that order.
const QList<ShortcutPreset>& shippedShortcutPresets();

// The user's overrides of one preset.
struct ShortcutPresetOverridesEntry {
  QString presetId{};
  KeyboardShortcutOverrides overrides{};

  bool operator==(const ShortcutPresetOverridesEntry&) const = default;
  nlohmann::ordered_json toJson() const;
  static ShortcutPresetOverridesEntry fromJson(const nlohmann::ordered_json& json);
};

struct ShortcutPresetStore {
  qint64 schemaVersion = 1;
  QString activePresetId = QString::fromLatin1(kDefaultShortcutPresetId);
  QList<ShortcutPreset> userPresets{};                   // sorted by name
  QList<ShortcutPresetOverridesEntry> presetOverrides{};  // one per preset, sorted by preset id

  bool operator==(const ShortcutPresetStore&) const = default;

  // Empty overrides remove the preset's entry; a blank id changes nothing.
  ShortcutPresetStore setPresetOverrides(const QString& presetId, const KeyboardShortcutOverrides& overrides) const;
  ShortcutPresetStore upsertUserPreset(const ShortcutPreset& preset) const;
  // Also removes the user's overrides of that preset.
  ShortcutPresetStore removeUserPreset(const QString& presetId) const;
  const ShortcutPreset* userPresetById(const QString& id) const;
  const ShortcutPresetOverridesEntry* overridesEntryForPreset(const QString& presetId) const;

  struct Changes {
    std::optional<QString> activePresetId{};
    std::optional<QList<ShortcutPreset>> userPresets{};
    std::optional<QList<ShortcutPresetOverridesEntry>> presetOverrides{};
  };
  ShortcutPresetStore copyWith(const Changes& changes) const;

  nlohmann::ordered_json toJson() const;
  // Lenient on lists; a member of the wrong kind throws (the database then gives the default).
  static ShortcutPresetStore fromJson(const nlohmann::ordered_json& json);
};

}  // namespace tivro
