#pragma once
// How a transition moves the picture from the scene on screen to the next one: a wipe, a push, a
// zoom or a cross-fade, at a progress 0..1. The projection engine draws each scene with these
// draws on the GPU; the toolkit paints the same frame from the two finished pictures, so the
// monitors and NDI show what the projector shows at the same moment.
#include <QString>
#include <optional>
#include <utility>

#include "scene/drawn_layout.h"

class QImage;
class QPainter;
class QRectF;

namespace tivro::drawn {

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
  float scale = 1;  // about the target's centre
  std::optional<RectF> clip;
  bool operator==(const SceneDraw&) const = default;
};

// How the outgoing (first) and incoming (second) scene are drawn at `progress` (clamped to
// 0..1) in a target of width × height; a push moves them by whole units.
std::pair<SceneDraw, SceneDraw> TransitionDraws(TransitionStyle style, float progress, float width, float height);

// The frame `progress` of the way from the finished picture `from` to `to`, over `box`, as the
// engine draws it: pushed and wiped pictures move and clip, faded ones are mixed.
void PaintTransitionFrame(QPainter& painter, const QRectF& box, const QImage& from, const QImage& to,
                          TransitionStyle style, double progress);

}  // namespace tivro::drawn
