#pragma once
// What the audience sees at one moment, bottom to top: the picture media layer, the live slide,
// the props and the message; with the transition that brings it on and the activation that made
// it. Built once per change from the runtime, the layers and the settings; every output that
// draws the audience takes it as it is. The slide is shared, never copied or written out.
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "features/slides/models/shared_slide.h"
#include "scene/drawn_scene.h"

namespace tivro {

struct AudienceSceneTransition {
  QString type = QStringLiteral("cut");  // the engine's key: "cut", "crossfade", "pushleft", ...
  int durationMs = 0;
  bool operator==(const AudienceSceneTransition&) const = default;
};

struct AudienceScene {
  std::optional<DrawnScene> media{};  // a picture beneath the slide, filling the output
  SharedSlide slide{};  // none: nothing on the slide layer
  std::vector<DrawnLayer> props{};
  std::vector<DrawnLayer> message{};
  // The canvas the props and message lie on: the output's shape, 1920 wide.
  double canvasWidth = 1920.0;
  double canvasHeight = 1080.0;
  QSizeF canvas() const { return {canvasWidth, canvasHeight}; }
  AudienceSceneTransition transition{};
  QString activationToken{};

  // The slide by value: two scenes sharing equal slides are equal.
  bool operator==(const AudienceScene& other) const;

  // The props and the message as one transparent scene over the slide; none when both are empty.
  std::optional<DrawnScene> overlay() const;
};

}  // namespace tivro
