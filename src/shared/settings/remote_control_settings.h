#pragma once
// The remote control page's settings, stored device-wide under "remote_control.settings".
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace tivro {

struct RemoteControlSettings {
  bool enabled = false;
  QString accessToken{};
  QString hostLabel{};

  bool operator==(const RemoteControlSettings&) const = default;
  static std::optional<RemoteControlSettings> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
