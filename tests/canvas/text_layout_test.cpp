#include <gtest/gtest.h>

#include <QFontInfo>
#include <QThreadPool>
#include <cmath>
#include <functional>

#include "canvas/canvas_test_support.h"
#include "features/slides/text/slide_design_space.h"
#include "features/slides/text/slide_text_layout.h"

namespace tivro {
namespace {

using test::textBox;

TEST(SlideTextStyle, FontWeightsRoundDownToHundredsWithinTheScale) {
  const struct {
    qint64 stored;
    int weight;
  } cases[] = {{650, 600}, {50, 100}, {1200, 900}, {600, 600}, {100, 100},
               {999, 900}, {0, 100},  {-450, 100}, {899, 800}, {900, 900}};
  for (const auto& c : cases) EXPECT_EQ(slideFontWeight(c.stored), c.weight) << c.stored;
}

TEST(SlideTextStyle, ScalesSizeAndSpacingButNotLineHeight) {
  TextSlideElement e = textBox("t", "Hello", {0, 0, 0.5, 0.2}, 60);
  e.letterSpacing = 4;
  e.lineHeight = 1.4;
  e.italic = true;
  e.fontWeightValue = 650;
  const SlideTextStyle style = slideTextElementStyle(e, 0.5);
  EXPECT_EQ(style, (SlideTextStyle{"VUV Ozor", 30, 600, true, 2, 1.4, false}));
}

TEST(SlideTextStyle, TheDefaultFamilyIsDrawnWithInter) {
  const QFont font = slideTextFont(slideTextElementStyle(textBox("t", "x", {}), 1));
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
}

TEST(TextCanvasScale, IsTheSmallerAxisRatioWithinItsLimits) {
  const struct {
    QSizeF box;
    double aspect;
    double scale;
  } cases[] = {
      {{960, 540}, 16.0 / 9, 0.5},    {{10, 10}, 16.0 / 9, 0.01},     {{40000, 22500}, 16.0 / 9, 8},
      {{1920, 1080}, 0, 1},           {{960, 540}, std::nan(""), 0.5}, {{1920, 1440}, 4.0 / 3, 1},
      {{1920, 2000}, 16.0 / 9, 1},    {{960, 1080}, 16.0 / 9, 0.5},   {{1440, 1080}, 4.0 / 3, 0.75},
      {{0, 0}, 16.0 / 9, 0.01},
  };
  for (const auto& c : cases) {
    Slide slide;
    slide.aspectRatio = c.aspect;
    EXPECT_DOUBLE_EQ(resolveTextCanvasScaleInDesignSpace(c.box, slide), c.scale)
        << c.box.width() << "x" << c.box.height() << " aspect " << c.aspect;
  }
}

// Whether the element's text fits its box at scale k the way the fit test asks: laid out at its
// design size, wrapped at the room the box leaves at k in design pixels, and scaled by k.
bool fitsAt(const TextSlideElement& e, const Slide& slide, double k) {
  const QSizeF box = elementDesignBox(e.rect, slide);
  const double pad = std::clamp(e.backgroundPadding * k, 0.0, 256.0);
  const double aw = std::max(box.width() - 2 * pad, 1.0);
  const double ah = std::max(box.height() - 2 * pad, 1.0);
  const SlideTextBlock block(e.text, slideTextElementStyle(e, 1), e.textAlign, aw / k);
  return block.size().height() * k <= ah + 0.5 && block.size().width() * k <= aw + 0.5;
}

const QString kLyrics = QStringLiteral(
    "Amazing grace how sweet the sound that saved a wretch like me\n"
    "I once was lost but now am found was blind but now I see");

TEST(TextAutofit, ShrinksAnOverflowingTextToTheLargestScaleThatFits) {
  const Slide slide;
  const TextSlideElement e = textBox("t", kLyrics, {0.1, 0.1, 0.4, 0.15}, 72);
  ASSERT_TRUE(textElementOverflowsInDesignSpace(e, slide));
  const double k = resolveTextElementRenderScaleInDesignSpace(e, SlideCanvasMode::preview, slide);
  EXPECT_GT(k, readableTextFitScale(e));
  EXPECT_LT(k, 1);
  EXPECT_TRUE(fitsAt(e, slide, k));
  EXPECT_FALSE(fitsAt(e, slide, k * 1.02));
  // The editor, previews and thumbnails all shrink it alike.
  EXPECT_EQ(resolveTextElementRenderScaleInDesignSpace(e, SlideCanvasMode::editor, slide), k);
  EXPECT_EQ(resolveTextElementRenderScaleInDesignSpace(e, SlideCanvasMode::thumbnail, slide), k);
}

TextSlideElement unpadded(TextSlideElement e) {
  e.backgroundPadding = 0;
  return e;
}

TEST(TextAutofit, StaysWithinItsBoundsAndLayoutBudget) {
  const Slide slide;
  const struct {
    const char* name;
    TextSlideElement element;
    double lo;
    double hi;
  } cases[] = {
      // Far too much text: the readable floor (28 of its 400 design pixels), never below.
      {"floor", textBox("a", kLyrics.repeated(40), {0, 0, 0.05, 0.02}, 400), 28.0 / 400, 28.0 / 400},
      // One small letter in a whole slide: the doubling stops below 256.
      {"ceiling", unpadded(textBox("b", "a", {0, 0, 1, 1}, 2)), 128, kMaxTextFitScale},
      {"fits at full size", textBox("c", "Hi", {0, 0, 0.5, 0.3}, 56), 1, kMaxTextFitScale},
  };
  for (const auto& c : cases) {
    const quint64 before = slideTextLayoutCount();
    const double fit = fitTextElementScaleInDesignSpace(c.element, slide);
    EXPECT_LE(slideTextLayoutCount() - before, 30u) << c.name;
    EXPECT_GE(fit, c.lo) << c.name;
    EXPECT_LE(fit, c.hi) << c.name;
    EXPECT_LT(fit, kMaxTextFitScale) << c.name;
    // A second canvas build of the same element does not lay it out again.
    const quint64 again = slideTextLayoutCount();
    EXPECT_EQ(fitTextElementScaleInDesignSpace(c.element, slide), fit) << c.name;
    EXPECT_EQ(slideTextLayoutCount(), again) << c.name;
  }
}

// Pasted text of hundreds of kilobytes: that it cannot fit even at the readable floor is told
// without laying it out, and what is drawn of it is laid out only as far as the box could show.
TEST(TextAutofit, TextFarTooLongForItsBoxIsToldWithoutALayoutAndLaidOutOnlyAsFarAsItShows) {
  const Slide slide;
  QString line;
  for (int i = 0; line.size() < 256 * 1024; ++i) line += QChar(u'a' + i % 26);
  QString words;
  while (words.size() < 64 * 1024) words += QStringLiteral("Amazing grace how sweet the sound ");
  for (const QString& text : {line, words}) {
    const TextSlideElement e = textBox("p", text, {0.06, 0.1, 0.76, 0.64}, 104);
    const quint64 before = slideTextLayoutCount();
    const double floor = readableTextFitScale(e);
    EXPECT_EQ(fitTextElementScaleInDesignSpace(e, slide), floor);
    EXPECT_FALSE(textElementFitsAtReadableSize(e, slide));
    EXPECT_TRUE(textElementOverflowsInDesignSpace(e, slide));
    EXPECT_EQ(slideTextLayoutCount(), before) << "laid out to be found too long";
    const QSizeF box = elementDesignBox(e.rect, slide);
    const SlideTextBlock drawn = layOutTextElement(e, box, floor);
    const double held = box.height() / (e.lineHeight * e.fontSize * floor);
    EXPECT_GT(drawn.size().height() * floor, box.height()) << "the box is not filled";
    EXPECT_LT(drawn.lineCount(), 4 * held) << "laid out far past what the box shows";
  }
}

// The fitted scale never grows as the box shrinks or the text grows, through every step where
// wrapping moves a word to another line; and it never falls below the readable floor.
TEST(TextAutofit, NeverGrowsAsTheBoxShrinksOrTheTextGrows) {
  const Slide slide;
  const QString words = kLyrics + QStringLiteral(" through many dangers toils and snares I have already come");
  const struct {
    const char* name;
    std::function<TextSlideElement(int)> step;  // step 0 is the roomiest or shortest
    int steps;
  } cases[] = {
      {"narrower box", [&](int i) { return textBox("w", words, {0, 0, 0.9 - i * 0.011, 0.4}, 96); }, 60},
      {"lower box", [&](int i) { return textBox("h", words, {0, 0, 0.5, 0.6 - i * 0.009}, 96); }, 60},
      {"smaller box", [&](int i) { return textBox("s", words, {0, 0, 0.8 - i * 0.01, 0.45 - i * 0.0056}, 80); }, 60},
      {"more words",
       [&](int i) { return textBox("m", words.left(10 + i * 4), {0, 0, 0.35, 0.2}, 120); }, 40},
      {"one growing word", [&](int i) { return textBox("u", QString(8 + i * 40, u'W'), {0, 0, 0.5, 0.3}, 104); }, 40},
      {"more lines",
       [&](int i) { return textBox("l", QStringList(i + 1, QStringLiteral("Amazing grace")).join(u'\n'), {0, 0, 0.4, 0.3}, 90); },
       30},
  };
  for (const auto& c : cases) {
    double previous = kMaxTextFitScale;
    for (int i = 0; i < c.steps; ++i) {
      const TextSlideElement e = c.step(i);
      const double fit = fitTextElementScaleInDesignSpace(e, slide);
      EXPECT_LE(fit, previous) << c.name << " step " << i;
      EXPECT_GE(fit, readableTextFitScale(e)) << c.name << " step " << i;
      if (fit > readableTextFitScale(e)) {
        EXPECT_TRUE(fitsAt(e, slide, fit)) << c.name << " step " << i;
      }
      previous = fit;
    }
  }
}

// A slide staged for the Take is fitted on a worker; building it for an output then only looks
// its fits up. Hidden text and text without autofit are left alone.
TEST(TextAutofit, FittingASlideAheadLeavesOnlyLookupsForLater) {
  TextSlideElement fitted = textBox("a", kLyrics + QStringLiteral(" ahead"), {0.1, 0.1, 0.4, 0.15}, 72);
  TextSlideElement hidden = textBox("b", kLyrics + QStringLiteral(" hidden"), {0.1, 0.1, 0.4, 0.15}, 72);
  hidden.visible = false;
  TextSlideElement fixed = textBox("c", kLyrics + QStringLiteral(" fixed"), {0.1, 0.1, 0.4, 0.15}, 72);
  fixed.autoFit = false;
  Slide slide;
  slide.elements = {fitted, hidden, fixed};
  fitSlideTextAhead(slide);
  QThreadPool::globalInstance()->waitForDone();
  const quint64 before = slideTextLayoutCount();
  fitTextElementScaleInDesignSpace(fitted, slide);
  EXPECT_EQ(slideTextLayoutCount(), before);
  for (const TextSlideElement& left : {hidden, fixed}) {
    const quint64 count = slideTextLayoutCount();
    fitTextElementScaleInDesignSpace(left, slide);
    EXPECT_GT(slideTextLayoutCount(), count) << left.id.toStdString();
  }
}

TEST(TextAutofit, RenderScaleIsOneWithoutAutofitOrWhenTheTextFits) {
  const Slide slide;
  TextSlideElement overflowing = textBox("t", kLyrics, {0.1, 0.1, 0.4, 0.15}, 72);
  overflowing.autoFit = false;
  EXPECT_EQ(resolveTextElementRenderScaleInDesignSpace(overflowing, SlideCanvasMode::preview, slide), 1);
  EXPECT_TRUE(textElementOverflowsInDesignSpace(overflowing, slide));

  const TextSlideElement small = textBox("s", "Hi", {0, 0, 0.5, 0.3}, 56);
  EXPECT_GT(fitTextElementScaleInDesignSpace(small, slide), 1);
  EXPECT_EQ(resolveTextElementRenderScaleInDesignSpace(small, SlideCanvasMode::preview, slide), 1);
  EXPECT_FALSE(textElementOverflowsInDesignSpace(small, slide));
}

TEST(TextAutofit, ASlideWithoutAspectIsSixteenByNine) {
  Slide wide;
  Slide broken;
  broken.aspectRatio = 0;
  const TextSlideElement e = textBox("t", kLyrics, {0.1, 0.1, 0.3, 0.2}, 64);
  EXPECT_EQ(fitTextElementScaleInDesignSpace(e, broken), fitTextElementScaleInDesignSpace(e, wide));
  EXPECT_EQ(slideDesignSize(broken), QSizeF(1920, 1080));
}

TEST(TextAutofit, TheOverflowTestPadsByTheUnscaledPaddingUpToSixtyFour) {
  const Slide slide;
  // 200 design pixels of padding would leave no room; drawing and the badge cap it at 64.
  TextSlideElement e = textBox("t", "Hi", {0, 0, 0.2, 0.2}, 40);
  e.backgroundPadding = 200;
  EXPECT_FALSE(textElementOverflowsInDesignSpace(e, slide));
}

TEST(SlideTextBlock, LinesTakeTheLineHeightMultipleAndWrapInsideTheWidth) {
  SlideTextStyle style{"VUV Ozor", 50, 400, false, 0, 1.5, false};
  const SlideTextBlock one("Hello", style, SlideTextAlign::left, 1000);
  EXPECT_DOUBLE_EQ(one.size().height(), 75);
  const SlideTextBlock two("Hello\nWorld", style, SlideTextAlign::left, 1000);
  EXPECT_DOUBLE_EQ(two.size().height(), 150);
  const SlideTextBlock wrapped("Hello there world again", style, SlideTextAlign::center, 200);
  EXPECT_GT(wrapped.size().height(), 150);
  EXPECT_LE(wrapped.size().width(), 200.5);
  // A word longer than a line is broken rather than left sticking out.
  const SlideTextBlock word("Supercalifragilistic", style, SlideTextAlign::left, 120);
  EXPECT_LE(word.size().width(), 120.5);
}

}  // namespace
}  // namespace tivro
