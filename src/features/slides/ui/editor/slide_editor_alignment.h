#pragma once
// Group operations on selected boxes: aligning to the slide's edges and centre lines, spacing
// three or more evenly, and nudging by design pixels while keeping 24 design pixels of the
// group on the slide. Boxes are slide fractions; nudges are measured on a slide laid out 1920
// wide and 1920 / aspect high.
#include "features/slides/models/slide.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <utility>

namespace tivro {

enum class SlideAlignmentAction { left, horizontalCenter, right, top, verticalCenter, bottom };
enum class SlideDistributionAxis { horizontal, vertical };
enum class SlideNudgeDirection { up, right, down, left };

// Ids with their boxes, in the caller's order; results keep that order.
using SlideRectMap = QList<std::pair<QString, SlideRect>>;

// (0, 0, 0, 0) for none.
SlideRect selectionBounds(const QList<SlideRect>& rects);
SlideRect boundingRectForRects(const QList<SlideRect>& rects);
SlideRect effectiveEditorBoundsForElements(const QList<SlideElement>& elements);

SlideRect alignRectToSlideBounds(const SlideRect& rect, SlideAlignmentAction action);
QPointF alignmentDelta(const SlideRect& bounds, SlideAlignmentAction action);
// One box alone is aligned by itself; several move as a group, each then kept on the slide.
SlideRectMap alignSelectionToSlideBounds(const SlideRectMap& rects, SlideAlignmentAction action);
// The outermost two stay; the others get equal gaps (negative when they overlap).
SlideRectMap distributeSelectionRects(const SlideRectMap& rects, SlideDistributionAxis axis);

// One design pixel, ten when large, as slide fractions.
QPointF slideEditorNudgeOffset(SlideNudgeDirection direction, bool large, double aspectRatio);
QPointF clampGroupDelta(const SlideRect& bounds, QPointF delta, double aspectRatio);
// The unlocked selected elements moved together; the same slide when nothing moves.
Slide nudgeSelectedElements(QPointF offset, const QStringList& selectedIds, const Slide& slide);

// The unlocked selected elements, in list order, with their boxes.
SlideRectMap movableSelectedRects(const Slide& slide, const QStringList& selectedIds);
// The slide with each listed element's box replaced, touched.
Slide withElementRects(const Slide& slide, const SlideRectMap& rects);

}  // namespace tivro
