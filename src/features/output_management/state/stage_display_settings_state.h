#pragma once
#include "features/output_management/models/stage_display_settings.h"
#include "platform/state/state.h"

namespace tivro {

struct StageDisplaySettingsState {
  // The working copy while testing on the stage, else the assigned layout of the library.
  StageDisplaySettings stageSettings{};
  bool hasChanges = false;  // the layout editor holds unsaved changes

  bool operator==(const StageDisplaySettingsState&) const = default;
};

// Until the stage layout library is loaded here the default layout is in force.
inline const auto stageDisplaySettingsProvider = StateProvider<StageDisplaySettingsState>(
    [](Ref&) { return StageDisplaySettingsState{}; }, {.name = "stageDisplaySettings"});

}  // namespace tivro
