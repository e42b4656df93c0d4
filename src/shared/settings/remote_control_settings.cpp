#include "shared/settings/remote_control_settings.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;

std::optional<RemoteControlSettings> RemoteControlSettings::fromJson(const Json& json) {
  return readOrNone<RemoteControlSettings>([&] {
    RemoteControlSettings s;
    s.enabled = boolOr(json, "enabled", false);
    s.accessToken = stringOr(json, "accessToken", {});
    s.hostLabel = stringOr(json, "hostLabel", {});
    return s;
  });
}

Json RemoteControlSettings::toJson() const {
  return Json{{"enabled", enabled}, {"accessToken", accessToken.toStdString()}, {"hostLabel", hostLabel.toStdString()}};
}

}  // namespace tivro
