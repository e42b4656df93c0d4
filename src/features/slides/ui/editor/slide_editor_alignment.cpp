/*
 * Computes new boxes for selected slide elements and leaves its input unchanged: aligning, spacing
 * and nudging return fresh boxes or a new slide. Group moves reduce the selection to one bounding
 * box, work out a single shift for it and apply that shift to each member. movableSelectedRects
 * picks the boxes out of a slide, and withElementRects puts results back by id.
 */
#include "features/slides/ui/editor/slide_editor_alignment.h"

#include <algorithm>
#include <cmath>

namespace tivro {
namespace {

// Returns a reference, so distributeSelectionRects can both read and write the chosen axis through
// it.
double& position(SlideRect& r, SlideDistributionAxis axis) { return axis == SlideDistributionAxis::horizontal ? r.x : r.y; }
double size(const SlideRect& r, SlideDistributionAxis axis) { return axis == SlideDistributionAxis::horizontal ? r.w : r.h; }

bool alignsHorizontally(SlideAlignmentAction a) {
  return a == SlideAlignmentAction::left || a == SlideAlignmentAction::horizontalCenter ||
         a == SlideAlignmentAction::right;
}

// The new x (horizontal actions) or y (vertical ones) of a box aligned to the slide.
double alignedCoordinate(const SlideRect& r, SlideAlignmentAction action) {
  switch (action) {
    case SlideAlignmentAction::left:
    case SlideAlignmentAction::top: return 0;
    // A box 0.4 wide is centred at x 0.3 and right-aligned at 0.6; one wider than the slide clamps
    // to 0 and starts at the left edge.
    case SlideAlignmentAction::horizontalCenter: return std::clamp(1 - r.w, 0.0, 1.0) / 2;
    case SlideAlignmentAction::right: return std::clamp(1 - r.w, 0.0, 1.0);
    case SlideAlignmentAction::verticalCenter: return std::clamp(1 - r.h, 0.0, 1.0) / 2;
    case SlideAlignmentAction::bottom: return std::clamp(1 - r.h, 0.0, 1.0);
  }
  return 0;
}

}  // namespace

// Needs at least one rect, since it starts from the first; selectionBounds is the entry that
// accepts an empty list.
SlideRect boundingRectForRects(const QList<SlideRect>& rects) {
  double left = rects.first().x, top = rects.first().y;
  double right = rects.first().x + rects.first().w, bottom = rects.first().y + rects.first().h;
  for (const SlideRect& r : rects) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.w);
    bottom = std::max(bottom, r.y + r.h);
  }
  return {left, top, right - left, bottom - top};
}

SlideRect selectionBounds(const QList<SlideRect>& rects) {
  return rects.isEmpty() ? SlideRect{0, 0, 0, 0} : boundingRectForRects(rects);
}

SlideRect effectiveEditorBoundsForElements(const QList<SlideElement>& elements) {
  QList<SlideRect> rects;
  for (const SlideElement& e : elements) rects << e.rect();
  return selectionBounds(rects);
}

SlideRect alignRectToSlideBounds(const SlideRect& rect, SlideAlignmentAction action) {
  SlideRect r = rect;
  (alignsHorizontally(action) ? r.x : r.y) = alignedCoordinate(rect, action);
  return r.clampPosition();
}

QPointF alignmentDelta(const SlideRect& b, SlideAlignmentAction action) {
  const double to = alignedCoordinate(b, action);
  return alignsHorizontally(action) ? QPointF(to - b.x, 0) : QPointF(0, to - b.y);
}

SlideRectMap alignSelectionToSlideBounds(const SlideRectMap& rects, SlideAlignmentAction action) {
  if (rects.isEmpty()) return {};
  if (rects.size() == 1) return {{rects.first().first, alignRectToSlideBounds(rects.first().second, action)}};
  QList<SlideRect> all;
  for (const auto& [id, r] : rects) all << r;
  // Boxes at x 0.2 and 0.5 with widths 0.2 and 0.1 span 0.2 to 0.6. Aligning right puts that span
  // at 0.6, so both shift by 0.4, to 0.6 and 0.9.
  const QPointF d = alignmentDelta(selectionBounds(all), action);
  SlideRectMap out;
  for (const auto& [id, r] : rects) out.append({id, SlideRect{r.x + d.x(), r.y + d.y(), r.w, r.h}.clampPosition()});
  return out;
}

SlideRectMap distributeSelectionRects(const SlideRectMap& rects, SlideDistributionAxis axis) {
  if (rects.size() < 3) return rects;
  // Indices are sorted instead of boxes, so the result can keep the input order; boxes that start
  // at the same place stay in their given order.
  QList<int> order;
  for (int i = 0; i < rects.size(); ++i) order << i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    SlideRect ra = rects[a].second, rb = rects[b].second;
    return position(ra, axis) < position(rb, axis);
  });
  SlideRect first = rects[order.first()].second, last = rects[order.last()].second;
  const double start = position(first, axis);
  const double end = position(last, axis) + size(last, axis);
  double total = 0;
  for (const auto& [id, r] : rects) total += size(r, axis);
  // Boxes at 0, 0.2 and 0.8 with widths 0.1, 0.2 and 0.2 run from 0 to 1 and fill 0.5, so each gap
  // is 0.25 and the middle box moves to 0.35.
  const double gap = (end - start - total) / (rects.size() - 1);
  double cursor = start + size(first, axis) + gap;
  SlideRectMap out = rects;
  for (int k = 1; k + 1 < order.size(); ++k) {
    SlideRect r = rects[order[k]].second;
    position(r, axis) = cursor;
    out[order[k]].second = r.clampPosition();
    cursor += size(r, axis) + gap;
  }
  return out;
}

QPointF slideEditorNudgeOffset(SlideNudgeDirection direction, bool large, double aspectRatio) {
  const double step = large ? 10 : 1;
  const double a = usableSlideAspect(aspectRatio);
  // With a at 16/9 one step is 1/1920 across and 1/1080 down, which is the same distance on the
  // laid-out slide.
  const double dx = step / 1920.0, dy = step / (1920.0 / a);
  switch (direction) {
    case SlideNudgeDirection::up: return {0, -dy};
    case SlideNudgeDirection::right: return {dx, 0};
    case SlideNudgeDirection::down: return {0, dy};
    case SlideNudgeDirection::left: return {-dx, 0};
  }
  return {};
}

QPointF clampGroupDelta(const SlideRect& b, QPointF delta, double aspectRatio) {
  const double a = usableSlideAspect(aspectRatio);
  const double mx = std::clamp(24.0 / 1920.0, 0.0, 0.25);
  const double my = std::clamp(24.0 / (1920.0 / a), 0.0, 0.25);
  // With mx at 0.0125, a group 0.2 wide may have its x between -0.1875 and 0.9875. What is
  // returned is the part of the shift that fits, so at the limit it shrinks to zero.
  const double x = clampDouble(b.x + delta.x(), mx - b.w, 1 - mx);
  const double y = clampDouble(b.y + delta.y(), my - b.h, 1 - my);
  return {x - b.x, y - b.y};
}

SlideRectMap movableSelectedRects(const Slide& slide, const QStringList& selectedIds) {
  SlideRectMap out;
  for (const SlideElement& e : slide.elements)
    if (selectedIds.contains(e.id()) && !e.base().locked) out.append({e.id(), e.rect()});
  return out;
}

Slide withElementRects(const Slide& slide, const SlideRectMap& rects) {
  QList<SlideElement> elements = slide.elements;
  for (SlideElement& e : elements)
    for (const auto& [id, r] : rects)
      if (e.id() == id) e = e.withRect(r);
  return slide.copyWith({.elements = elements, .touch = true});
}

Slide nudgeSelectedElements(QPointF offset, const QStringList& selectedIds, const Slide& slide) {
  const SlideRectMap movable = movableSelectedRects(slide, selectedIds);
  if (movable.isEmpty()) return slide;
  QList<SlideRect> rects;
  for (const auto& [id, r] : movable) rects << r;
  const QPointF d = clampGroupDelta(selectionBounds(rects), offset, slide.aspectRatio);
  if (d.x() == 0 && d.y() == 0) return slide;
  SlideRectMap moved;
  // Boxes aren't clamped one by one here: all take the same shift, which keeps their spacing even
  // when one of them leaves the slide.
  for (const auto& [id, r] : movable) moved.append({id, SlideRect{r.x + d.x(), r.y + d.y(), r.w, r.h}});
  return withElementRects(slide, moved);
}

}  // namespace tivro
