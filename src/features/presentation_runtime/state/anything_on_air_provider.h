#pragma once
#include "features/presentation_runtime/state/presentation_runtime_provider.h"

namespace tivro {

// True while a slide is live or any output channel shows a scene. Library switches and
// deletions wait while it is true. The audience layers join this once they exist.
inline const auto anythingOnAirProvider = Provider<bool>(
    [](Ref& ref) {
      const PresentationRuntimeState& runtime = ref.watch(presentationRuntimeProvider);
      return runtime.liveSlideId.has_value() || !runtime.activeOutputSceneByChannel.empty();
    },
    {.name = "anythingOnAir"});

}  // namespace tivro
