/*
 * Follows custom shape geometry from XML to drawable paths. Parsing keeps coordinates and formulas
 * as text, so a bad element fails there, while an unknown guide or a missing moveTo shows only
 * when the definition is evaluated for a given width and height. Evaluation scales to EMU, turns
 * arcs into cubics and charges each operation to a budget that several geometries can share.
 * Failures arrive as GeometryException, and the tests compare the message text.
 */
#include "pptx/deck_fixture.h"
#include "tivro_pptx/src/geometry/drawingml_geometry.h"
#include "tivro_pptx/src/package/pptx_package.h"

#include <gtest/gtest.h>
#include <numbers>

namespace tivro {
namespace {

// Returns the message of a GeometryException, or a marker text if nothing was thrown, so a missing
// failure shows up as an ordinary mismatch. Other exception types pass through and fail the test.
QString geometryFailure(const std::function<void()>& f) {
  try {
    f();
  } catch (const GeometryException& e) {
    return e.message();
  }
  return QStringLiteral("(no exception)");
}

TEST(PptxGuides, EvaluatesEveryOperatorOfTheFormulaLanguage) {
  // The built-in names follow from this size: hc is 500, ls is the longer side, 1000, and ssd32 is
  // the shorter side over 32, 15.625.
  Guides guides(1000, 500);
  guides.set("adj", 25000);
  // Negative input for abs and for the conditional: "?:" takes its second argument only when the
  // first is above zero, so both 0 and -4 give 7.
  guides.set("neg", -4);
  struct Case {
    const char* formula;
    double expected;
  };
  // Angles are in 60,000ths of a degree, so cd4 is 5,400,000 and cd2 is 10,800,000. at2 takes x
  // before y: "at2 0 1" points along y and gives 90 degrees. pin takes the lower bound, the value
  // and the upper bound. A zero divisor and the root of a negative number give 0 and do not fail.
  const Case cases[] = {
      {"*/ w adj 100000", 250},
      {"*/ w 1 0", 0},  // division by zero gives 0
      {"+- w 10 h", 510},
      {"+/ w h 3", 500},
      {"+/ w h 0", 0},
      {"?: 1 5 7", 5},
      {"?: 0 5 7", 7},
      {"?: neg 5 7", 7},
      {"abs neg", 4},
      {"at2 0 1", 5'400'000},
      {"at2 1 0", 0},
      {"at2 -1 0", 10'800'000},
      {"at2 0 -1", -5'400'000},
      {"cat2 10 1 1", 10 * std::cos(std::numbers::pi / 4)},
      {"sat2 10 0 1", 10},
      {"cos 100 cd2", -100},
      {"sin 100 cd4", 100},
      {"sin 100 -5400000", -100},
      {"tan 100 2700000", 100},
      {"max w h", 1000},
      {"min w h", 500},
      {"mod 3 4 12", 13},
      {"pin 0 -3 10", 0},
      {"pin 0 5 10", 5},
      {"pin 0 30 10", 10},
      {"sqrt 16", 4},
      {"sqrt -4", 0},
      {"val 12.5", 12.5},
      {"val -8333", -8333},
      {"  */   w   3   4  ", 750},
      {"val hc", 500},
      {"val ssd32", 500.0 / 32},
      {"val 3cd8", 8'100'000},
      {"val 7cd8", 18'900'000},
      {"val wd32", 1000.0 / 32},
      {"val hd10", 50},
      {"val ls", 1000},
  };
  for (const Case& c : cases) EXPECT_NEAR(guides.evaluate(c.formula), c.expected, 1e-6) << c.formula;
}

TEST(PptxGuides, ReportsBadFormulas) {
  const Guides guides(100, 100);
  EXPECT_EQ(geometryFailure([&] { guides.evaluate("*/ w nothing 2"); }), QStringLiteral("Unknown guide \"nothing\""));
  EXPECT_EQ(geometryFailure([&] { guides.evaluate("*/ w 2"); }), QStringLiteral("\"*/ w 2\" is missing an argument"));
  // The formula is quoted without its outer spaces.
  EXPECT_EQ(geometryFailure([&] { guides.evaluate(" pow w 2 "); }), QStringLiteral("Unknown operator in \"pow w 2\""));
  // Number parsers often accept NaN and inf, but here they have to be read as guide names, which
  // keeps values that are not finite out of the coordinates.
  EXPECT_EQ(geometryFailure([&] { guides.evaluate("val NaN"); }), QStringLiteral("Unknown guide \"NaN\""));
  EXPECT_EQ(geometryFailure([&] { guides.evaluate("val inf"); }), QStringLiteral("Unknown guide \"inf\""));
}

pptx_xml::Document geometryXml(const QByteArray& text) { return parsePptxXml(text, QStringLiteral("geom.xml"), 64); }

// The lists go before pathLst. The document is destroyed on return, so the definition is used
// after its XML tree is gone.
std::optional<GeomDef> parseGeometry(const QByteArray& pathLst, const QByteArray& lists = {}) {
  const auto doc = geometryXml("<custGeom>" + lists + "<pathLst>" + pathLst + "</pathLst></custGeom>");
  return parseCustGeom(doc->document_element());
}

// Without a budget each call starts with a fresh one; passing one lets several calls add up, as
// the shapes of a deck do. The empty second argument means no adjust values are overridden.
std::vector<ResolvedPath> evaluatePaths(const GeomDef& definition, double w, double h, PathOpBudget* budget = nullptr) {
  PathOpBudget local;
  return evaluateGeometry(definition, {}, budget ? *budget : local, w, h);
}

TEST(PptxGeometry, ParsesCustomGeometry) {
  // Path 0 holds one of each command. The second path has a width that is not a number, and the
  // adjust list names adj twice.
  const auto definition =
      parseGeometry(R"(<path w="100" h="50" fill="darken" stroke="0"><moveTo><pt x="0" y="0"/></moveTo>)"
            R"(<lnTo><pt x="r" y="t"/></lnTo><arcTo wR="10" hR="5" stAng="0" swAng="cd4"/>)"
            R"(<quadBezTo><pt x="1" y="2"/><pt x="3" y="4"/></quadBezTo>)"
            R"(<cubicBezTo><pt x="1" y="2"/><pt x="3" y="4"/><pt x="5" y="6"/></cubicBezTo><close/></path><path w="x"/>)",
            R"(<avLst><gd name="adj" fmla="val 1"/><gd name="b2" fmla=" val 2 "/><gd name="adj" fmla="val 3"/></avLst>)"
            R"(<gdLst><gd name="g" fmla="*/ w adj 2"/></gdLst>)");
  ASSERT_TRUE(definition.has_value());
  ASSERT_EQ(definition->paths.size(), 2u);
  const GeomPathDef& path = definition->paths[0];
  EXPECT_EQ(path.w, 100);
  EXPECT_EQ(path.h, 50);
  EXPECT_EQ(path.fillMode, "darken");
  EXPECT_FALSE(path.stroke);
  // Coordinates stay as written: "r", "t" and "cd4" are looked up only during evaluation.
  const std::vector<GeomCmd> commands = {GeomMoveTo{{"0", "0"}}, GeomLnTo{{"r", "t"}}, GeomArcTo{"10", "5", "0", "cd4"},
                                         GeomQuadBezTo{{"1", "2"}, {"3", "4"}},
                                         GeomCubicBezTo{{"1", "2"}, {"3", "4"}, {"5", "6"}}, GeomClose{}};
  EXPECT_EQ(path.commands, commands);
  // An unreadable width counts as absent and is no error.
  EXPECT_EQ(definition->paths[1].w, std::nullopt);
  EXPECT_EQ(definition->paths[1].fillMode, "norm");
  EXPECT_TRUE(definition->paths[1].stroke);
  // The later adj replaces the value but keeps the first one's place in the order. The formula of
  // b2 loses its outer spaces.
  const std::vector<std::pair<std::string, std::string>> adjust = {{"adj", "val 3"}, {"b2", "val 2"}};
  EXPECT_EQ(definition->adjustDefaults, adjust);
  EXPECT_EQ(definition->guides.size(), 1u);

  EXPECT_FALSE(parseGeometry("").has_value());
  EXPECT_FALSE(parseGeometry("", R"(<gdLst><gd/></gdLst>)").has_value());  // without paths nothing else is read
}

TEST(PptxGeometry, RefusesMalformedCustomGeometry) {
  struct Case {
    const char* pathLst;
    const char* lists;
    const char* message;
  };
  // These fail while parsing. The two list cases need a path, because the lists are not read
  // without one.
  const Case cases[] = {
      {"<path><spline/></path>", "", "Unknown path command spline"},
      {R"(<path><arcTo hR="1" stAng="0" swAng="0"/></path>)", "", "<arcTo> has no wR"},
      {R"(<path><cubicBezTo><pt x="1" y="1"/><pt x="2" y="2"/></cubicBezTo></path>)", "", "<cubicBezTo> needs 3 points"},
      {R"(<path><moveTo/></path>)", "", "<moveTo> needs 1 points"},
      {R"(<path><lnTo><pt y="1"/></lnTo></path>)", "", "<pt> has no x"},
      {"<path/>", R"(<gdLst><gd name="g"/></gdLst>)", "<gd> has no fmla"},
      {"<path/>", R"(<avLst><gd fmla="val 1"/></avLst>)", "<gd> has no name"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(geometryFailure([&] { parseGeometry(c.pathLst, c.lists); }), QString::fromUtf8(c.message)) << c.pathLst;

  // These parse without error and fail only when evaluated: a drawing command has no current point
  // before the first moveTo, and a guide name is looked up only then.
  const struct {
    const char* path;
    const char* message;
  } evaluation[] = {
      {R"(<path><lnTo><pt x="1" y="1"/></lnTo></path>)", "LnTo before any moveTo"},
      {R"(<path><arcTo wR="1" hR="1" stAng="0" swAng="1"/></path>)", "ArcTo before any moveTo"},
      {R"(<path><quadBezTo><pt x="1" y="1"/><pt x="1" y="1"/></quadBezTo></path>)", "QuadBezTo before any moveTo"},
      {R"(<path><cubicBezTo><pt x="1" y="1"/><pt x="1" y="1"/><pt x="1" y="1"/></cubicBezTo></path>)",
       "CubicBezTo before any moveTo"},
      {R"(<path><moveTo><pt x="nowhere" y="1"/></moveTo></path>)", "Unknown guide \"nowhere\""},
  };
  for (const auto& c : evaluation)
    EXPECT_EQ(geometryFailure([&] { evaluatePaths(*parseGeometry(c.path), 10, 10); }), QString::fromUtf8(c.message)) << c.path;
}

TEST(PptxGeometry, ScalesPathsAndDecidesWhatCanBeFilled) {
  const auto definition = parseGeometry(R"(<path w="100"><close/><moveTo><pt x="10" y="20"/></moveTo><lnTo><pt x="100" y="20"/></lnTo></path>)"
                                R"(<path><moveTo><pt x="0" y="0"/></moveTo><lnTo><pt x="1" y="0"/></lnTo><lnTo><pt x="1" y="1"/></lnTo><close/></path>)"
                                R"(<path fill="none"><moveTo><pt x="0" y="0"/></moveTo><quadBezTo><pt x="1" y="0"/><pt x="1" y="1"/></quadBezTo></path>)"
                                R"(<path w="0" h="0"><moveTo><pt x="5" y="6"/></moveTo><lnTo><pt x="7" y="8"/></lnTo><moveTo><pt x="5" y="6"/></moveTo><lnTo><pt x="7" y="8"/></lnTo></path>)");
  // The four paths cover scaling on one axis, a closed triangle, fill="none" and a zero-sized path
  // box.
  const auto paths = evaluatePaths(*definition, 914'400, 500);
  ASSERT_EQ(paths.size(), 4u);
  // A leading close is ignored; w = 100 on a 914,400 wide shape scales x by 9,144, y stays EMU.
  EXPECT_EQ(paths[0].ops, (std::vector<PathOp>{MoveOp{91'440, 20}, LineOp{914'400, 20}}));
  EXPECT_FALSE(paths[0].fill);  // a bare segment
  EXPECT_TRUE(paths[1].fill);
  EXPECT_FALSE(paths[2].fill);  // fill="none"
  EXPECT_EQ(paths[2].fillMode, QStringLiteral("none"));
  // Two subpaths of one line each enclose no area, so the whole path is not filled.
  EXPECT_FALSE(paths[3].fill);  // one line per subpath
  // A path box of 0 by 0 means no scaling, not a division by zero: (5, 6) stays (5, 6).
  EXPECT_EQ(std::get<MoveOp>(paths[3].ops[0]), (MoveOp{5, 6}));
}

TEST(PptxGeometry, WritesArcsAsQuarterTurnCubics) {
  // The arc starts at (200, 100) with start angle 0, which puts the centre at (200 - wR, 100). The
  // path has no w or h, so the 1 by 1 shape does not scale it. The count of operations includes
  // the moveTo.
  auto arcOps = [](const char* swing, double wR = 100, double hR = 100) {
    const QByteArray path = QByteArray(R"(<path><moveTo><pt x="200" y="100"/></moveTo><arcTo wR=")") +
                            QByteArray::number(wR) + "\" hR=\"" + QByteArray::number(hR) +
                            "\" stAng=\"0\" swAng=\"" + swing + "\"/></path>";
    return evaluatePaths(*parseGeometry(path), 1, 1)[0].ops;
  };
  // A full turn is four cubics after the move.
  EXPECT_EQ(arcOps("21600000").size(), 5u);
  EXPECT_EQ(arcOps("5400000").size(), 2u);
  // One unit beyond 90 degrees already needs a second cubic.
  EXPECT_EQ(arcOps("5400001").size(), 3u);
  // A zero swing adds nothing and leaves only the move.
  EXPECT_EQ(arcOps("0").size(), 1u);
  EXPECT_EQ(arcOps("-5400000").size(), 2u);

  // A quarter circle from (200, 100) around (100, 100) ends at (100, 200) with the usual
  // control points at kappa times the radius.
  const double k = 4.0 / 3.0 * std::tan(std::numbers::pi / 8);
  const auto quarter = std::get<CubicOp>(arcOps("5400000")[1]);
  EXPECT_NEAR(quarter.x1, 200, 1e-9);
  EXPECT_NEAR(quarter.y1, 100 + 100 * k, 1e-9);
  EXPECT_NEAR(quarter.x2, 100 + 100 * k, 1e-9);
  EXPECT_NEAR(quarter.y2, 200, 1e-9);
  EXPECT_NEAR(quarter.x, 100, 1e-9);
  EXPECT_NEAR(quarter.y, 200, 1e-9);

  // On an ellipse twice as wide as high, 45 degrees of visual angle is atan 2 of parameter:
  // the arc from 0 to 45 degrees ends at (cx + wR cos t, cy + hR sin t).
  const auto eighth = std::get<CubicOp>(arcOps("2700000", 200, 100)[1]);
  // About 63.4 degrees. The end point is then near (89.4, 189.4), equally far from the centre in x
  // and y, which is the 45 degrees seen on the page.
  const double t = std::atan(2.0);
  EXPECT_NEAR(eighth.x, 0 + 200 * std::cos(t), 1e-9);
  EXPECT_NEAR(eighth.y, 100 + 100 * std::sin(t), 1e-9);
  // 90 degrees stays at the parametric quarter.
  const auto ninety = std::get<CubicOp>(arcOps("5400000", 200, 100)[1]);
  EXPECT_NEAR(ninety.x, 0, 1e-9);
  EXPECT_NEAR(ninety.y, 200, 1e-9);
}

TEST(PptxGeometry, LimitsOperationsPerGeometryAndPerDeck) {
  QByteArray many = R"(<path><moveTo><pt x="0" y="0"/></moveTo>)";
  // One move and 9,999 lines make exactly 10,000 operations, the most one geometry may have;
  // tooMany has one more.
  for (int i = 0; i < 9'999; ++i) many += R"(<lnTo><pt x="1" y="1"/></lnTo>)";
  const GeomDef tenThousand = *parseGeometry(many + "</path>");
  const GeomDef tooMany = *parseGeometry(many + R"(<lnTo><pt x="1" y="1"/></lnTo></path>)");
  PathOpBudget budget;
  EXPECT_EQ(evaluatePaths(tenThousand, 1, 1, &budget)[0].ops.size(), 10'000u);
  EXPECT_EQ(budget.used, 10'000);
  EXPECT_EQ(geometryFailure([&] { evaluatePaths(tooMany, 1, 1, &budget); }), QStringLiteral("More than 10000 path ops"));
  // Breaking the limit of one geometry does not mark the deck's budget as exhausted, so other
  // shapes can still be evaluated.
  EXPECT_FALSE(budget.exhausted);

  const GeomDef one = *parseGeometry(R"(<path><moveTo><pt x="0" y="0"/></moveTo></path>)");
  PathOpBudget deck;
  // Stands in for 199 geometries of 10,000 operations; the next one lands exactly on 2,000,000,
  // which is still allowed.
  deck.used = 1'990'000;
  EXPECT_NO_THROW(evaluatePaths(tenThousand, 1, 1, &deck));
  EXPECT_EQ(deck.used, 2'000'000);
  EXPECT_EQ(geometryFailure([&] { evaluatePaths(one, 1, 1, &deck); }),
            QStringLiteral("More than 2000000 path ops in the deck"));
  // The flag is separate from the counter, so setting used back to 0 below does not revive the
  // budget.
  EXPECT_TRUE(deck.exhausted);
  // Once exhausted, every later geometry of the deck fails at its first operation.
  deck.used = 0;
  EXPECT_EQ(geometryFailure([&] { evaluatePaths(one, 1, 1, &deck); }),
            QStringLiteral("More than 2000000 path ops in the deck"));
}

}  // namespace
}  // namespace tivro
