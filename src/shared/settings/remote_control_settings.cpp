#include "shared/settings/remote_control_settings.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;

RemoteControlSettings RemoteControlSettings::copyWith(const RemoteControlSettingsChanges& changes) const {
  RemoteControlSettings next = *this;
  if (changes.enabled) next.enabled = *changes.enabled;
  if (changes.accessToken) next.accessToken = *changes.accessToken;
  if (changes.hostLabel) next.hostLabel = *changes.hostLabel;
  return next;
}

std::optional<RemoteControlSettings> RemoteControlSettings::fromJson(const Json& json) {
  return readOrNone<RemoteControlSettings>([&] {
    RemoteControlSettings s;
    s.enabled = boolOr(json, "enabled", false);
    s.accessToken = stringOr(json, "accessToken", {}).trimmed();
    s.hostLabel = stringOr(json, "hostLabel", {}).trimmed();
    return s;
  });
}

Json RemoteControlSettings::toJson() const {
  return Json{{"enabled", enabled}, {"hostLabel", hostLabel.toStdString()}};
}

}  // namespace tivro
