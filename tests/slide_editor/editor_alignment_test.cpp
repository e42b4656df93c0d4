// Aligning, distributing and nudging selected boxes, the group limit, and the default box of a
// new picture read from files the test writes.
#include "features/slides/ui/editor/slide_editor_alignment.h"
#include "features/slides/ui/editor/slide_editor_new_elements.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using namespace tivro;

namespace {

using Act = SlideAlignmentAction;
using Dir = SlideNudgeDirection;

// Sums of fractions such as 0.1 + 0.2 are not exact in double, so boxes are compared with a small
// tolerance.
void expectBox(const SlideRect& got, const SlideRect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.w, want.w, 1e-9);
  EXPECT_NEAR(got.h, want.h, 1e-9);
}

// Makes one shape per pair, in the given order, so tests can address the elements by index. Ids in
// the second list become locked.
Slide slideWith(QList<std::pair<QString, SlideRect>> boxes, QStringList locked = {}) {
  Slide s;
  for (const auto& [id, r] : boxes) {
    ShapeSlideElement e;
    e.id = id;
    e.rect = r;
    e.locked = locked.contains(id);
    s.elements << e;
  }
  return s;
}

}  // namespace

TEST(EditorAlignment, AlignsOneBoxByItselfAndSeveralAsAGroup) {
  struct Case {
    SlideRectMap in;
    Act action;
    QList<SlideRect> out;
  };
  // A single box is placed against the slide: centring a width of 0.4 gives (1 - 0.4) / 2 = 0.3.
  // Several boxes share one shift taken from their common bounds: those from 0.1 to 0.7 move right
  // by 0.3, so a goes to 0.4 and b to 0.8, keeping their distance.
  const Case cases[] = {
      {{{"a", {0.1, 0.2, 0.4, 0.1}}}, Act::horizontalCenter, {{0.3, 0.2, 0.4, 0.1}}},
      {{{"a", {0.1, 0.2, 0.4, 0.1}}}, Act::left, {{0, 0.2, 0.4, 0.1}}},
      {{{"a", {0.1, 0.2, 0.4, 0.1}}}, Act::bottom, {{0.1, 0.9, 0.4, 0.1}}},
      {{{"a", {0.1, 0.2, 0.4, 0.2}}}, Act::verticalCenter, {{0.1, 0.4, 0.4, 0.2}}},
      // wider than the slide: x 0, the width stays
      {{{"a", {0.3, 0.2, 1.2, 0.1}}}, Act::right, {{0, 0.2, 1.2, 0.1}}},
      // a group moves together
      {{{"a", {0.1, 0.1, 0.2, 0.1}}, {"b", {0.5, 0.3, 0.2, 0.1}}}, Act::right, {{0.4, 0.1, 0.2, 0.1}, {0.8, 0.3, 0.2, 0.1}}},
      {{{"a", {0.1, 0.1, 0.2, 0.1}}, {"b", {0.5, 0.3, 0.2, 0.1}}}, Act::top, {{0.1, 0, 0.2, 0.1}, {0.5, 0.2, 0.2, 0.1}}},
      // a member partly off the slide is pulled in on its own
      {{{"a", {-0.1, 0.1, 0.2, 0.1}}, {"b", {0.5, 0.3, 0.2, 0.1}}}, Act::left, {{0, 0.1, 0.2, 0.1}, {0.6, 0.3, 0.2, 0.1}}},
  };
  for (const Case& c : cases) {
    const SlideRectMap got = alignSelectionToSlideBounds(c.in, c.action);
    // This must stop the test, since the loop below indexes both lists by the same counter.
    ASSERT_EQ(got.size(), c.out.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
      // The result keeps the order of the input, so callers can pair the two by position.
      EXPECT_EQ(got[i].first, c.in[i].first);
      expectBox(got[i].second, c.out[i]);
    }
  }
  // An empty selection is allowed: no boxes come back, and its bounds are a zero rectangle.
  EXPECT_TRUE(alignSelectionToSlideBounds({}, Act::left).isEmpty());
  expectBox(selectionBounds({}), {0, 0, 0, 0});
}

TEST(EditorAlignment, DistributesTheMiddleBoxesWithEqualGaps) {
  struct Case {
    SlideRectMap in;
    SlideDistributionAxis axis;
    QList<double> positions;
  };
  // The outer boxes stay put and the space left between them is shared out. In the first case the
  // span is 0.9 and the boxes fill 0.3, leaving two gaps of 0.3, so b starts at 0.1 + 0.3 = 0.4.
  // In the overlapping case the span is 0.6 and the boxes fill 1.2, so each gap is -0.3 and b
  // starts at 0.4 - 0.3 = 0.1.
  const Case cases[] = {
      {{{"a", {0, 0, 0.1, 0.1}}, {"b", {0.5, 0, 0.1, 0.1}}, {"c", {0.8, 0, 0.1, 0.1}}},
       SlideDistributionAxis::horizontal, {0, 0.4, 0.8}},
      // sorted by position, given in any order; the result keeps the given order
      {{{"c", {0.8, 0, 0.1, 0.1}}, {"a", {0, 0, 0.1, 0.1}}, {"b", {0.5, 0, 0.1, 0.1}}},
       SlideDistributionAxis::horizontal, {0.8, 0, 0.4}},
      {{{"a", {0, 0, 0.1, 0.2}}, {"b", {0, 0.1, 0.1, 0.2}}, {"c", {0, 0.2, 0.1, 0.2}}, {"d", {0, 0.7, 0.1, 0.2}}},
       SlideDistributionAxis::vertical, {0, 0.2333333333, 0.4666666667, 0.7}},
      // overlapping boxes get a negative gap
      {{{"a", {0, 0, 0.4, 0.1}}, {"b", {0.1, 0, 0.4, 0.1}}, {"c", {0.2, 0, 0.4, 0.1}}},
       SlideDistributionAxis::horizontal, {0, 0.1, 0.2}},
      // two boxes stay as they are
      {{{"a", {0, 0, 0.1, 0.1}}, {"b", {0.7, 0, 0.1, 0.1}}}, SlideDistributionAxis::horizontal, {0, 0.7}},
  };
  for (const Case& c : cases) {
    const SlideRectMap got = distributeSelectionRects(c.in, c.axis);
    ASSERT_EQ(got.size(), c.positions.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.in[i].first);
      const double p = c.axis == SlideDistributionAxis::horizontal ? got[i].second.x : got[i].second.y;
      EXPECT_NEAR(p, c.positions[i], 1e-9) << i;
    }
  }
}

TEST(EditorAlignment, NudgesByDesignPixelsOfTheSlidesAspect) {
  struct Case {
    Dir dir;
    bool large;
    double aspect;
    QPointF want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Offsets are fractions of a slide that is 1920 design pixels wide and 1920 / aspect high, so
  // 4:3 gives 1440 rows. A large nudge is ten pixels instead of one. An aspect of zero, below zero
  // or NaN falls back to 16:9, which avoids dividing by it.
  const Case cases[] = {
      {Dir::right, false, 16.0 / 9, {1 / 1920.0, 0}},
      {Dir::down, false, 16.0 / 9, {0, 1 / 1080.0}},
      {Dir::left, true, 16.0 / 9, {-10 / 1920.0, 0}},
      {Dir::up, true, 16.0 / 9, {0, -10 / 1080.0}},
      {Dir::down, false, 4.0 / 3, {0, 1 / 1440.0}},
      {Dir::down, false, 0, {0, 1 / 1080.0}},
      {Dir::down, false, -2, {0, 1 / 1080.0}},
      {Dir::down, true, nan, {0, 10 / 1080.0}},
  };
  for (const Case& c : cases) {
    const QPointF got = slideEditorNudgeOffset(c.dir, c.large, c.aspect);
    EXPECT_NEAR(got.x(), c.want.x(), 1e-12);
    EXPECT_NEAR(got.y(), c.want.y(), 1e-12);
  }
}

TEST(EditorAlignment, TheGroupKeepsTwentyFourDesignPixelsOnTheSlide) {
  struct Case {
    SlideRect bounds;
    QPointF delta;
    double aspect;
    QPointF want;
  };
  // The margin is 24 design pixels on both axes, but as a fraction it is 0.0125 across and about
  // 0.0222 down, because the height has fewer pixels.
  const double mx = 24 / 1920.0, my = 24 / 1080.0;
  // The group may leave the slide until only the margin is still visible, so x stays between
  // 0.0125 - width and 0.9875. From 0.98 a step of 0.01 is cut to 0.0075. A group already at 1.2
  // gets -0.2125 even though no sideways move was asked for.
  const Case cases[] = {
      // stops at 0.0125 - 0.2
      {{-0.185, 0.3, 0.2, 0.1}, {-10 / 1920.0, 0}, 16.0 / 9, {mx - 0.2 + 0.185, 0}},
      {{0.3, 0.3, 0.2, 0.1}, {0.01, 0}, 16.0 / 9, {0.01, 0}},
      {{0.98, 0.3, 0.2, 0.1}, {0.01, 0}, 16.0 / 9, {1 - mx - 0.98, 0}},
      // already beyond the limit: a nudge up also pulls x back
      {{1.2, 0.5, 0.2, 0.1}, {0, -0.001}, 16.0 / 9, {1 - mx - 1.2, -0.001}},
      {{0.3, 0.995, 0.2, 0.1}, {0, 0.01}, 16.0 / 9, {0, 1 - my - 0.995}},
      {{0.3, 0.995, 0.2, 0.1}, {0, 0.01}, 0, {0, 1 - my - 0.995}},
  };
  for (const Case& c : cases) {
    const QPointF got = clampGroupDelta(c.bounds, c.delta, c.aspect);
    EXPECT_NEAR(got.x(), c.want.x(), 1e-12);
    EXPECT_NEAR(got.y(), c.want.y(), 1e-12);
  }
}

TEST(EditorAlignment, NudgingMovesTheUnlockedSelectionTogether) {
  const Slide slide = slideWith({{"a", {0.1, 0.1, 0.2, 0.1}}, {"b", {0.5, 0.5, 0.2, 0.1}}, {"c", {0.3, 0.3, 0.1, 0.1}}},
                                {"c"});
  // The locked box c is part of the selection but neither moves nor holds back the other two.
  const Slide moved = nudgeSelectedElements({0.01, 0.02}, {"a", "b", "c"}, slide);
  expectBox(moved.elements[0].rect(), {0.11, 0.12, 0.2, 0.1});
  expectBox(moved.elements[1].rect(), {0.51, 0.52, 0.2, 0.1});
  expectBox(moved.elements[2].rect(), {0.3, 0.3, 0.1, 0.1});
  // Nothing movable, or held at the limit: the same slide.
  EXPECT_EQ(nudgeSelectedElements({0.01, 0}, {"c"}, slide), slide);
  // The box starts exactly at the right limit, so the step is cut to nothing and the slide must
  // compare equal to the one passed in.
  const Slide atEdge = slideWith({{"a", {1 - 24 / 1920.0, 0.1, 0.2, 0.1}}});
  EXPECT_EQ(nudgeSelectedElements({0.01, 0}, {"a"}, atEdge), atEdge);
}

TEST(EditorAlignment, ANewPictureTakesSixtyTwoPercentOfTheLimitingSide) {
  QTemporaryDir dir;
  // Writes a real image file, since the function under test takes only a path and has to find the
  // size in the file itself.
  auto picture = [&](const QString& name, int w, int h, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
  };
  // Writes arbitrary bytes under an image name. The file object closes when the helper returns, so
  // the bytes are on disk before they are read back.
  auto raw = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  const double a = 16.0 / 9;
  const SlideRect fallback{0.22, 0.2, 0.56, 0.56};
  struct Case {
    QString path;
    double aspect;
    SlideRect want;
  };
  const QString square = picture("square.png", 1000, 1000, "PNG");
  // Width and height are fractions of different lengths, so the aspect a comes in: a square
  // picture 0.62 high is 0.62 / a, about 0.349, wide. The banner is limited by its width; its true
  // height would be about 0.028, and it is raised to 0.08. Boxes are centred, and a picture that
  // cannot be read gets the fixed fallback box.
  std::vector<Case> cases = {
      {square, a, {(1 - 0.62 / a) / 2, 0.19, 0.62 / a, 0.62}},
      {picture("banner.jpg", 4000, 100, "JPG"), a, {0.19, 0.46, 0.62, 0.08}},
      {picture("wide.png", 1920, 1080, "PNG"), a, {0.19, 0.19, 0.62, 0.62}},
      {square, 0, {(1 - 0.62 / a) / 2, 0.19, 0.62 / a, 0.62}},
      {dir.filePath("missing.png"), a, fallback},
      {raw("empty.png", {}), a, fallback},
      {raw("garbage.png", QByteArray(64, 'x')), a, fallback},
      {QString(), a, fallback},
  };
  // WebP support in Qt is an optional plugin, so this case runs only where the format can be
  // written.
  if (QImageWriter::supportedImageFormats().contains("webp"))
    cases.push_back({picture("tall.webp", 500, 1000, "WEBP"), a, {(1 - 0.31 / a) / 2, 0.19, 0.31 / a, 0.62}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    expectBox(defaultImageRectForPath(c.path, c.aspect), c.want);
  }
}
