#pragma once
// The device-wide operator preferences, one JSON object under "general.settings". A typed read
// never fails on stored data: a missing row, text that is not a JSON object or a member of the
// wrong type gives the complete default record.
#include "platform/state/state.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/appearance_settings.h"
#include "state/settings/audio_settings.h"
#include "state/settings/ndi_output_settings.h"
#include "state/settings/one_shot_signal.h"
#include "state/settings/performance_profile.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

inline constexpr const char* kGeneralSettingsKey = "general.settings";

struct GeneralSettings {
  bool restoreWorkspaceLayout = true;
  bool reopenLastActivity = true;
  bool openWindowMaximized = true;
  bool showTooltips = true;
  PerformanceProfile performanceProfile = PerformanceProfile::balanced;
  NdiOutputSettings ndiOutput{};
  AppearanceSettings appearance{};
  AudioSettings audio{};
  std::optional<QString> mainWindowPlacement{};  // opaque, made and read by the window placement

  bool operator==(const GeneralSettings&) const = default;
  // None when the object cannot be read (the caller then takes the defaults).
  static std::optional<GeneralSettings> fromJson(const nlohmann::ordered_json& json);
  // Always all nine members, in their fixed order.
  nlohmann::ordered_json toJson() const;
};

QCoro::Task<StoredRead<GeneralSettings>> getGeneralSettings(std::shared_ptr<AppSettingsStore> store);
QCoro::Task<> setGeneralSettings(std::shared_ptr<AppSettingsStore> store, GeneralSettings settings);

// Owns the general settings of the main window's container: loads them once, and every setter
// publishes the changed record, then writes the whole record.
//
// Every setter waits for the initial load before it copies the record, so a change made while
// the load runs never writes defaults over what was stored; when the load failed, every setter
// fails with its error and neither publishes nor writes. Thread: UI thread only.
class GeneralSettingsController : public StateController<GeneralSettings> {
 public:
  explicit GeneralSettingsController(Ref ref);

  QCoro::Task<> setRestoreWorkspaceLayout(bool value);
  QCoro::Task<> setReopenLastActivity(bool value);
  QCoro::Task<> setOpenWindowMaximized(bool value);
  QCoro::Task<> setShowTooltips(bool value);
  QCoro::Task<> setPerformanceProfile(PerformanceProfile profile);
  QCoro::Task<> setNdiAudienceEnabled(bool value);
  QCoro::Task<> setNdiSenderName(QString name);  // stored untrimmed
  QCoro::Task<> setNdiResolutionPreset(NdiResolutionPreset preset);
  QCoro::Task<> setNdiFrameRatePreset(NdiFrameRatePreset preset);
  QCoro::Task<> setAudioVolume(double volume);  // stored as given; the page passes 0..1
  QCoro::Task<> setAudioDeviceId(std::optional<QString> deviceId);  // none: the system default
  QCoro::Task<> setAppearanceTheme(AppearanceTheme theme);
  QCoro::Task<> setBoothMode(bool on);
  QCoro::Task<> toggleBoothMode();
  // Stores nothing when the text equals the current placement.
  QCoro::Task<> setMainWindowPlacement(QString placement);

  // The end of the initial load however it went.
  QCoro::Task<> whenLoaded() { return load_->completed(); }

 private:
  QCoro::Task<> load();
  QCoro::Task<> update(std::function<void(GeneralSettings&)> change);

  Ref ref_;
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
};

// The read of the general settings the start made, handed on so that the row is read once: the
// settings controller and the layout controller each take it once; one made later reads the store.
struct GeneralSettingsHandOver {
  std::optional<StoredRead<GeneralSettings>> forSettings;
  std::optional<StoredRead<GeneralSettings>> forLayout;
};
// The start's read for one of them, or the row read afresh.
QCoro::Task<StoredRead<GeneralSettings>> takeGeneralSettings(Ref ref, std::shared_ptr<AppSettingsStore> store,
                                                             std::optional<StoredRead<GeneralSettings>> GeneralSettingsHandOver::*which);
inline const auto generalSettingsHandOverProvider = Provider<std::shared_ptr<GeneralSettingsHandOver>>(
    [](Ref&) { return std::make_shared<GeneralSettingsHandOver>(); }, {.name = "generalSettingsHandOver"});

inline const auto generalSettingsProvider = ControllerProvider<GeneralSettingsController>(
    [](Ref& ref) { return std::make_shared<GeneralSettingsController>(ref); }, {.name = "generalSettings"});

// The audio channel's settings; changes only when they do.
inline const auto audioSettingsProvider = generalSettingsProvider.select(&GeneralSettings::audio);

}  // namespace tivro
