#pragma once
// The audience layers as the inspector lists them, and whether anything reaches an output.
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/outputs_panel/models/live_presentation.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/models/service_workflow_state.h"

#include <QList>
#include <optional>

namespace tivro {

// Also the display order, top to bottom.
enum class InspectorLayerKind { messages, props, announcements, slide, media };

struct InspectorLayer {
  InspectorLayerKind kind = InspectorLayerKind::slide;
  std::optional<QString> label{};  // what the layer shows on air; none while it is empty
  bool isVideo = false;            // only the media layer, for a video

  bool operator==(const InspectorLayer&) const = default;
};

// "Messages", "Props", "Announcements", "Slide", "Media".
QString inspectorLayerName(InspectorLayerKind kind);

// A slide that plays a video: a background video path or a visible video element. A slide
// JSON that cannot be read is no video slide.
bool frameIsVideoSlide(const PresentationFrame& frame);

// The slide layer names the presentation only when the frame belongs to `presentation`, and says
// where the slide stands as the on-air band does.
QList<InspectorLayer> inspectorLayers(const AudienceLayerState& layers, const PresentationRuntimeState& runtime,
                                      const std::optional<PresentationRef>& presentation = std::nullopt,
                                      const LiveSlidePlace& place = {});

// `anythingOnAir` agrees with these rows: it is true when one of them has a label, a slide is
// live, or a scene shows on either channel.
}  // namespace tivro
