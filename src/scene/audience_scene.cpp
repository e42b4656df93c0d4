/*
 * Compares audience scenes and merges their upper layers into one transparent scene on the same
 * canvas, leaving slide and media out of it.
 */
#include "scene/audience_scene.h"

namespace tivro {

bool AudienceScene::operator==(const AudienceScene& other) const {
  return sameSlide(slide, other.slide) && media == other.media && props == other.props && message == other.message &&
         canvasWidth == other.canvasWidth && canvasHeight == other.canvasHeight && transition == other.transition &&
         activationToken == other.activationToken;
}

std::optional<DrawnScene> AudienceScene::overlay() const {
  if (props.empty() && message.empty()) return std::nullopt;
  DrawnScene scene;
  scene.sceneId = QStringLiteral("audience-layers");
  scene.canvasWidth = canvasWidth;
  scene.canvasHeight = canvasHeight;
  scene.background.color = DrawnColor{0, 0, 0, 0};
  scene.layers = props;
  // The message follows the props so that it ends up on top where the two overlap.
  scene.layers.insert(scene.layers.end(), message.begin(), message.end());
  return scene;
}

}  // namespace tivro
