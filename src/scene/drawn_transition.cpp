#include "scene/drawn_transition.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "scene/channel_reads.h"

namespace tivro::drawn {

namespace {

// The engine's words for its styles; the program's kinds name one each (scene/transition_kinds.h).
struct TransitionWord {
  const char* word;
  TransitionStyle style;
};
constexpr TransitionWord kTransitionWords[] = {
    {"wipe", TransitionStyle::WipeFromLeft}, {"wipeleft", TransitionStyle::WipeFromLeft},
    {"wiperight", TransitionStyle::WipeFromRight}, {"push", TransitionStyle::PushLeft},
    {"pushleft", TransitionStyle::PushLeft}, {"pushright", TransitionStyle::PushRight},
    {"zoom", TransitionStyle::Zoom}, {"crossfade", TransitionStyle::CrossFade},
};

}  // namespace

TransitionStyle ParseTransitionStyle(const QString& type) {
  const QString word = lowerCaseAscii(type);
  for (const TransitionWord& known : kTransitionWords) {
    if (word == QLatin1String(known.word)) return known.style;
  }
  return TransitionStyle::CrossFade;
}

bool BlendsPictures(TransitionStyle style) {
  return style == TransitionStyle::CrossFade || style == TransitionStyle::Zoom;
}

bool IsCut(const QString& type) { return lowerCaseAscii(type) == u"cut"; }

std::pair<SceneDraw, SceneDraw> TransitionDraws(TransitionStyle style, float progress, float width, float height) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  SceneDraw from, to;
  switch (style) {
    case TransitionStyle::WipeFromLeft: to.clip = RectF{0, 0, p * width, height}; break;
    case TransitionStyle::WipeFromRight: to.clip = RectF{width - p * width, 0, width, height}; break;
    // Pushed scenes move by whole pixels: their text stays sharp, and a picture of the scene
    // moved as far shows the same pixels.
    case TransitionStyle::PushLeft:
      from.offsetX = -std::round(p * width);
      to.offsetX = width + from.offsetX;
      break;
    case TransitionStyle::PushRight:
      from.offsetX = std::round(p * width);
      to.offsetX = from.offsetX - width;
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

namespace {

void paintPicture(QPainter& painter, const QRectF& box, const QImage& picture, const SceneDraw& draw) {
  const double opacity = std::clamp(double(draw.opacity), 0.0, 1.0);
  if (opacity == 0 || picture.isNull()) return;
  const double w = box.width(), h = box.height();
  painter.save();
  if (draw.clip) {
    painter.setClipRect(QRectF(box.left() + draw.clip->left, box.top() + draw.clip->top, draw.clip->width(),
                               draw.clip->height()),
                        Qt::IntersectClip);
  }
  painter.translate(box.left() + w / 2 * (1 - draw.scale) + draw.offsetX, box.top() + h / 2 * (1 - draw.scale) + draw.offsetY);
  painter.scale(draw.scale, draw.scale);
  painter.setOpacity(painter.opacity() * opacity);
  painter.drawImage(QRectF(0, 0, w, h), picture);
  painter.restore();
}

}  // namespace

void PaintTransitionFrame(QPainter& painter, const QRectF& box, const QImage& from, const QImage& to,
                          TransitionStyle style, double progress) {
  const float p = std::isfinite(progress) ? float(std::clamp(progress, 0.0, 1.0)) : 1.0f;
  const auto [outgoing, incoming] = TransitionDraws(style, p, float(box.width()), float(box.height()));
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.fillRect(box, Qt::black);
  if (BlendsPictures(style) && outgoing.scale != 1) {
    // Scaled pictures leave black around them: each adds its share, as the engine mixes them.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    paintPicture(painter, box, from, outgoing);
    paintPicture(painter, box, to, incoming);
  } else if (BlendsPictures(style)) {
    // Source over an opaque picture at opacity p: p of the incoming one, 1 - p of the outgoing,
    // so that what both show keeps its value.
    paintPicture(painter, box, from, {});
    paintPicture(painter, box, to, incoming);
  } else {
    paintPicture(painter, box, from, outgoing);
    paintPicture(painter, box, to, incoming);
  }
  painter.restore();
}

}  // namespace tivro::drawn
