#pragma once
// The appearance part of the general settings: the chosen theme and booth mode.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

enum class AppearanceTheme { light, dark, system };

inline constexpr AppearanceTheme kAppearanceThemes[] = {AppearanceTheme::light, AppearanceTheme::dark,
                                                        AppearanceTheme::system};

struct AppearanceSettings {
  AppearanceTheme theme = AppearanceTheme::dark;
  bool booth = false;

  // Never fails: a theme that is not one of the names gives dark, a booth flag that is not a
  // boolean gives off.
  static AppearanceSettings fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
  bool operator==(const AppearanceSettings&) const = default;
};

QString appearanceThemeName(AppearanceTheme theme);
// The theme whose name equals `key`; dark for any other text and for none.
AppearanceTheme appearanceThemeFromKey(const std::optional<QString>& key);
// "AppearanceTheme.light", for diagnostics.
QString appearanceThemeText(AppearanceTheme theme);

}  // namespace tivro
