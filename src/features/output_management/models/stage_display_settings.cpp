#include "features/output_management/models/stage_display_settings.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;

namespace {
StageDisplaySettings readStageSettings(const Json& json) {
  if (!json.is_object()) throw JsonFieldError("otherLayouts");
  StageDisplaySettings s;
  s.videoDeviceId = optionalString(json, "videoDeviceId");
  for (const Json& layout : arrayOr(json, "otherLayouts")) s.otherLayouts.push_back(readStageSettings(layout));
  s.stored = json;
  return s;
}
}  // namespace

std::optional<StageDisplaySettings> StageDisplaySettings::fromJson(const Json& json) {
  return readOrNone<StageDisplaySettings>([&] { return readStageSettings(json); });
}

Json StageDisplaySettings::toJson() const {
  Json json = stored.is_object() ? stored : Json::object();
  json["videoDeviceId"] = optionalText(videoDeviceId);
  Json layouts = Json::array();
  for (const StageDisplaySettings& layout : otherLayouts) layouts.push_back(layout.toJson());
  json["otherLayouts"] = std::move(layouts);
  return json;
}

}  // namespace tivro
