/*
 * Tells whether a scene has a background video not marked as external.
 */
#include "tivro_vovazovor_engine/scene.h"

namespace tivro_vovazovor_engine {

bool SceneNeedsAnimation(const Scene& scene) {
  return !scene.background.videoPath.isEmpty() && !scene.externalNativeBackgroundVideo;
}

}  // namespace tivro_vovazovor_engine
