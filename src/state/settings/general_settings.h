#pragma once
// The members of the general settings that start-up uses. A typed read never fails on stored
// data: a missing row, text that is not a JSON object or a member of the wrong type gives the
// defaults. Members this build does not know are kept as they were stored.
#include "state/settings/performance_profile.h"
#include "platform/state/state.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/appearance_settings.h"
#include "state/settings/one_shot_signal.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

inline constexpr const char* kGeneralSettingsKey = "general.settings";

struct GeneralSettings {
  bool openWindowMaximized = true;
  bool showTooltips = true;
  bool restoreWorkspaceLayout = true;
  bool reopenLastActivity = true;
  std::optional<QString> mainWindowPlacement;
  PerformanceProfile performanceProfile = PerformanceProfile::balanced;
  AppearanceSettings appearance;
  nlohmann::ordered_json stored = nlohmann::ordered_json::object();  // as read, for members kept

  static std::optional<GeneralSettings> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
  bool operator==(const GeneralSettings& other) const {
    return openWindowMaximized == other.openWindowMaximized && showTooltips == other.showTooltips &&
           restoreWorkspaceLayout == other.restoreWorkspaceLayout &&
           reopenLastActivity == other.reopenLastActivity && mainWindowPlacement == other.mainWindowPlacement &&
           performanceProfile == other.performanceProfile &&
           appearance == other.appearance;
  }
};

QCoro::Task<GeneralSettings> getGeneralSettings(std::shared_ptr<AppSettingsStore> store);
QCoro::Task<> setGeneralSettings(std::shared_ptr<AppSettingsStore> store, GeneralSettings settings);

// Owns the general settings of the main window's container.
class GeneralSettingsController : public StateController<GeneralSettings> {
 public:
  explicit GeneralSettingsController(Ref ref);
  // Waits for the first load; stores nothing when the text equals the stored placement.
  QCoro::Task<> setMainWindowPlacement(QString placement);
  QCoro::Task<> whenLoaded() { return loaded_.wait(); }

 private:
  QCoro::Task<> load();

  Ref ref_;
  OneShotSignal loaded_;
};

inline const auto generalSettingsProvider = ControllerProvider<GeneralSettingsController>(
    [](Ref& ref) { return std::make_shared<GeneralSettingsController>(ref); }, {.name = "generalSettings"});

}  // namespace tivro
