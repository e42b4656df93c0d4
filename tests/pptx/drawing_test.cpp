/*
 * Checks how resolved drawings are serialised and hashed, how paths are mapped, and how arrowheads
 * are built at line ends. A LineEnds object takes ownership of the paths and a line width; each
 * add call returns a mark, or nothing, and may shorten the path kept in the object. The tests
 * therefore read ends.paths and ends.extent after add. Line geometry is in EMU, 12,700 to the
 * point, so the expected numbers are multiples of that width.
 */
#include "pptx/deck_fixture.h"
#include "tivro_pptx/src/geometry/line_ends.h"
#include "tivro_pptx/src/package/pptx_package.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace tivro {
namespace {

// Gives an unfilled path, stroked unless told otherwise. It stays open unless the operations
// include a CloseOp.
ResolvedPath line(std::vector<PathOp> ops, bool stroke = true) {
  return ResolvedPath{false, stroke, QStringLiteral("norm"), std::move(ops)};
}

// The common baseline of the hash tests: each takes a fresh copy and changes it, so a different
// hash can only come from that change.
PptxDrawingData triangleData() {
  PptxDrawingData d;
  d.kind = QStringLiteral("triangle");
  d.label = QStringLiteral("Slide 1 triangle");
  d.paths = {ResolvedPath{true, true, QStringLiteral("norm"), {MoveOp{0, 100}, LineOp{50, 0}, LineOp{100, 100}, CloseOp{}}}};
  d.fill = 0xFF336699u;
  d.stroke = 0xFF000000u;
  d.strokeWidthPt = 1.5;
  d.boxWidthEmu = 100;
  d.boxHeightEmu = 100;
  d.rect = {0.1, 0.2, 0.3, 0.4};
  return d;
}

TEST(PptxDrawing, WritesCanonicalJsonAndHashesIt) {
  PptxDrawingData d;
  d.kind = QStringLiteral("freeform");
  // Both values round to zero at three decimals, and the negative one must not leave a minus sign:
  // the JSON has 0 twice.
  d.paths = {ResolvedPath{false, true, QStringLiteral("none"), {MoveOp{0.0004, -0.0004}, CloseOp{}}},
             ResolvedPath{true, false, QStringLiteral("darken"),
                          {MoveOp{1.0625, -1.0625}, LineOp{2, 3}, QuadOp{1, 2, 3, 4}, CubicOp{1, 2, 3, 4, 5, 6}}}};
  // Colours are written as unsigned decimals: 0xFF112233 is 4279312947. The stroke is left unset
  // and becomes null.
  d.fill = 0xFF112233u;
  d.boxWidthEmu = 12'700;
  d.boxHeightEmu = 25'400.5;
  const PptxDrawing drawing(d);
  // Pins the text exactly, because the hash is taken over it. Other whole numbers keep ".0" while
  // zero is a bare 0, and 1.0625 rounds away from zero to 1.063, as does its negative.
  EXPECT_EQ(drawing.canonicalJson(),
            QStringLiteral(R"({"kind":"freeform","box":[12700.0,25400.5],"fill":4279312947,"stroke":null,)"
                           R"("strokeWidthPt":0,"head":null,"tail":null,"paths":[)"
                           R"({"fill":false,"stroke":true,"fillMode":"none","ops":[["M",0,0],["Z"]]},)"
                           R"({"fill":true,"stroke":false,"fillMode":"darken","ops":[["M",1.063,-1.063],["L",2.0,3.0],)"
                           R"(["Q",1.0,2.0,3.0,4.0],["C",1.0,2.0,3.0,4.0,5.0,6.0]]}]})"));
  // SHA-1 over the UTF-8 text in lowercase hex, which gives 40 characters.
  EXPECT_EQ(drawing.hash, QString::fromLatin1(QCryptographicHash::hash(drawing.canonicalJson().toUtf8(),
                                                                       QCryptographicHash::Sha1).toHex()));
  EXPECT_EQ(drawing.hash.size(), 40);
  EXPECT_EQ(drawing.opacity, 1.0);
  EXPECT_EQ(drawing.toString(), QStringLiteral("PptxDrawing(freeform, 2 paths, fill: ff112233, stroke: null)"));
  EXPECT_EQ(canonicalNumber(-0.0), QStringLiteral("0"));
  // Exponent notation gets no ".0" added.
  EXPECT_EQ(canonicalNumber(1e21), QStringLiteral("1e+21"));
  EXPECT_EQ(canonicalNumber(678), QStringLiteral("678.0"));
}

TEST(PptxDrawing, SameShapeElsewhereHashesAlikeAndAnyChangeDoesNot) {
  const PptxDrawing base(triangleData());
  PptxDrawingData moved = triangleData();
  // Position, rotation and label are changed together, and the hash must ignore all three, so
  // equal shapes in different places share one.
  moved.rect = {0.5, 0.5, 0.3, 0.4};
  moved.rotation = 45;
  moved.label = QStringLiteral("Slide master triangle");
  EXPECT_EQ(PptxDrawing(moved).hash, base.hash);

  PptxDrawingData recoloured = triangleData();
  recoloured.fill = 0xFF336698u;
  EXPECT_NE(PptxDrawing(recoloured).hash, base.hash);
  PptxDrawingData nudged = triangleData();
  // ops[1] is the line to (50, 0). A step of 0.001 is the smallest that is sure to survive
  // rounding to three decimals; 50 becomes 50.001.
  std::get<LineOp>(nudged.paths[0].ops[1]).x += 0.001;
  EXPECT_NE(PptxDrawing(nudged).hash, base.hash);
  PptxDrawingData headed = triangleData();
  headed.head = PptxLineEnd{QStringLiteral("oval"), QStringLiteral("sm"), QStringLiteral("lg"), line({MoveOp{1, 1}})};
  const PptxDrawing withHead(headed);
  EXPECT_NE(withHead.hash, base.hash);
  EXPECT_TRUE(withHead.canonicalJson().contains(
      QStringLiteral(R"("head":{"type":"oval","width":"sm","length":"lg","path":{"fill":false,"stroke":true,)")));
  EXPECT_EQ(withHead.head->toString(), QStringLiteral("PptxLineEnd(oval, sm, lg)"));
}

TEST(PptxDrawing, MapsPathsPointByPoint) {
  const ResolvedPath path{true, false, QStringLiteral("lighten"),
                          {MoveOp{1, 2}, LineOp{3, 4}, QuadOp{5, 6, 7, 8}, CubicOp{1, 2, 3, 4, 5, 6}, CloseOp{}}};
  // The two axes are mapped differently, so swapped coordinates would show: the control point (5,
  // 6) becomes (5, 7) and the end point (7, 8) becomes (3, 9). The flags, the fill mode and the
  // close pass through unchanged.
  const ResolvedPath flipped = mapPath(path, [](double x, double y) { return std::pair{10 - x, y + 1}; });
  EXPECT_EQ(flipped, (ResolvedPath{true, false, QStringLiteral("lighten"),
                                   {MoveOp{9, 3}, LineOp{7, 5}, QuadOp{5, 7, 3, 9}, CubicOp{9, 3, 7, 5, 5, 7}, CloseOp{}}}));
}

// The element is named headEnd even where a tail is tested, since the second argument of add
// decides the end. Callers keep the document in a variable while they use its element.
pptx_xml::Document endElement(const QByteArray& attributes) {
  return parsePptxXml("<headEnd " + attributes + "/>", QStringLiteral("end.xml"), 8);
}

TEST(PptxLineEnds, BuildsMarksOfEveryKindAndSize) {
  const double onePoint = 12'700;
  struct Case {
    const char* attributes;
    const char* type;
    const char* width;
    const char* length;
    double markLength;  // along the line
    double markWidth;
    // Distance from the tip to the farthest corner: the hypotenuse of the length and half the
    // width. The arrow adds one line width because its mark is stroked.
    double reach;
    size_t ops;
  };
  // Sizes are multiples of the line width: 2 for sm, 3 for med and 5 for lg, so 25,400, 38,100 and
  // 63,500 at one point. A missing or unknown size, such as w="huge", counts as med.
  const Case cases[] = {
      {R"(type="triangle")", "triangle", "med", "med", 38'100, 38'100, std::hypot(38'100, 19'050), 4},
      {R"(type="triangle" w="sm" len="lg")", "triangle", "sm", "lg", 63'500, 25'400, std::hypot(63'500, 12'700), 4},
      {R"(type="stealth" w="lg" len="sm")", "stealth", "lg", "sm", 25'400, 63'500, std::hypot(25'400, 31'750), 5},
      {R"(type="arrow" w="huge")", "arrow", "med", "med", 38'100, 38'100, std::hypot(38'100, 19'050) + onePoint, 3},
      {R"(type="diamond")", "diamond", "med", "med", 38'100, 38'100, std::hypot(38'100, 19'050), 5},
      {R"(type="oval" len="lg")", "oval", "med", "lg", 63'500, 38'100, std::hypot(63'500, 19'050), 6},
  };
  for (const Case& c : cases) {
    // A horizontal line from (0, 0) to (1,000,000, 0): the head's tip is (0, 0), pointing left.
    LineEnds ends({line({MoveOp{0, 0}, LineOp{1'000'000, 0}})}, onePoint);
    const auto doc = endElement(c.attributes);
    const auto mark = ends.add(doc->document_element(), true);
    ASSERT_TRUE(mark.has_value()) << c.attributes;
    EXPECT_EQ(mark->type, QLatin1String(c.type));
    EXPECT_EQ(mark->width, QLatin1String(c.width));
    EXPECT_EQ(mark->length, QLatin1String(c.length));
    EXPECT_NEAR(ends.extent, c.reach, 1e-6) << c.attributes;
    EXPECT_EQ(mark->path.ops.size(), c.ops) << c.attributes;
    // The mark spans markLength along the line and markWidth across it.
    double minX = 1e18, maxX = -1e18, minY = 1e18, maxY = -1e18;
    for (const PathOp& op : mark->path.ops)
      for (const auto& [x, y] : pointsOf(op)) {
        // Control points of curves are counted as well as end points.
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    // For the oval, the bounds are left unchecked; its reach, operation count and flags are still
    // compared.
    if (QLatin1String(c.type) != QLatin1String("oval")) {
      EXPECT_NEAR(maxX - minX, c.markLength, 1e-6) << c.attributes;
      EXPECT_NEAR(maxY - minY, c.markWidth, 1e-6) << c.attributes;
    }
    // The arrow is the only open mark, stroked and not filled; the others are filled without a
    // stroke.
    const bool open = QLatin1String(c.type) == QLatin1String("arrow");
    EXPECT_EQ(mark->path.fill, !open);
    EXPECT_EQ(mark->path.stroke, open);
    EXPECT_EQ(mark->path.fillMode, open ? QStringLiteral("none") : QStringLiteral("norm"));
  }
}

TEST(PptxLineEnds, PlacesTheTriangleAtTheTipAndShortensTheLine) {
  LineEnds ends({line({MoveOp{0, 0}, LineOp{1'000'000, 0}})}, 12'700);
  const auto head = endElement(R"(type="triangle")");
  const auto mark = ends.add(head->document_element(), true);
  ASSERT_TRUE(mark.has_value());
  // The tip stays at the line's original start. The base lies 3 x 12,700 = 38,100 along the line,
  // with corners half of that to either side.
  EXPECT_EQ(mark->path.ops, (std::vector<PathOp>{MoveOp{0, 0}, LineOp{38'100, -19'050}, LineOp{38'100, 19'050}, CloseOp{}}));
  // The line now starts half a mark in, at 19,050, so its square end is hidden under the fill and
  // does not stick out past the tip.
  EXPECT_EQ(ends.paths[0].ops, (std::vector<PathOp>{MoveOp{19'050, 0}, LineOp{1'000'000, 0}}));

  // The tail of a curve points along its last tangent; a filled mark shortens the end point
  // and the second control point.
  LineEnds curve({line({MoveOp{0, 0}, CubicOp{0, 500'000, 500'000, 1'000'000, 1'000'000, 1'000'000}})}, 12'700);
  const auto tail = endElement(R"(type="stealth")");
  const auto tailMark = curve.add(tail->document_element(), false);
  ASSERT_TRUE(tailMark.has_value());
  EXPECT_EQ(std::get<MoveOp>(tailMark->path.ops[0]), (MoveOp{1'000'000, 1'000'000}));
  // The last tangent runs to the right, so both points move left by 19,050: 500,000 becomes
  // 480,950 and 1,000,000 becomes 980,950. Moving them together keeps the direction at the end.
  EXPECT_EQ(std::get<CubicOp>(curve.paths[0].ops[1]), (CubicOp{0, 500'000, 480'950, 1'000'000, 980'950, 1'000'000}));

  // An arrow is drawn over the untouched line.
  LineEnds arrow({line({MoveOp{0, 0}, LineOp{1'000'000, 0}})}, 12'700);
  const auto open = endElement(R"(type="arrow")");
  const auto arrowMark = arrow.add(open->document_element(), false);
  ASSERT_TRUE(arrowMark.has_value());
  // Runs from wing to tip to wing with no close; the wings sit 38,100 behind the tip, at 961,900.
  EXPECT_EQ(arrowMark->path.ops,
            (std::vector<PathOp>{MoveOp{961'900, 19'050}, LineOp{1'000'000, 0}, LineOp{961'900, -19'050}}));
  EXPECT_EQ(arrow.paths[0].ops, (std::vector<PathOp>{MoveOp{0, 0}, LineOp{1'000'000, 0}}));
  // The hypotenuse of 38,100 and 19,050 is about 42,597, plus one line width of 12,700.
  EXPECT_NEAR(arrow.extent, 55'297, 1);
}

TEST(PptxLineEnds, LeavesOutMarksThatHaveNoOpenEnd) {
  const auto triangle = endElement(R"(type="triangle")");
  const auto none = endElement(R"(type="none")");
  // Builds a new LineEnds for each call, so no case sees a path shortened by an earlier one.
  auto mark = [&](std::vector<ResolvedPath> paths, const pptx_xml::Document& e, bool head = true, double width = 12'700) {
    LineEnds ends(std::move(paths), width);
    return ends.add(e->document_element(), head).has_value();
  };
  EXPECT_FALSE(mark({line({MoveOp{0, 0}, LineOp{1, 0}})}, none));
  EXPECT_FALSE(mark({line({MoveOp{0, 0}, LineOp{1, 0}})}, triangle, true, 0));
  EXPECT_FALSE(mark({line({MoveOp{0, 0}, LineOp{1, 0}, LineOp{1, 1}, CloseOp{}})}, triangle));  // closed outline
  EXPECT_FALSE(mark({line({MoveOp{0, 0}, LineOp{1, 0}}, false)}, triangle));                    // nothing stroked
  EXPECT_FALSE(mark({line({LineOp{1, 0}, LineOp{2, 0}})}, triangle));                            // no move at all
  // With every point at the tip there is no direction to turn the mark to.
  EXPECT_FALSE(mark({line({MoveOp{5, 5}, LineOp{5, 5}, LineOp{5, 5}})}, triangle));              // all at the tip
  EXPECT_FALSE(mark({line({MoveOp{5, 5}})}, triangle));
  LineEnds nothing({line({MoveOp{0, 0}, LineOp{1, 0}})}, 12'700);
  // A missing element counts as no mark.
  EXPECT_FALSE(nothing.add({}, true).has_value());

  // The head goes to the first stroked path, the tail to the last; a second subpath ends the head's.
  LineEnds ends({line({MoveOp{0, 0}, LineOp{9, 9}}, false), line({MoveOp{100, 0}, LineOp{200, 0}, MoveOp{300, 0}, LineOp{400, 0}}),
                 line({MoveOp{0, 500}, LineOp{0, 600}})},
                12'700);
  // Path 0 is not stroked, so the head goes to path 1. Both calls work on the same object, and the
  // paths are checked after the second.
  EXPECT_EQ(std::get<MoveOp>(ends.add(triangle->document_element(), true)->path.ops[0]), (MoveOp{100, 0}));
  EXPECT_EQ(std::get<MoveOp>(ends.add(triangle->document_element(), false)->path.ops[0]), (MoveOp{0, 600}));
  // Segments shorter than half the mark are not shortened; the mark is still drawn.
  EXPECT_EQ(ends.paths[1].ops[0], PathOp(MoveOp{100, 0}));
  // These segments are 100 long, far less than the 19,050 that a medium mark would take off.
  EXPECT_EQ(ends.paths[2].ops[1], PathOp(LineOp{0, 600}));
}

}  // namespace
}  // namespace tivro
