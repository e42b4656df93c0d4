/*
 * Checks the drawing renderer pixel by pixel: a small drawing is built in memory from paths,
 * colours and a box in EMU, painted, and chosen pixels are compared with ARGB values. The painting
 * tests call paintPptxDrawing and get a QImage back directly. The size checks and the PNG test
 * start renderPptxDrawingPng instead, whose task has to be waited for with awaitPng. Where a scale
 * of 6,350 EMU per pixel is used, one pixel is half a point, so coordinates read as pixel counts
 * times that factor.
 */
#include "support/test_support.h"
#include "tivro_pptx/src/render/pptx_drawing_renderer.h"

#include <QCoroTask>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>

namespace tivro {
namespace {

// Colours are 0xAARRGGBB; an absent fill or stroke means that part is not painted. The outline
// width is in points while the box is in EMU, the unit of the path coordinates.
std::shared_ptr<const PptxDrawing> makeDrawing(std::vector<ResolvedPath> paths, std::optional<quint32> fill,
                                               std::optional<quint32> stroke, double strokeWidthPt, double boxW,
                                               double boxH, std::optional<PptxLineEnd> head = std::nullopt) {
  PptxDrawingData d;
  d.kind = QStringLiteral("test");
  d.paths = std::move(paths);
  d.fill = fill;
  d.stroke = stroke;
  d.strokeWidthPt = strokeWidthPt;
  d.boxWidthEmu = boxW;
  d.boxHeightEmu = boxH;
  d.head = std::move(head);
  return std::make_shared<const PptxDrawing>(std::move(d));
}

// The two flags are the path's own permission to be filled or stroked; the drawing must also
// supply the matching colour before anything shows.
ResolvedPath square(double x0, double y0, double x1, double y1, bool fill, bool stroke) {
  return {fill, stroke, QStringLiteral("norm"), {MoveOp{x0, y0}, LineOp{x1, y0}, LineOp{x1, y1}, LineOp{x0, y1}, CloseOp{}}};
}

// QCoro::waitFor never returns when the task throws, so wait by hand.
QByteArray awaitPng(QCoro::Task<QByteArray> task) {
  // These locals are written by the coroutine through references, so they are declared before it
  // and must live until it has finished.
  QByteArray result;
  std::exception_ptr error;
  bool done = false;
  // The lambda needs a name: the coroutine reaches its captures through the lambda object, and a
  // temporary one would be gone after the first suspension.
  auto runner = [&]() -> QCoro::Task<void> {
    try {
      result = co_await std::move(task);
    } catch (...) {
      error = std::current_exception();
    }
    // Set after both the normal and the failing path, so an exception ends the wait too.
    done = true;
  };
  auto running = runner();
  EXPECT_TRUE(test::waitUntil([&] { return done; }));
  // Rethrown here, outside the coroutine, so that invalidArgument can catch it like an ordinary
  // exception.
  if (error) std::rethrow_exception(error);
  return result;
}

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

// Other exception types pass through and fail the test. A call that throws nothing yields a text
// that matches no expected message.
QString invalidArgument(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::invalid_argument& e) {
    return QString::fromUtf8(e.what());
  }
  return QStringLiteral("(no exception)");
}

TEST(PptxDrawingRenderer, ShadesFillsByPathFillMode) {
  // The channels fit mixing 0x80 with black or white and rounding: darken gives 128 × 0.6 = 76.8,
  // so 77, and lighten gives 128 + 127 × 0.4 = 178.8, so 179. Unknown modes behave like norm.
  const std::pair<const char*, int> cases[] = {
      {"darken", 77}, {"darkenLess", 102}, {"lighten", 179}, {"lightenLess", 153}, {"norm", 128}, {"none", 128}, {"odd", 128}};
  for (const auto& [mode, channel] : cases) {
    // Multiplying by 0x010101 copies the channel into red, green and blue: 77 becomes 0x4D4D4D.
    EXPECT_EQ(shadeFill(0xFF808080u, QLatin1String(mode)), 0xFF000000u | quint32(channel) * 0x010101u) << mode;
    EXPECT_EQ(shadeFill(0x80808080u, QLatin1String(mode)) >> 24, 0x80u) << mode;
  }
}

TEST(PptxDrawingRenderer, RefusesPicturesWithoutArea) {
  const auto drawing = makeDrawing({square(0, 0, 10, 10, true, false)}, 0xFF000000u, std::nullopt, 0, 10, 10);
  EXPECT_EQ(invalidArgument([&] { awaitPng(renderPptxDrawingPng(drawing, 0, 40)); }),
            QStringLiteral("A drawing needs a positive size, not 0×40."));
  // Here the picture size is valid and the box is the problem: with a height of 0 there is no
  // finite vertical scale.
  const auto flat = makeDrawing({square(0, 0, 10, 10, true, false)}, 0xFF000000u, std::nullopt, 0, 10, 0);
  EXPECT_EQ(invalidArgument([&] { awaitPng(renderPptxDrawingPng(flat, 10, 10)); }),
            QStringLiteral("A drawing needs a box with an area."));
}

TEST(PptxDrawingRenderer, ScalesTheBoxAndTheOutlineToPixels) {
  // 1,270,000 x 635,000 EMU at 200 x 100 pixels: 6,350 EMU per pixel; a 2 pt outline is 4 px.
  const ResolvedPath middle{false, true, QStringLiteral("none"), {MoveOp{0, 317'500}, LineOp{1'270'000, 317'500}}};
  const QImage image = paintPptxDrawing(*makeDrawing({middle}, std::nullopt, 0xFF0000FFu, 2, 1'270'000, 635'000), 200, 100);
  ASSERT_EQ(image.size(), QSize(200, 100));
  int rows = 0;
  // A row counts when it is more than half covered. The line is centred on y = 50 and 4 px wide,
  // so it fills rows 48 to 51.
  for (int y = 0; y < 100; ++y) rows += alphaAt(image, 100, y) > 127 ? 1 : 0;
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(image.pixel(100, 49), 0xFF0000FFu);
  EXPECT_EQ(alphaAt(image, 100, 45), 0);
}

TEST(PptxDrawingRenderer, FillsAndStrokesOnlyWhatPathAndColoursAllow) {
  const double box = 100 * 6350.0;
  auto paint = [&](ResolvedPath path, std::optional<quint32> fill, std::optional<quint32> stroke) {
    // 3 pt is 6 px at this scale, so an outline centred on x = 20 covers columns 17 to 22.
    return paintPptxDrawing(*makeDrawing({std::move(path)}, fill, stroke, 3, box, box), 100, 100);
  };
  const auto inset = [](bool fill, bool stroke) { return square(20 * 6350.0, 20 * 6350.0, 80 * 6350.0, 80 * 6350.0, fill, stroke); };
  // Filled path, no fill colour: only the outline.
  QImage image = paint(inset(true, true), std::nullopt, 0xFF00FF00u);
  EXPECT_EQ(image.pixel(20, 50), 0xFF00FF00u);
  EXPECT_EQ(alphaAt(image, 50, 50), 0);
  // A path that is not stroked is only filled, with the fill mode's shade.
  ResolvedPath dark = inset(true, false);
  dark.fillMode = QStringLiteral("darken");
  image = paint(dark, 0xFF808080u, 0xFF00FF00u);
  EXPECT_EQ(image.pixel(50, 50), 0xFF4D4D4Du);
  // Column 21 would lie under the outline if one were drawn, so the fill shade here shows that the
  // stroke was left out.
  EXPECT_EQ(image.pixel(21, 50), 0xFF4D4D4Du);
  // Semi-transparent colours keep their alpha.
  image = paint(inset(true, false), 0x80FF0000u, std::nullopt);
  EXPECT_NEAR(alphaAt(image, 50, 50), 128, 1);
  // Neither colour: a fully transparent picture.
  image = paint(inset(true, true), std::nullopt, std::nullopt);
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 100; x += 7) ASSERT_EQ(alphaAt(image, x, y), 0);
}

TEST(PptxDrawingRenderer, DrawsLineEndsInTheOutlineColour) {
  const double e = 6350;  // EMU per pixel at 100 px for a 635,000 EMU box
  const ResolvedPath stem{false, true, QStringLiteral("none"), {MoveOp{20 * e, 50 * e}, LineOp{90 * e, 50 * e}}};
  const PptxLineEnd head{QStringLiteral("triangle"), QStringLiteral("lg"), QStringLiteral("lg"),
                         ResolvedPath{true, false, QStringLiteral("norm"),
                                      {MoveOp{10 * e, 50 * e}, LineOp{30 * e, 40 * e}, LineOp{30 * e, 60 * e}, CloseOp{}}}};
  const QImage none = paintPptxDrawing(*makeDrawing({stem}, 0xFF00FF00u, std::nullopt, 1, 100 * e, 100 * e, head), 100, 100);
  // The green fill is set, yet the head stays invisible without an outline colour: line ends do
  // not fall back to the fill.
  EXPECT_EQ(alphaAt(none, 15, 50), 0);
  EXPECT_EQ(alphaAt(none, 50, 50), 0);
  const QImage red = paintPptxDrawing(*makeDrawing({stem}, 0xFF00FF00u, 0xFFFF0000u, 1, 100 * e, 100 * e, head), 100, 100);
  // At x = 25 the triangle reaches 7.5 px either side of y = 50, while the 1 pt line covers just 1
  // px either side.
  EXPECT_EQ(red.pixel(25, 44), 0xFFFF0000u);  // inside the triangle, off the line
  EXPECT_EQ(red.pixel(60, 50), 0xFFFF0000u);
}

// A V whose arms meet at `degrees` at (100, 60), stroked 10 px wide: how far above the join
// the outline reaches tells a mitred corner from a bevelled one.
int joinTop(double degrees) {
  const double half = degrees / 2 * std::numbers::pi / 180;
  const double e = 6350;
  const ResolvedPath v{false, true, QStringLiteral("none"),
                       {MoveOp{(100 - 80 * std::tan(half)) * e, 140 * e}, LineOp{100 * e, 60 * e},
                        LineOp{(100 + 80 * std::tan(half)) * e, 140 * e}}};
  // 10 × 6,350 / 12,700 gives 5 pt, which is 10 px at this scale.
  const QImage image = paintPptxDrawing(*makeDrawing({v}, std::nullopt, 0xFF000000u, 10 * e / 12'700, 200 * e, 200 * e), 200, 200);
  for (int y = 0; y < 200; ++y)
    if (alphaAt(image, 100, y) > 127) return 60 - y;
  return -1;
}

// Half the mitre length lies above the join: at 30 degrees about 19 px, at 90 degrees about 7 px.
// The bounds leave slack for antialiasing.
TEST(PptxDrawingRenderer, MitresJoinsUpToALimitOfFour) {
  // The mitre of a join of angle a is 1 / sin(a / 2) outline widths long: 3.86 at 30 degrees,
  // 4.13 at 28. Above the limit of 4 the corner is bevelled, reaching about 1 px over the join.
  EXPECT_GE(joinTop(30), 15);
  EXPECT_LE(joinTop(28), 3);
  EXPECT_GE(joinTop(90), 5);
}

TEST(PptxDrawingRenderer, EncodesAPngOffTheUiThread) {
  const double e = 6350;
  const auto drawing = makeDrawing({square(10 * e, 10 * e, 30 * e, 30 * e, true, false)}, 0xFF123456u, std::nullopt, 0, 40 * e, 40 * e);
  const QByteArray png = awaitPng(renderPptxDrawingPng(drawing, 40, 40));
  // The signature is asserted first, so a failed encoding stops the test before any pixel is read.
  ASSERT_TRUE(png.startsWith("\x89PNG"));
  const QImage decoded = QImage::fromData(png, "PNG");
  ASSERT_EQ(decoded.size(), QSize(40, 40));
  EXPECT_EQ(decoded.pixel(20, 20), 0xFF123456u);
  EXPECT_EQ(qAlpha(decoded.pixel(2, 2)), 0);
}

}  // namespace
}  // namespace tivro
