/*
 * Turns a managed output scene into what the outputs draw. When the slide layer is empty, the
 * media layer becomes a slide and brings its own activation token; nativeAudienceSceneOf does this
 * on a copy of the scene and publishAudienceScene on the builder's inputs, so the two must change
 * together. A scene whose token matches the last media arrival gets a fixed crossfade in place of
 * its own transition.
 */
#include "features/output_management/live/audience_scene_publisher.h"

namespace tivro {

const StateProvider<AudienceMediaArrival> audienceMediaArrivedProvider([](Ref&) { return AudienceMediaArrival{}; },
                                                                      {.name = "audienceMediaArrived"});

AudienceSceneTransition audienceSceneTransitionOf(const std::optional<PresentationTransition>& transition) {
  if (!transition) return {.type = QStringLiteral("cut"), .durationMs = 320};
  return {.type = transition->nativeVovazovorKey(), .durationMs = int(transition->clampedDurationMs())};
}

namespace {

bool slidesLayerActive(const ManagedOutputScene& scene) {
  return scene.slide || scene.slideId || !scene.body.trimmed().isEmpty();
}

// With nothing on the slide layer, the media layer as the slide shown.
std::optional<Slide> shownMediaSlide(const ManagedOutputScene& scene) {
  if (!scene.mediaLayer || slidesLayerActive(scene)) return std::nullopt;
  return mediaLayerSlide(*scene.mediaLayer);
}

AudienceSceneInputs inputsOf(const ManagedOutputScene& scene, QSizeF logical) {
  return {.media = scene.mediaLayer,
          .props = scene.propsLayer,
          .message = scene.messageLayer,
          .slide = scene.slide,
          .outputSize = logical,
          .transition = audienceSceneTransitionOf(scene.transition),
          .activationToken = scene.activationToken};
}

}  // namespace

bool sceneSlidesLayerActive(const std::optional<ManagedOutputScene>& scene) { return scene && slidesLayerActive(*scene); }

std::optional<ManagedOutputScene> nativeAudienceSceneOf(const std::optional<ManagedOutputScene>& scene) {
  // Empty both without a scene and when the slide layer is active; the input then goes back
  // unchanged.
  std::optional<Slide> media = scene ? shownMediaSlide(*scene) : std::nullopt;
  if (!media) return scene;
  std::optional<ManagedOutputScene> shown = scene;
  shown->slideId = media->id;
  shown->slide = shareSlide(std::move(*media));
  // Has to be taken before the media layer is reset below.
  shown->activationToken = scene->mediaLayer->activationToken;
  // Its video plays as the slide's background: no player of its own.
  shown->mediaLayer.reset();
  return shown;
}

AudienceSceneInputs audienceSceneInputsOf(const std::optional<ManagedOutputScene>& scene, QSizeF logical) {
  // No scene still gives complete inputs: empty layers, the given size and the default cut.
  if (!scene) return {.outputSize = logical, .transition = audienceSceneTransitionOf(std::nullopt)};
  return inputsOf(*scene, logical);
}

ManagedOutputScene publishAudienceScene(ManagedOutputScene scene, QSizeF outputSize, const VovazovorSceneBuilder& builder,
                                        const AudienceMediaArrival& arrival) {
  AudienceSceneInputs inputs = inputsOf(scene, outputSize);
  // As nativeAudienceSceneOf shows it, without copying the scene.
  if (std::optional<Slide> media = shownMediaSlide(scene)) {
    inputs.slide = shareSlide(std::move(*media));
    inputs.activationToken = scene.mediaLayer->activationToken;
    inputs.media.reset();
  }
  // Compared after a media slide may have replaced the token, so an arrival is matched against the
  // activation that is really shown.
  scene.mediaArrived = arrival.activationToken == inputs.activationToken;
  if (scene.mediaArrived) inputs.transition = {.type = QStringLiteral("crossfade"), .durationMs = kAudienceArrivalFadeMs};
  // Built last, once the media slide and the fade are in the inputs. The scene's own slide and
  // media layer stay as they came in.
  scene.audience = buildAudienceScene(inputs, builder);
  return scene;
}

}  // namespace tivro
