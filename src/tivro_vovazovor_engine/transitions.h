#pragma once
// A transition moves the picture from the scene on screen to the next one by a wipe, a push, a
// zoom or a cross-fade, linearly over its duration. Both scenes are drawn every frame, each with
// an opacity, an offset, a scale about the target's centre and maybe a clip; those that fade are
// drawn whole aside first and their pictures mixed.
#include <QString>
#include <optional>
#include <utility>

#include "tivro_vovazovor_engine/layout.h"
#include "tivro_vovazovor_engine/scene.h"

namespace tivro_vovazovor_engine {

inline constexpr int kDefaultTransitionMs = 300;
inline constexpr int kMinTransitionMs = 80;
inline constexpr int kMaxTransitionMs = 5000;

enum class TransitionStyle { WipeFromLeft, WipeFromRight, PushLeft, PushRight, Zoom, CrossFade };

// The style of a word, any letter case, whole words only; an unknown word is a cross-fade.
TransitionStyle ParseTransitionStyle(const QString& type);
// The style fades its scenes: they are mixed as finished pictures.
bool BlendsPictures(TransitionStyle style);
// "cut" changes the picture at once, with no transition at all.
bool IsCut(const QString& type);

struct SceneDraw {
  float opacity = 1;
  float offsetX = 0, offsetY = 0;
  float scale = 1;
  std::optional<RectF> clip;
  bool operator==(const SceneDraw&) const = default;
};

// How the outgoing (first) and incoming (second) scene are drawn at `progress` (clamped to
// 0..1) in a target of width × height.
std::pair<SceneDraw, SceneDraw> TransitionDraws(TransitionStyle style, float progress, float width, float height);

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
