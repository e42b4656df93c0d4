#include "state/settings/appearance_settings.h"

namespace tivro {

QString appearanceThemeName(AppearanceTheme theme) {
  switch (theme) {
    case AppearanceTheme::light: return QStringLiteral("light");
    case AppearanceTheme::dark: return QStringLiteral("dark");
    case AppearanceTheme::system: return QStringLiteral("system");
  }
  return QStringLiteral("dark");
}

std::optional<AppearanceSettings> AppearanceSettings::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) return std::nullopt;
  AppearanceSettings s;
  if (const auto it = json.find("theme"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    const std::string name = it->get<std::string>();
    if (name == "light") s.theme = AppearanceTheme::light;
    else if (name == "system") s.theme = AppearanceTheme::system;
    else s.theme = AppearanceTheme::dark;  // unknown names keep the default look
  }
  if (const auto it = json.find("booth"); it != json.end() && !it->is_null()) {
    if (!it->is_boolean()) return std::nullopt;
    s.booth = it->get<bool>();
  }
  return s;
}

nlohmann::ordered_json AppearanceSettings::toJson() const {
  return {{"theme", appearanceThemeName(theme).toStdString()}, {"booth", booth}};
}

}  // namespace tivro
