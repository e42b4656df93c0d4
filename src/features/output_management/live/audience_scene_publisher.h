#pragma once
// The audience scene every output draws (the projector, NDI, the remote's picture, the monitors),
// built once per change where the audience's managed scene is made. It lies in design space at
// the audience display's shape; each output draws it at its own size.
#include <QSizeF>
#include <optional>

#include "features/output_management/models/managed_output_scene.h"
#include "platform/state/providers.h"
#include "scene/builders/audience_scene_builder.h"

namespace tivro {

// Media that arrive fade the completed scene in.
inline constexpr int kAudienceArrivalFadeMs = 400;

// Awaited media arrived on the projector for an activation; its scene, complete now, fades in.
// Counted: each arrival makes the scene again.
struct AudienceMediaArrival {
  std::optional<QString> activationToken{};  // none once its scene went to the projector
  quint64 count = 0;
  bool operator==(const AudienceMediaArrival&) const = default;
};
extern const StateProvider<AudienceMediaArrival> audienceMediaArrivedProvider;

// The engine key and the clamped length of a transition; a 320 ms cut without one.
AudienceSceneTransition audienceSceneTransitionOf(const std::optional<PresentationTransition>& transition);

// The scene has a slide, a slide id, or a body that is not blank.
bool sceneSlidesLayerActive(const std::optional<ManagedOutputScene>& scene);

// What the outputs show of `scene`: with no slide over it the media layer as a slide whose
// background is the medium (the engine draws only slides).
std::optional<ManagedOutputScene> nativeAudienceSceneOf(const std::optional<ManagedOutputScene>& scene);

// What the audience scene is built from for an output of `logical` size.
AudienceSceneInputs audienceSceneInputsOf(const std::optional<ManagedOutputScene>& scene, QSizeF logical);

// `scene` with its audience scene, built for an output of `outputSize`; the scene of the
// activation that `arrival` names fades in.
ManagedOutputScene publishAudienceScene(ManagedOutputScene scene, QSizeF outputSize, const VovazovorSceneBuilder& builder,
                                        const AudienceMediaArrival& arrival = {});

}  // namespace tivro
