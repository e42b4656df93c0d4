#include "tivro_vovazovor_engine/transitions.h"

#include <algorithm>

namespace tivro_vovazovor_engine {

TransitionStyle ParseTransitionStyle(const QString& type) {
  const QString word = ToLowerCopy(type);
  if (word == u"wipe" || word == u"wipeleft") return TransitionStyle::WipeFromLeft;
  if (word == u"wiperight") return TransitionStyle::WipeFromRight;
  if (word == u"push" || word == u"pushleft") return TransitionStyle::PushLeft;
  if (word == u"pushright") return TransitionStyle::PushRight;
  if (word == u"zoom") return TransitionStyle::Zoom;
  return TransitionStyle::CrossFade;
}

bool BlendsPictures(TransitionStyle style) {
  return style == TransitionStyle::CrossFade || style == TransitionStyle::Zoom;
}

bool IsCut(const QString& type) { return ToLowerCopy(type) == u"cut"; }

std::pair<SceneDraw, SceneDraw> TransitionDraws(TransitionStyle style, float progress, float width, float height) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  SceneDraw from, to;
  switch (style) {
    case TransitionStyle::WipeFromLeft: to.clip = RectF{0, 0, p * width, height}; break;
    case TransitionStyle::WipeFromRight: to.clip = RectF{width - p * width, 0, width, height}; break;
    case TransitionStyle::PushLeft:
      from.offsetX = -p * width;
      to.offsetX = (1 - p) * width;
      break;
    case TransitionStyle::PushRight:
      from.offsetX = p * width;
      to.offsetX = (p - 1) * width;
      break;
    case TransitionStyle::Zoom:
      from.opacity = 1 - p;
      from.scale = 1 + 0.08f * p;
      to.opacity = p;
      to.scale = 0.92f + 0.08f * p;
      break;
    case TransitionStyle::CrossFade:
      from.opacity = 1 - p;
      to.opacity = p;
      break;
  }
  return {from, to};
}

float TransitionProgress(const TransitionState& transition, qint64 nowUs) {
  const qint64 elapsedMs = (nowUs - transition.startUs) / 1000;
  return float(double(elapsedMs) / double(std::max(transition.durationMs, 1)));
}

}  // namespace tivro_vovazovor_engine
