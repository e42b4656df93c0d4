/*
 * Converts the theme and the booth flag to and from JSON. Reading and writing both take the
 * theme's name from appearanceThemeName, so a renamed theme changes in both directions at once.
 * Each member is read on its own, so a bad one falls back without affecting the other.
 */
#include "state/settings/appearance_settings.h"

namespace tivro {

QString appearanceThemeName(AppearanceTheme theme) {
  switch (theme) {
    case AppearanceTheme::light: return QStringLiteral("light");
    case AppearanceTheme::dark: return QStringLiteral("dark");
    case AppearanceTheme::system: return QStringLiteral("system");
  }
  // Only a value outside the enumeration gets here.
  return QStringLiteral("dark");
}

AppearanceTheme appearanceThemeFromKey(const std::optional<QString>& key) {
  if (key) {
    // The comparison is exact and case-sensitive: "light" matches, but "Light" ends up as dark.
    for (AppearanceTheme theme : kAppearanceThemes)
      if (*key == appearanceThemeName(theme)) return theme;
  }
  return AppearanceTheme::dark;
}

QString appearanceThemeText(AppearanceTheme theme) {
  return QStringLiteral("AppearanceTheme.") + appearanceThemeName(theme);
}

AppearanceSettings AppearanceSettings::fromJson(const nlohmann::ordered_json& json) {
  AppearanceSettings s;
  if (!json.is_object()) return s;
  if (const auto it = json.find("theme"); it != json.end() && it->is_string())
    s.theme = appearanceThemeFromKey(QString::fromStdString(it->get<std::string>()));
  if (const auto it = json.find("booth"); it != json.end() && it->is_boolean()) s.booth = it->get<bool>();
  return s;
}

nlohmann::ordered_json AppearanceSettings::toJson() const {
  return {{"theme", appearanceThemeName(theme).toStdString()}, {"booth", booth}};
}

}  // namespace tivro
