#pragma once
// The presentation defaults of one library, stored under "presentation.settings".
#include "shared/settings/presentation_transition.h"

#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace tivro {

// A named song section with its colour (ARGB).
struct SongSectionPreset {
  QString name;
  quint32 color = 0;
  bool operator==(const SongSectionPreset&) const = default;

  // None unless an object with a non-blank string `name` and an integer `color`.
  static std::optional<SongSectionPreset> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

struct PresentationSettingsChanges {
  std::optional<PresentationTransition> defaultTransition{};
  std::optional<bool> includeSystemFonts{};
  std::optional<QStringList> slideTemplateDeckIds{};
  std::optional<std::vector<SongSectionPreset>> sectionPresets{};
  std::optional<bool> showSongCopyright{};
  bool clearSectionPresets = false;  // wins over sectionPresets
};

struct PresentationSettings {
  PresentationTransition defaultTransition{};
  bool includeSystemFonts = false;
  QStringList slideTemplateDeckIds{};
  std::optional<std::vector<SongSectionPreset>> sectionPresets{};  // none: the built-in presets
  bool showSongCopyright = false;

  bool operator==(const PresentationSettings&) const = default;
  PresentationSettings copyWith(const PresentationSettingsChanges& changes) const;
  // None when a member has the wrong kind. The duration is read as stored (whole
  // milliseconds); unreadable preset items are skipped.
  static std::optional<PresentationSettings> fromJson(const nlohmann::ordered_json& json);
  // The duration clamped to 120..2000 ms; no `sectionPresets` member without presets.
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
