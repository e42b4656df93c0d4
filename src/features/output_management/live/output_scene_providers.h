#pragma once
// The audience and stage scenes, derived again whenever what they show changes (the production
// runtime's clock makes that at least once a second; consumers drop unchanged scenes).
#include <optional>

#include "features/live_inputs/active_song_providers.h"
#include "features/output_management/services/audience_output_scene.h"
#include "features/output_management/services/output_clock_labels.h"
#include "features/output_management/services/stage_output_scene.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/production_tools/state/production_runtime_controller.h"

namespace tivro {

// None while the audience output has nothing to show.
extern const Provider<std::optional<ManagedOutputScene>> audienceOutputSceneProvider;

extern const Provider<ManagedOutputScene> stageOutputSceneProvider;

}  // namespace tivro
