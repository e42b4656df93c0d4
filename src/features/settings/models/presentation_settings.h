#pragma once
// The presentation defaults of one library, stored under "presentation.settings".
#include "features/transitions/models/presentation_transition.h"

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
};

struct PresentationSettings {
  PresentationTransition defaultTransition{};
  bool includeSystemFonts = false;
  QStringList slideTemplateDeckIds{};
  std::optional<std::vector<SongSectionPreset>> sectionPresets{};  // none: the built-in presets
  bool showSongCopyright = false;

  bool operator==(const PresentationSettings&) const = default;
  // None when a member has the wrong kind.
  static std::optional<PresentationSettings> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
