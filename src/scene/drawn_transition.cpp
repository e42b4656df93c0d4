/*
 * Computes how two scenes are moved, clipped or faded at a moment of a transition, and paints that
 * moment from finished pictures. TransitionDraws holds the geometry, and PaintTransitionLayer
 * applies it to two pictures of one layer. PaintAudienceFrame wraps this between black and the
 * still parts beneath and above; PaintTransitionFrame and ComposedFrame are short ways into it.
 * The painting functions restore the painter they are given, and its clip and opacity stay in
 * force.
 */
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
// Words are kept in lower case because ParseTransitionStyle lowers its input before comparing.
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

// Selects the mixing branch of PaintTransitionLayer, so a style that fades both scenes has to be
// listed here. Merely laid over each other at half opacity, two opaque pictures would let a
// quarter of the background through.
bool BlendsPictures(TransitionStyle style) {
  return style == TransitionStyle::CrossFade || style == TransitionStyle::Zoom;
}

// Has to be asked apart from ParseTransitionStyle, which knows no "cut" and would return a
// cross-fade for it.
bool IsCut(const QString& type) { return lowerCaseAscii(type) == u"cut"; }

// A default SceneDraw leaves a scene in place, whole and opaque, so each case sets only what
// differs. At progress 0.25 and width 1920, a wipe from the left clips the incoming scene to
// 0..480, one from the right to 1440..1920.
std::pair<SceneDraw, SceneDraw> TransitionDraws(TransitionStyle style, float progress, float width, float height) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  SceneDraw from, to;
  switch (style) {
    case TransitionStyle::WipeFromLeft: to.clip = RectF{0, 0, p * width, height}; break;
    case TransitionStyle::WipeFromRight: to.clip = RectF{width - p * width, 0, width, height}; break;
    // Pushed scenes move by whole pixels: their text stays sharp, and a picture of the scene
    // moved as far shows the same pixels.
    case TransitionStyle::PushLeft:
      // The incoming offset is derived from the rounded outgoing one, so the scenes meet without
      // gap or overlap: width 1001 at progress 0.5 gives -501 and 500.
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

// The clip is set before the painter is moved and scaled, so it stays fixed to the box. The
// translation keeps scaling centred: at scale 0.96 a box 1920 wide shifts by 960 × 0.04 = 38.4.
// The picture is stretched to the box whatever its pixel size.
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

// Progress that is not finite counts as a finished transition, so the incoming picture is shown.
double clampedProgress(double progress) { return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 1.0; }

}  // namespace

void PaintTransitionLayer(QPainter& painter, const QRectF& box, const QImage& from, const QImage& to,
                          TransitionStyle style, double progress) {
  const float p = float(clampedProgress(progress));
  const auto [outgoing, incoming] = TransitionDraws(style, p, float(box.width()), float(box.height()));
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  if (BlendsPictures(style)) {
    // Mixed aside as the engine mixes them, outgoing × (1 - p) + incoming × p, so that what both
    // show keeps its value and what one shows alone fades: the incoming picture laid down, the
    // outgoing one replacing it by its share (the toolkit's additive mode drops an opacity).
    const qreal ratio = to.isNull() ? from.devicePixelRatio() : to.devicePixelRatio();
    const QRectF local(QPointF(0, 0), box.size());
    const QSize pixels = (box.size() * ratio).toSize();
    // Opacity is reset to 1 because the shares are applied once, in the mix below. A picture that
    // already fits and does not move is used as it is; a null one becomes a clear picture.
    const auto placed = [&](const QImage& picture, SceneDraw draw) {
      draw.opacity = 1;
      if (draw == SceneDraw{} && picture.size() == pixels && picture.format() == QImage::Format_ARGB32_Premultiplied) {
        return picture;
      }
      QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::transparent);
      QPainter placing(&image);
      paintPicture(placing, local, picture, draw);
      return image;
    };
    QImage mix = placed(to, incoming);
    QPainter aside(&mix);
    // Source mode also replaces where the outgoing picture is clear, so the incoming one fades
    // there too. At progress 0.25 the result is 0.75 of the outgoing and 0.25 of the incoming. The
    // incoming opacity is never read: this relies on the two adding up to 1.
    aside.setCompositionMode(QPainter::CompositionMode_Source);
    aside.setOpacity(std::clamp(double(outgoing.opacity), 0.0, 1.0));
    aside.drawImage(local, placed(from, outgoing));
    aside.end();
    painter.drawImage(box, mix);
  } else {
    // The outgoing picture goes first, since a wipe leaves it whole and covers it with the clipped
    // incoming one.
    paintPicture(painter, box, from, outgoing);
    paintPicture(painter, box, to, incoming);
  }
  painter.restore();
}

void PaintTransitionFrame(QPainter& painter, const QRectF& box, const QImage& from, const QImage& to,
                          TransitionStyle style, double progress) {
  PaintAudienceFrame(painter, box, AudienceFrameParts{.slide = to}, from, style, progress);
}

void PaintAudienceFrame(QPainter& painter, const QRectF& box, const AudienceFrameParts& to, const QImage& fromSlide,
                        TransitionStyle style, double progress) {
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.fillRect(box, Qt::black);
  if (!to.under.isNull()) painter.drawImage(box, to.under);
  // With nothing to come from, or at the end, the slides layer is drawn directly. A null incoming
  // slide before the end still takes the other branch, so the old slide can leave over the still
  // media.
  if (fromSlide.isNull() || clampedProgress(progress) >= 1) {
    if (!to.slide.isNull()) painter.drawImage(box, to.slide);
  } else {
    PaintTransitionLayer(painter, box, fromSlide, to.slide, style, progress);
  }
  if (!to.over.isNull()) painter.drawImage(box, to.over);
  painter.restore();
}

// Size and pixel ratio come from the first part present: slide, then under, then over. The new
// picture is not cleared here because PaintAudienceFrame first fills the box with black; a 3840 ×
// 2160 part at ratio 2 gives a box of 1920 × 1080.
QImage ComposedFrame(const AudienceFrameParts& parts) {
  const QImage& any = !parts.slide.isNull() ? parts.slide : !parts.under.isNull() ? parts.under : parts.over;
  if (any.isNull()) return {};
  QImage frame(any.size(), QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(any.devicePixelRatio());
  QPainter painter(&frame);
  PaintAudienceFrame(painter, QRectF(QPointF(0, 0), any.deviceIndependentSize()), parts);
  painter.end();
  return frame;
}

}  // namespace tivro::drawn
