#include "shared/settings/scripture_settings.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;

std::optional<ScriptureSettings> ScriptureSettings::fromJson(const Json& json) {
  return readOrNone<ScriptureSettings>([&] {
    ScriptureSettings s;
    s.defaultVersion = optionalString(json, "defaultVersion");
    s.templateDeckIds = stringsOf(json, "templateDeckIds");
    s.activeTemplateDeckId = optionalString(json, "activeTemplateDeckId");
    return s;
  });
}

Json ScriptureSettings::toJson() const {
  return Json{{"defaultVersion", optionalText(defaultVersion)},
              {"templateDeckIds", stringArray(templateDeckIds)},
              {"activeTemplateDeckId", optionalText(activeTemplateDeckId)}};
}

}  // namespace tivro
