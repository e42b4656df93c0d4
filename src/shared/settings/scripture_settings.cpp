#include "shared/settings/scripture_settings.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;
namespace {

// Any value but null reads as its text, trimmed; blank reads as none.
std::optional<QString> lenientText(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (!v) return std::nullopt;
  const QString text = QString::fromStdString(v->is_string() ? v->get<std::string>() : v->dump()).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

ScriptureSettings ScriptureSettings::copyWith(Changes c) const {
  ScriptureSettings next = *this;
  if (c.defaultVersion) next.defaultVersion = c.defaultVersion;
  if (c.templateDeckIds) next.templateDeckIds = *c.templateDeckIds;
  if (c.activeTemplateDeckId) next.activeTemplateDeckId = c.activeTemplateDeckId;
  if (c.clearDefaultVersion) next.defaultVersion.reset();
  if (c.clearActiveTemplate) next.activeTemplateDeckId.reset();
  return next;
}

std::optional<ScriptureSettings> ScriptureSettings::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  ScriptureSettings s;
  s.defaultVersion = lenientText(json, "defaultVersion");
  if (const Json* ids = member(json, "templateDeckIds"); ids && ids->is_array()) {
    for (const Json& e : *ids) {
      if (!e.is_string()) continue;
      const QString id = QString::fromStdString(e.get<std::string>()).trimmed();
      if (!id.isEmpty()) s.templateDeckIds << id;
    }
  }
  s.activeTemplateDeckId = lenientText(json, "activeTemplateDeckId");
  return s;
}

Json ScriptureSettings::toJson() const {
  return Json{{"defaultVersion", optionalText(defaultVersion)},
              {"templateDeckIds", stringArray(templateDeckIds)},
              {"activeTemplateDeckId", optionalText(activeTemplateDeckId)}};
}

}  // namespace tivro
