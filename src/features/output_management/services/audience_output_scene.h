#pragma once
// The audience scene: the live slide with the media, props and message layers.
#include <QString>
#include <optional>
#include <vector>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/presentation_runtime/models/presentation_runtime_state.h"

namespace tivro {

// None when nothing is live and no layer has anything to show.
std::optional<ManagedOutputScene> deriveAudienceOutputScene(const PresentationRuntimeState& runtime,
                                                            const QString& clockLabel,
                                                            const AudienceLayerState& layers,
                                                            const QString& timerLabel);

// A background with a picture, a video or a colour other than opaque black (and 0) stays; any
// other one is made transparent over a media layer, so the media shows through.
bool slideKeepsOwnAudienceBackground(const SlideBackground& background);
Slide effectiveAudienceSlide(const Slide& slide, bool mediaPresent);
// The slides as the scene carries them; the same shared slide when nothing changes.
SharedSlide effectiveAudienceSharedSlide(const SharedSlide& slide, bool mediaPresent);
std::vector<SharedSlide> effectiveAudiencePreloadSlides(const std::vector<SharedSlide>& slides, bool mediaPresent);

QString fallbackAudienceLayerTitle(const std::optional<AudienceMediaLayerContent>& media,
                                   const std::optional<AudienceMessageLayerContent>& message,
                                   const std::optional<AudiencePropsLayerContent>& props);
QString fallbackAudienceLayerStatus(const std::optional<AudienceMediaLayerContent>& media,
                                    const std::optional<AudienceMessageLayerContent>& message,
                                    const std::optional<AudiencePropsLayerContent>& props);

}  // namespace tivro
