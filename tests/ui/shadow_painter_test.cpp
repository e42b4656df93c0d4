#include <gtest/gtest.h>

#include <QPainter>

#include "ui/za4/za4_shadow_painter.h"

namespace tivro {
namespace {

// The shadow as the whole shape blurred at once, without any shortcut.
QImage wholeBlur(QSize shape, double radius, const Za4Shadow& s, double scale) {
  const int blur = static_cast<int>(std::ceil(s.blur * scale));
  const int pad = blur + static_cast<int>(std::ceil(s.spread * scale));
  const double spread = s.spread * scale;
  QImage base(shape.width() + 2 * pad, shape.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
  base.fill(Qt::transparent);
  QPainter p(&base);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(s.color);
  p.drawRoundedRect(QRectF(pad - spread, pad - spread, shape.width() + 2 * spread, shape.height() + 2 * spread),
                    radius, radius);
  p.end();
  return za4BlurImage(base, blur / 2.0);
}

// Large shadows are put together from corners and edges blurred once; every pixel, the seams
// included, is the one the whole blur gives.
TEST(ShadowPainter, ALargeShadowIsTheWholeBlurPixelForPixel) {
  const Za4Shadow dialog = za4Shadow(Za4Appearance::dark, Za4Elevation::dialog).front();
  const Za4Shadow popover = za4Shadow(Za4Appearance::light, Za4Elevation::popover).front();
  const Za4Shadow spread{QColor(10, 20, 30, 200), {3, 5}, 10, 2.5};
  const struct {
    QSize shape;
    double radius;
    Za4Shadow shadow;
    double scale;
  } cases[] = {
      {{460, 391}, 14, dialog, 1.0},   // a dialog card
      {{150, 700}, 14, dialog, 1.0},   // narrower than two corners: blurred whole
      {{575, 489}, 17.5, dialog, 1.25},
      {{240, 96}, 10, popover, 1.0},
      {{301, 77}, 6, spread, 2.0},
      {{64, 64}, 6, spread, 1.0},
  };
  for (const auto& c : cases) {
    const QImage got = za4ShadowImage(c.shape, c.radius, c.shadow, c.scale);
    const QImage want = wholeBlur(c.shape, c.radius, c.shadow, c.scale);
    ASSERT_EQ(got.size(), want.size()) << c.shape.width();
    EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32_Premultiplied), want) << c.shape.width() << "x" << c.shape.height();
  }
}

}  // namespace
}  // namespace tivro
