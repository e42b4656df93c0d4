#include "features/output_management/state/anything_on_air_provider.h"

#include "features/output_management/state/output_management_controller.h"

namespace tivro {

const Provider<bool> anythingOnAirProvider(
    [](Ref& ref) { return anythingOnAir(ref.watch(presentationRuntimeProvider), ref.watch(audienceLayerProvider)); },
    {.name = "anythingOnAir"});

const Provider<OutputsOnScreen> outputsOnScreenProvider(
    [](Ref& ref) {
      const OutputManagementState& outputs = ref.watch(outputManagementProvider);
      return OutputsOnScreen{.audience = outputs.audienceOutput().enabled && outputs.assignedAudienceDisplay().has_value(),
                             .stage = outputs.stageOutput().enabled && outputs.assignedStageDisplay().has_value()};
    },
    {.name = "outputsOnScreen"});

const Provider<std::optional<QString>> shownLiveMediaKeyProvider(
    [](Ref& ref) -> std::optional<QString> {
      const std::optional<AudienceMediaLayerContent> media = ref.watch(audienceLayerProvider).media;
      if (!media || !ref.watch(outputsOnScreenProvider).audience) return std::nullopt;
      return media->key;
    },
    {.name = "shownLiveMediaKey"});

}  // namespace tivro
