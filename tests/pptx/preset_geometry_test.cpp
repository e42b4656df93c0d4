#include "tivro_pptx/src/geometry/drawingml_geometry.h"

#include <gtest/gtest.h>
#include <numbers>

namespace tivro {
namespace {

const double kappa = 4.0 / 3.0 * std::tan(std::numbers::pi / 8);

std::vector<ResolvedPath> preset(const char* name, double w, double h, const QHash<QString, double>& adjust = {}) {
  PathOpBudget budget;
  return evaluateGeometry(presetGeometries().value(QString::fromLatin1(name)), adjust, budget, w, h);
}

void expectOps(const std::vector<PathOp>& actual, const std::vector<PathOp>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) {
    ASSERT_EQ(actual[i].index(), expected[i].index()) << what << " op " << i;
    const auto a = pointsOf(actual[i]), e = pointsOf(expected[i]);
    for (size_t p = 0; p < a.size(); ++p) {
      EXPECT_NEAR(a[p].first, e[p].first, 1e-6) << what << " op " << i << " point " << p;
      EXPECT_NEAR(a[p].second, e[p].second, 1e-6) << what << " op " << i << " point " << p;
    }
  }
}

TEST(PptxPresetGeometry, HoldsEveryPresetOfTheStandardAndEvaluatesThemAll) {
  EXPECT_EQ(presetGeometries().size(), 187);
  const std::pair<double, double> sizes[] = {{914'400, 914'400}, {3'657'600, 914'400}, {457'200, 2'743'200}, {12'700, 0}};
  for (auto it = presetGeometries().cbegin(); it != presetGeometries().cend(); ++it) {
    for (const auto& [w, h] : sizes) {
      PathOpBudget budget;
      std::vector<ResolvedPath> paths;
      ASSERT_NO_THROW(paths = evaluateGeometry(it.value(), {}, budget, w, h)) << it.key().toStdString() << " " << w << "x" << h;
      ASSERT_FALSE(paths.empty()) << it.key().toStdString();
      for (const ResolvedPath& path : paths)
        for (const PathOp& op : path.ops)
          for (const auto& [x, y] : pointsOf(op)) ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << it.key().toStdString();
    }
  }
}

TEST(PptxPresetGeometry, RectangleAndArrowMatchTheirReferencePaths) {
  const auto rect = preset("rect", 200, 100);
  ASSERT_EQ(rect.size(), 1u);
  expectOps(rect[0].ops, {MoveOp{0, 0}, LineOp{200, 0}, LineOp{200, 100}, LineOp{0, 100}, CloseOp{}}, "rect");
  EXPECT_TRUE(rect[0].fill);
  EXPECT_TRUE(rect[0].stroke);

  // Shaft half the height, head as long as the shorter side.
  const auto arrow = preset("rightArrow", 200, 100);
  ASSERT_EQ(arrow.size(), 1u);
  expectOps(arrow[0].ops,
            {MoveOp{0, 25}, LineOp{150, 25}, LineOp{150, 0}, LineOp{200, 50}, LineOp{150, 100}, LineOp{150, 75},
             LineOp{0, 75}, CloseOp{}},
            "rightArrow");
  // Adjustments from the shape replace the defaults: a thinner shaft and a shorter head.
  const auto thin = preset("rightArrow", 200, 100, {{QStringLiteral("adj1"), 20000}, {QStringLiteral("adj2"), 25000}});
  expectOps(thin[0].ops,
            {MoveOp{0, 40}, LineOp{175, 40}, LineOp{175, 0}, LineOp{200, 50}, LineOp{175, 100}, LineOp{175, 60},
             LineOp{0, 60}, CloseOp{}},
            "thin rightArrow");
}

TEST(PptxPresetGeometry, RoundedShapesMatchTheirReferencePaths) {
  // Corner radius 16.667 % of the shorter side: 16.667 on a 200 x 100 box.
  const double r = 100 * 16667.0 / 100000;
  const double c = r * kappa;
  const auto round = preset("roundRect", 200, 100);
  ASSERT_EQ(round.size(), 1u);
  expectOps(round[0].ops,
            {MoveOp{0, r}, CubicOp{0, r - c, r - c, 0, r, 0}, LineOp{200 - r, 0},
             CubicOp{200 - r + c, 0, 200, r - c, 200, r}, LineOp{200, 100 - r},
             CubicOp{200, 100 - r + c, 200 - r + c, 100, 200 - r, 100}, LineOp{r, 100},
             CubicOp{r - c, 100, 0, 100 - r + c, 0, 100 - r}, CloseOp{}},
            "roundRect");

  const auto ellipse = preset("ellipse", 200, 100);
  ASSERT_EQ(ellipse.size(), 1u);
  expectOps(ellipse[0].ops,
            {MoveOp{0, 50}, CubicOp{0, 50 - 50 * kappa, 100 - 100 * kappa, 0, 100, 0},
             CubicOp{100 + 100 * kappa, 0, 200, 50 - 50 * kappa, 200, 50},
             CubicOp{200, 50 + 50 * kappa, 100 + 100 * kappa, 100, 100, 100},
             CubicOp{100 - 100 * kappa, 100, 0, 50 + 50 * kappa, 0, 50}, CloseOp{}},
            "ellipse");
}

TEST(PptxPresetGeometry, CalloutMatchesItsReferencePaths) {
  const GeomDef& callout = presetGeometries().value(QStringLiteral("accentBorderCallout1"));
  const std::vector<std::pair<std::string, std::string>> adjust = {
      {"adj1", "val 18750"}, {"adj2", "val -8333"}, {"adj3", "val 112500"}, {"adj4", "val -38333"}};
  EXPECT_EQ(callout.adjustDefaults, adjust);
  ASSERT_GE(callout.guides.size(), 4u);
  EXPECT_EQ(callout.guides[0], (std::pair<std::string, std::string>{"y1", "*/ h adj1 100000"}));
  EXPECT_EQ(callout.guides[3], (std::pair<std::string, std::string>{"x2", "*/ w adj4 100000"}));

  const auto paths = preset("accentBorderCallout1", 1000, 500);
  ASSERT_EQ(paths.size(), 3u);
  expectOps(paths[0].ops, {MoveOp{0, 0}, LineOp{1000, 0}, LineOp{1000, 500}, LineOp{0, 500}, CloseOp{}}, "box");
  EXPECT_TRUE(paths[0].fill);
  // The accent bar at x1 and the callout line from (x1, y1) to (x2, y2), both unfilled.
  expectOps(paths[1].ops, {MoveOp{-83.33, 0}, CloseOp{}, LineOp{-83.33, 500}}, "accent bar");
  expectOps(paths[2].ops, {MoveOp{-83.33, 93.75}, LineOp{-383.33, 562.5}}, "callout line");
  EXPECT_FALSE(paths[1].fill);
  EXPECT_FALSE(paths[2].fill);
  EXPECT_TRUE(paths[2].stroke);
  EXPECT_EQ(paths[2].fillMode, QStringLiteral("none"));
}

TEST(PptxPresetGeometry, CloudMatchesItsReferencePath) {
  // The cloud is drawn on a 43,200 unit grid: on a 43,200 EMU box the path units are EMU.
  const auto cloud = preset("cloud", 43'200, 43'200);
  ASSERT_EQ(cloud.size(), 2u);
  const std::vector<PathOp>& outline = cloud[0].ops;
  EXPECT_EQ(std::get<MoveOp>(outline.front()), (MoveOp{3900, 14370}));
  EXPECT_TRUE(std::holds_alternative<CloseOp>(outline.back()));
  EXPECT_EQ(outline.size(), 24u);  // a move, 11 arcs of two quarter-turn pieces each, a close
  // The eleven arcs chain round the cloud and come back to where it started.
  const auto end = pointsOf(outline[outline.size() - 2]).back();
  EXPECT_NEAR(end.first, 3900, 150);
  EXPECT_NEAR(end.second, 14370, 150);
  // The first bump: an arc of radii 6753 x 9190 starting at (3900, 14370).
  const auto firstBump = pointsOf(outline[2]).back();
  EXPECT_NEAR(firstBump.first, 14'005.13, 0.01);
  EXPECT_NEAR(firstBump.second, 5'202.05, 0.01);
  // Every piece ends within half a percent of the box (control points bulge further).
  for (const PathOp& op : outline) {
    if (pointsOf(op).empty()) continue;
    const auto [x, y] = pointsOf(op).back();
    EXPECT_GE(x, -216);
    EXPECT_LE(x, 43'416);
    EXPECT_GE(y, -216);
    EXPECT_LE(y, 43'416);
  }
  EXPECT_TRUE(cloud[0].fill);
  // The inner strokes are eleven open arcs, never filled.
  EXPECT_FALSE(cloud[1].fill);
  EXPECT_EQ(std::count_if(cloud[1].ops.begin(), cloud[1].ops.end(), [](const PathOp& op) { return std::holds_alternative<MoveOp>(op); }), 11);
  // Scaled to another box, x and y follow their own axes.
  const auto wide = preset("cloud", 86'400, 43'200);
  EXPECT_EQ(std::get<MoveOp>(wide[0].ops.front()), (MoveOp{7800, 14370}));
}

}  // namespace
}  // namespace tivro
