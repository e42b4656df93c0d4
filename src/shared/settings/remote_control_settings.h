#pragma once
// The remote control's settings, stored device-wide under "remote_control.settings". The access
// token lives in the OS secret store; the stored row holds only `enabled` and `hostLabel`.
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace tivro {

struct RemoteControlSettingsChanges {
  std::optional<bool> enabled{};
  std::optional<QString> accessToken{};
  std::optional<QString> hostLabel{};
};

struct RemoteControlSettings {
  bool enabled = false;
  QString accessToken{};  // never written by toJson
  QString hostLabel{};

  bool operator==(const RemoteControlSettings&) const = default;
  RemoteControlSettings copyWith(const RemoteControlSettingsChanges& changes) const;
  // `enabled` off when missing; texts trimmed, missing or null empty; an older row's
  // `accessToken` is still read. A value of another type makes the object unreadable (none).
  static std::optional<RemoteControlSettings> fromJson(const nlohmann::ordered_json& json);
  // {"enabled", "hostLabel"}: the token never goes into the row.
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
