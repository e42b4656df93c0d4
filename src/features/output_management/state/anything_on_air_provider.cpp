/*
 * Narrows the raw live state to what an output that is switched on and has a display can show. The
 * outputs are reduced to two flags, and pure functions then filter the runtime, the layers and the
 * media key by them. They change copies, so the source state stays as it is and the live marks
 * return once an output is back. anythingOnAir is not filtered this way: it stays true for live
 * state even while both outputs are off.
 */
#include "features/output_management/state/anything_on_air_provider.h"

#include "features/output_management/state/output_management_controller.h"

namespace tivro {

const Provider<bool> anythingOnAirProvider(
    [](Ref& ref) { return anythingOnAir(ref.watch(presentationRuntimeProvider), ref.watch(audienceLayerProvider)); },
    {.name = "anythingOnAir"});

OutputsOnScreen outputsOnScreen(const OutputManagementState& outputs) {
  return OutputsOnScreen{.audience = outputs.audienceOutput().enabled && outputs.assignedAudienceDisplay().has_value(),
                         .stage = outputs.stageOutput().enabled && outputs.assignedStageDisplay().has_value()};
}

const Provider<OutputsOnScreen> outputsOnScreenProvider(
    [](Ref& ref) { return outputsOnScreen(ref.watch(outputManagementProvider)); }, {.name = "outputsOnScreen"});

const Provider<std::optional<QString>> shownLiveMediaKeyProvider(
    [](Ref& ref) -> std::optional<QString> {
      const std::optional<AudienceMediaLayerContent> media = ref.watch(audienceLayerProvider).media;
      if (!media || !ref.watch(outputsOnScreenProvider).audience) return std::nullopt;
      return media->key;
    },
    {.name = "shownLiveMediaKey"});

PresentationRuntimeState shownRuntime(PresentationRuntimeState runtime, const OutputsOnScreen& outputs) {
  // Either output is enough here: with only the stage on, the slide stays marked live, while
  // shownLayers already hides the message and empties props and media.
  if (outputs.any()) return runtime;
  runtime.liveSlideId.reset();
  runtime.liveSlotKey.reset();
  runtime.liveContent.reset();
  runtime.activeOutputSceneByChannel.clear();
  return runtime;
}

const Provider<PresentationRuntimeState> shownRuntimeProvider(
    [](Ref& ref) { return shownRuntime(ref.watch(presentationRuntimeProvider), ref.watch(outputsOnScreenProvider)); },
    {.name = "shownRuntime"});

AudienceLayerState shownLayers(AudienceLayerState layers, const OutputsOnScreen& outputs) {
  if (outputs.audience) return layers;
  // The message keeps its content and is only marked hidden, whereas props and media are emptied.
  layers.messageVisible = false;
  layers.props.reset();
  layers.media.reset();
  return layers;
}

const Provider<AudienceLayerState> shownLayersProvider(
    [](Ref& ref) { return shownLayers(ref.watch(audienceLayerProvider), ref.watch(outputsOnScreenProvider)); },
    {.name = "shownLayers"});

}  // namespace tivro
