/*
 * Checks the tally words, chips, frames, the on-air bar and the dashed outline they use. Frames
 * are wrapped round a flat grey widget, rendered in a test window and sampled pixel by pixel from
 * the edge inwards, which shows where stroke, ring and content begin. The bar is checked through
 * the rectangles it computes, without rendering. The dashed border is checked first as geometry
 * and then painted on a plain image.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "ui/za4/za4_dashed_border.h"
#include "ui/za4/za4_tally.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;
using test::near;
using test::pixel;

// A flat picture in one colour, so frame pixels stand out.
class Flat : public QWidget {
 public:
  // With frames placed at y 40, a height of 90 puts the middle at 40 + 45 = 85, a row well away
  // from the rounded corners.
  QSize sizeHint() const override { return {160, 90}; }

 protected:
  // The grey is opaque, so content pixels read back as 0xFF404040.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x40, 0x40, 0x40)); }
};

TEST(Za4Tally, WordsAndChipColours) {
  const Za4Colors& c = za4DarkColors;
  using B = Za4TallyChipStyle::Border;
  // An empty fill means that the chip has no background at all, as for NO SIGNAL and WARNING.
  struct Row { Za4Tally t; const char* word; std::optional<quint32> fill; quint32 text; B border; };
  const Row rows[] = {
      {Za4Tally::live, "LIVE", c.liveFill, c.liveOn, B::none},
      {Za4Tally::preview, "PREVIEW", c.prevFill, c.prevOn, B::none},
      {Za4Tally::armed, "NEXT", c.armFill, c.armOn, B::none},
      {Za4Tally::standby, "STANDBY", c.standbyFill, c.standbyOn, B::solid},
      {Za4Tally::noSignal, "NO SIGNAL", std::nullopt, c.noSignal, B::dashed},
      {Za4Tally::off, "OFF", c.standbyFill, c.standbyOn, B::solid},
      {Za4Tally::stage, "STAGE", c.standbyFill, c.standbyOn, B::solid},
      {Za4Tally::warning, "WARNING", std::nullopt, c.warning, B::solid},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(za4TallyWord(r.t), r.word);
    const auto s = za4TallyChipStyle(c, r.t);
    EXPECT_EQ(s.fill.has_value(), r.fill.has_value()) << r.word;
    if (r.fill) {
      EXPECT_EQ(s.fill->rgba(), *r.fill) << r.word;
    }
    EXPECT_EQ(s.text.rgba(), r.text) << r.word;
    EXPECT_EQ(s.border, r.border) << r.word;
  }
  // The values after the colour are stroke width, corner radius, dash and gap: a 1 px line with
  // radius 4, drawn 3 on and 2 off.
  EXPECT_EQ(za4NoSignalChipBorder(c), (Za4DashedBorderPainter{za4Color(c.noSignalStroke), 1, 4, 3, 2}));
  EXPECT_EQ(za4TallyChipSize(Za4Theme::forAppearance(Za4Appearance::dark), Za4Tally::off).height(), 16);
}

// Reading inwards from x 40, the live stroke takes 40 to 42, the ring 43, and the content starts
// at 44. Pixel 39 must still be canvas, since here the ring uses up room inside the frame.
TEST(Za4Tally, SelectedLiveFrameInDarkHasTheRingInside) {
  KitWindow w(Za4Appearance::dark);
  auto* frame = new Za4TallyFrame(new Flat, Za4Tally::live, true);
  w.place(frame, 40, 40);
  const QImage img = w.render();
  const int midY = 40 + 45;
  for (int x = 0; x < 3; ++x) EXPECT_TRUE(near(pixel(img, 40 + x, midY), za4DarkColors.liveFill)) << x;
  EXPECT_TRUE(near(pixel(img, 43, midY), za4DarkColors.selectionRing, 12));
  EXPECT_TRUE(near(pixel(img, 44, midY), 0xFF404040));
  EXPECT_TRUE(near(pixel(img, 39, midY), za4DarkColors.canvas));  // nothing outside
  const auto look = frame->look();
  // This must stop the test on failure, because the next line dereferences the optional.
  ASSERT_TRUE(look.selectionRing.has_value());
  EXPECT_EQ(look.selectionRing->radius, 9);
  EXPECT_FALSE(look.ringOutside);
}

// The booth stroke is 4 px wide and fills 40 to 43, with the ring at 39, outside it. The content
// still starts at 44, as in dark, where 3 px of stroke and 1 px of ring add up to the same. Lying
// outside, the ring also needs the larger radius, 13 against 9.
TEST(Za4Tally, SelectedLiveFrameInBoothHugsTheFrameFromOutside) {
  KitWindow w(Za4Appearance::booth);
  auto* frame = new Za4TallyFrame(new Flat, Za4Tally::live, true);
  w.place(frame, 40, 40);
  const QImage img = w.render();
  const int midY = 40 + 45;
  EXPECT_TRUE(near(pixel(img, 39, midY), za4BoothColors.selectionRing, 12));
  for (int x = 0; x < 4; ++x) EXPECT_TRUE(near(pixel(img, 40 + x, midY), za4BoothColors.liveFill)) << x;
  EXPECT_TRUE(near(pixel(img, 44, midY), 0xFF404040));
  EXPECT_EQ(frame->look().selectionRing->radius, 13);
  EXPECT_TRUE(frame->findChild<QWidget*>("za4-tally-frame") != nullptr);
}

// A selected standby frame has two pixels of ring colour in place of its stroke, while the
// unselected off frame has a single pixel of standby stroke.
TEST(Za4Tally, QuietStatesShowTheSelectionRingInsteadOfTheirFrame) {
  KitWindow w(Za4Appearance::light);
  auto* selected = new Za4TallyFrame(new Flat, Za4Tally::standby, true);
  auto* off = new Za4TallyFrame(new Flat, Za4Tally::off, false);
  w.place(selected, 40, 40);
  w.place(off, 240, 40);
  const QImage img = w.render();
  EXPECT_TRUE(near(pixel(img, 40, 85), za4LightColors.selectionRing));
  EXPECT_TRUE(near(pixel(img, 41, 85), za4LightColors.selectionRing));
  EXPECT_TRUE(near(pixel(img, 42, 85), 0xFF404040));
  EXPECT_TRUE(near(pixel(img, 240, 85), za4LightColors.standbyStroke));
  EXPECT_TRUE(near(pixel(img, 241, 85), 0xFF404040));
  // The ring is drawn as the frame itself, so the look lists no additional ring.
  EXPECT_FALSE(selected->look().selectionRing.has_value());
}

TEST(Za4Tally, ArmedFrameIsDashedAsWideAsTheTallyWidth) {
  for (auto [appearance, width] : {std::pair{Za4Appearance::dark, 3}, std::pair{Za4Appearance::booth, 4}}) {
    KitWindow w(appearance);
    auto* frame = new Za4TallyFrame(new Flat, Za4Tally::armed, false);
    w.place(frame, 40, 40);
    const QImage img = w.render();
    const quint32 stroke = za4AppearanceTokens(appearance).colors->armStroke;
    // Along the top edge, away from the corners: dashes and gaps alternate.
    int on = 0, off = 0;
    // Row 41 is the second one of the border, inside the stroke at both widths. Leaving out 20 px
    // at each end of the 160 px edge gives 120 samples, clear of the corners.
    for (int x = 40 + 20; x < 40 + 140; ++x) (near(pixel(img, x, 41), stroke, 30) ? on : off)++;
    EXPECT_GT(on, 60);
    EXPECT_GT(off, 30);
    // The dash is `width` px deep.
    int depth = 0;
    for (int y = 40; y < 50; ++y) depth += near(pixel(img, 40 + 22, y), stroke, 30) ? 1 : 0;
    // A single column may fall in a gap or on the soft edge of a dash. The deepest of ten
    // neighbouring columns is taken, so that one through the body of a dash gives the true depth.
    int best = depth;
    for (int x = 40 + 20; x < 40 + 30; ++x) {
      int d = 0;
      for (int y = 40; y < 50; ++y) d += near(pixel(img, x, y), stroke, 30) ? 1 : 0;
      best = std::max(best, d);
    }
    EXPECT_EQ(best, width);
  }
}

TEST(Za4Tally, OnAirBarGaps) {
  KitWindow w(Za4Appearance::dark);
  auto* bar = new Za4OnAirBar;
  bar->setTitle("Amazing Grace");
  bar->setElapsed("00:01:02");
  bar->setOutputs("Audience");
  w.place(bar);
  bar->resize(560, 24);
  // The parts are a snapshot for the given width and the current texts, so they are fetched again
  // after each change below.
  auto parts = bar->layoutParts(560);
  EXPECT_DOUBLE_EQ(parts.firstBar.left() - parts.title.right(), 12);  // one gap, no subtitle
  EXPECT_EQ(parts.firstBar.width(), 1);
  EXPECT_EQ(parts.firstBar.height(), 12);
  EXPECT_DOUBLE_EQ(parts.title.left() - parts.liveMark.right(), 12);
  bar->setSubtitle("Verse 2");
  parts = bar->layoutParts(560);
  EXPECT_DOUBLE_EQ(parts.subtitle.left() - parts.title.right(), 12);
  EXPECT_DOUBLE_EQ(parts.firstBar.left() - parts.subtitle.right(), 12);
  // Short of room, the title is cut with an ellipsis instead of pushing the rest off.
  bar->setTitle("A very long song title that cannot possibly fit in the band at all");
  parts = bar->layoutParts(420);
  EXPECT_TRUE(parts.titleText.endsWith(QChar(0x2026)));
  // The 24 px at the right end stay free, which puts the limit at 396. The extra half pixel allows
  // for rounding of text widths.
  EXPECT_LE(parts.outputs.right(), 420 - 24 + 0.5);
  EXPECT_EQ(bar->objectName(), "za4-on-air-bar");
}

// The outline runs along the middle of the stroke, so it is inset by half the stroke width: 2 / 2
// = 1 on each side, and the radius drops from 4 to 3. With a stroke of 10 the radius would be 4 -
// 5, which is held at 0.
TEST(Za4DashedBorder, OutlineGeometry) {
  const Za4DashedBorderPainter p{Qt::black, 2, 4, 6, 4};
  EXPECT_EQ(p.outlineRect({100, 40}), QRectF(QPointF(1, 1), QPointF(99, 39)));
  EXPECT_EQ(p.outlineRadius({100, 40}), 3);
  const Za4DashedBorderPainter wide{Qt::black, 10, 4, 6, 4};
  EXPECT_EQ(wide.outlineRadius({100, 40}), 0);  // square corners, never negative
  // Only the gap differs, and that is enough to require a repaint.
  EXPECT_TRUE(p.shouldRepaint({Qt::black, 2, 4, 6, 5}));
  EXPECT_FALSE(p.shouldRepaint({Qt::black, 2, 4, 6, 4}));
}

TEST(Za4DashedBorder, OneDashEveryPeriodAndAShortLastOne) {
  // Square corners: the outline is 2 × (98 + 38) = 272 long, so 28 dashes, the last 2 px.
  const Za4DashedBorderPainter p{Qt::black, 2, 0, 6, 4};
  const QPainterPath dashes = p.dashes({100, 40});
  std::vector<QPointF> starts;
  for (int i = 0; i < dashes.elementCount(); ++i) {
    // Counting the move elements counts dashes, whereas a dash that bends round a corner has more
    // than one line. The one from 230 to 236 does so at the bottom left corner, 98 + 38 + 98 = 234
    // along the outline.
    if (dashes.elementAt(i).isMoveTo()) starts.emplace_back(dashes.elementAt(i));
  }
  ASSERT_EQ(starts.size(), 28u);
  EXPECT_EQ(starts[0], QPointF(1, 1));
  EXPECT_EQ(starts[1], QPointF(11, 1));
  EXPECT_EQ(starts[9], QPointF(91, 1));
  // Dash 10 starts 100 along the outline. The top side uses 98 of that, so it begins 2 px down the
  // right side.
  EXPECT_EQ(starts[10], QPointF(99, 3));  // the count goes on round the corner
  EXPECT_EQ(starts.back(), QPointF(1, 3));
  EXPECT_EQ(dashes.elementAt(dashes.elementCount() - 1), QPointF(1, 1));  // cut at the end

  QImage img(100, 40, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  p.paint(painter, img.size());
  painter.end();
  // The second dash covers x 11 to 17 and its gap runs on to 21, so column 13 is painted and
  // column 18 is not. The 2 px stroke centred on y 1 fills rows 0 and 1 and leaves row 2 white.
  EXPECT_TRUE(near(img.pixel(13, 0), 0xFF000000));   // inside a dash, the stroke lies inside
  EXPECT_TRUE(near(img.pixel(13, 1), 0xFF000000));
  EXPECT_TRUE(near(img.pixel(13, 2), 0xFFFFFFFF));
  EXPECT_TRUE(near(img.pixel(18, 1), 0xFFFFFFFF));   // in a gap
}

}  // namespace
}  // namespace tivro
