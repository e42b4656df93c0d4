#pragma once
// The audio channel's part of the general settings: its output device and start volume.
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace tivro {

struct AudioSettings {
  std::optional<QString> deviceId{};  // none: the system default
  double volume = 1.0;                // 0..1

  bool operator==(const AudioSettings&) const = default;
  // Never fails: any device id is taken as trimmed text (empty is none), a numeric volume is
  // clamped to 0..1 and anything else gives 1.0.
  static AudioSettings fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
