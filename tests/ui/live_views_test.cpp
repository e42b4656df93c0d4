/*
 * Checks the progress bar, the preview monitor, the monitor message and the transport bar through
 * their computed rectangles, sizes and rendered pixels. Layout is driven by explicit resizes whose
 * sums spell out the expected parts, and animation by the window's clock. Handlers matter beyond
 * the click itself: on the monitor and the transport bar, setting one also decides whether a
 * control can take focus.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_preview_monitor.h"
#include "ui/za4/za4_progress_bar.h"
#include "ui/za4/za4_transport_bar.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

TEST(Za4ProgressBar, DeterminateValuesAreClamped) {
  KitWindow w;
  // Values are held to 0..1 before they become a width: 1.7 fills the full 200 px, -0.2 fills
  // nothing and 0.25 gives 50 px.
  auto* bar = new Za4ProgressBar(1.7);
  w.place(bar);
  bar->resize(200, 4);
  EXPECT_DOUBLE_EQ(bar->fillRect().width(), 200);
  bar->setValue(-0.2);
  EXPECT_DOUBLE_EQ(bar->fillRect().width(), 0);
  bar->setValue(0.25);
  EXPECT_DOUBLE_EQ(bar->fillRect().width(), 50);
  EXPECT_FALSE(bar->isSweeping());
  const QImage img = w.render();
  const QPoint o = bar->pos();
  // At 0.25 the fill ends 50 px in, so 25 samples the fill and 150 the track. The track colour is
  // blended over the canvas before it is compared.
  EXPECT_TRUE(test::near(test::pixel(img, o.x() + 25, o.y() + 2), za4LightColors.accent));
  EXPECT_TRUE(test::near(test::pixel(img, o.x() + 150, o.y() + 2), za4Composite(za4LightColors.fillP, za4LightColors.canvas), 10));
}

TEST(Za4ProgressBar, IndeterminateSweepsAndRestsUnderReduceMotion) {
  KitWindow w;
  auto* bar = new Za4ProgressBar(std::nullopt);
  w.place(bar);
  bar->resize(300, 4);
  EXPECT_TRUE(bar->isSweeping());
  EXPECT_DOUBLE_EQ(bar->fillRect().width(), 0);  // t = 0: just outside the left edge
  w.clock->advance(600);                         // half way: -w/3 + 0.5 (w + w/3)
  // The moving piece is a third of the bar, 100 px. It starts at -100, and half way it is at -100
  // + 0.5 x 400 = 100. At either end of the cycle it lies outside the bar, so the clipped width is
  // 0.
  EXPECT_NEAR(bar->fillRect().left(), 100, 1e-6);
  EXPECT_NEAR(bar->fillRect().width(), 100, 1e-6);
  w.clock->advance(600);  // a full cycle starts again from the left
  EXPECT_DOUBLE_EQ(bar->fillRect().width(), 0);
  Za4ReduceMotion::set(w.window.get(), true);
  EXPECT_FALSE(bar->isSweeping());
  // At rest the piece is parked at the left edge with its full third showing, because the position
  // at t = 0 would leave the bar looking empty.
  EXPECT_DOUBLE_EQ(bar->fillRect().left(), 0);
  EXPECT_DOUBLE_EQ(bar->fillRect().width(), 100);
  Za4ReduceMotion::set(w.window.get(), false);
  EXPECT_TRUE(bar->isSweeping());
  // Giving a value turns the bar determinate, which ends the sweep even with motion allowed.
  bar->setValue(0.5);
  EXPECT_FALSE(bar->isSweeping());
}

TEST(Za4PreviewMonitor, AspectHeaderAndFocus) {
  KitWindow w;
  auto* m = new Za4PreviewMonitor("Preview", new Za4PictureView);
  // A ratio of 0 gives no usable shape, and the picture still comes out as 16:9: 328 px less 8 px
  // of padding is 320 wide, and 320 x 9 / 16 = 180 high.
  m->setAspectRatio(0);
  w.place(m);
  m->resize(328, m->heightForWidth(328));
  EXPECT_EQ(m->headerHeight(), 16);
  const QRect pic = m->pictureRect();
  EXPECT_EQ(pic.width(), 320);
  EXPECT_EQ(pic.height(), 180);
  EXPECT_EQ(m->monitor()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(m->monitor()->objectName(), "za4-preview-monitor-Preview");
  // The tap handler is what makes the monitor a Tab stop; without one it stays out of the focus
  // chain.
  m->setOnTap([] {});
  EXPECT_EQ(m->monitor()->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(m->monitor()->accessibleName(), "Preview monitor");
  m->setTrailing({new Za4Button("Swap", Za4ButtonKind::gray, Za4ControlSize::mini)});
  EXPECT_EQ(m->headerHeight(), 24);
  // A slot lower than the width asks keeps the shape: the monitor narrows and centres.
  m->resize(600, 24 + 6 + 8 + 90);
  // Of the 128 px of height, 24 go to the header and 14 to spacing, which leaves 90, and 90 x 16 /
  // 9 = 160.
  EXPECT_EQ(m->pictureRect().height(), 90);
  EXPECT_EQ(m->pictureRect().width(), 160);
}

TEST(Za4PreviewMonitor, ChipAndTapAndLetterbox) {
  KitWindow w(Za4Appearance::dark);
  QImage square(300, 300, QImage::Format_ARGB32);
  square.fill(Qt::white);
  auto* picture = new Za4PictureView(square);
  auto* m = new Za4PreviewMonitor("Audience", picture);
  m->setChip(Za4Tally::live);
  int taps = 0;
  m->setOnTap([&] { ++taps; });
  w.place(m);
  m->resize(328, m->heightForWidth(328));
  QTest::mouseClick(m->monitor(), Qt::LeftButton, {}, QPoint(100, 60));
  EXPECT_EQ(taps, 1);
  QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(10, 8));  // the header does not tap
  EXPECT_EQ(taps, 1);
  // The chip sits 8 px from the picture's top and right edges.
  const QRectF chip = *m->chipRect();
  const QRect pic = m->pictureRect();
  EXPECT_NEAR(chip.top(), pic.top() + 8, 0.01);
  // QRect::right() is x + width - 1, so 1 is added to get the true edge before comparing it with
  // the QRectF.
  EXPECT_NEAR(chip.right(), pic.right() + 1 - 8, 0.01);
  // The square picture is pillarboxed: bars on the slide backdrop, the image in the middle.
  EXPECT_EQ(picture->imageRect(), QRectF(70, 0, 180, 180));
  const QImage img = w.render();
  // The 300 px square shrinks to the 180 px height and leaves (320 - 180) / 2 = 70 px on each
  // side, so x = 30 lies in a bar and x = 160 in the image.
  const QPoint at = picture->mapTo(w.window.get(), QPoint(30, 90));
  EXPECT_TRUE(test::near(img.pixel(at), za4DarkColors.slideBg));
  EXPECT_TRUE(test::near(img.pixel(picture->mapTo(w.window.get(), QPoint(160, 90))), 0xFFFFFFFF));
}

TEST(Za4MonitorMessage, ErrorAndTallyVariants) {
  KitWindow w;
  auto* error = new Za4MonitorMessage;
  error->setError(true);
  error->setDetail("Engine stopped");
  error->setAction("Retry", std::nullopt, [] {});
  w.place(error);
  error->resize(300, 200);
  // The named error widget tells the two variants apart: it is present here and absent from the
  // tally message below, which has a chip instead.
  EXPECT_NE(error->findChild<QWidget*>("za4-monitor-error"), nullptr);
  EXPECT_EQ(error->actionButton()->height(), 20);  // mini
  EXPECT_DOUBLE_EQ(error->contentScale(), 1);
  auto* tally = new Za4MonitorMessage;
  tally->setTally(Za4Tally::noSignal);
  tally->setDetail("No display assigned");
  tally->setAction("Choose display", std::nullopt, [] {});
  w.place(tally, 320, 20);
  tally->resize(240, 200);
  EXPECT_EQ(tally->findChild<QWidget*>("za4-monitor-error"), nullptr);
  EXPECT_NE(tally->findChild<Za4TallyChip*>(), nullptr);
  EXPECT_EQ(tally->actionButton()->height(), 24);  // small
  // Too small a slot scales the whole message down, never up.
  tally->resize(60, 40);
  EXPECT_LT(tally->contentScale(), 1);
  // The limits are the 60 by 40 slot plus one pixel of slack.
  EXPECT_LE(tally->content()->width(), 61);
  EXPECT_LE(tally->content()->height(), 41);
  tally->resize(400, 300);
  EXPECT_DOUBLE_EQ(tally->contentScale(), 1);
  tally->setOnDark(true);
  // Addresses are compared, so the button has to resolve to the shared dark palette itself and not
  // to a copy with equal colours.
  EXPECT_EQ(Za4Theme::of(tally->actionButton()).colors, &za4DarkColors);
}

TEST(Za4TransportBar, ButtonsRowsAndKeycaps) {
  KitWindow w;
  auto* bar = new Za4TransportBar("Go live", TivroIcons::play);
  bar->setGoShortcut("Space");
  bar->setOnGo([] {});
  bar->setOnNext([] {});
  w.place(bar);
  EXPECT_FALSE(bar->hasSecondRow());
  EXPECT_EQ(bar->sizeHint().height(), 44);
  // No handler was set for going back, so this button is disabled and left out of the Tab order,
  // while the next button has one and keeps its place.
  EXPECT_FALSE(bar->previousButton()->isEnabled());
  EXPECT_EQ(bar->previousButton()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(bar->nextButton()->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(bar->goButton()->accessibleName(), "Go live, Space");
  // The GO button: 16 px padding each side, key caps from 140 px inside.
  bar->resize(44 + 8 + 32 + 139 + 8 + 44, 44);
  // Posted layout work has to run before widths are read. The sum is previous 44, gap 8, GO, gap
  // 8, next 44, so GO gets 32 + 139 = 171 px and its inside is one pixel short of 140.
  QApplication::processEvents();
  EXPECT_EQ(bar->goButton()->width(), 32 + 139);
  EXPECT_FALSE(bar->goShowsKeycaps());
  bar->resize(44 + 8 + 32 + 140 + 8 + 44, 44);
  EXPECT_TRUE(bar->goShowsKeycaps());
  // A long label with a three-key shortcut keeps the label whole and leaves the caps out.
  bar->setGoLabel("Live on select");
  bar->setGoShortcut("Ctrl+Shift+L");
  bar->resize(44 + 8 + 32 + 200 + 8 + 44, 44);
  // 200 px inside is well past the 140 px limit, so here it is the space left beside the longer
  // label that decides. At 360 px both fit.
  EXPECT_FALSE(bar->goShowsKeycaps());
  EXPECT_EQ(bar->goButton()->accessibleName(), "Live on select, Ctrl+Shift+L");
  bar->resize(44 + 8 + 32 + 360 + 8 + 44, 44);
  EXPECT_TRUE(bar->goShowsKeycaps());
  bar->setChips({new Za4TallyChip(Za4Tally::live)});
  EXPECT_TRUE(bar->hasSecondRow());
  // The bound is the 44 px button row plus an 8 px gap, so the chips must add height of their own.
  EXPECT_GT(bar->sizeHint().height(), 44 + 8);
}

}  // namespace
}  // namespace tivro
