/*
 * Derives the audience scene and the stage scene from the providers they watch, so a change in a
 * watched value derives them again. The audience scene also feeds back on itself: media not yet
 * here are awaited, their arrival updates audienceMediaArrivedProvider, and watching that provider
 * makes the scene again so that they can go in. The stage scene only gathers its inputs and leaves
 * the rest to deriveStageOutputScene.
 */
#include "features/output_management/live/output_scene_providers.h"

#include "features/output_management/live/audience_scene_publisher.h"
#include "features/output_management/state/output_management_controller.h"
#include "shared/media/media_presence.h"

namespace tivro {

const Provider<std::optional<ManagedOutputScene>> audienceOutputSceneProvider(
    [](Ref& ref) {
      const ProductionRuntimeState production = ref.watch(productionRuntimeProvider);
      std::optional<ManagedOutputScene> scene = deriveAudienceOutputScene(
          ref.watch(presentationRuntimeProvider), formatOutputClockLabel(production.nowMs),
          ref.watch(audienceLayerProvider), formatCountdown(production.timer.remainingMs));
      // Returns before the display and the arrivals are watched, so while there is nothing to
      // show, changes there derive nothing.
      if (!scene) return scene;
      // The scene is laid out at the audience display's shape; every output scales it to its size.
      const QSizeF display = ref.watch(outputManagementProvider.select([](const OutputManagementState& state) {
        const std::optional<OutputDisplayInfo> audience = state.assignedAudienceDisplay();
        // The size is empty while no audience display is assigned.
        return audience ? QSizeF(audience->width, audience->height) : QSizeF();
      }));
      // Read, not watched: a file that arrives is reported through the MediaArrivalWatch below.
      const std::shared_ptr<MediaPresence> presence = ref.read(mediaPresenceProvider);
      const VovazovorSceneBuilder builder(presence);
      // Must come before the next statement, which moves the scene away.
      const QStringList awaited = awaitedAudienceLayerPaths(audienceSceneInputsOf(scene, display), builder);
      ManagedOutputScene published =
          publishAudienceScene(std::move(*scene), display, builder, ref.watch(audienceMediaArrivedProvider));
      // A picture left out while it downloads goes in when it is here, fading in as on the
      // projector, whether a projector is open or not.
      if (!awaited.isEmpty() && presence && published.audience) {
        // The token is copied now, so a late arrival names the activation it was awaited for and
        // not the one shown by then.
        auto watch = std::make_shared<MediaArrivalWatch>(
            presence, awaited, [ref, token = published.audience->activationToken] {
              if (!ref.mounted()) return;
              auto& arrivals = ref.read(audienceMediaArrivedProvider.controller());
              // The count makes the state differ even when the token repeats: a second arrival for
              // one activation goes from 1 to 2 and still derives the scene again.
              arrivals.setState({.activationToken = token, .count = arrivals.state().count + 1});
            });
        // Each derivation that awaits media makes its own watch, so the old one has to end with
        // it. The callback also keeps the watch alive until then.
        ref.onDispose([watch] { watch->cancel(); });
      }
      return std::optional<ManagedOutputScene>(std::move(published));
    },
    {.name = "audienceOutputScene"});

const Provider<ManagedOutputScene> stageOutputSceneProvider(
    [](Ref& ref) {
      const ProductionRuntimeState production = ref.watch(productionRuntimeProvider);
      // Selecting the settings alone keeps other changes of that state from deriving the stage
      // scene. They also supply the timer format used below.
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
      inputs.presentation = {presentation.id, presentation.deckId, presentation.title};
      return deriveStageOutputScene(inputs);
    },
    {.name = "stageOutputScene"});

}  // namespace tivro
