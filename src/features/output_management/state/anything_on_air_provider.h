#pragma once
#include "features/output_management/state/audience_layer_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"

#include <QString>
#include <optional>

namespace tivro {

// A live slide, a scene on either channel (a black frame too), live content, a shown message, a
// prop or media. A staged preview or a selection alone does not count; a hidden message neither.
inline bool anythingOnAir(const PresentationRuntimeState& runtime, const AudienceLayerState& layers) {
  return runtime.liveSlideId.has_value() || !runtime.activeOutputSceneByChannel.empty() ||
         runtime.liveContent.has_value() || (layers.message.has_value() && layers.messageVisible) ||
         layers.props.has_value() || layers.media.has_value();
}

// Library switches and deletions wait while it is true.
extern const Provider<bool> anythingOnAirProvider;

// Which outputs can show anything: one switched off or without a display shows nothing, so
// nothing is marked live for it.
struct OutputsOnScreen {
  bool audience = false;
  bool stage = false;
  bool any() const { return audience || stage; }
  bool operator==(const OutputsOnScreen&) const = default;
};
struct OutputManagementState;
OutputsOnScreen outputsOnScreen(const OutputManagementState& outputs);
extern const Provider<OutputsOnScreen> outputsOnScreenProvider;

// The media layer's item while the audience output can show it; none otherwise.
extern const Provider<std::optional<QString>> shownLiveMediaKeyProvider;

// The runtime as the operator's views mark it: the live slide and content only while an output
// on a screen shows them. Selection and preview stay.
PresentationRuntimeState shownRuntime(PresentationRuntimeState runtime, const OutputsOnScreen& outputs);
extern const Provider<PresentationRuntimeState> shownRuntimeProvider;

// The audience layers as marked live: a message or prop only while the audience output shows it.
AudienceLayerState shownLayers(AudienceLayerState layers, const OutputsOnScreen& outputs);
extern const Provider<AudienceLayerState> shownLayersProvider;

}  // namespace tivro
