#pragma once
// How a transition moves the picture from the scene on screen to the next one: a wipe, a push, a
// zoom or a cross-fade, at a progress 0..1. The projection engine draws each scene with these
// draws on the GPU; the toolkit paints the same frame from the two finished pictures, so the
// monitors and NDI show what the projector shows at the same moment.
#include <QImage>
#include <QString>
#include <optional>
#include <utility>

#include "scene/drawn_layout.h"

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

// The same frame of one layer alone, over what the painter holds: `from` and `to` are pictures of
// that layer over `box`, clear where it draws nothing. Faded pictures are mixed aside first and
// the mix laid over, as the engine mixes its two scenes.
void PaintTransitionLayer(QPainter& painter, const QRectF& box, const QImage& from, const QImage& to,
                          TransitionStyle style, double progress);

// A frame of the audience in the parts a transition treats apart, each a picture over the whole
// target, clear where it draws nothing: what lies still beneath the slides layer (the media), the
// slides layer, and what lies still above it (props, the message). The projector moves the slides
// layer alone; a frame that cannot be parted is all `slide`.
struct AudienceFrameParts {
  QImage under;
  QImage slide;
  QImage over;
};

// The audience's frame over black in `box`: `to`'s still parts with its slides layer coming in
// from `fromSlide` at `progress`, or standing when `fromSlide` is null. Every toolkit output
// draws the projector's transition with this.
void PaintAudienceFrame(QPainter& painter, const QRectF& box, const AudienceFrameParts& to, const QImage& fromSlide = {},
                        TransitionStyle style = TransitionStyle::CrossFade, double progress = 1);
// The parts drawn as one picture of their size (premultiplied ARGB).
QImage ComposedFrame(const AudienceFrameParts& parts);

}  // namespace tivro::drawn
