/*
 * Works out where a box lands while it is dragged, resized or rotated in the editor, and tests
 * rotated boxes for hits and overlap. Boxes are fractions of the slide, while snapping and reach
 * distances are in canvas pixels, so the functions take the canvas size to convert between the
 * two. Snapping returns the adjusted box with the guides it hit. The functions keep no state, so
 * the caller decides which steps to chain and in what order.
 */
#include "features/slides/ui/editor/slide_editor_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace tivro {
namespace {

constexpr double kSnapPixels = 12;
constexpr double kReachPixels = 24;
// A fraction of the slide, unlike the two pixel distances above, so the smallest box grows with
// the canvas.
constexpr double kMinSize = 0.04;

struct AxisMoveSnap {
  double distance;
  double snappedPosition;
  SlideEditorGuide guide;
};

struct AxisResizeSnap {
  double distance;
  // Rewrites the box so that its dragged edge lies on the guide; it runs only for the candidate
  // that is chosen.
  std::function<SlideRect(const SlideRect&)> apply;
  SlideEditorGuide guide;
};

// The nearest candidate within the threshold; the earlier one on equal distances.
template <class C, std::size_t N>
const C* chooseSnap(const std::array<C, N>& candidates, double threshold) {
  const C* best = nullptr;
  for (const C& c : candidates) {
    if (c.distance > threshold) continue;
    if (!best || c.distance < best->distance) best = &c;
  }
  return best;
}

// Keeps divisions by a canvas side finite while the canvas has no size yet.
double safeExtent(double v) { return v > 0 ? v : 1; }

// The point that should stay still during a resize: the opposite corner for a corner handle, the
// middle of the opposite edge for an edge handle.
QPointF anchorOf(const QRectF& r, SlideResizeHandle h) {
  switch (h) {
    case SlideResizeHandle::topLeft: return r.bottomRight();
    case SlideResizeHandle::top: return {r.center().x(), r.bottom()};
    case SlideResizeHandle::topRight: return r.bottomLeft();
    case SlideResizeHandle::right: return {r.left(), r.center().y()};
    case SlideResizeHandle::bottomRight: return r.topLeft();
    case SlideResizeHandle::bottom: return {r.center().x(), r.top()};
    case SlideResizeHandle::bottomLeft: return r.topRight();
    case SlideResizeHandle::left: return {r.right(), r.center().y()};
  }
  return r.center();
}

QRectF toPixels(const SlideRect& r, const QSizeF& canvas) {
  return QRectF(QPointF(r.x * canvas.width(), r.y * canvas.height()),
                QPointF((r.x + r.w) * canvas.width(), (r.y + r.h) * canvas.height()));
}

// Corners come in order around the box, starting at its top left before rotation.
std::array<QPointF, 4> corners(const QRectF& r, const QPointF& centre, double angle) {
  return {rotateAround(r.topLeft(), centre, angle), rotateAround(r.topRight(), centre, angle),
          rotateAround(r.bottomRight(), centre, angle), rotateAround(r.bottomLeft(), centre, angle)};
}

}  // namespace

bool isLeftHandle(SlideResizeHandle h) {
  return h == SlideResizeHandle::topLeft || h == SlideResizeHandle::left || h == SlideResizeHandle::bottomLeft;
}
bool isRightHandle(SlideResizeHandle h) {
  return h == SlideResizeHandle::topRight || h == SlideResizeHandle::right || h == SlideResizeHandle::bottomRight;
}
bool isTopHandle(SlideResizeHandle h) {
  return h == SlideResizeHandle::topLeft || h == SlideResizeHandle::top || h == SlideResizeHandle::topRight;
}
bool isBottomHandle(SlideResizeHandle h) {
  return h == SlideResizeHandle::bottomLeft || h == SlideResizeHandle::bottom || h == SlideResizeHandle::bottomRight;
}
bool isCornerHandle(SlideResizeHandle h) {
  return h == SlideResizeHandle::topLeft || h == SlideResizeHandle::topRight || h == SlideResizeHandle::bottomRight ||
         h == SlideResizeHandle::bottomLeft;
}

// Tries the near edge, centre and far edge of the box against 0, 0.5 and 1, separately on each
// axis, so a box can snap on both and return two guides. Its size never changes.
SlideEditorSnapResult snapMovedRectToCanvas(const SlideRect& rect, const QSizeF& canvas) {
  const double tx = kSnapPixels / safeExtent(canvas.width());
  const double ty = kSnapPixels / safeExtent(canvas.height());
  SlideEditorSnapResult out{rect, {}};
  using A = SlideEditorGuideAxis;
  const SlideRect& r = out.rect;
  const std::array<AxisMoveSnap, 3> xs{{
      {std::abs(r.x), 0, {A::vertical, 0}},
      {std::abs(r.x + r.w / 2 - 0.5), 0.5 - r.w / 2, {A::vertical, 0.5}},
      {std::abs(r.x + r.w - 1), 1 - r.w, {A::vertical, 1}},
  }};
  // On a canvas 1920 wide the threshold is 0.00625. A box at x 0.302 with width 0.4 has its centre
  // at 0.502, only 0.002 off, so x becomes 0.3 and the guide is at 0.5.
  if (const AxisMoveSnap* s = chooseSnap(xs, tx)) {
    out.rect.x = s->snappedPosition;
    out.guides.push_back(s->guide);
  }
  const std::array<AxisMoveSnap, 3> ys{{
      {std::abs(r.y), 0, {A::horizontal, 0}},
      {std::abs(r.y + r.h / 2 - 0.5), 0.5 - r.h / 2, {A::horizontal, 0.5}},
      {std::abs(r.y + r.h - 1), 1 - r.h, {A::horizontal, 1}},
  }};
  if (const AxisMoveSnap* s = chooseSnap(ys, ty)) {
    out.rect.y = s->snappedPosition;
    out.guides.push_back(s->guide);
  }
  return out;
}

// One axis of a resize: `pos` and `size` are x and w, or y and h; `leading` is a left-type or
// top-type handle (its far edge stays).
void snapResizeAxis(SlideEditorSnapResult& out, bool leading, double SlideRect::*pos, double SlideRect::*size,
                    SlideEditorGuideAxis axis, double threshold) {
  const SlideRect r = out.rect;
  // The edge being dragged; the other one has to stay where it is.
  const double e = leading ? r.*pos : r.*pos + r.*size;
  const double far = r.*pos + r.*size;
  std::array<AxisResizeSnap, 3> candidates;
  const std::array<double, 3> targets{0, 0.5, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    const double t = targets[i];
    candidates[i] = {std::abs(e - t),
                     [leading, t, far, pos, size](const SlideRect& s) {
                       SlideRect o = s;
                       if (leading) {
                         // Position and size change together to hold the far edge: a box from
                         // 0.004 to 0.304 snapped to 0 gets position 0 and size 0.304.
                         o.*pos = t;
                         o.*size = far - t;
                       } else {
                         o.*size = t == 0 ? 1e-9 - s.*pos : t - s.*pos;
                       }
                       return o;
                     },
                     {axis, t}};
  }
  if (const AxisResizeSnap* s = chooseSnap(candidates, threshold)) {
    out.rect = s->apply(out.rect);
    out.guides.push_back(s->guide);
  }
}

SlideEditorSnapResult snapResizedRectToCanvas(SlideResizeHandle handle, const SlideRect& rect, const QSizeF& canvas) {
  SlideEditorSnapResult out{rect, {}};
  // An edge handle snaps on its own axis alone, while a corner handle passes both tests and may
  // snap on both.
  if (isLeftHandle(handle) || isRightHandle(handle))
    snapResizeAxis(out, isLeftHandle(handle), &SlideRect::x, &SlideRect::w, SlideEditorGuideAxis::vertical,
                   kSnapPixels / safeExtent(canvas.width()));
  if (isTopHandle(handle) || isBottomHandle(handle))
    snapResizeAxis(out, isTopHandle(handle), &SlideRect::y, &SlideRect::h, SlideEditorGuideAxis::horizontal,
                   kSnapPixels / safeExtent(canvas.height()));
  return out;
}

SlideRect constrainResizeRect(const SlideRect& rect, SlideResizeHandle handle) {
  SlideRect o = rect;
  // Width is enforced only for handles that change it; the top and bottom handles leave a narrow
  // box as it is.
  if (handle != SlideResizeHandle::top && handle != SlideResizeHandle::bottom && o.w < kMinSize) {
    // Moves x back so the right edge holds: x 0.5 with width 0.01 becomes x 0.47 with width 0.04,
    // and both end at 0.51.
    if (isLeftHandle(handle)) o.x = o.x + rect.w - kMinSize;
    o.w = kMinSize;
  }
  if (handle != SlideResizeHandle::left && handle != SlideResizeHandle::right && o.h < kMinSize) {
    if (isTopHandle(handle)) o.y = o.y + rect.h - kMinSize;
    o.h = kMinSize;
  }
  return o;
}

SlideRect lockRatioRect(const SlideRect& start, SlideResizeHandle handle, const QSizeF& canvas,
                        const SlideRect& candidate) {
  // Without a positive start size there is no ratio to keep, and the division below would fail.
  if (start.w <= 0 || start.h <= 0) return candidate;
  const double W = canvas.width();
  const double H = canvas.height();
  // The ratio is taken in pixels, since equal fractions of width and height are different lengths
  // on a canvas that isn't square.
  const double k = (start.w * W) / (start.h * H);
  SlideRect o = candidate;
  // An edge handle sets the side it drags and the other side follows from the ratio; the
  // candidate's position is kept.
  if (handle == SlideResizeHandle::top || handle == SlideResizeHandle::bottom) {
    o.w = H * candidate.h * k / W;
    return o;
  }
  if (handle == SlideResizeHandle::left || handle == SlideResizeHandle::right) {
    o.h = W * candidate.w / k / H;
    return o;
  }
  // For corners the width leads and the candidate's height is ignored. On a 1920 by 1080 canvas, a
  // start of 0.2 by 0.2 dragged to width 0.3 gets height 0.3.
  o.w = candidate.w;
  o.h = W * o.w / k / H;
  // The position is rebuilt from the start box, because the height has changed and the corner
  // opposite the handle must stay in place.
  o.x = (handle == SlideResizeHandle::topLeft || handle == SlideResizeHandle::bottomLeft) ? start.x + start.w - o.w
                                                                                          : start.x;
  o.y = (handle == SlideResizeHandle::topLeft || handle == SlideResizeHandle::topRight) ? start.y + start.h - o.h
                                                                                        : start.y;
  return o;
}

// A box turns about its own centre, and resizing moves that centre, so the fixed point would drift
// on screen. Shifting the box by the drift puts it back, since a shift moves centre and fixed
// point alike.
SlideRect anchorRotatedResize(const SlideRect& start, SlideResizeHandle handle, const QSizeF& canvas,
                              const SlideRect& candidate, double angle) {
  if (angle == 0) return candidate;
  const QRectF s = toPixels(start, canvas);
  const QRectF c = toPixels(candidate, canvas);
  const QPointF rs = rotateAround(anchorOf(s, handle), s.center(), angle);
  const QPointF rc = rotateAround(anchorOf(c, handle), c.center(), angle);
  // On a 100 by 100 canvas, a box 0.4 by 0.2 at the origin, turned a quarter and widened to 0.6 by
  // its right handle, has its fixed point go from (20, -10) to (30, -20). The box therefore shifts
  // by (-0.1, 0.1).
  const QPointF d = rs - rc;
  SlideRect o = candidate;
  o.x += d.x() / safeExtent(canvas.width());
  o.y += d.y() / safeExtent(canvas.height());
  return o;
}

SlideRect keepRectReachable(const SlideRect& rect, const QSizeF& canvas) {
  // On a canvas 960 wide the margin is 0.025, so a box 0.2 wide may have x from -0.175 to 0.975.
  // The cap of 0.25 takes over on canvases narrower than 96 pixels.
  const double mx = std::clamp(kReachPixels / safeExtent(canvas.width()), 0.0, 0.25);
  const double my = std::clamp(kReachPixels / safeExtent(canvas.height()), 0.0, 0.25);
  SlideRect o = rect;
  o.x = clampDouble(o.x, mx - o.w, 1 - mx);
  o.y = clampDouble(o.y, my - o.h, 1 - my);
  return o;
}

// The angle is in radians; with y pointing down, a positive one turns clockwise on screen.
QPointF rotateAround(const QPointF& point, const QPointF& centre, double angle) {
  if (angle == 0) return point;
  const QPointF v = point - centre;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return centre + QPointF(v.x() * c - v.y() * s, v.x() * s + v.y() * c);
}

// The smallest upright rectangle around the turned corners, so it is usually larger than the box
// itself.
QRectF rotatedBounds(const QRectF& rect, const QPointF& centre, double angle) {
  if (angle == 0) return rect;
  const auto pts = corners(rect, centre, angle);
  double l = pts[0].x(), r = l, t = pts[0].y(), b = t;
  for (const QPointF& p : pts) {
    l = std::min(l, p.x());
    r = std::max(r, p.x());
    t = std::min(t, p.y());
    b = std::max(b, p.y());
  }
  return QRectF(QPointF(l, t), QPointF(r, b));
}

bool rotatedRectContains(const QRectF& rect, const QPointF& point, const QPointF& centre, double angle) {
  // Turning the point back by the same angle allows a plain test against the unrotated box. The
  // left and top edges count as inside, the right and bottom ones do not.
  const QPointF p = rotateAround(point, centre, -angle);
  return rect.left() <= p.x() && p.x() < rect.right() && rect.top() <= p.y() && p.y() < rect.bottom();
}

// Only a is turned, about the given centre; b stays upright.
bool rotatedRectOverlaps(const QRectF& a, const QRectF& b, const QPointF& centre, double angle) {
  if (angle == 0) {
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() && b.bottom() > a.top();
  }
  const auto pa = corners(a, centre, angle);
  const std::array<QPointF, 4> pb{b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()};
  // Two convex shapes are apart exactly when their projections are apart on the normal of some
  // edge. Opposite edges of a rectangle are parallel, so two directions for b and two for a cover
  // them all.
  const std::array<QPointF, 4> axes{QPointF(1, 0), QPointF(0, 1), QPointF(std::cos(angle), std::sin(angle)),
                                    QPointF(-std::sin(angle), std::cos(angle))};
  for (const QPointF& axis : axes) {
    auto project = [&axis](const std::array<QPointF, 4>& pts) {
      double lo = QPointF::dotProduct(pts[0], axis), hi = lo;
      for (const QPointF& p : pts) {
        const double d = QPointF::dotProduct(p, axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
      }
      return std::pair{lo, hi};
    };
    const auto [aLo, aHi] = project(pa);
    const auto [bLo, bHi] = project(pb);
    if (aHi < bLo || bHi < aLo) return false;
  }
  return true;
}

QString slideAspectLabel(double ratio) {
  // The tolerance lets rounded ratios keep their name: 1.77 is within 0.01 of 16/9 and gives 16:9,
  // while 2.0 matches none and becomes 2.00.
  if (std::abs(ratio - 16.0 / 9.0) < 0.01) return QStringLiteral("16:9");
  if (std::abs(ratio - 4.0 / 3.0) < 0.01) return QStringLiteral("4:3");
  if (std::abs(ratio - 1.6) < 0.01) return QStringLiteral("16:10");
  return QString::number(ratio, 'f', 2);
}

}  // namespace tivro
