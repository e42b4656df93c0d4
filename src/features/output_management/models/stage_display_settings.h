#pragma once
// The stage display settings of one library, stored under "outputs.stage_display_settings": the
// layout assigned to the stage output with the other layouts of the layout library. The
// stage's video device and the other layouts are read here; every other member is kept as
// stored.
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace tivro {

struct StageDisplaySettings {
  std::optional<QString> videoDeviceId{};
  std::vector<StageDisplaySettings> otherLayouts{};
  nlohmann::ordered_json stored = nlohmann::ordered_json::object();  // the members kept as read

  bool operator==(const StageDisplaySettings&) const = default;
  static std::optional<StageDisplaySettings> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
