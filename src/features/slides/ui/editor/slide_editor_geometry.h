#pragma once
// Pure geometry of the editing stage: snapping moved and resized boxes to the slide's edges and
// centre lines, minimum size, ratio lock, anchoring rotated resizes, keeping a box reachable,
// rotated bounds and hit tests, and the label of an aspect ratio. Boxes are slide fractions;
// `canvas` is the slide's size on the stage in logical pixels; angles are radians, clockwise.
#include "features/slides/models/slide_geometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tivro {

enum class SlideEditorGuideAxis { vertical, horizontal };

struct SlideEditorGuide {
  SlideEditorGuideAxis axis = SlideEditorGuideAxis::vertical;
  double position = 0;  // fraction of the slide's width (vertical) or height (horizontal)
  bool operator==(const SlideEditorGuide&) const = default;
};

struct SlideEditorSnapResult {
  SlideRect rect{};
  QList<SlideEditorGuide> guides{};  // the x guide first; empty when nothing snapped
  bool operator==(const SlideEditorSnapResult&) const = default;
};

enum class SlideResizeHandle { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };

bool isLeftHandle(SlideResizeHandle h);
bool isRightHandle(SlideResizeHandle h);
bool isTopHandle(SlideResizeHandle h);
bool isBottomHandle(SlideResizeHandle h);
bool isCornerHandle(SlideResizeHandle h);

SlideEditorSnapResult snapMovedRectToCanvas(const SlideRect& rect, const QSizeF& canvas);
SlideEditorSnapResult snapResizedRectToCanvas(SlideResizeHandle handle, const SlideRect& rect, const QSizeF& canvas);
// Width and height at least 0.04 on the axes the handle moves, the opposite edge kept.
SlideRect constrainResizeRect(const SlideRect& rect, SlideResizeHandle handle);
SlideRect lockRatioRect(const SlideRect& start, SlideResizeHandle handle, const QSizeF& canvas,
                        const SlideRect& candidate);
// Keeps the point opposite the handle where it was on screen while a rotated box is resized.
SlideRect anchorRotatedResize(const SlideRect& start, SlideResizeHandle handle, const QSizeF& canvas,
                              const SlideRect& candidate, double angle);
// At least 24 canvas pixels (at most a quarter of the slide) stay on the slide on each axis.
SlideRect keepRectReachable(const SlideRect& rect, const QSizeF& canvas);

QPointF rotateAround(const QPointF& point, const QPointF& centre, double angle);
// Pixel space from here on.
QRectF rotatedBounds(const QRectF& rect, const QPointF& centre, double angle);
bool rotatedRectContains(const QRectF& rect, const QPointF& point, const QPointF& centre, double angle);
bool rotatedRectOverlaps(const QRectF& rotated, const QRectF& other, const QPointF& centre, double angle);

// "16:9", "4:3", "16:10", else the ratio with two decimals.
QString slideAspectLabel(double ratio);

}  // namespace tivro
