#include "features/output_management/live/audience_scene_publisher.h"

namespace tivro {

const StateProvider<AudienceMediaArrival> audienceMediaArrivedProvider([](Ref&) { return AudienceMediaArrival{}; },
                                                                      {.name = "audienceMediaArrived"});

AudienceSceneTransition audienceSceneTransitionOf(const std::optional<PresentationTransition>& transition) {
  if (!transition) return {.type = QStringLiteral("cut"), .durationMs = 320};
  return {.type = transition->nativeVovazovorKey(), .durationMs = int(transition->clampedDurationMs())};
}

bool sceneSlidesLayerActive(const std::optional<ManagedOutputScene>& scene) {
  return scene && (scene->slide || scene->slideId || !scene->body.trimmed().isEmpty());
}

std::optional<ManagedOutputScene> nativeAudienceSceneOf(const std::optional<ManagedOutputScene>& scene) {
  if (!scene || !scene->mediaLayer || sceneSlidesLayerActive(scene)) return scene;
  std::optional<Slide> media = mediaLayerSlide(*scene->mediaLayer);
  if (!media) return scene;
  std::optional<ManagedOutputScene> shown = scene;
  shown->slideId = media->id;
  shown->slide = shareSlide(std::move(*media));
  shown->activationToken = scene->mediaLayer->activationToken;
  // Its video plays as the slide's background: no player of its own.
  shown->mediaLayer.reset();
  return shown;
}

AudienceSceneInputs audienceSceneInputsOf(const std::optional<ManagedOutputScene>& scene, QSizeF logical) {
  return {.media = scene ? scene->mediaLayer : std::nullopt,
          .props = scene ? scene->propsLayer : std::nullopt,
          .message = scene ? scene->messageLayer : std::nullopt,
          .slide = scene ? scene->slide : nullptr,
          .outputSize = logical,
          .transition = audienceSceneTransitionOf(scene ? scene->transition : std::nullopt),
          .activationToken = scene ? scene->activationToken : QString()};
}

ManagedOutputScene publishAudienceScene(ManagedOutputScene scene, QSizeF outputSize, const VovazovorSceneBuilder& builder,
                                        const AudienceMediaArrival& arrival) {
  scene.audience.reset();
  AudienceSceneInputs inputs = audienceSceneInputsOf(nativeAudienceSceneOf(scene), outputSize);
  scene.mediaArrived = arrival.activationToken == inputs.activationToken;
  if (scene.mediaArrived) inputs.transition = {.type = QStringLiteral("crossfade"), .durationMs = kAudienceArrivalFadeMs};
  scene.audience = buildAudienceScene(inputs, builder);
  return scene;
}

}  // namespace tivro
