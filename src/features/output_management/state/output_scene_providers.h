/*
 * Builds each output scene in a lambda that pulls its inputs through ref.watch and passes them to
 * a derive function. The audience scene is optional and takes the presentation runtime, the
 * audience layer and two labels. The stage scene needs many more inputs, so it gathers them in a
 * StageSceneInputs first. Clock and timer values are turned into text here, before the derive
 * call.
 */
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
inline const auto audienceOutputSceneProvider = Provider<std::optional<ManagedOutputScene>>(
    [](Ref& ref) {
      // One copy of the production state feeds both labels, so the clock and the countdown belong
      // to the same moment.
      const ProductionRuntimeState production = ref.watch(productionRuntimeProvider);
      return deriveAudienceOutputScene(ref.watch(presentationRuntimeProvider),
                                       formatOutputClockLabel(production.nowMs), ref.watch(audienceLayerProvider),
                                       formatCountdown(production.timer.remainingMs));
    },
    {.name = "audienceOutputScene"});

inline const auto stageOutputSceneProvider = Provider<ManagedOutputScene>(
    [](Ref& ref) {
      const ProductionRuntimeState production = ref.watch(productionRuntimeProvider);
      // The select narrows the controller's state to the layout shown on stage, so changes to undo
      // stacks or to an untested draft do not alter this input.
      const StageDisplaySettings settings =
          ref.watch(stageDisplaySettingsProvider.select(&StageDisplaySettingsState::stageSettings));
      const OpenPresentation presentation = ref.watch(openPresentationProvider);
      StageSceneInputs inputs;
      inputs.clockLabel = formatOutputClockLabel(production.nowMs);
      inputs.deck = ref.watch(openDeckProvider);
      inputs.baseLook = stageBaseLook(production, ref.watch(boothAppearanceProvider));
      inputs.messageText = production.message.text;
      inputs.messageVariant = production.message.variant;
      inputs.messageVisible = production.message.visible;
      inputs.runtime = ref.watch(presentationRuntimeProvider);
      inputs.settings = settings;
      inputs.slotList = ref.watch(activeSongSlotsProvider);
      inputs.song = ref.watch(activeSongProvider);
      // The format comes from the layout, so the same running timer can read differently on two
      // layouts.
      inputs.timerLabel = stageTimerLabel(production.timer, settings.timerFormat);
      inputs.presentation = {presentation.id, presentation.deckId, presentation.title};
      return deriveStageOutputScene(inputs);
    },
    {.name = "stageOutputScene"});

}  // namespace tivro
