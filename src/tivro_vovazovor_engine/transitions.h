#pragma once
// A transition moves the picture from the scene on screen to the next one linearly over its
// duration, drawn as the scene library's transition draws say (scene/drawn_transition.h): both
// scenes every frame, each with an opacity, an offset, a scale and maybe a clip; those that fade
// are drawn whole aside first and their pictures mixed.
#include <QString>
#include <optional>
#include <utility>

#include "scene/drawn_transition.h"
#include "tivro_vovazovor_engine/layout.h"
#include "tivro_vovazovor_engine/scene.h"

namespace tivro_vovazovor_engine {

inline constexpr int kDefaultTransitionMs = 300;
inline constexpr int kMinTransitionMs = 80;
inline constexpr int kMaxTransitionMs = 5000;

using tivro::drawn::BlendsPictures;
using tivro::drawn::IsCut;
using tivro::drawn::ParseTransitionStyle;
using tivro::drawn::SceneDraw;
using tivro::drawn::TransitionDraws;
using tivro::drawn::TransitionStyle;

struct TransitionState {
  Scene fromScene;
  Scene toScene;
  QString type;
  int durationMs = kDefaultTransitionMs;
  qint64 startUs = 0;
};

// Elapsed whole milliseconds over the duration; not clamped.
float TransitionProgress(const TransitionState& transition, qint64 nowUs);

}  // namespace tivro_vovazovor_engine
