#pragma once
// The appearance part of the general settings: the chosen theme and booth mode.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

enum class AppearanceTheme { light, dark, system };

struct AppearanceSettings {
  AppearanceTheme theme = AppearanceTheme::dark;
  bool booth = false;

  // nullopt when a member has the wrong type; missing members keep their defaults.
  static std::optional<AppearanceSettings> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
  bool operator==(const AppearanceSettings&) const = default;
};

QString appearanceThemeName(AppearanceTheme theme);

}  // namespace tivro
