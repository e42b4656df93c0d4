/*
 * Works out, as plain functions without state, where the slide and its selection chrome lie on the
 * stage and what a point or marquee hits. The layout comes first: its slide box supplies the
 * `size` that most other functions take, and points are then pixels from that box's top left
 * corner. Element rects are fractions of the slide, so they are scaled to pixels before any
 * rotation or hit test and divided back where a fraction is returned. Hit tests and drawn zones
 * share the margins below, so a change to one of these has to suit both.
 */
#include "features/slides/ui/editor/slide_editor_stage_geometry.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tivro {
namespace {

constexpr double kRing = 20;      // the overlay's margin around the element
constexpr double kRotateZone = 14;
// How far, in pixels, the resize zones and the body of a thin element reach beyond the element.
constexpr double kFrameGrow = 6;
// A side shorter than this many pixels makes an element thin on that axis, provided the other side
// is not short as well.
constexpr double kThin = 18;
constexpr double kDot = 8;

}  // namespace

// Rulers and slide are placed as one block, so centring counts the ruler strip on the left and
// top. The scroll offset is used as given; the caller keeps it within maxScroll.
SlideEditorStageLayout slideEditorStageLayout(const QSizeF& widget, double aspectRatio, std::optional<double> zoom,
                                              double bottomReserve, QPointF scroll) {
  SlideEditorStageLayout out;
  const double W = std::max(widget.width() - 2 * kStagePadding, 0.0);
  const double H = std::max(widget.height() - 2 * kStagePadding, 0.0);
  out.viewport = QRectF(kStagePadding, kStagePadding, W, H);
  // The reserve at the bottom is honoured only if enough height remains above it. Otherwise it
  // counts as 0 and the slide may use the whole viewport height.
  out.reserved = H - kStageRuler - bottomReserve >= kStageMinReservedHeight;
  const double reserve = out.reserved ? bottomReserve : 0;
  const double a = usableSlideAspect(aspectRatio);
  double bw = 0, bh = 0, left = 0, top = 0;
  if (!zoom) {
    const double spaceW = std::max(W - kStageRuler, 0.0), spaceH = std::max(H - kStageRuler - reserve, 0.0);
    bh = spaceH;
    bw = bh * a;
    // Height decides first and width corrects it. With aspect 2 and a free space of 800 by 500,
    // the height asks for a width of 1000, so the box becomes 800 by 400.
    if (bw > spaceW) {
      bw = spaceW;
      bh = spaceW / a;
    }
    left = kStagePadding + (W - (kStageRuler + bw)) / 2;
    // With a reserve the slide sits at the top, leaving the spare height below it; without one it
    // is centred.
    top = out.reserved ? kStagePadding : kStagePadding + (H - (kStageRuler + bh)) / 2;
  } else {
    // Zoom is pixels per design unit on a slide 1920 units wide, so 0.5 gives a box 960 px wide.
    // The bottom reserve plays no part in this branch.
    bw = *zoom * 1920.0;
    bh = bw / a;
    const QSizeF content(kStageRuler + bw, kStageRuler + bh);
    out.maxScroll = QPointF(std::max(content.width() - W, 0.0), std::max(content.height() - H, 0.0));
    // Each axis decides for itself: content that fits is centred and ignores the scroll, larger
    // content starts at the padding and is shifted by it.
    left = content.width() <= W ? kStagePadding + (W - content.width()) / 2 : kStagePadding - scroll.x();
    top = content.height() <= H ? kStagePadding + (H - content.height()) / 2 : kStagePadding - scroll.y();
  }
  out.corner = QRectF(left, top, kStageRuler, kStageRuler);
  out.topRuler = QRectF(left + kStageRuler, top, bw, kStageRuler);
  out.leftRuler = QRectF(left, top + kStageRuler, kStageRuler, bh);
  out.slideBox = QRectF(left + kStageRuler, top + kStageRuler, bw, bh);
  out.scale = bw / 1920.0;
  return out;
}

QRectF stagePx(const SlideRect& r, const QSizeF& size) {
  return QRectF(r.x * size.width(), r.y * size.height(), r.w * size.width(), r.h * size.height());
}

QPointF pivotOf(const SlideElement& element, const QSizeF& size) {
  const SlideRect& r = element.rect();
  return QPointF((r.x + r.w / 2) * size.width(), (r.y + r.h / 2) * size.height());
}

QRectF elementHitRectInStageSpace(const SlideElement& element, const QSizeF& size) {
  const QRectF r = stagePx(element.rect(), size);
  // Small elements get a target at least 12 px across: a 4 px wide line gains 4 px on each side.
  // From 9 px upward the margin stays at 1.5 px.
  const double dx = std::max(1.5, 6 - r.width() / 2), dy = std::max(1.5, 6 - r.height() / 2);
  return r.adjusted(-dx, -dy, dx, dy);
}

QList<SlideElement> selectionCandidatesAt(const Slide& slide, QPointF point, const QSizeF& size) {
  QList<SlideElement> out;
  // Walks the list backwards, so later elements come first in the result. Hidden elements are
  // skipped but locked ones are kept, unlike in the marquee.
  for (auto it = slide.elements.crbegin(); it != slide.elements.crend(); ++it) {
    if (!it->base().visible) continue;
    if (rotatedRectContains(elementHitRectInStageSpace(*it, size), point, pivotOf(*it, size), it->base().rotation))
      out << *it;
  }
  return out;
}

SlideRect visualRectForElement(const SlideElement& element, const QSizeF& size) {
  // Rotation has to happen in pixels, since a fraction of the width and one of the height are
  // different lengths. An empty box returns the unrotated rect and so avoids dividing by zero.
  if (element.base().rotation == 0 || size.width() <= 0 || size.height() <= 0) return element.rect();
  const QRectF b = rotatedBounds(stagePx(element.rect(), size), pivotOf(element, size), element.base().rotation);
  return {b.x() / size.width(), b.y() / size.height(), b.width() / size.width(), b.height() / size.height()};
}

SlideRect selectionBoundsForElements(const QList<SlideElement>& elements, const QSizeF& size) {
  // Without this return the start values below would yield a huge negative size.
  if (elements.isEmpty()) return {0, 0, 0, 0};
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  for (const SlideElement& e : elements) {
    const SlideRect r = visualRectForElement(e, size);
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.w);
    bottom = std::max(bottom, r.y + r.h);
  }
  return {left, top, right - left, bottom - top};
}

// At most one axis is thin: 100 by 4 px is thin in height, while 10 by 10 px is thin in neither
// and keeps its corner handles. Text is never thin.
SlideThinAxes selectionThinAxes(const SlideElement& element, const QSizeF& s) {
  if (element.is<TextSlideElement>()) return {};
  return {s.width() < kThin && s.height() >= kThin, s.height() < kThin && s.width() >= kThin};
}

bool onSelectionHandles(const SlideElement& primary, QPointF point, const QSizeF& size) {
  if (!primary.base().visible || primary.base().locked) return false;
  const QRectF r = stagePx(primary.rect(), size);
  // Turning the point back by the element's rotation lets the tests below use the upright rect.
  const QPointF p = rotateAround(point, pivotOf(primary, size), -primary.base().rotation);
  auto holds = [&p](const QRectF& rect) {
    return p.x() >= rect.left() && p.x() <= rect.right() && p.y() >= rect.top() && p.y() <= rect.bottom();
  };
  // The element itself does not count as a handle, even where the resize zones reach a few pixels
  // inside it.
  if (holds(r)) return false;
  const SlideThinAxes thin = selectionThinAxes(primary, r.size());
  // On a thin axis the 6 px beyond the element belong to its body, which moves it, so they must be
  // ruled out before the general 6 px ring is accepted.
  if (thin.height && holds(r.adjusted(0, -kFrameGrow, 0, kFrameGrow))) return false;
  if (thin.width && holds(r.adjusted(-kFrameGrow, 0, kFrameGrow, 0))) return false;
  if (holds(r.adjusted(-kFrameGrow, -kFrameGrow, kFrameGrow, kFrameGrow))) return true;
  const double dx = p.x() < r.left() ? r.left() - p.x() : p.x() - r.right();
  const double dy = p.y() < r.top() ? r.top() - p.y() : p.y() - r.bottom();
  // Both distances must lie between 6 and 20 px, which leaves just the rotate squares off the
  // corners. A point 10 px right of and 10 px below the bottom right corner counts; one 10 px to
  // the right at mid height has a negative dy and does not.
  return dx >= kFrameGrow && dx <= kRing && dy >= kFrameGrow && dy <= kRing;
}

std::optional<SlideMarqueeSelection> marqueeSelection(const Slide& slide, QPointF start, QPointF end,
                                                      const QSizeF& size, const QStringList& base,
                                                      const QStringList& selectedIds,
                                                      const std::optional<QString>& primaryId) {
  // Normalized, so the drag may run in any direction.
  const QRectF box = QRectF(start, end).normalized();
  QStringList collected;
  for (const SlideElement& e : slide.elements) {
    if (!e.base().visible || e.base().locked) continue;
    if (rotatedRectOverlaps(stagePx(e.rect(), size), box, pivotOf(e, size), e.base().rotation)) collected << e.id();
  }
  SlideMarqueeSelection out;
  out.ids = base;
  for (const QString& id : collected)
    if (!out.ids.contains(id)) out.ids << id;
  // Compared as sets: order does not matter, and no result means that the selection need not
  // change.
  if (QSet<QString>(out.ids.begin(), out.ids.end()) == QSet<QString>(selectedIds.begin(), selectedIds.end()))
    return std::nullopt;
  // The primary stays while it is still selected. Otherwise the last element under the marquee
  // takes over, then the last one of the base; an empty selection has none.
  if (primaryId && out.ids.contains(*primaryId)) {
    out.primaryId = primaryId;
  } else if (!collected.isEmpty()) {
    out.primaryId = collected.last();
  } else if (!out.ids.isEmpty()) {
    out.primaryId = out.ids.last();
  }
  return out;
}

QString slideResizeHandleName(SlideResizeHandle h) {
  switch (h) {
    case SlideResizeHandle::topLeft: return QStringLiteral("topLeft");
    case SlideResizeHandle::top: return QStringLiteral("top");
    case SlideResizeHandle::topRight: return QStringLiteral("topRight");
    case SlideResizeHandle::right: return QStringLiteral("right");
    case SlideResizeHandle::bottomRight: return QStringLiteral("bottomRight");
    case SlideResizeHandle::bottom: return QStringLiteral("bottom");
    case SlideResizeHandle::bottomLeft: return QStringLiteral("bottomLeft");
    case SlideResizeHandle::left: return QStringLiteral("left");
  }
  return {};
}

Qt::CursorShape slideResizeCursor(SlideResizeHandle handle, double rotation) {
  using H = SlideResizeHandle;
  static constexpr H ring[] = {H::top, H::topRight, H::right, H::bottomRight, H::bottom, H::bottomLeft, H::left, H::topLeft};
  // Rotation is in radians and is rounded to the nearest eighth of a turn. A top handle on an
  // element turned by pi/2 moves two places along the ring to right and gets the horizontal
  // cursor.
  const int steps = static_cast<int>(std::lround(rotation / (std::numbers::pi / 4)));
  const int from = static_cast<int>(std::find(std::begin(ring), std::end(ring), handle) - std::begin(ring));
  // The remainder of a negative number is negative in C++, so 8 is added before the second one:
  // top turned by -1 step gives index 7, topLeft.
  switch (ring[((from + steps) % 8 + 8) % 8]) {
    case H::topLeft:
    case H::bottomRight: return Qt::SizeFDiagCursor;
    case H::topRight:
    case H::bottomLeft: return Qt::SizeBDiagCursor;
    case H::top:
    case H::bottom: return Qt::SizeVerCursor;
    default: return Qt::SizeHorCursor;
  }
}

SlideSelectionFrame slideSelectionFrame(const SlideElement& primary, const QSizeF& size, bool rotateAllowed) {
  using H = SlideResizeHandle;
  using Z = SlideSelectionZone;
  SlideSelectionFrame out;
  const QRectF r = stagePx(primary.rect(), size);
  out.frame = r;
  out.rotation = primary.base().rotation;
  out.centre = pivotOf(primary, size);
  const bool interactive = !primary.base().locked;
  const double w = r.width(), h = r.height();
  // How far the resize zones reach inside the element: 6 px, but at most a quarter of the side, so
  // that at least half of it is left for moving. A side of 8 px gives 2.
  const double e = std::min(w / 4, 6.0), f = std::min(h / 4, 6.0);
  const SlideThinAxes thin = selectionThinAxes(primary, r.size());

  if (interactive && rotateAllowed) {
    const double near = kRing - kFrameGrow;  // 14: the zone ends 6 px from the element
    const QList<std::pair<H, QPointF>> corners = {{H::topLeft, {r.left() - kRing, r.top() - kRing}},
                                                  {H::topRight, {r.right() + kFrameGrow, r.top() - kRing}},
                                                  {H::bottomLeft, {r.left() - kRing, r.bottom() + kFrameGrow}},
                                                  {H::bottomRight, {r.right() + kFrameGrow, r.bottom() + kFrameGrow}}};
    for (const auto& [handle, at] : corners)
      out.zones << Z{Z::Kind::rotate, QStringLiteral("slide-selection-rotate-") + slideResizeHandleName(handle),
                     QRectF(at, QSizeF(near, near)), Qt::OpenHandCursor, handle};
  }
  QRectF body = r;
  if (thin.width) body.adjust(-kFrameGrow, 0, kFrameGrow, 0);
  if (thin.height) body.adjust(0, -kFrameGrow, 0, kFrameGrow);
  // The body comes before the resize zones, which overlap its edges; a lookup that wants the
  // handle there must prefer the later zone.
  out.zones << Z{Z::Kind::body, QStringLiteral("slide-element-selection-") + primary.id(), body,
                 interactive ? kSlideMoveCursor : Qt::ArrowCursor, std::nullopt};
  // A locked element keeps its frame and a body with the arrow cursor, but gets no handles or
  // dots.
  if (!interactive) return out;

  const QRectF F = r.adjusted(-kFrameGrow, -kFrameGrow, kFrameGrow, kFrameGrow);
  const double cw = e + kFrameGrow, ch = f + kFrameGrow;
  auto zone = [&](H handle, QRectF rect) {
    out.zones << Z{Z::Kind::resize, QStringLiteral("slide-selection-handle-") + slideResizeHandleName(handle), rect,
                   slideResizeCursor(handle, out.rotation), handle};
  };
  // A thin axis loses the handles that would resize it, and the remaining two span the full grown
  // side. A 100 by 4 px line keeps just left and right, each 16 px high.
  if (!thin.height) {
    const double x0 = thin.width ? F.left() : F.left() + cw, x1 = thin.width ? F.right() : F.right() - cw;
    zone(H::top, QRectF(x0, F.top(), std::max(x1 - x0, 0.0), ch));
    zone(H::bottom, QRectF(x0, F.bottom() - ch, std::max(x1 - x0, 0.0), ch));
  }
  if (!thin.width) {
    const double y0 = thin.height ? F.top() : F.top() + ch, y1 = thin.height ? F.bottom() : F.bottom() - ch;
    zone(H::left, QRectF(F.left(), y0, cw, std::max(y1 - y0, 0.0)));
    zone(H::right, QRectF(F.right() - cw, y0, cw, std::max(y1 - y0, 0.0)));
  }
  if (!thin.width && !thin.height) {
    zone(H::topLeft, QRectF(F.left(), F.top(), cw, ch));
    zone(H::topRight, QRectF(F.right() - cw, F.top(), cw, ch));
    zone(H::bottomLeft, QRectF(F.left(), F.bottom() - ch, cw, ch));
    zone(H::bottomRight, QRectF(F.right() - cw, F.bottom() - ch, cw, ch));
  }
  auto dot = [&](QPointF c) { out.dots << QRectF(c.x() - kDot / 2, c.y() - kDot / 2, kDot, kDot); };
  for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) dot(c);
  // Middle dots need 24 px: the 8 px dots then stand 4 px apart.
  if (w >= 24) {
    dot({r.center().x(), r.top()});
    dot({r.center().x(), r.bottom()});
  }
  if (h >= 24) {
    dot({r.left(), r.center().y()});
    dot({r.right(), r.center().y()});
  }
  return out;
}

QString slideReadoutText(const SlideRect& r, double designHeight) {
  return QStringLiteral("x %1 \u00B7 y %2 \u00B7 w %3 \u00B7 h %4")
      .arg(std::lround(r.x * 1920))
      .arg(std::lround(r.y * designHeight))
      .arg(std::lround(r.w * 1920))
      .arg(std::lround(r.h * designHeight));
}

QRectF slideReadoutChipRect(const QRectF& visual, const QSizeF& chip, const QSizeF& box) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
  // chip larger than the box therefore starts at 0.
  const double left = std::clamp(visual.center().x() - chip.width() / 2, 0.0, std::max(box.width() - chip.width(), 0.0));
  // Normally 6 px below the element, but pushed up to stay on the slide: with a bottom of 500, a
  // box 510 high and a chip of 24, the top is 486, over the element.
  const double top = std::clamp(visual.bottom() + 6, 0.0, std::max(box.height() - chip.height(), 0.0));
  return QRectF(QPointF(left, top), chip);
}

QRectF slideGuideLineRect(const SlideEditorGuide& g, const QSizeF& box) {
  if (g.axis == SlideEditorGuideAxis::vertical) {
    // Keeps a guide on the far edge visible: position 1 in a box 800 wide gives 799 instead of
    // 799.5.
    const double x = clampDouble(g.position * box.width() - 0.5, 0, box.width() - 1);
    return QRectF(x, 0, 1.5, box.height());
  }
  const double y = clampDouble(g.position * box.height() - 0.5, 0, box.height() - 1);
  return QRectF(0, y, box.width(), 1.5);
}

// The position is rounded to thousandths, so 0.5 ends in 500 and guides closer than that can share
// a key.
QString slideGuideKey(const SlideEditorGuide& g) {
  return (g.axis == SlideEditorGuideAxis::vertical ? QStringLiteral("slide-guide-vertical-")
                                                   : QStringLiteral("slide-guide-horizontal-")) +
         QString::number(std::lround(g.position * 1000));
}

// The deltas are in the rect's own units and the edge opposite the handle stays put. No minimum
// size applies here: a width of 0.2 dragged 0.3 from the left becomes -0.1.
SlideRect slideResizeRect(const SlideRect& rect, SlideResizeHandle handle, double dx, double dy) {
  SlideRect r = rect;
  if (isLeftHandle(handle)) {
    r.x += dx;
    r.w -= dx;
  } else if (isRightHandle(handle)) {
    r.w += dx;
  }
  if (isTopHandle(handle)) {
    r.y += dy;
    r.h -= dy;
  } else if (isBottomHandle(handle)) {
    r.h += dy;
  }
  return r;
}

TextSlideElement scaleTextElementToRect(const TextSlideElement& text, const SlideRect& from, const SlideRect& to,
                                        double fit) {
  const double old = text.fontSize;
  double size = 0;
  double factor = 1;
  if (!text.text.trimmed().isEmpty()) {
    size = std::clamp(old * fit, 1.0, 4096.0);
    // Taken from the clamped size, so spacing, padding, blur and shadow follow what the font
    // really did: 3000 with a fit of 2 stops at 4096, a factor of about 1.37. An old size of 0
    // divides by 1.
    factor = size / (old == 0 ? 1 : old);
  } else {
    const double pw = from.w == 0 ? 1 : from.w;
    const double ph = from.h == 0 ? 1 : from.h;
    // An empty box has no text to fit, so the font grows with the square root of the area: twice
    // the width at the same height gives about 1.41. The floor of 0.01 keeps the factor at 0.1 or
    // more and the root off negative values.
    factor = std::sqrt(std::max(0.01, (to.w / pw) * (to.h / ph)));
    size = std::clamp(old * factor, 1.0, 4096.0);
  }
  return text.copyWith({.rect = to,
                        .fontSize = size,
                        .letterSpacing = std::clamp(text.letterSpacing * factor, -128.0, 256.0),
                        .backgroundPadding = std::clamp(text.backgroundPadding * factor, 0.0, 256.0),
                        .blurSigma = std::clamp(text.blurSigma * factor, 0.0, 128.0),
                        .shadowOffsetX = std::clamp(text.shadowOffsetX * factor, -256.0, 256.0),
                        .shadowOffsetY = std::clamp(text.shadowOffsetY * factor, -256.0, 256.0)});
}

}  // namespace tivro
