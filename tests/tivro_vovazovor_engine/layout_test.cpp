// Where canvases, layers, fitted and cropped pictures and outlines land in the target.
#include <gtest/gtest.h>

#include <limits>

#include "tivro_vovazovor_engine/layout.h"

namespace tivro_vovazovor_engine {
namespace {

// The default tolerance allows expected values rounded to a tenth, such as 111.1 for 111.11.
void expectRect(const RectF& actual, const RectF& expected, float tolerance = 0.05f) {
  EXPECT_NEAR(actual.left, expected.left, tolerance);
  EXPECT_NEAR(actual.top, expected.top, tolerance);
  EXPECT_NEAR(actual.right, expected.right, tolerance);
  EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
}

TEST(Layout, CanvasIsLetterboxedOrPillarboxed) {
  const Scene scene;  // 1920 × 1080
  const RectF letterbox = CanvasRectInTarget(1920, 1200, scene);
  // At full width the canvas is 1080 high, and the 120 spare rows split into 60 above and below.
  expectRect(letterbox, {0, 60, 1920, 1140});
  EXPECT_FLOAT_EQ(CanvasScale(letterbox, scene), 1.0f);
  const RectF pillarbox = CanvasRectInTarget(2000, 1000, scene);
  // At full height the canvas is 1000 × 16 / 9 = 1777.8 wide, leaving 111.1 on either side; the
  // scale is 1777.8 / 1920.
  expectRect(pillarbox, {111.1f, 0, 1888.9f, 1000});
  EXPECT_NEAR(CanvasScale(pillarbox, scene), 0.9259f, 1e-4);
  expectRect(CanvasRectInTarget(1920, 1080, scene), {0, 0, 1920, 1080});
  // An empty target counts as 1 × 1, which avoids a zero scale: the canvas is 0.5625 high, with
  // 0.21875 above it.
  expectRect(CanvasRectInTarget(0, 0, scene), {0, 0.21875f, 1, 0.78125f}, 1e-4f);
}

TEST(Layout, LayerRectScalesCanvasUnits) {
  Scene scene;
  SceneLayer layer;
  layer.x = 960;
  layer.y = 540;
  layer.w = 960;
  layer.h = 540;
  // The scale is 1280 / 1920 = 2/3, so 960 becomes 640 and 540 becomes 360.
  expectRect(LayerRect(scene, {0, 0, 1280, 720}, layer), {640, 360, 1280, 720});
}

TEST(Layout, FitModes) {
  const RectF box{0, 0, 200, 200};
  // Contain scales by 0.5 to 200 × 50, Cover by 2 to 800 × 200 with 300 hanging over on both
  // sides. A picture without a size gets the box itself.
  expectRect(FitRect(400, 100, box, FitMode::Contain), {0, 75, 200, 125});
  expectRect(FitRect(400, 100, box, FitMode::Cover), {-300, 0, 500, 200});
  expectRect(FitRect(400, 100, box, FitMode::Stretch), box);
  expectRect(FitRect(0, 0, {10, 10, 20, 20}, FitMode::Contain), {10, 10, 20, 20});
}

TEST(Layout, CropPutsTheUncroppedPartOnTheLayer) {
  // Half the width remains and has to fill 200, so the whole picture is 400 wide and starts 0.25 ×
  // 400 = 100 left of the layer.
  expectRect(CropSourceRect({100, 100, 300, 200}, {0.25f, 0, 0.25f, 0}), {0, 100, 400, 200});
  const RectF floor = CropSourceRect({0, 0, 10, 10}, {0.5f, 0, 0.5f, 0});
  EXPECT_NEAR(floor.width(), 200, 1e-3);  // the divisor floors at 0.05
  // NaN counts as no crop, and 2.0 is held to 0.95: the height becomes 10 / 0.05 = 200 and the top
  // -0.95 × 200 = -190.
  expectRect(CropSourceRect({0, 0, 10, 10}, {std::numeric_limits<float>::quiet_NaN(), 2.0f, 0, 0}),
             {0, -190, 10, 10}, 1e-3f);
}

TEST(Layout, ShapeOutlinesAreInsetByHalfTheStroke) {
  struct Case {
    RectF rect;
    double stroke;
    quint32 strokeAlpha;
    double radius;
    int ellipse;
    RectF inset;
    float width, corner;
  };
  // In the first row an inset of 5 leaves 90 × 30, so the corner is capped at 15; in the third, 20
  // loses the inset and gives 15. A transparent stroke insets nothing. A stroke wider than its
  // shape shrinks the outline to its centre, not past it, and an ellipse has no corner.
  const std::vector<Case> cases{
      {{0, 0, 100, 40}, 10, 255, 30, 0, {5, 5, 95, 35}, 10, 15},
      {{0, 0, 100, 40}, 10, 0, 30, 0, {0, 0, 100, 40}, 0, 20},
      {{0, 0, 100, 100}, 10, 255, 20, 0, {5, 5, 95, 95}, 10, 15},
      {{0, 0, 100, 100}, 10, 0, 20, 0, {0, 0, 100, 100}, 0, 20},
      {{0, 0, 4, 4}, 20, 255, 0, 0, {2, 2, 2, 2}, 20, 0},
      {{0, 0, 50, 50}, 4, 255, 30, 1, {2, 2, 48, 48}, 4, 0},
  };
  for (const Case& c : cases) {
    SceneLayer layer;
    layer.strokeWidth = c.stroke;
    layer.strokeColor = {0, 0, 0, float(c.strokeAlpha) / 255.0f};
    layer.cornerRadius = c.radius;
    layer.ellipse = c.ellipse;
    const ShapeGeometryResult shape = ShapeGeometry(c.rect, layer, 1);
    expectRect(shape.rect, c.inset, 1e-4f);
    EXPECT_FLOAT_EQ(shape.strokeWidth, c.width);
    EXPECT_FLOAT_EQ(shape.cornerRadius, c.corner);
  }
}

TEST(Layout, BackgroundMarginAndImageCorners) {
  expectRect(BackgroundBox({0, 0, 1920, 1080}, 0.25), {480, 270, 1440, 810});
  // A margin of 0.45 would leave only 0.15 of the 1.5 width, so the box comes back whole.
  expectRect(BackgroundBox({0, 0, 1.5f, 100}, 0.45), {0, 0, 1.5f, 100});
  // The cap is half the shorter side, 300 / 2; below it the radius is scaled, 20 × 0.5 = 10.
  EXPECT_FLOAT_EQ(ImageCornerRadius({0, 0, 400, 300}, 1000, 1), 150);
  EXPECT_FLOAT_EQ(ImageCornerRadius({0, 0, 400, 300}, 20, 0.5f), 10);
  EXPECT_FLOAT_EQ(ImageCornerRadius({0, 0, 400, 300}, 0, 1), 0);
  EXPECT_FLOAT_EQ(ImageCornerRadius({0, 0, 400, 300}, 1e300, 1), 150);
}

TEST(Layout, SafeFloats) {
  // Infinity becomes 0, whereas a finite value too large for a float becomes the largest float.
  EXPECT_EQ(ToSafeFloat(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(ToSafeFloat(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(ToSafeFloat(-1), 0);
  EXPECT_EQ(ToSafeFloat(1e300), std::numeric_limits<float>::max());
  EXPECT_EQ(ToSafeFloat(2.5), 2.5f);
}

}  // namespace
}  // namespace tivro_vovazovor_engine
