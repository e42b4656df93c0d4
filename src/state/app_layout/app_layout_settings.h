#pragma once
// The saved part of the layout, one JSON object under "shell.layout_settings" (one per computer
// user, never scoped to a library). Ranges are applied when restoring, not when reading.
#include "state/app_layout/app_layout_state.h"
#include "state/settings/app_settings_store.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

inline constexpr const char* kLayoutSettingsKey = "shell.layout_settings";

struct AppLayoutSettings {
  double sideBarWidth = 240;
  double panelHeight = 220;
  double rightBarWidth = 360;
  double mediaBinHeight = 150;
  bool isSideBarVisible = true;
  bool isPanelVisible = false;
  bool isRightBarVisible = true;
  bool isMediaBinVisible = true;
  bool isAudioSectionOpen = false;
  QString panelTab = QStringLiteral("explorer");
  QString selectedActivity = QStringLiteral("tivro");
  double zoomLevel = 1;
  double thumbnailZoom = 0.18;
  double editorInspectorWidth = 300;
  double editorInspectorHeight = 320;
  QString settingsSection = QStringLiteral("displays");  // the setup section last shown

  static AppLayoutSettings fromState(const AppLayoutState& state);
  // nullopt when a member has the wrong JSON type or the value is not an object.
  static std::optional<AppLayoutSettings> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
  bool operator==(const AppLayoutSettings&) const = default;
};

// Never fails on stored data: missing or unreadable gives the defaults.
QCoro::Task<StoredRead<AppLayoutSettings>> getLayoutSettings(std::shared_ptr<AppSettingsStore> store);
QCoro::Task<> setLayoutSettings(std::shared_ptr<AppSettingsStore> store, AppLayoutSettings settings);

}  // namespace tivro
