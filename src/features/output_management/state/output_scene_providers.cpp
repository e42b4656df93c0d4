/*
 * Derives the audience scene and the stage scene purely from the values of other providers. Both
 * take one copy of the production state for the clock and timer labels, watch their other inputs
 * and hand the lot to a derive function. Neither keeps state between runs, so equal inputs lead to
 * the same call.
 */
#include "features/output_management/state/output_scene_providers.h"

namespace tivro {

const Provider<std::optional<ManagedOutputScene>> audienceOutputSceneProvider(
    [](Ref& ref) {
      const ProductionRuntimeState production = ref.watch(productionRuntimeProvider);
      return deriveAudienceOutputScene(ref.watch(presentationRuntimeProvider),
                                       formatOutputClockLabel(production.nowMs), ref.watch(audienceLayerProvider),
                                       formatCountdown(production.timer.remainingMs));
    },
    {.name = "audienceOutputScene"});

const Provider<ManagedOutputScene> stageOutputSceneProvider(
    [](Ref& ref) {
      const ProductionRuntimeState production = ref.watch(productionRuntimeProvider);
      // Selects just the layout the stage should show. Draft edits that are not being tested on
      // stage leave this value as it was.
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
      inputs.timerLabel = stageTimerLabel(production.timer, settings.timerFormat);
      // Filled by position: id, deck id, title. The order must match the members of the target.
      inputs.presentation = {presentation.id, presentation.deckId, presentation.title};
      return deriveStageOutputScene(inputs);
    },
    {.name = "stageOutputScene"});

}  // namespace tivro
