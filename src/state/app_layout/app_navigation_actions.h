#pragma once
// The one way the rest of the program changes which activity the main window shows.
#include "platform/state/state.h"
#include "state/app_layout/app_layout_state.h"
#include "state/settings/settings_section.h"

#include <optional>

namespace tivro {

// Holds only its Ref; one per container. UI thread only.
class AppNavigationActions {
 public:
  explicit AppNavigationActions(Ref ref) : ref_(std::move(ref)) {}

  // Also opens a hidden left rail and schedules a layout save when the activity is already shown.
  void openActivity(ActivityId activity);
  void openTivro() { openActivity(ActivityId::tivro); }
  void openScripture() { openActivity(ActivityId::scripture); }
  void openMedia() { openActivity(ActivityId::media); }
  void openAudio() { openActivity(ActivityId::audio); }
  void openAccount() { openActivity(ActivityId::account); }
  // Without a section the section shown last stays.
  void openSettings(std::optional<SettingsSection> section = std::nullopt);

 private:
  Ref ref_;
};

extern const Provider<std::shared_ptr<AppNavigationActions>> appNavigationProvider;

}  // namespace tivro
