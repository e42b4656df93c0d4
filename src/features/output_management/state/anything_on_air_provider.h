#pragma once
#include "features/output_management/state/audience_layer_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"

namespace tivro {

// True while a slide is live, any output channel shows a scene or an audience layer has content.
// Library switches and deletions wait while it is true.
inline const auto anythingOnAirProvider = Provider<bool>(
    [](Ref& ref) {
      const PresentationRuntimeState& runtime = ref.watch(presentationRuntimeProvider);
      const AudienceLayerState& layers = ref.watch(audienceLayerProvider);
      return runtime.liveSlideId.has_value() || !runtime.activeOutputSceneByChannel.empty() ||
             layers.media.has_value() || layers.props.has_value() || layers.message.has_value() ||
             layers.announcement.has_value();
    },
    {.name = "anythingOnAir"});

}  // namespace tivro
