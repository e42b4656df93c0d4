#pragma once
// Which displays the audience and stage outputs were last assigned to, stored device-wide
// under "outputs.display_preferences". A saved display is kept as its stored object.
#include <nlohmann/json.hpp>

#include <optional>

namespace tivro {

struct DisplayAssignmentPreferences {
  nlohmann::ordered_json audienceDisplay = nullptr;  // an object, or null when none is saved
  nlohmann::ordered_json stageDisplay = nullptr;
  bool restoreOnLaunch = true;
  bool showVovazovorDiagnosticsOverlay = false;

  bool operator==(const DisplayAssignmentPreferences&) const = default;
  static std::optional<DisplayAssignmentPreferences> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
