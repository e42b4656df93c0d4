#include "pptx/deck_fixture.h"
#include "pptx/libreoffice.h"
#include "tivro_pptx/src/geometry/drawingml_geometry.h"
#include "tivro_pptx/src/render/pptx_drawing_renderer.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace tivro {
namespace {

// One pixel is 12,700 EMU (a point) on a 640 x 360 picture of the slide, so every shape and
// outline below lands on whole pixels.
constexpr double emuPerPixel = 12'700;
constexpr int slideWidthPx = 640;
constexpr int slideHeightPx = 360;

struct TestShape {
  const char* preset;
  int x, y, w, h;  // pixels
  quint32 fill;
  std::optional<quint32> stroke;
  double strokePt;
};

const TestShape testShapes[] = {
    {"rightArrow", 24, 24, 200, 100, 0xFFFF0000u, std::nullopt, 0},
    {"cloud", 250, 24, 170, 120, 0xFF4472C4u, 0xFF1F3864u, 3},
    {"star5", 450, 20, 160, 160, 0xFFFFC000u, 0xFF000000u, 2},
    {"heart", 40, 180, 150, 150, 0xFF70AD47u, std::nullopt, 0},
    {"flowChartMagneticDisk", 240, 200, 160, 130, 0xFFED7D31u, 0xFF7F3F00u, 2},
    {"chevron", 450, 220, 160, 100, 0xFF954F72u, std::nullopt, 0},
};

QByteArray hex(quint32 argb) { return QByteArray::number(argb & 0xFFFFFF, 16).rightJustified(6, '0').toUpper(); }

QByteArray shapeXml(const TestShape& s, int id) {
  const auto emu = [](int px) { return QByteArray::number(qint64(px * emuPerPixel)); };
  const QByteArray line = s.stroke ? "<a:ln w=\"" + QByteArray::number(qint64(s.strokePt * 12'700)) +
                                         "\"><a:solidFill><a:srgbClr val=\"" + hex(*s.stroke) +
                                         "\"/></a:solidFill><a:miter lim=\"800000\"/></a:ln>"
                                   : QByteArray("<a:ln><a:noFill/></a:ln>");
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + QByteArray::number(id) + "\" name=\"" + s.preset +
         "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" + emu(s.x) + "\" y=\"" + emu(s.y) +
         "\"/><a:ext cx=\"" + emu(s.w) + "\" cy=\"" + emu(s.h) + "\"/></a:xfrm><a:prstGeom prst=\"" + s.preset +
         "\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"" + hex(s.fill) + "\"/></a:solidFill>" + line +
         "</p:spPr></p:sp>";
}

test::TestDeck shapesDeck() {
  test::DeckOptions options;
  QByteArray body;
  int id = 2;
  for (const TestShape& s : testShapes) body += shapeXml(s, id++);
  options.slideBodies = {body};
  options.slideSize = "<p:sldSz cx=\"" + QByteArray::number(qint64(slideWidthPx * emuPerPixel)) + "\" cy=\"" +
                      QByteArray::number(qint64(slideHeightPx * emuPerPixel)) + "\"/>";
  return test::makeDeck(options);
}

// The slide as this program paints it: each shape a drawing on white, placed where its box is.
QImage paintSlide() {
  QImage slide(slideWidthPx, slideHeightPx, QImage::Format_ARGB32_Premultiplied);
  slide.fill(Qt::white);
  QPainter painter(&slide);
  PathOpBudget budget;
  for (const TestShape& s : testShapes) {
    const double w = s.w * emuPerPixel, h = s.h * emuPerPixel;
    const double margin = s.stroke ? 2 * s.strokePt * 12'700 : 0;
    PptxDrawingData d;
    d.kind = QLatin1String(s.preset);
    for (const ResolvedPath& path : evaluateGeometry(presetGeometries().value(d.kind), {}, budget, w, h))
      d.paths.push_back(mapPath(path, [margin](double x, double y) { return std::pair{x + margin, y + margin}; }));
    d.fill = s.fill;
    d.stroke = s.stroke;
    d.strokeWidthPt = s.stroke ? s.strokePt : 0;
    d.boxWidthEmu = w + 2 * margin;
    d.boxHeightEmu = h + 2 * margin;
    const PptxDrawing drawing(d);
    const int marginPx = int(margin / emuPerPixel);
    painter.drawImage(s.x - marginPx, s.y - marginPx,
                      paintPptxDrawing(drawing, s.w + 2 * marginPx, s.h + 2 * marginPx));
  }
  return slide;
}

TEST(PptxLibreOfficeRendering, DrawnShapesMatchLibreOfficesPicture) {
  const QString referencePath = QStringLiteral(TIVRO_PPTX_TEST_DATA "/libreoffice_shapes.png");
  QImage reference;
  QTemporaryDir dir;
  if (test::haveLibreOffice()) {  // render the deck now
    const QString deck = shapesDeck().write(dir, QStringLiteral("shapes.pptx"));
    const auto png = test::convertWithLibreOffice(
        deck,
        QStringLiteral(R"(png:impress_png_Export:{"PixelWidth":{"type":"long","value":"%1"},)"
                       R"("PixelHeight":{"type":"long","value":"%2"}})")
            .arg(slideWidthPx)
            .arg(slideHeightPx),
        QStringLiteral(".png"), dir.path());
    ASSERT_TRUE(png.has_value());
    reference.load(*png);
    // scripts/update-pptx-render-reference refreshes the committed picture this way.
    if (qEnvironmentVariableIsSet("TIVRO_UPDATE_REFERENCE")) {
      ASSERT_TRUE(reference.save(referencePath));
    }
  } else {
    ASSERT_TRUE(reference.load(referencePath)) << "missing " << referencePath.toStdString();
  }
  ASSERT_EQ(reference.size(), QSize(slideWidthPx, slideHeightPx));
  reference = reference.convertToFormat(QImage::Format_RGB32);
  const QImage ours = paintSlide().convertToFormat(QImage::Format_RGB32);

  // Anti-aliasing of edges differs between the two renderers, and LibreOffice places outlines
  // on its own pixel grid; the shapes themselves must not differ.
  auto distance = [](QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
  };
  auto difference = [&](int x, int y) { return distance(ours.pixel(x, y), reference.pixel(x, y)); };
  // A pixel of ours is off when no pixel within one pixel of it in LibreOffice's picture has
  // nearly its colour: edges placed half a pixel apart do not count, a wrong shape does.
  auto off = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int rx = std::clamp(x + dx, 0, slideWidthPx - 1), ry = std::clamp(y + dy, 0, slideHeightPx - 1);
        if (distance(ours.pixel(x, y), reference.pixel(rx, ry)) <= 64) return false;
      }
    return true;
  };
  qint64 covered = 0, different = 0, sum = 0;
  for (int y = 0; y < slideHeightPx; ++y) {
    for (int x = 0; x < slideWidthPx; ++x) {
      const int d = difference(x, y);
      sum += d;
      if (ours.pixel(x, y) != 0xFFFFFFFFu || reference.pixel(x, y) != 0xFFFFFFFFu) ++covered;
      if (off(x, y)) ++different;
    }
  }
  const double differentShare = double(different) / double(covered);
  const double meanDifference = double(sum) / (slideWidthPx * slideHeightPx);
  RecordProperty("differentShare", QString::number(differentShare).toStdString());
  RecordProperty("meanDifference", QString::number(meanDifference).toStdString());
  for (const TestShape& s : testShapes) {
    qint64 inBox = 0, offCount = 0;
    for (int y = s.y - 8; y < s.y + s.h + 8; ++y)
      for (int x = s.x - 8; x < s.x + s.w + 8; ++x) {
        if (ours.pixel(x, y) == 0xFFFFFFFFu && reference.pixel(x, y) == 0xFFFFFFFFu) continue;
        ++inBox;
        offCount += off(x, y) ? 1 : 0;
      }
    const double share = double(offCount) / double(inBox);
    RecordProperty(s.preset, QString::number(share).toStdString());
    EXPECT_LE(share, 0.01) << s.preset;
  }
  if (HasFailure() || differentShare > 0.01 || qEnvironmentVariableIsSet("TIVRO_KEEP_RENDERS")) {
    ours.save(QDir::temp().filePath(QStringLiteral("tivro_pptx_ours.png")));
    reference.save(QDir::temp().filePath(QStringLiteral("tivro_pptx_libreoffice.png")));
    QImage diff(ours.size(), QImage::Format_RGB32);
    for (int y = 0; y < slideHeightPx; ++y)
      for (int x = 0; x < slideWidthPx; ++x) {
        const int d = difference(x, y);
        diff.setPixel(x, y, off(x, y) ? 0xFFFF0000u : qRgb(255 - d, 255 - d, 255 - d));
      }
    diff.save(QDir::temp().filePath(QStringLiteral("tivro_pptx_difference.png")));
  }
  // Threshold: at most 1 % of the covered pixels, overall and within each shape's box, may be
  // off (0.12 % overall and 0.32 % in the worst shape measured), and the plain per-pixel
  // difference averaged over the slide stays at or below 2.5 of 255 (1.63 measured).
  EXPECT_LE(differentShare, 0.01) << "mean difference " << meanDifference;
  EXPECT_LE(meanDifference, 2.5);
}

}  // namespace
}  // namespace tivro
