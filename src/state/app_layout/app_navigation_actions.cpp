/*
 * Forwards each request to open an activity to the layout controller, which it finds through the
 * Ref at call time.
 */
#include "state/app_layout/app_navigation_actions.h"

#include "state/app_layout/app_layout_controller.h"

namespace tivro {

void AppNavigationActions::openActivity(ActivityId activity) {
  ref_.read(appLayoutProvider.controller()).selectActivity(activity);
}

void AppNavigationActions::openSettings(std::optional<SettingsSection> section) {
  openActivity(ActivityId::settings);
  // The section changes only after the settings activity has been selected.
  if (section) ref_.read(settingsSectionProvider.controller()).setState(*section);
}

const Provider<std::shared_ptr<AppNavigationActions>> appNavigationProvider(
    [](Ref& ref) { return std::make_shared<AppNavigationActions>(ref); }, {.name = "appNavigation"});

}  // namespace tivro
