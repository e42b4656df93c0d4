/*
 * Checks the slider's colours and track geometry by style, and how positions, clicks and keys turn
 * into values. Drawing is tested on a rendered window image, and input through a callback that
 * records each report. The slider does not have to be the owner of its value: a test that goes on
 * stepping writes each report back with setValue.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ui/za4/za4_slider.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

TEST(Za4Slider, LooksByStyle) {
  const Za4Colors& c = za4DarkColors;
  EXPECT_EQ(za4SliderLook(c, Za4SliderStyle::kit).active, za4Color(c.accent));
  EXPECT_EQ(za4SliderLook(c, Za4SliderStyle::kit).activeDisabled, za4Color(c.dis));
  EXPECT_EQ(za4SliderLook(c, Za4SliderStyle::mediaSize).active, za4Color(c.text2));
  EXPECT_EQ(za4SliderLook(c, Za4SliderStyle::transport).activeDisabled.alpha(), 0);
  EXPECT_EQ(za4SliderLook(c, Za4SliderStyle::kit).height, 28);
  EXPECT_EQ(za4SliderLook(c, Za4SliderStyle::mediaScrub).height, 20);
  EXPECT_EQ(Za4MediaSliderThumbShape({7, Qt::white, Qt::black}).preferredSize(), QSizeF(16, 16));
}

// Neither slider gets a change handler and nothing else disables them, so the missing handler
// alone gives the disabled look.
TEST(Za4Slider, DisabledLooks) {
  KitWindow w;
  auto* kit = new Za4Slider(0.5, 0, 1);
  auto* media = new Za4Slider(0.5, 0, 1, Za4SliderStyle::mediaSize);
  w.place(kit, 20, 20);
  w.place(media, 20, 80);
  kit->resize(200, 28);
  media->resize(200, 20);
  const QImage img = w.render();
  // thumbCentre() is in the slider's own coordinates, so its position is added to find the pixel
  // in the window image. From there, 6 px to the side meets the ring and the centre meets the dot.
  const QPointF k = kit->thumbCentre() + kit->pos();
  // A dis ring around a surface dot, on a dis active track.
  EXPECT_TRUE(test::near(test::pixel(img, k.x() + 6, k.y()), za4LightColors.dis, 12));
  EXPECT_TRUE(test::near(test::pixel(img, k.x(), k.y()), za4LightColors.surface, 12));
  EXPECT_TRUE(test::near(test::pixel(img, kit->x() + 40, k.y()), za4LightColors.dis, 12));
  // No thumb at all in the media looks: the track shows where the knob would be.
  const QPointF m = media->thumbCentre() + media->pos();
  // fillP is translucent, so the expected pixel is that colour laid over the canvas.
  EXPECT_TRUE(test::near(test::pixel(img, m.x() + 4, m.y()),
                         za4Composite(za4LightColors.fillP, za4LightColors.canvas), 12));
}

TEST(Za4Slider, OutOfRangeDrawsAtTheEndWithoutReporting) {
  KitWindow w;
  auto* s = new Za4Slider(1.5, 0, 1);
  int reports = 0;
  s->setOnChanged([&](double) { ++reports; });
  w.place(s);
  s->resize(228, 28);
  EXPECT_DOUBLE_EQ(s->thumbCentre().x(), s->trackRect().right());
  EXPECT_EQ(reports, 0);
  // The track leaves 14 px at each end, 228 - 28 = 200, and its 4 px are centred in the height,
  // (28 - 4) / 2 = 12.
  EXPECT_EQ(s->trackRect(), QRectF(14, 12, 200, 4));
}

TEST(Za4Slider, DivisionsSnapAndKeysStep) {
  KitWindow w;
  auto* s = new Za4Slider(320, 120, 2000);
  // The range of 1880 in 47 divisions makes steps of 40. The width set below gives a 470 px track,
  // so each step is 10 px.
  s->setDivisions(47);
  std::vector<double> got;
  s->setOnChanged([&](double v) {
    got.push_back(v);
    // Without this write-back the Right key would step from the initial 320 and report 360 instead
    // of 560.
    s->setValue(v);
  });
  w.place(s);
  s->resize(14 + 470 + 14, 28);
  for (double x : {14.0, 30.0, 123.4, 260.0, 484.0}) {
    const double v = s->valueAt(x);
    EXPECT_DOUBLE_EQ(std::fmod(v - 120, 40), 0) << x;
  }
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(14 + 100, 14));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_DOUBLE_EQ(got.back(), 520);  // 100 of 470 px is 10 of 47 steps
  QApplication::setActiveWindow(w.window.get());
  s->setFocus(Qt::TabFocusReason);
  QTest::keyClick(s, Qt::Key_Right);
  EXPECT_DOUBLE_EQ(got.back(), 560);
  s->setValue(2000);
  QTest::keyClick(s, Qt::Key_Right);
  // The previous report was 560, so 2000 has to be a new one, held at the maximum instead of going
  // on to 2040.
  EXPECT_DOUBLE_EQ(got.back(), 2000);  // clamped at the end
}

// At the same width of 300 the scrub track uses it all, while the size track keeps 14 px free at
// each end, 300 - 28 = 272. At the minimum the scrub thumb is therefore centred on the very edge.
TEST(Za4Slider, ScrubTrackRunsEdgeToEdge) {
  KitWindow w;
  auto* scrub = new Za4Slider(0, 0, 1, Za4SliderStyle::mediaScrub);
  auto* size = new Za4Slider(0, 0, 1, Za4SliderStyle::mediaSize);
  w.place(scrub, 0, 20);
  w.place(size, 0, 60);
  scrub->resize(300, 20);
  size->resize(300, 20);
  EXPECT_EQ(scrub->trackRect(), QRectF(0, 8, 300, 4));
  EXPECT_EQ(size->trackRect(), QRectF(14, 8, 272, 4));
  EXPECT_DOUBLE_EQ(scrub->thumbCentre().x(), 0);
}

}  // namespace
}  // namespace tivro
