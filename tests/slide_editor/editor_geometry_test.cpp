// The stage's snapping, sizing, reachability and rotated-box geometry.
#include "features/slides/ui/editor/slide_editor_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tivro;

namespace {

using G = SlideEditorGuide;
using A = SlideEditorGuideAxis;
using H = SlideResizeHandle;

// Rectangles are fractions of the canvas. The tolerance absorbs floating-point error from snapping
// and clamping.
void expectRect(const SlideRect& got, const SlideRect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.w, want.w, 1e-9);
  EXPECT_NEAR(got.h, want.h, 1e-9);
}

}  // namespace

TEST(EditorGeometry, MoveSnapsWithinTwelveCanvasPixels) {
  struct Case {
    SlideRect in;
    SlideRect out;
    QList<G> guides;
  };
  // On 960 pixels the limit is 12 / 960 = 0.0125, so a left edge at 0.012 (11.52 pixels) snaps and
  // one at 0.013 (12.48 pixels) does not. The tie case uses 1/128 and 31/32, which doubles hold
  // exactly, so left edge and centre are both exactly 7.5 pixels off.
  const QSizeF canvas(960, 540);
  const Case cases[] = {
      {{0.012, 0.3, 0.2, 0.1}, {0, 0.3, 0.2, 0.1}, {{A::vertical, 0}}},
      {{0.013, 0.3, 0.2, 0.1}, {0.013, 0.3, 0.2, 0.1}, {}},
      {{0.395, 0.3, 0.2, 0.1}, {0.4, 0.3, 0.2, 0.1}, {{A::vertical, 0.5}}},
      {{0.79, 0.3, 0.2, 0.1}, {0.8, 0.3, 0.2, 0.1}, {{A::vertical, 1}}},
      // left edge and centre equally near: the left edge wins
      {{0.0078125, 0.3, 0.96875, 0.1}, {0, 0.3, 0.96875, 0.1}, {{A::vertical, 0}}},
      // x then y, each with its guide
      {{0.01, 0.445, 0.2, 0.1}, {0, 0.45, 0.2, 0.1}, {{A::vertical, 0}, {A::horizontal, 0.5}}},
  };
  for (const Case& c : cases) {
    const SlideEditorSnapResult r = snapMovedRectToCanvas(c.in, canvas);
    expectRect(r.rect, c.out);
    EXPECT_EQ(r.guides, c.guides) << c.in.x << "," << c.in.y;
  }
}

TEST(EditorGeometry, ResizeSnapsOnlyTheMovingEdges) {
  const QSizeF canvas(960, 540);
  // the left handle of a box whose right edge is at 0.7, dragged near 0.5
  SlideEditorSnapResult r = snapResizedRectToCanvas(H::left, {0.505, 0.2, 0.195, 0.3}, canvas);
  // The left edge moves by 0.005 and the width grows by the same amount, which keeps the right
  // edge at 0.7.
  expectRect(r.rect, {0.5, 0.2, 0.2, 0.3});
  EXPECT_EQ(r.guides, (QList<G>{{A::vertical, 0.5}}));
  // top and bottom never snap in x
  r = snapResizedRectToCanvas(H::bottom, {0.005, 0.2, 0.3, 0.295}, canvas);
  EXPECT_EQ(r.guides, (QList<G>{{A::horizontal, 0.5}}));
  // The left edge is only 4.8 pixels from 0 but stays at 0.005, because the bottom handle does not
  // move it.
  expectRect(r.rect, {0.005, 0.2, 0.3, 0.3});
  // right edge to 1
  r = snapResizedRectToCanvas(H::bottomRight, {0.5, 0.5, 0.495, 0.2}, canvas);
  expectRect(r.rect, {0.5, 0.5, 0.5, 0.2});
}

TEST(EditorGeometry, MinimumSizeKeepsTheOppositeEdge) {
  // The smallest side is 0.04. The right edge stays at 0.5 + 0.01 = 0.51, so x becomes 0.51 - 0.04
  // = 0.47.
  expectRect(constrainResizeRect({0.5, 0.5, 0.01, 0.2}, H::bottomLeft), {0.47, 0.5, 0.04, 0.2});
  expectRect(constrainResizeRect({0.5, 0.5, 0.2, 0.01}, H::top), {0.5, 0.47, 0.2, 0.04});
  // A side handle enforces the minimum on its own axis only, so the height of 0.01 is left alone.
  expectRect(constrainResizeRect({0.5, 0.5, 0.01, 0.01}, H::left), {0.47, 0.5, 0.04, 0.01});
  expectRect(constrainResizeRect({0.5, 0.5, 0.04, 0.04}, H::topLeft), {0.5, 0.5, 0.04, 0.04});
}

TEST(EditorGeometry, RatioLockFollowsTheOnScreenAspect) {
  const QSizeF canvas(1600, 900);
  const SlideRect start{0.1, 0.1, 0.2, 0.2};
  // The start is 320 by 180 pixels. Doubling the width to 640 asks for a height of 360, which is
  // 0.4 of 900.
  expectRect(lockRatioRect(start, H::right, canvas, {0.1, 0.1, 0.4, 0.2}), {0.1, 0.1, 0.4, 0.4});
  // corners anchor at the start's opposite corner
  const SlideRect tl = lockRatioRect(start, H::topLeft, canvas, {0.0, 0.0, 0.3, 0.5});
  // Width decides here: 0.3 wide gives 0.3 high, and the bottom right corner returns to the
  // start's (0.3, 0.3) although the candidate reached down to 0.5.
  expectRect(tl, {0.0, 0.0, 0.3, 0.3});
  // A start without width has no ratio to keep, so the candidate comes back unchanged.
  EXPECT_EQ(lockRatioRect({0, 0, 0, 0.2}, H::right, canvas, start), start);
}

TEST(EditorGeometry, KeepsAtLeastTwentyFourPixelsOnTheSlide) {
  // 24 of 1000 pixels is 0.024, so x stops at 1 - 0.024 = 0.976 on the right and at 0.024 - 0.3 =
  // -0.276 on the left.
  expectRect(keepRectReachable({0.99, 0.5, 0.3, 0.1}, {1000, 500}), {0.976, 0.5, 0.3, 0.1});
  expectRect(keepRectReachable({-0.5, 0.5, 0.3, 0.1}, {1000, 500}), {-0.276, 0.5, 0.3, 0.1});
  // a tiny canvas caps the margin at a quarter of the slide
  expectRect(keepRectReachable({0.9, 0.5, 0.3, 0.1}, {50, 50}), {0.75, 0.5, 0.3, 0.1});
}

TEST(EditorGeometry, RotatedResizeKeepsTheAnchorOnScreen) {
  const QSizeF canvas(1000, 1000);
  const SlideRect start{0.4, 0.4, 0.2, 0.2};
  const SlideRect candidate{0.4, 0.4, 0.3, 0.2};  // dragged the right handle
  const double angle = std::numbers::pi / 2;
  const SlideRect out = anchorRotatedResize(start, H::right, canvas, candidate, angle);
  // Finds where the middle of the left edge, opposite the dragged handle, appears on screen. Each
  // box turns about its own centre, and widening moves that centre from 500 to 550 pixels, so the
  // uncorrected candidate would shift this point by 50 pixels on both axes.
  auto anchor = [&](const SlideRect& r) {
    const QRectF px(r.x * 1000, r.y * 1000, r.w * 1000, r.h * 1000);
    return rotateAround(QPointF(px.left(), px.center().y()), px.center(), angle);
  };
  EXPECT_NEAR(anchor(out).x(), anchor(start).x(), 1e-6);
  EXPECT_NEAR(anchor(out).y(), anchor(start).y(), 1e-6);
  EXPECT_EQ(anchorRotatedResize(start, H::right, canvas, candidate, 0), candidate);
}

TEST(EditorGeometry, RotatedHitTestsAndOverlaps) {
  const QRectF r(0, 0, 100, 50);
  EXPECT_TRUE(rotatedRectContains(r, {99.9, 10}, r.center(), 0));
  EXPECT_FALSE(rotatedRectContains(r, {100, 10}, r.center(), 0));  // the right edge is outside
  // A quarter turn about (50, 25) makes the box cover x 25 to 75 and y -25 to 75, so y 70 is
  // inside although the unturned box ends at 50.
  EXPECT_TRUE(rotatedRectContains(r, {50, 70}, r.center(), std::numbers::pi / 2));
  EXPECT_FALSE(rotatedRectOverlaps(r, QRectF(100, 0, 10, 10), r.center(), 0));  // touching only
  EXPECT_TRUE(rotatedRectOverlaps(r, QRectF(99, 0, 10, 10), r.center(), 0));
  EXPECT_TRUE(rotatedRectOverlaps(r, QRectF(45, 70, 10, 10), r.center(), std::numbers::pi / 2));
  // This box ends at x 10, short of the turned box's left side at 25.
  EXPECT_FALSE(rotatedRectOverlaps(r, QRectF(0, 70, 10, 10), r.center(), std::numbers::pi / 2));
  const QRectF b = rotatedBounds(r, r.center(), std::numbers::pi / 2);
  EXPECT_NEAR(b.width(), 50, 1e-9);
  EXPECT_NEAR(b.height(), 100, 1e-9);
}

TEST(EditorGeometry, AspectLabels) {
  // A ratio gets a name only when it is close: 1.78 is about 0.002 from 16/9, while 1.7677 is
  // about 0.01 away and is shown as a number with two decimals.
  const std::pair<double, const char*> cases[] = {
      {1.78, "16:9"}, {1.335, "4:3"}, {1.6, "16:10"}, {1.7677, "1.77"}, {2.35, "2.35"}};
  for (const auto& [ratio, label] : cases) EXPECT_EQ(slideAspectLabel(ratio), QString::fromLatin1(label)) << ratio;
}
